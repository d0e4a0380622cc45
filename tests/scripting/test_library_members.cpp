// Scripts over the library's real classes: members of the general component (reflected ones, the hand-written
// open-array members, default parameters), the dialog with custom buttons, and the class recorder's walk of them.

#include "LibraryHost.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyEdit.h"
#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "scripting/RyPSClassRecorderU.h"
#include "support/ScopedSeam.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace scripting;
using libtest::LibraryHost;

namespace {

// The declarations of the members named `name` or `name` followed by an overload number.
QStringList membersNamed(const TClassInfo& d, const QString& name) {
    // Anchored at both ends: MesajBilgi and MesajBilgi1 match, MesajBilgiExitF does not. The name
    // goes into the pattern as it is, so it must be a plain identifier.
    const QRegularExpression re(QStringLiteral("^%1\\d*$").arg(name));
    QStringList out;
    for (const auto& m : d.Methods)
        if (re.match(m->MethodName).hasMatch()) out << m->MethodFullName;
    return out;
}

} // namespace

// Qt's meta-object lists an invokable method with default arguments once for each number of
// arguments it can be called with, so two defaults give three entries. The recorder has to keep
// the longest one alone.
TEST(RecorderDefaultParameters, AMethodIsRecordedOnceWithAllItsParameters) {
    // No host is created in this test, so the classes are offered to the recorder directly.
    libtest::OfferLibraryClasses();
    const TClassInfo* d = RecordClassInfo(&general::TRyGenelCmp::staticMetaObject, true);
    ASSERT_TRUE(d);
    // MesajBilgi(Mesaj, MesajTipiA = 0, Control = nullptr): one member, not MesajBilgi, MesajBilgi1, MesajBilgi2
    EXPECT_EQ(
        membersNamed(*d, QStringLiteral("MesajBilgi")),
        QStringList{QStringLiteral("procedure MesajBilgi(Mesaj: string; MesajTipiA: Integer; Control: TObject)")});
}

TEST(RecorderDefaultParameters, AScriptCallsTheMethodWithEveryParameter) {
    // Since the recorded member has no defaults, the script has to write out the trailing
    // arguments, nil included. The message boxes are collected in h.boxes, where the test reads
    // them.
    LibraryHost h;
    const QStringList out = h.run(QString(), QStringLiteral("G.MesajBilgi('Merhaba', 1, nil);\n"
                                                            "G.MesajBilgiExitF(True, 'Eksik', 1, nil);"));
    EXPECT_EQ(out, QStringList());
    // Stops the test before the indexing below if a box is missing.
    ASSERT_EQ(h.boxes.boxes.size(), 2u);
    EXPECT_EQ(h.boxes.boxes[0].text, QStringLiteral("Merhaba"));
    EXPECT_EQ(h.boxes.boxes[1].text, QStringLiteral("Eksik"));
}

// Compares two views of the same classes: what the recorder describes and what the compiler
// declared after a compile. A hand-written row that the recorder knows but the compiler lacks
// could not be called from a script.
TEST(HandWrittenMembers, EveryRowIsAMemberOfItsClassInACompiledScript) {
    LibraryHost h;
    ASSERT_TRUE(h.host.Compile(QString()).Compile);
    // The compiler belongs to the host's script, so the reference is good as long as h lives.
    const pascal::TPSPascalCompiler& x = *h.host.PSScript().Comp();
    int rows = 0;
    for (const QMetaObject* cls : {&general::TRyGenelCmp::staticMetaObject, &core::TRyXML::staticMetaObject,
                                   &core::TRyXMLNode::staticMetaObject}) {
        const TClassInfo* d = RecordClassInfo(cls, true);
        ASSERT_TRUE(d);
        const pascal::ClassInfo* declared = x.FindClass(ScriptClassName(cls));
        ASSERT_TRUE(declared) << cls->className();
        for (const auto& m : d->Methods) {
            // Default marks the hand-written rows here; the other recorded methods are passed
            // over.
            if (!m->Default) continue;
            ++rows;
            const bool bound = std::any_of(declared->methods.begin(), declared->methods.end(), [&](const auto& mi) {
                return mi.name.compare(m->MethodName, Qt::CaseInsensitive) == 0;
            });
            // An EXPECT, so one run names all the missing rows.
            EXPECT_TRUE(bound) << m->MethodFullName.toStdString();
        }
    }
    // Without a lower bound the loop would also pass if no row carried the mark. New rows do not
    // need a change here.
    EXPECT_GE(rows, 24); // the open-array rows, at least
}

