// Who frees what a script reaches. What the script made it frees as before; what its host lent it (the general
// component registered as a variable, the host's base component, the host itself), or what holds such an object, it
// cannot free: the script gets an error it catches and the host's object works on, by every road (Free,
// DestroyComponents, Release, an OnClose handler's caFree, the last reference to what holds it). A grid's column a
// script frees leaves its grid first. The script view of the general component's lock goes before the component's
// parts do. The scripts that free run in a forked child, so a crash fails only its case.

#include "LibraryHost.h"
#include "controls/RyDGEditors.h"
#include "data/RYRXDBGrid.h"
#include "data/RySummaryFooter.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/RyPascalScriptU_Views.h"
#include "support/DataSetFields.h"
#include "support/Forked.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <future>
#include <gtest/gtest.h>

using libtest::LibraryHost;

namespace {

// The script's output in a forked child; a crash or a hang is a failure of the case.
QStringList RunInChild(LibraryHost& h, const QString& decls, const QString& body) {
    const ForkedResult r = RunForked([&] { return h.run(decls, body).join(u'|'); });
    if (!r.ok()) {
        ADD_FAILURE() << body.toStdString() << ": " << r.failure().toStdString();
        return {};
    }
    return r.output.split(u'|');
}

const QString kRefused = QStringLiteral("Script Hatası :\r\n%1 programa aittir; script onu serbest bırakamaz.");

} // namespace

TEST(ScriptFree, WhatTheHostLentIsRefusedWithAnErrorTheScriptCatches) {
    LibraryHost h;
    vcl::TForm base;
    base.SetName(QStringLiteral("Temel"));
    auto* button = new vcl::TButton(&base, &base);
    h.host.SetComponent(&h.genel, &base);
    h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    const QString decls = QStringLiteral(
        "procedure Tikla(Sender: TObject);\nbegin try Sender.Free; except on E: Exception do Print(E.Message); end; "
        "end;\n");
    const QString general = kRefused.arg(QStringLiteral("TRyGenelCmp"));
    const struct {
        const char* freeing;
        QString expect;
    } cases[] = {
        {"G.Free", general},
        {"TObject(G).Free", general},
        {"TComponent(G).Free", general},
        {"FreeAndNil(G)", general},
        {"Btn.Owner.Free", kRefused.arg(QStringLiteral("Temel (TForm)"))},
        {"Btn.Free", kRefused.arg(QStringLiteral("TButton"))},
    };
    for (const auto& c : cases) {
        const QStringList out =
            RunInChild(h, decls,
                       QStringLiteral("try %1; Print('freed'); except on E: Exception do Print(E.Message); end;\n"
                                      "Print(G.ProgramDizini + ' ' + Btn.Owner.Name);")
                           .arg(QString::fromLatin1(c.freeing)));
        EXPECT_EQ(out, (QStringList{c.expect, h.genel.ProgramDizini() + QStringLiteral(" Temel")})) << c.freeing;
    }
    // the host itself, the Sender of a notify event it runs
    const QStringList out = RunInChild(
        h, decls,
        QStringLiteral("SetEventMethod(Btn, 'OnClick', 'Tikla'); ExecNotifyEvent(Btn, 'OnClick'); Print('on');"));
    ASSERT_EQ(out.size(), 2);
    EXPECT_TRUE(out[0].contains(QStringLiteral("TRyPascalScript programa aittir"))) << out[0].toStdString();
    EXPECT_EQ(out[1], QStringLiteral("on"));
}

