#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Forked.h"

#include <QMetaProperty>
#include <QPointer>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

using namespace vcl;

namespace {

// A form built in code the way a ported form is: controls owned by the form, placed on panels.
class SampleForm : public TForm {
public:
    SampleForm() : TForm(nullptr) {
        Panel1 = new TPanel(this, this);
        Panel1->SetName("Panel1");
        Label1 = new TLabel(this, Panel1);
        Label1->SetName("Label1");
        Edit1 = new TEdit(this, Panel1);
        Edit1->SetName("Edit1");
        Combo1 = new TComboBox(this, this);
        Combo1->SetName("ComboLANG");
        Memo1 = new TMemo(this, this);
        Memo1->SetName("Memo1");
        Button1 = new TBitBtn(this, Panel1);
        Button1->SetName("Button1");
        Pages = new TPageControl(this, this);
        Pages->SetName("Pages");
        Sheet1 = new TTabSheet(this, Pages);
        Sheet1->SetName("Sheet1");
        Check1 = new TCheckBox(this, Sheet1);
        Check1->SetName("Check1");
        Timer1 = new TTimer(this);
        Timer1->SetName("Timer1");
        Timer1->SetEnabled(false);
        FinishCreate();
    }
    TPanel* Panel1;
    TLabel* Label1;
    TEdit* Edit1;
    TComboBox* Combo1;
    TMemo* Memo1;
    TBitBtn* Button1;
    TPageControl* Pages;
    TTabSheet* Sheet1;
    TCheckBox* Check1;
    TTimer* Timer1;
};

bool hasStringProperty(QObject* o, const char* name) {
    const int i = o->metaObject()->indexOfProperty(name);
    return i >= 0 && o->metaObject()->property(i).metaType().id() == QMetaType::QString;
}

} // namespace

TEST(Component, FormIsWalkedInCreationOrderAndStringPropertiesRoundTrip) {
    SampleForm form;
    QStringList names;
    for (int i = 0; i < form.ComponentCount(); ++i)
        names << form.Components(i)->Name();
    EXPECT_EQ(names, QStringList({"Panel1", "Label1", "Edit1", "ComboLANG", "Memo1", "Button1", "Pages", "Sheet1",
                                  "Check1", "Timer1"}));

    // Every Delphi-named string property answers what was written into it by name (a memo's Text comes back
    // with its line break, a password character is one character).
    for (int i = 0; i < form.ComponentCount(); ++i) {
        QObject* o = form.Components(i)->AsObject();
        const QMetaObject* meta = o->metaObject();
        for (int p = 0; p < meta->propertyCount(); ++p) {
            const QMetaProperty prop = meta->property(p);
            if (prop.metaType().id() != QMetaType::QString || !prop.isWritable()) continue;
            const QByteArray name = prop.name();
            if (!QChar(name[0]).isUpper() || name == "Name") continue;
            const QString value = QStringLiteral("Çeviri %1").arg(prop.name());
            QString expected = value;
            if (name == "PasswordChar") expected = value.left(1);
            if (name == "Text" && o == form.Memo1) expected += "\r\n";
            ASSERT_TRUE(o->setProperty(prop.name(), value)) << prop.name();
            EXPECT_EQ(o->property(prop.name()).toString(), expected) << names[i].toStdString() << "." << prop.name();
        }
    }
}