// A script may know the same name as a host routine and as a member of the component. The two
// declarations are written separately, so their parameter names are compared in order; types and
// modifiers are not.
TEST(HandWrittenMembers, AMemberNamedLikeAHostRoutineTakesItsArgumentsInTheRoutinesOrder) {
    libtest::OfferLibraryClasses();
    const TClassInfo* d = RecordClassInfo(&general::TRyGenelCmp::staticMetaObject, true);
    ASSERT_TRUE(d);
    // the parameter names of a declaration, in order
    const QRegularExpression modifier(QStringLiteral("^(const|var|out)\\s+"),
                                      QRegularExpression::CaseInsensitiveOption);
    // Takes the text between the first opening and the last closing bracket, splits it at
    // semicolons, and keeps what stands before the colon without its modifier. From (const A, B:
    // string; var C: Integer) it makes A, B, C. A declaration without brackets gives its whole
    // head as one entry.
    auto parameters = [&modifier](const QString& declaration) {
        const qsizetype open = declaration.indexOf(u'('), close = declaration.lastIndexOf(u')');
        QStringList names;
        for (const QString& group : declaration.mid(open + 1, close - open - 1).split(u';')) {
            const QString left = group.section(u':', 0, 0).trimmed().remove(modifier);
            for (const QString& n : left.split(u','))
                names << n.trimmed().toUpper();
        }
        return names;
    };
    int compared = 0;
    for (const THostRoutine& r : HostRoutineDeclarations()) {
        const TMethods* m = d->FindMethod(QString::fromLatin1(r.name));
        // Routines with no member of that name, or with a member that is not hand-written, have
        // nothing to compare.
        if (!m || !m->Default) continue;
        ++compared;
        EXPECT_EQ(parameters(m->MethodFullName), parameters(QString::fromLatin1(r.declaration))) << r.name;
    }
    EXPECT_GE(compared, 2); // StringsVeriAktar and DataSetClone among them
}

TEST(HandWrittenMembers, OzelDiyalogTakesItsArgumentsInTheDeclaredOrder) {
    LibraryHost h;
    // Holds one call in the argument order of the C++ dialog function, which is not the script's:
    // there the title, message and captions come before the type.
    struct Call {
        vcl::TMsgDlgType type;
        QString caption, message;
        QStringList captions;
        QList<int> results;
        int defaultResult;
    };
    std::vector<Call> calls;
    // Replaces the dialog for this test, so no window waits for a click. calls is declared earlier
    // and so outlives the seam that writes into it.
    ScopedSeam<general::TOzelDiyalogFunc> seam(general::SetOzelDiyalogFunc,
                                               [&](vcl::TMsgDlgType t, const QString& cap, const QString& msg,
                                                   const QStringList& captions, const QList<int>& results, int def) {
                                                   calls.push_back({t, cap, msg, captions, results, def});
                                                   // Answers as if the second button had been pressed,
                                                   // or -1 if there are fewer than two. The first
                                                   // dialog gives mrCancel, which is 2, and the second
                                                   // mrAbort, which is 3; these are the numbers the
                                                   // script prints.
                                                   return results.value(1, -1);
                                               });
    // The caption with a comma inside shows that captions travel as separate array elements and
    // are not joined and split again.
    const QStringList out =
        h.run(QString(), QStringLiteral("Print(IntToStr(G.OzelDiyalog('Kayıt', 'Silinsin mi?', ['Evet, sil', "
                                        "'Vazgeç'], mtConfirmation, [mbYes, mbCancel], mbCancel)));\n"
                                        "Print(IntToStr(G.OzelDiyalog('', 'Ne yapılsın?', ['Tamam', 'Yeniden', "
                                        "'Dur'], mtWarning, [mbOK, mbAbort, mbRetry], mbOK)));"));
    EXPECT_EQ(out, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].type, vcl::mtConfirmation);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Kayıt"));
    EXPECT_EQ(calls[0].message, QStringLiteral("Silinsin mi?"));
    EXPECT_EQ(calls[0].captions, (QStringList{QStringLiteral("Evet, sil"), QStringLiteral("Vazgeç")}));
    // The script names buttons and the dialog gets result codes: mbYes arrives as mrYes, and the
    // default button is converted in the same way.
    EXPECT_EQ(calls[0].results, (QList<int>{vcl::mrYes, vcl::mrCancel}));
    EXPECT_EQ(calls[0].defaultResult, vcl::mrCancel);
    // a blank title becomes the application's with "Soru"; the buttons keep the order of their ordinals
    EXPECT_TRUE(calls[1].caption.endsWith(QStringLiteral(" Soru"))) << calls[1].caption.toStdString();
    EXPECT_EQ(calls[1].type, vcl::mtWarning);
    EXPECT_EQ(calls[1].results, (QList<int>{vcl::mrOk, vcl::mrAbort, vcl::mrRetry}));
    EXPECT_EQ(calls[1].defaultResult, vcl::mrOk);
}