// Freeing what holds a lent object (its owner or its parent) would free it too, and the host keeps its own forms as
// locals or members: refused the same way. What holds nothing lent is freed.
TEST(ScriptFree, WhatHoldsALentObjectIsRefusedToo) {
    LibraryHost h;
    vcl::TForm form;
    form.SetName(QStringLiteral("Yerel"));
    auto* panel = new vcl::TPanel(&form, &form);
    panel->SetName(QStringLiteral("Panel1"));
    auto* button = new vcl::TButton(&form, panel);
    button->SetName(QStringLiteral("Tamam"));
    auto* other = new vcl::TButton(&form, &form);
    other->SetName(QStringLiteral("Diger"));
    h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    const QString holds = QStringLiteral("Script Hatası :\r\n%1, programa ait Tamam (TButton) nesnesini tutar; script "
                                         "onu serbest bırakamaz.");
    const struct {
        const char* freeing;
        QString expect;
    } cases[] = {
        {"Btn.Owner.Free", holds.arg(QStringLiteral("Yerel (TForm)"))},
        {"Btn.Parent.Free", holds.arg(QStringLiteral("Panel1 (TPanel)"))},
        {"FreeAndNil(Btn.Parent)", holds.arg(QStringLiteral("Panel1 (TPanel)"))},
        {"Btn.Owner.FindComponent('Diger').Free", QStringLiteral("freed")},
    };
    for (const auto& c : cases) {
        const QStringList out = RunInChild(
            h, QString(),
            QStringLiteral("try %1; Print('freed'); except on E: Exception do Print(E.Message); end;\n"
                           "Print(Btn.Name + ' ' + Btn.Parent.Name + ' ' + IntToStr(Btn.Owner.ComponentCount));")
                .arg(QString::fromLatin1(c.freeing)));
        const bool freed = c.expect == QLatin1String("freed");
        EXPECT_EQ(out,
                  (QStringList{c.expect, freed ? QStringLiteral("Tamam Panel1 2") : QStringLiteral("Tamam Panel1 3")}))
            << c.freeing;
    }
}

namespace {

// The host's form, a local as the project's own script hosts keep it: a panel with a button, a grid whose footer
// sums TUTAR of a data set, and a general component of its own.
struct HostForm {
    vcl::TForm form;
    QPointer<QObject> parts[6];
    vcl::TButton* button;
    data::TRYRXDBGrid* grid;

    HostForm() {
        form.SetName(QStringLiteral("Temel"));
        auto* genel = new general::TRyGenelCmp(&form);
        auto* ds = new db::TMemoryData(&form);
        auto* tutar = testsupport::AddField<db::TFloatField>(*ds, "TUTAR");
        ds->Open();
        for (int i = 1; i <= 3; ++i) {
            ds->Append();
            tutar->SetAsFloat(i);
            ds->Post();
        }
        auto* src = new db::TDataSource(&form);
        src->SetDataSet(ds);
        auto* panel = new vcl::TPanel(&form, &form);
        button = new vcl::TButton(&form, panel);
        button->SetName(QStringLiteral("Tamam"));
        grid = new data::TRYRXDBGrid(&form, &form);
        grid->Columns().Add()->SetFieldName(QStringLiteral("TUTAR"));
        grid->SetDataSource(src);
        grid->resize(300, 200);
        grid->SetRy_SummaryFooter(true);
        grid->SummaryFooter()->ChooseMathType(grid->GetCalcEdit(QStringLiteral("TUTAR")), data::mttoplami);
        int i = 0;
        for (QObject* part : std::initializer_list<QObject*>{genel, ds, src, panel, button, grid})
            parts[i++] = part;
    }
    // The host's base component, and its variables Form, Btn and RxGrid.
    void LendTo(LibraryHost& h) {
        h.host.SetComponent(&h.genel, &form);
        h.host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &form);
        h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
        h.host.AddVariableObject(QStringLiteral("RxGrid"), QStringLiteral("TRYRXDBGrid"), grid);
    }
    // The footer's index among the grid's components.
    int FooterIndex() const {
        for (int i = 0; i < grid->ComponentCount(); ++i)
            if (grid->Components(i)->AsObject() == grid->SummaryFooter()) return i;
        return -1;
    }
    // What the host does next: every part it keeps is there, the grid's sorter and footer work.
    QString Use() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QObject>& p : parts)
            if (!p) return QStringLiteral("a part is gone");
        grid->Ry_Sorter()->SetFilterAction(button);
        grid->SummaryFooter()->Calc();
        return QStringLiteral("%1 %2")
            .arg(form.ComponentCount())
            .arg(double(grid->GetCalcEdit(QStringLiteral("TUTAR"))->Value()));
    }
};

} // namespace

