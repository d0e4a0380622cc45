// Script procedures called through ExecEvent, bound events and timers: whatever a script raises ends there, also an
// object that is no Exception; and a carrier made for a pointer hands over the pointer.

#include "LibraryHost.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/RyPsHelperU.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using libtest::LibraryHost;
using scripting::TMyTimer;
using scripting::TToIntClass;

namespace {

// A native receiver of a pointer.
class TPointerSink : public QObject {
    Q_OBJECT
public:
    // ExecEvent(Sink, 'Take', ...) reaches this slot by its name; Q_INVOKABLE puts it in the
    // meta-object, where a plain member function would not be found. The test compares the stored
    // address with that of its local variable.
    Q_INVOKABLE void Take(void* p) { taken = p; }
    void* taken = nullptr;
};

// Only HataAt raises an Exception; the other routines raise a bare TObject or a TStringList. In
// NesneAtF the assignment to Result stands after the raise and is not reached, so the function
// ends without a result of its own.
const char* const kRaising = R"(
procedure NesneAt; begin raise TObject.Create; end;
procedure ListeAt; begin raise TStringList.Create; end;
procedure HataAt; begin raise Exception.Create('hata'); end;
function NesneAtF: Boolean; begin raise TObject.Create; Result := True; end;
procedure TiklaAt(Sender: TObject); begin raise TObject.Create; end;
)";

} // namespace

TEST(ScriptEventErrors, EverythingAScriptRaisesEndsInTheCallingRoutine) {
    struct Row {
        const char* what;
        const char* body;
    };
    const Row rows[] = {
        {"ExecEvent of a procedure raising an object", "ExecEvent(nil, 'NesneAt', []);"},
        {"ExecEvent of a procedure raising a list", "ExecEvent(nil, 'ListeAt', []);"},
        {"ExecEvent of a procedure raising an exception", "ExecEvent(nil, 'HataAt', []);"},
        {"ExecEvent1 of a function raising an object",
         "if VarIsEmpty(ExecEvent1(nil, 'NesneAtF', [], tkBoolean)) then Print('boş');"},
        {"ExecEvent of a saved script handler", "E := GetEvent(nil, 'TiklaAt'); ExecEvent(E, '', [Btn]); E.Free;"},
        {"ExecEvent of a control's bound event",
         "SetEventMethod(Btn, 'OnClick', 'TiklaAt'); ExecEvent(Btn, 'OnClick', [Btn]);"},
    };
    for (const Row& row : rows) {
        LibraryHost h;
        vcl::TForm form;
        auto* button = new vcl::TButton(&form, &form);
        h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
        // Print('devam') follows the row's statements in the same script body, so it appears only
        // if nothing raised got past the call. On empty output value(-1) gives an empty string,
        // which fails the comparison instead of reading outside the list.
        const QStringList out = h.run(QString::fromLatin1(kRaising) + QStringLiteral("var E: TObject;"),
                                      QString::fromUtf8(row.body) + QStringLiteral(" Print('devam');"));
        EXPECT_EQ(out.value(out.size() - 1), QStringLiteral("devam"))
            << row.what << ": " << out.join(u'|').toStdString();
    }
}

TEST(ScriptEventErrors, ATimersProcedureRaisingAnObjectIsSwallowedAndTheTimerGoes) {
    LibraryHost h;
    ASSERT_EQ(h.run(QString::fromLatin1(kRaising), QStringLiteral("ExecTimerEvent(10, 'NesneAt'); Print('kuruldu');")),
              QStringList{QStringLiteral("kuruldu")});
    const QList<TMyTimer*> pending = TMyTimer::Pending();
    ASSERT_EQ(pending.size(), 1);
    // Fires the timer by hand, so the test need not run an event loop until the interval has
    // passed.
    EXPECT_NO_THROW(pending[0]->OnTimer(pending[0]));
    // An object released with deleteLater stays alive until its DeferredDelete event is delivered.
    // No event loop runs here, so the event is pushed through before the pending list is looked
    // at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TMyTimer::Pending().isEmpty());
}

TEST(ScriptEventErrors, APointerCarrierArrivesAsThePointer) {
    LibraryHost h;
    int marker = 0;
    TPointerSink sink;
    // Hands the carrier to the registry and keeps just its integer, which is all a script line can
    // hold. Two are made because a carrier is gone after one use.
    auto carrier = [&marker] {
        auto w = std::make_unique<TToIntClass>();
        w->DataType = scripting::rchDTPointer;
        w->PointerData = &marker;
        return TToIntClass::Register(std::move(w));
    };
    const int toScript = carrier(), toNative = carrier();
    h.host.AddVariableObject(QStringLiteral("Sink"), QStringLiteral("TObject"), &sink);
    h.host.PSScript().AddFunction(QStringLiteral("function IsMarker(P: Pointer): Boolean;"),
                                  [&marker](pascal::NativeCall& c) {
                                      // The kind is tested first, so ptr() is not asked of a value
                                      // that arrived as something else, such as the bare integer.
                                      const bool same = c[0].kind() == pascal::Value::Ptr && c[0].ptr().data == &marker;
                                      return pascal::Value::fromBool(same);
                                  });
    const QStringList out =
        h.run(QStringLiteral("procedure Al(P: Pointer); begin Print(BoolToStr(IsMarker(P), True)); end;"),
              QStringLiteral("ExecEvent(nil, 'Al', [%1]); ExecEvent(Sink, 'Take', [%2]);").arg(toScript).arg(toNative));
    EXPECT_EQ(out, QStringList{QStringLiteral("True")});
    EXPECT_EQ(sink.taken, &marker);
    // each carrier went with its use
    EXPECT_EQ(TToIntClass::Find(toScript), nullptr);
    EXPECT_EQ(TToIntClass::Find(toNative), nullptr);
}

#include "test_event_errors.moc"