TEST(Component, PublishedPropertiesByKind) {
    SampleForm form;
    struct Case {
        QObject* object;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const std::vector<Case> cases = {
        {form.Label1, {"Caption", "Hint", "Name"}, {"Text", "TextHint", "Title"}},
        {form.Edit1, {"Text", "TextHint", "Hint"}, {"Caption"}},
        {form.Combo1, {"Text", "TextHint", "Hint"}, {"Caption"}},
        {form.Button1, {"Caption", "Hint"}, {"Text"}},
        {form.Panel1, {"Caption", "Hint"}, {"TextHint", "Text"}},
        {form.Sheet1, {"Caption"}, {"Text"}},
        {form.Check1, {"Caption"}, {"Text"}},
        {&form, {"Caption", "Hint"}, {"Text"}},
    };
    for (const Case& c : cases) {
        for (const char* p : c.present)
            EXPECT_TRUE(hasStringProperty(c.object, p)) << p;
        for (const char* p : c.absent)
            EXPECT_FALSE(hasStringProperty(c.object, p)) << p;
    }
    // String lists, index and font are published by their Delphi names too.
    form.Combo1->setProperty("Items", QStringList{"Bir", "İki"});
    form.Combo1->setProperty("ItemIndex", 1);
    EXPECT_EQ(form.Combo1->property("Items").toStringList(), QStringList({"Bir", "İki"}));
    EXPECT_EQ(form.Combo1->property("ItemIndex").toInt(), 1);
    form.Memo1->setProperty("Lines", QStringList{"a", "b"});
    EXPECT_EQ(form.Memo1->property("Text").toString(), QString("a\r\nb\r\n"));
    QFont font("Tahoma", 11);
    EXPECT_TRUE(form.Label1->setProperty("Font", font));
    EXPECT_EQ(form.Label1->property("Font").value<QFont>().family(), QString("Tahoma"));
    EXPECT_TRUE(form.Label1->setProperty("Tag", 7));
    EXPECT_EQ(form.Label1->Tag(), 7);
}

TEST(Component, NamesCompareWithAsciiFoldingOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Edit1", "EDIT1", true}, {"edit1", "Edit1", true}, {"Edit1", "Edit2", false}, {"Edit", "Edit1", false},
        {"i", "I", true},         {"ı", "I", false},        {"İ", "i", false},         {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameName(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;

    SampleForm form;
    EXPECT_EQ(form.FindComponent("edit1"), form.Edit1);
    EXPECT_EQ(form.FindComponent("COMBOLANG"), form.Combo1);
    EXPECT_EQ(form.FindComponent("Edit"), nullptr);
    EXPECT_EQ(form.FindComponent(""), nullptr);
    EXPECT_EQ(form.FindComponentT<TEdit>("EDIT1"), form.Edit1);
    EXPECT_EQ(form.FindComponentT<TLabel>("EDIT1"), nullptr);
}

TEST(Component, BadOrDuplicateNamesAreRefused) {
    SampleForm form;
    EXPECT_THROW(form.Label1->SetName("EDIT1"), EComponentError);
    EXPECT_EQ(form.Label1->Name(), QString("Label1"));
    for (const char* bad : {"1abc", "a b", "Ad-Soyad", "Şube"})
        EXPECT_THROW(form.Label1->SetName(bad), EComponentError);
    EXPECT_NO_THROW(form.Label1->SetName("label1")); // its own name in another case
    EXPECT_NO_THROW(form.Label1->SetName(""));
    auto* other = new TLabel(nullptr);
    other->SetName("Edit1");
    EXPECT_THROW(form.InsertComponent(other), EComponentError);
    EXPECT_EQ(other->Owner(), nullptr);
    delete other;
}

namespace {

// Keeps a reference to another component and drops it when told it is freed.
class Linker : public TObjectComponent {
public:
    using TObjectComponent::TObjectComponent;
    TComponent* Linked = nullptr;
    TComponent* Watched = nullptr; // the one linked last, kept after the link is dropped
    int removals = 0;              // notices that dropped the link
    int heard = 0;                 // notices naming the one watched
    void SetLinked(TComponent* c) {
        Linked = Watched = c;
        if (c) c->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TObjectComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Watched) ++heard;
        if (Operation == opRemove && AComponent == Linked) {
            Linked = nullptr;
            ++removals;
        }
    }
};

} // namespace

TEST(Component, FreedComponentLeavesNoDanglingReference) {
    SampleForm form;
    auto* observerOutside = new Linker(nullptr);
    observerOutside->SetLinked(form.Edit1);
    auto* sibling = new Linker(&form); // owned by the same form: told through the owner
    sibling->Linked = form.Edit1;

    const int before = form.ComponentCount();
    delete form.Edit1;
    EXPECT_EQ(form.ComponentCount(), before - 1);
    EXPECT_EQ(form.FindComponent("Edit1"), nullptr);
    EXPECT_EQ(observerOutside->Linked, nullptr);
    EXPECT_EQ(observerOutside->removals, 1);
    EXPECT_EQ(sibling->Linked, nullptr);

    // The observer freed first: the observed one no longer knows it.
    auto* observed = new TLabel(&form, &form);
    observerOutside->SetLinked(observed);
    delete observerOutside;
    delete observed; // would call into the freed observer if it were still listed
    SUCCEED();
}

namespace {

// A linker in storage of its own that is overwritten once it is freed, as the allocator may do with freed
// memory: whatever still calls into it then ends the process.
struct Overwritten {
    alignas(Linker) unsigned char storage[sizeof(Linker)];
    Linker* linker;
    explicit Overwritten(TComponent* owner) : linker(new (storage) Linker(owner)) {}
    void Free() {
        linker->~Linker();
        std::memset(storage, 0xA5, sizeof storage);
    }
};

} // namespace

// A component moved to another owner is not freed: each component of its old owner is told that it left, and the
// link between the two goes both ways, whichever of them watched the other. Freed later, neither tells nor touches
// the other. Run apart, so that a crash fails only its case.
TEST(Component, AComponentMovedToAnotherOwnerKeepsNoLinkToThoseItLeft) {
    enum class Road { WatcherFreedFirst, MovedFreedFirst, MovedWatcherOutlivesTheWatched };
    const struct {
        Road road;
        const char* name;
    } cases[] = {{Road::WatcherFreedFirst, "its old watcher freed, then the moved component"},
                 {Road::MovedFreedFirst, "the moved component freed while its old watcher lives"},
                 {Road::MovedWatcherOutlivesTheWatched, "a moved watcher freed after what it watched"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ForkedResult r = RunForked([road = c.road]() -> QString {
            TObjectComponent before, after;
            auto* moved = new Linker(&before);
            Overwritten stays(&before);
            if (road == Road::MovedWatcherOutlivesTheWatched)
                moved->SetLinked(stays.linker);
            else
                stays.linker->SetLinked(moved);
            after.InsertComponent(moved);
            QString wrong;
            switch (road) {
            case Road::WatcherFreedFirst:
            case Road::MovedWatcherOutlivesTheWatched:
                stays.Free();
                delete moved; // would call into the freed one, still listed
                break;
            case Road::MovedFreedFirst:
                delete moved;
                if (stays.linker->heard != 1) wrong = QStringLiteral("told %1 times").arg(stays.linker->heard);
                stays.Free();
                break;
            }
            return wrong;
        });
        EXPECT_TRUE(r.ok()) << r.failure().toStdString();
        EXPECT_EQ(r.output, "");
    }
}

TEST(Component, OwnerFreesOwnedComponentsWhateverTheirQtParent) {
    QPointer<QObject> panel, edit, timer, strayLabel;
    auto* otherOwner = new TObjectComponent(nullptr);
    {
        SampleForm form;
        panel = form.Panel1;
        edit = form.Edit1;
        timer = form.Timer1;
        // Qt child of the form, owned elsewhere: freed with the form's widget, leaving its owner's list.
        auto* label = new TLabel(otherOwner, form.Panel1);
        strayLabel = label;
        EXPECT_EQ(otherOwner->ComponentCount(), 1);
    }
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(edit.isNull());
    EXPECT_TRUE(timer.isNull());
    EXPECT_TRUE(strayLabel.isNull());
    EXPECT_EQ(otherOwner->ComponentCount(), 0);

    // Owned but not a Qt child: freed by the owner.
    QPointer<TEdit> loose;
    {
        TForm form(nullptr);
        loose = new TEdit(&form, nullptr);
    }
    EXPECT_TRUE(loose.isNull());
    delete otherOwner;
}

namespace {

class CountingLabel : public TLabel {
public:
    using TLabel::TLabel;
    int loaded = 0;
    std::vector<QString>* log = nullptr;

protected:
    void Loaded() override {
        ++loaded;
        if (log) log->push_back(Name());
    }
};

} // namespace

TEST(Component, LoadedRunsOnceBeforeOnCreate) {
    std::vector<QString> log;
    TForm form(nullptr);
    auto* a = new CountingLabel(&form, &form);
    a->SetName("A");
    a->log = &log;
    auto* frame = new TFrame(&form, &form);
    auto* b = new CountingLabel(frame, frame); // owned by the frame
    b->SetName("B");
    b->log = &log;
    form.OnCreate = [&](QObject*) { log.push_back("OnCreate"); };
    form.FinishCreate();
    form.FinishCreate();
    EXPECT_EQ(a->loaded, 1);
    EXPECT_EQ(b->loaded, 1);
    EXPECT_EQ(log, std::vector<QString>({"A", "B", "OnCreate"}));
}

TEST(Component, ParentIsTheControlNotItsInnerWidget) {
    TForm form(nullptr);
    auto* box = new TScrollBox(&form, &form);
    auto* row = new TPanel(&form, box);
    auto* pages = new TPageControl(&form, &form);
    auto* sheet = new TTabSheet(&form, pages);
    auto* edit = new TEdit(&form, sheet);
    EXPECT_EQ(row->Parent(), box);
    EXPECT_EQ(sheet->Parent(), pages);
    EXPECT_EQ(sheet->PageControl(), pages);
    EXPECT_EQ(edit->Parent(), sheet);
    EXPECT_EQ(box->Parent(), &form);
    EXPECT_EQ(ParentForm(edit), &form);
}

// A check box keeps the bounds it is given unless it sizes itself to its caption.
TEST(Component, ACheckBoxKeepsItsWidthUnlessItSizesItself) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form, &form);
    box->SetBounds(10, 10, 60, 20);
    EXPECT_FALSE(box->AutoSize());
    box->SetCaption("Sadece Dosyaları İndir");
    EXPECT_EQ(box->Width(), 60);
    box->SetAutoSize(true);
    const int whole = box->Width();
    EXPECT_GT(whole, 60);
    EXPECT_EQ(whole, box->sizeHint().width());
    box->SetCaption("Yes");
    EXPECT_LT(box->Width(), whole);
}

TEST(Component, AnAutoSizedLabelFollowsItsFont) {
    TForm form(nullptr);
    auto* label = new TLabel(&form, &form);
    label->SetCaption("Merhaba, Mehmet!");
    const int plain = label->Width();
    QFont f = label->Font();
    f.setPointSize(f.pointSize() * 2);
    label->SetFont(f);
    EXPECT_GT(label->Width(), plain);
    label->SetAutoSize(false);
    const int fixed = label->Width();
    f.setPointSize(f.pointSize() * 2);
    label->SetFont(f);
    EXPECT_EQ(label->Width(), fixed);
}