// ---- default properties on the real classes ----

TEST(DefaultProperties, AScriptWalksAndChangesARealGridsColumns) {
    LibraryHost h;
    data::TRYRXDBGrid grid;
    // Three columns with different widths, so that a mixed-up index shows in the printed text.
    for (const auto& [field, width] : {std::pair{"KODU", 40}, std::pair{"ADI", 120}, std::pair{"FIYAT", 70}}) {
        db::TColumn* c = grid.Columns().Add();
        c->SetFieldName(QString::fromLatin1(field));
        c->SetWidth(width);
    }
    h.host.AddVariableObject(QStringLiteral("Grid"), QStringLiteral("TRYRXDBGrid"), &grid);
    // The order of the statements matters: column 0 gets width 55 before it is assigned to column
    // 2, so the copy must carry 55 and not 40. Index 3 is one past the end and has to raise an
    // exception the script can catch.
    const QStringList out =
        h.run(QStringLiteral("var i: Integer;"),
              QStringLiteral("for i := 0 to Grid.Columns.Count - 1 do\n"
                             "  Print(Grid.Columns[i].FieldName + ' ' + IntToStr(Grid.Columns[i].Width));\n"
                             "Grid.Columns[0].Width := 55;\n"
                             "Grid.Columns[1].Title.Caption := 'Adı';\n"
                             "Grid.Columns[2] := Grid.Columns[0];\n"
                             "Print(Grid.Columns.Items[1].Title.Caption);\n"
                             "try Grid.Columns[3].Width := 1; except Print('index'); end;"));
    EXPECT_EQ(out, (QStringList{QStringLiteral("KODU 40"), QStringLiteral("ADI 120"), QStringLiteral("FIYAT 70"),
                                QStringLiteral("Adı"), QStringLiteral("index")}));
    // Read back from C++, to show that the script changed the grid's own columns.
    EXPECT_EQ(grid.Columns()[0]->Width(), 55);
    EXPECT_EQ(grid.Columns()[1]->Title().Caption(), QStringLiteral("Adı"));
    // the column set through the default property took the other's settings, in place
    EXPECT_EQ(grid.Columns().Count(), 3);
    EXPECT_EQ(grid.Columns()[2]->FieldName(), QStringLiteral("KODU"));
    EXPECT_EQ(grid.Columns()[2]->Width(), 55);
}

// Menu.Items is itself a menu item, so the default property is used twice in a row: Items[i] is a
// top entry and Items[i][j] an entry below it.
TEST(DefaultProperties, AScriptWalksARealMainMenusItems) {
    LibraryHost h;
    vcl::TForm form;
    auto* menu = new vcl::TMainMenu(&form);
    for (const auto& [top, subs] :
         {std::pair{"Dosya", QStringList{"Aç", "Kapat"}}, std::pair{"Düzen", QStringList{"Kes"}}}) {
        // The form is given as the owner; the place in the menu comes from the separate Add.
        auto* item = new vcl::TMenuItem(&form);
        item->SetCaption(QString::fromUtf8(top));
        menu->Items()->Add(item);
        for (const QString& sub : subs) {
            auto* s = new vcl::TMenuItem(&form);
            s->SetCaption(sub);
            item->Add(s);
        }
    }
    h.host.AddVariableObject(QStringLiteral("Menu"), QStringLiteral("TMainMenu"), menu);
    const QStringList out =
        h.run(QStringLiteral("var i, j: Integer;"), QStringLiteral("for i := 0 to Menu.Items.Count - 1 do begin\n"
                                                                   "  Print(Menu.Items[i].Caption);\n"
                                                                   "  for j := 0 to Menu.Items[i].Count - 1 do\n"
                                                                   "    Print('- ' + Menu.Items[i][j].Caption);\n"
                                                                   "end;\n"
                                                                   "Menu.Items[1].Items[0].Caption := 'Kesip Al';"));
    EXPECT_EQ(out, (QStringList{QStringLiteral("Dosya"), QStringLiteral("- Aç"), QStringLiteral("- Kapat"),
                                QStringLiteral("Düzen"), QStringLiteral("- Kes")}));
    // The script renames the entry after its walk, so the printed list still shows Kes while the
    // menu holds the new caption.
    EXPECT_EQ(menu->Items()->Items(1)->Items(0)->Caption(), QStringLiteral("Kesip Al"));
}