// A form's DestroyComponents and Release, and a lent grid's sorter, footer and footer boxes, also taken to another
// owner or parent: each road answers the error Free gives, and the host goes on with every part it keeps until its
// form goes as a local.
TEST(ScriptFree, EveryOtherRoadRefusesWhatTheHostLent) {
    LibraryHost h;
    const auto probe = std::make_unique<HostForm>();
    data::TRyFooterCalcEdit* box = probe->grid->GetCalcEdit(QStringLiteral("TUTAR"));
    ASSERT_TRUE(box);
    ASSERT_EQ(box->Owner(), probe->grid->SummaryFooter());
    const QString boxName =
        box->objectName().isEmpty() ? QStringLiteral("TRyFooterCalcEdit") : box->objectName() + " (TRyFooterCalcEdit)";
    const QString form = kRefused.arg(QStringLiteral("Temel (TForm)"));
    const QString footer = QStringLiteral("RxGrid.Components[%1]").arg(probe->FooterIndex());
    const QString footerBox = footer + QStringLiteral(".Components[%1]").arg(box->ComponentIndex());
    const QString footerRefused = kRefused.arg(QStringLiteral("TRySummaryFooter"));
    const struct {
        QString destroying;
        QString expect;
    } cases[] = {
        {QStringLiteral("Form.DestroyComponents"), form},
        {QStringLiteral("Btn.Owner.DestroyComponents"), form},
        // the panel holds the lent button but owns nothing: nothing goes
        {QStringLiteral("Btn.Parent.DestroyComponents"), QStringLiteral("freed")},
        {QStringLiteral("RxGrid.DestroyComponents"), kRefused.arg(QStringLiteral("TRYRXDBGrid"))},
        {QStringLiteral("Form.Release"), form},
        {QStringLiteral("TForm(Btn.Owner).Release"), form},
        {QStringLiteral("RxGrid.Ry_Sorter.Free"), kRefused.arg(QStringLiteral("TRyDBGridSorter"))},
        {footer + QStringLiteral(".Free"), footerRefused},
        {QStringLiteral("FreeAndNil(%1)").arg(footer), footerRefused},
        {footerBox + QStringLiteral(".Free"), kRefused.arg(boxName)},
        // a part taken to another owner or parent would go with that one
        {QStringLiteral("TForm.Create(nil).InsertComponent(%1)").arg(footer), footerRefused},
        {QStringLiteral("TControl(%1).Parent := TPanel.Create(nil)").arg(footer), footerRefused},
        {QStringLiteral("TControl(%1).Parent := Form").arg(footerBox), kRefused.arg(boxName)},
    };
    for (const auto& c : cases) {
        const ForkedResult r = RunForked([&] {
            HostForm host;
            host.LendTo(h);
            QStringList out = h.run(
                QString(), QStringLiteral("try %1; Print('freed'); except on E: Exception do Print(E.Message); end;\n"
                                          "Print(IntToStr(Form.ComponentCount));")
                               .arg(c.destroying));
            out << host.Use();
            return out.join(u'|');
        });
        EXPECT_TRUE(r.ok()) << c.destroying.toStdString() << ": " << r.failure().toStdString();
        EXPECT_EQ(r.output.toStdString(), QString(c.expect + QStringLiteral("|6|6 6")).toStdString())
            << c.destroying.toStdString();
    }
}

// Forms the script made, also one the host's form owns: DestroyComponents empties them and Release frees them once
// control is back in the event loop.
TEST(ScriptFree, WhatTheScriptMadeGoesByEveryRoad) {
    LibraryHost h;
    const ForkedResult r = RunForked([&] {
        vcl::TForm base;
        h.host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &base);
        QStringList out =
            h.run(QStringLiteral("var F, F2: TForm; B: TButton;\n"
                                 "procedure Sonra;\nbegin\n"
                                 "  try Print(F.Name); except Print('gone'); end;\n"
                                 "  try Print(F2.Name); except Print('gone'); end;\n"
                                 "  Print(IntToStr(Form.ComponentCount));\nend;\n"),
                  QStringLiteral("F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
                                 "TPanel.Create(F); F.DestroyComponents; Print(IntToStr(F.ComponentCount));\n"
                                 "try Print(B.Name); except Print('gone'); end;\n"
                                 "F2 := TForm.Create(Form); TButton.Create(F2); F2.DestroyComponents;\n"
                                 "Print(IntToStr(F2.ComponentCount) + ' ' + IntToStr(Form.ComponentCount));\n"
                                 "F.Release; F2.Release; Print(F.ClassName + F2.ClassName);"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        out << h.call(QStringLiteral("Sonra"));
        return out.join(u'|');
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, QStringLiteral("0|gone|0 1|TFormTForm|gone|gone|0"));
}

TEST(ScriptFree, WhatTheScriptMadeIsFreedAsBefore) {
    LibraryHost h;
    const QStringList out = RunInChild(h, QStringLiteral("var O: TRyGenelCmp; F: TForm; B: TButton;"),
                                       QStringLiteral("O := TRyGenelCmp.Create(nil); O.Free;\n"
                                                      "try Print(O.ProgramDizini); except Print('gone'); end;\n"
                                                      "F := TForm.Create(nil); B := TButton.Create(F); B.Free;\n"
                                                      "Print(IntToStr(F.ComponentCount)); FreeAndNil(F);\n"
                                                      "try Print(F.Name); except Print('gone'); end;"));
    EXPECT_EQ(out, (QStringList{"gone", "0", "gone"}));
}

TEST(ScriptFree, AColumnLeavesItsGridFirst) {
    LibraryHost h;
    vcl::TForm form;
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    for (const char* field : {"KODU", "ADI", "FIYAT"})
        grid->Columns().Add()->SetFieldName(QString::fromLatin1(field));
    h.host.AddVariableObject(QStringLiteral("RxGrid"), QStringLiteral("TRYRXDBGrid"), grid);
    const QStringList out =
        RunInChild(h, QString(),
                   QStringLiteral("RxGrid.Columns[1].Free;\n"
                                  "Print(IntToStr(RxGrid.Columns.Count) + ' ' + RxGrid.Columns[0].FieldName + ' ' + "
                                  "RxGrid.Columns[1].FieldName);\n"
                                  "RxGrid.Columns.Clear; Print(IntToStr(RxGrid.Columns.Count));"));
    EXPECT_EQ(out, (QStringList{"2 KODU FIYAT", "0"}));
}

// The grid's footer definitions are a part of the grid: a script's Free is refused and the grid works on; an item
// freed from C++ leaves its collection.
TEST(ScriptFree, AGridsFooterDefinitionsAreAPartOfTheGrid) {
    LibraryHost h;
    vcl::TForm form;
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    grid->Ry_SummaryFooterMT().Add()->SetFieldName(QStringLiteral("TUTAR"));
    grid->Ry_SummaryFooterMT().Add()->SetFieldName(QStringLiteral("ADET"));
    h.host.AddVariableObject(QStringLiteral("RxGrid"), QStringLiteral("TRYRXDBGrid"), grid);
    const ForkedResult r = RunForked([&] {
        QStringList out = h.run(QString(), QStringLiteral("try RxGrid.Ry_SummaryFooterMT.Free; Print('freed');\n"
                                                          "except on E: Exception do Print(E.Message); end;"));
        data::TRy_SummaryFooterCollection& footer = grid->Ry_SummaryFooterMT();
        delete footer.Items(0);
        out << QString::number(footer.Count()) + u' ' + footer.Items(0)->FieldName();
        delete grid;
        return out.join(u'|');
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, kRefused.arg(QStringLiteral("TRy_SummaryFooterCollection")) + QStringLiteral("|1 ADET"));
}

namespace {

// Owned by the general component: freed while the component goes, before its own parts.
class PartsProbe : public vcl::TObjectComponent {
public:
    using vcl::TObjectComponent::TObjectComponent;
    std::function<void()> OnFree;
    ~PartsProbe() override {
        Destroying();
        if (OnFree) OnFree();
    }
};

} // namespace

TEST(ScriptViews, TheLockViewLeavesTheLockBeforeTheComponentsPartsGo) {
    LibraryHost h;
    auto* genel = new general::TRyGenelCmp;
    h.host.SetComponent(genel, nullptr);
    h.host.AddVariableObject(QStringLiteral("G2"), QStringLiteral("TRyGenelCmp"), genel);
    // the script enters the lock twice and leaves it once
    ASSERT_EQ(h.run(QString(), QStringLiteral("G2.ThreadCriticalSec.Enter; G2.ThreadCriticalSec.Enter;\n"
                                              "G2.ThreadCriticalSec.Leave; Print('in');")),
              QStringList{QStringLiteral("in")});
    QPointer<scripting::TCriticalSectionView> view =
        genel->findChild<scripting::TCriticalSectionView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(view);
    bool viewGone = false, lockFree = false;
    auto* probe = new PartsProbe(genel);
    probe->OnFree = [&] {
        viewGone = view.isNull();
        // another thread finds the lock free
        lockFree = std::async(std::launch::async, [genel] {
                       if (!genel->ThreadCriticalSec.try_lock()) return false;
                       genel->ThreadCriticalSec.unlock();
                       return true;
                   }).get();
    };
    delete genel;
    EXPECT_TRUE(viewGone);
    EXPECT_TRUE(lockFree);
}

// A node of an XML tree that a script frees leaves its parent's list first: the tree is written and cleared
// afterwards as if the node had been removed. The node the host lent stays.
TEST(ScriptFree, AnXmlNodeLeavesItsTreeFirst) {
    LibraryHost h;
    const ForkedResult r = RunForked([&] {
        core::TRyXMLClass tree;
        tree.LoadFromText(QStringLiteral("<R><A>1</A><B>2</B><C><D>4</D></C></R>"));
        h.host.AddVariableObject(QStringLiteral("Root"), QStringLiteral("TRyXMLNode"), tree.RootNode());
        QStringList out = h.run(
            QString(), QStringLiteral("Root.FindNode('B').Free;\n"
                                      "Print(Root.GetChildNode(1).NodeName + IntToStr(Root.GetChildNode(1).Index));\n"
                                      "try Root.GetChildNode(0).ParentNode.Free; except Print('lent'); end;\n"
                                      "Root.FindNodeAll('D').ParentNode.Free;"));
        out << tree.XMLText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1).join(QString())
            << QString::number(tree.RootNode()->ChildNodes.size());
        tree.Clear();
        out << QString::number(tree.RootNode()->ChildNodes.size());
        return out.join(u'|');
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, QStringLiteral("C1|lent|<R><A>1</A></R>|1|0"));
}

namespace {

const QString kKapat =
    QStringLiteral("procedure Kapat(Sender: TObject; var Action: TCloseAction);\nbegin Action := caFree; end;\n");

} // namespace

// A script's OnClose handler that frees the host's form, bound by each road a script has, and the form closed by
// the user (the window system's close) or by the script: the form is hidden as without the handler, the error Free
// gives is reported as an event handler's error, and the host goes on. A form the script made goes.
TEST(ScriptFree, AnOnCloseHandlerCannotFreeTheHostsForm) {
    LibraryHost h;
    const struct {
        const char* binding;
        bool scriptCloses;
    } cases[] = {
        {"Form.OnClose := @Kapat;", false},
        {"SetEventMethod(Form, 'OnClose', 'Kapat');", false},
        {"THelper(Form).Events('OnClose').AsObject := GetEvent(nil, 'Kapat');", false},
        {"SetEventMethod(Form, 'OnClose', 'Kapat'); Form.Show; Form.Close;", true},
    };
    for (const auto& c : cases) {
        const ForkedResult r = RunForked([&] {
            HostForm host;
            host.LendTo(h);
            QStringList out = h.run(kKapat, QString::fromLatin1(c.binding));
            if (!c.scriptCloses) {
                // the close the window system hands the window when the user closes it
                host.form.show();
                QCloseEvent close;
                QCoreApplication::sendEvent(host.form.windowHandle(), &close);
            }
            out << host.Use() << (host.form.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
            for (const BoxRecorder::Box& b : h.boxes.boxes)
                out << b.text;
            return out.join(u'|');
        });
        EXPECT_TRUE(r.ok()) << c.binding << ": " << r.failure().toStdString();
        EXPECT_EQ(r.output, QString(QStringLiteral("6 6|hidden|") + kRefused.arg(QStringLiteral("Temel (TForm)"))))
            << c.binding;
    }
    const ForkedResult r = RunForked([&] {
        vcl::TForm base;
        h.host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &base);
        QStringList out =
            h.run(kKapat, QStringLiteral("SetEventMethod(TForm.Create(Form), 'OnClose', 'Kapat');\n"
                                         "TForm(Form.Components[0]).Show; Print(IntToStr(Form.ComponentCount));\n"
                                         "TForm(Form.Components[0]).Close;"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        out << QString::number(base.ComponentCount()) << QString::number(h.boxes.boxes.size());
        return out.join(u'|');
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, QStringLiteral("1|0|0"));
}

// An object the script made without an owner goes with its last reference: one that holds what the host lent (put
// there as its owned component or its child, the host's form included) stays, as after a refused Free, and the host
// goes on. One that holds only what the script made goes with it.
TEST(ScriptFree, WhatHoldsALentObjectOutlivesItsLastReference) {
    LibraryHost h;
    const struct {
        const char* holding;
        const char* expect;
    } cases[] = {
        {"F := TForm.Create(nil); F.InsertComponent(Btn);", "Tamam|5 6"},
        {"F := TForm.Create(nil); F.InsertComponent(Btn); try F.Free; except Print('refused'); end;",
         "refused|Tamam|5 6"},
        {"P := TPanel.Create(nil); Btn.Parent := P;", "Tamam|6 6"},
        {"P := TPanel.Create(nil); RxGrid.Parent := P;", "Tamam|6 6"},
        {"P := TPanel.Create(nil); Form.Parent := P;", "Tamam|6 6"},
        {"F := TForm.Create(nil); F.InsertComponent(Form);", "Tamam|6 6"},
    };
    for (const auto& c : cases) {
        const ForkedResult r = RunForked([&] {
            HostForm host;
            host.LendTo(h);
            QStringList out = h.run(QStringLiteral("procedure Sub;\nvar F: TForm; P: TPanel;\nbegin\n") +
                                        QString::fromLatin1(c.holding) + QStringLiteral("\nend;\n"),
                                    QStringLiteral("Sub; Print(Btn.Name);"));
            out << host.Use();
            return out.join(u'|');
        });
        EXPECT_TRUE(r.ok()) << c.holding << ": " << r.failure().toStdString();
        EXPECT_EQ(r.output, QString::fromLatin1(c.expect)) << c.holding;
    }
    const ForkedResult r = RunForked([&] {
        QStringList out = h.run(QStringLiteral("var B: TButton;\n"
                                               "procedure Sub;\nvar P: TPanel;\nbegin\n"
                                               "  P := TPanel.Create(nil); B := TButton.Create(nil); B.Parent := P;\n"
                                               "end;\n"
                                               "procedure Sonra;\nbegin\n"
                                               "  try Print('[' + B.Name + ']'); except Print('gone'); end;\nend;\n"),
                                QStringLiteral("Sub; Sonra;"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        out << h.call(QStringLiteral("Sonra"));
        return out.join(u'|');
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, QStringLiteral("[]|gone"));
}

// The grid's in-place editors (date, time, value list) are parts of it that it uses at every key: freeing them from
// the grid's components is refused with the error Free gives, and the user types on in the grid.
TEST(ScriptFree, AGridsInPlaceEditorsArePartsOfTheGrid) {
    LibraryHost h;
    const ForkedResult r = RunForked([&] {
        controls::RegisterGridParts();
        HostForm host;
        host.LendTo(h);
        QStringList out = h.run(QStringLiteral("var I: Integer;"),
                                QStringLiteral("for I := RxGrid.ComponentCount - 1 downto 0 do\n"
                                               "  try RxGrid.Components[I].Free; Print('freed');\n"
                                               "  except on E: Exception do Print(E.Message); end;\n"
                                               "Print(IntToStr(RxGrid.ComponentCount));"));
        host.form.show();
        host.grid->setFocus();
        QTest::keyClick(host.grid, Qt::Key_5);
        out << host.Use();
        return out.join(u'|');
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    const QStringList out = r.output.split(u'|');
    ASSERT_EQ(out.size(), 6) << r.output.toStdString(); // the footer and three editors, the count, the host's use
    for (const QString& line : out.mid(0, 4))
        EXPECT_TRUE(line.startsWith(QStringLiteral("Script Hatası :\r\n")) &&
                    line.endsWith(QStringLiteral("programa aittir; script onu serbest bırakamaz.")))
            << line.toStdString();
    EXPECT_EQ(out.mid(4), (QStringList{QStringLiteral("4"), QStringLiteral("7 6")}));
}