TEST(DefaultProperties, ListItemsAndDataSetFieldsAreReadOnly) {
    LibraryHost h;
    const QString decls = QStringLiteral("var L: TList; D: TDataSet; F: TField;");
    // reading through the default property and by name compiles; no assignment does
    EXPECT_EQ(h.run(decls, QStringLiteral("L := TList.Create; L.Add(G); if L[0] = L.Items[0] then Print('aynı'); "
                                          "L.Free;")),
              QStringList{QStringLiteral("aynı")});
    // Each property is tried through the default form and by its name, so neither spelling can
    // slip past the check. D and F are never assigned, which does no harm because these scripts
    // must not get as far as running.
    const char* const writes[] = {"L[3] := G;", "L.Items[0] := G;", "D.Fields[0] := F;", "D.Fields.Fields[0] := F;"};
    for (const char* w : writes) {
        const QStringList out = h.run(decls, QString::fromLatin1(w));
        // One line per attempt also shows that run returns the output of its own script and not
        // that of earlier ones.
        ASSERT_EQ(out.size(), 1) << w;
        // The prefix tells a refusal by the compiler from an error at run time.
        EXPECT_TRUE(out[0].startsWith(QLatin1String("!compile"))) << w;
        EXPECT_TRUE(out[0].contains(QLatin1String("is read only"))) << w << ": " << out[0].toStdString();
    }
}

// ---- component classes by name ----

TEST(ComponentClasses, AScriptMakesAndFindsTheLibrarysComponentsByClassName) {
    // Components are created by the script with Form as owner and checked from C++ afterwards.
    // L.Free in the script frees the list, not the components found.
    LibraryHost h;
    vcl::TForm form;
    h.host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &form);
    const QStringList out =
        h.run(QStringLiteral("var E: TRyBtnEdit; C: TRyDBComboBox; L: TList;"),
              QStringLiteral(
                  "E := TRyBtnEdit.Create(Form); E.Name := 'Tarih'; E.Parent := Form;\n"
                  "C := TRyDBComboBox.Create(Form); C.Name := 'Sehir';\n"
                  "L := FindClassToCompList(Form, 'TRyBtnEdit');\n"
                  "Print(IntToStr(L.Count) + ' ' + TComponent(CollItem(L, 0)).Name + ' ' + E.ClassName); L.Free;\n"
                  "try TRyCustomEdit.Create(Form); Print('made'); except on X: Exception do Print(X.Message); end;"));
    ASSERT_EQ(out.size(), 2) << out.join(u'|').toStdString();
    // The count is 1 although the form owns two components by then, so the search really goes by
    // class name.
    EXPECT_EQ(out[0], QStringLiteral("1 Tarih TRyBtnEdit"));
    // a class the library cannot make is not made as one of its ancestors
    EXPECT_TRUE(out[1].endsWith(QStringLiteral("Cannot create an instance of TRyCustomEdit"))) << out[1].toStdString();
    EXPECT_TRUE(dynamic_cast<controls::TRyBtnEdit*>(form.FindComponent(QStringLiteral("Tarih"))));
    EXPECT_TRUE(dynamic_cast<controls::TRyDBComboBox*>(form.FindComponent(QStringLiteral("Sehir"))));
    // Two components and no third: the refused TRyCustomEdit left nothing behind on the form.
    EXPECT_EQ(form.ComponentCount(), 2);
}
