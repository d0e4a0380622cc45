// Filter forms: the sort record file against a fixture made by hand, the ORDER BY of the sort controls, custom-field
// filters, clearing, named criteria sets applied on an embedded Firebird database, and the busy-state abort.

#include "ControlsTestSupport.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyLangComboBox.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_FilterForms.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/Driver.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "support/firebird/FirebirdFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace data;

using namespace controls;

// A list form's filter page: a text, a number, a date and a list-only condition combo, the custom-field scroll box,
// the sort page and the clear action.
class TFiltreFormA : public vcl::TForm {
    Q_OBJECT
public:
    // Builds every control with the form as owner, so FindComponent on the form finds them by
    // name. The names also matter for storage: saved criteria use them as keys, such as EditADI or
    // CalcKOD, so renaming a control here breaks the expectations on the ini files below.
    explicit TFiltreFormA(general::TRyGenelCmp* genel) : vcl::TForm(nullptr) {
        resize(420, 520);
        Page = new vcl::TPageControl(this, this);
        Page->SetName("Page");
        Page->SetAlign(vcl::alClient);
        auto* tab = new vcl::TTabSheet(this, Page);
        tab->SetName("TabFILTRE");
        tab->SetCaption("Filtre");
        Adi = new TRyFiltreEdit(this, tab);
        Adi->SetName("EditADI");
        Adi->F_FieldName = "F.ADI";
        Adi->F_FilterType = ftLike1;
        Adi->SetBounds(10, 10, 200, 21);
        Kod = new TRyFiltreCalcEdit(this, tab);
        Kod->SetName("CalcKOD");
        Kod->F_FieldName = "F.KOD";
        Kod->F_FilterType = dftBuyukEsit;
        Kod->SetBounds(10, 36, 200, 21);
        Tarih = new TRyFiltreDateEdit(this, tab);
        Tarih->SetName("DateTARIH");
        Tarih->F_FieldName = "F.TARIH";
        Tarih->F_FilterType = dftBuyukEsit;
        Tarih->SetBounds(10, 62, 200, 21);
        Durum = new TRyFiltreComboBox(this, tab);
        Durum->SetName("ComboDURUM");
        Durum->SetStyle(vcl::csDropDownList);
        // With this flag each entry of Values is a finished condition and not a value to compare.
        // Item 1 contributes F.TUTAR>0, while item 0 has an empty entry and restricts nothing.
        Durum->F_SQLCode = true;
        Durum->SetItems({"Hepsi", "Pozitif", "Negatif"});
        Durum->Values = QStringList{"", "F.TUTAR>0", "F.TUTAR<0"};
        Durum->SetItemIndex(0);
        Durum->SetBounds(10, 88, 200, 23);
        Ozel = new vcl::TScrollBox(this, tab);
        Ozel->SetName("SCRL_OZEL");
        Ozel->SetBounds(10, 120, 380, 300);
        // Called once the filter tab exists, so the sort tab comes second; a check below expects
        // it at page index 1.
        genel->CreateFilterSortPage(Page, -1, {});
        Temizle = new vcl::TAction(this);
        Temizle->SetName("TemizleA");
        // The action keeps the genel pointer, so that object has to outlive the form. The empty
        // string is the filter group, which is also what the controls above have, as none of them
        // sets one.
        Temizle->OnExecute = [this, genel](QObject*) { genel->FFormTemizle(this, ""); };
    }
    // Goes through the frame FR_FilterSort1, because the sort combos belong to it and not directly
    // to the form. Combos are numbered from 1 to 5. The frame is dereferenced without a check, so
    // this is only for forms on which CreateFilterSortPage has run.
    TRyLangComboBox* RyLang(int i) const {
        return qobject_cast<TRyLangComboBox*>(
            FindComponent("FR_FilterSort1")->FindComponent(QString("ComboSIRA%1").arg(i))->AsObject());
    }
    vcl::TCheckBox* Ters(int i) const {
        return dynamic_cast<vcl::TCheckBox*>(
            FindComponent("FR_FilterSort1")->FindComponent(QString("CheckTERS%1").arg(i)));
    }
    // Chooses the sort field of that origin in sort combo i.
    void Sirala(int i, const QString& origin, bool ters) {
        // The position in FieldList is also the item index, as both lists run in parallel. An
        // empty origin is found at position 0, the "Yok" item, and so clears the choice. An origin
        // that is not listed gives -1, so the form has to be opened with Ac first to fill the
        // list.
        RyLang(i)->SetItemIndex(int(RyLang(i)->FieldList().indexOf(origin)));
        Ters(i)->SetChecked(ters);
    }
    QString Secili(int i) const { return RyLang(i)->GetValue(); }

    vcl::TPageControl* Page;
    TRyFiltreEdit* Adi;
    TRyFiltreCalcEdit* Kod;
    TRyFiltreDateEdit* Tarih;
    TRyFiltreComboBox* Durum;
    vcl::TScrollBox* Ozel;
    vcl::TAction* Temizle;
};

// Same controls under a second class name, which Q_OBJECT puts in its own meta-object. Sort
// records and criteria sections are kept per form class, so this class shows that settings of one
// form do not reach another.
class TFiltreFormB : public TFiltreFormA {
    Q_OBJECT
public:
    using TFiltreFormA::TFiltreFormA;
};

namespace {

class FilterFormFirebird : public fbtest::FirebirdSuite {
protected:
    // The base set-up has to come first, since it provides the database. The table is created once
    // and shared by the tests, which only read it. The rows sit around the limits used below: row
    // 2 is one second before 5 January, row 3 exactly at midnight of the 6th, and row 4 has NULL
    // in its number, date and amount.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({
            "CREATE TABLE F (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), KOD INTEGER, TARIH TIMESTAMP, "
            "TUTAR NUMERIC(15,2), NOTLAR BLOB SUB_TYPE TEXT)",
            "INSERT INTO F VALUES (1, 'ab', 10, '2024-01-05 10:30:00', 12.5, NULL)",
            "INSERT INTO F VALUES (2, 'abc', 20, '2024-01-04 23:59:59', -3, NULL)",
            "INSERT INTO F VALUES (3, 'xab', 5, '2024-01-06 00:00:00', 0, NULL)",
            "INSERT INTO F VALUES (4, 'bab', NULL, NULL, NULL, NULL)",
            "INSERT INTO F VALUES (5, 'cab', 15, '2024-01-05 08:00:00', 100, NULL)",
            "INSERT INTO F VALUES (6, NULL, 25, '2024-01-07 12:00:00', 1, NULL)",
            "INSERT INTO F VALUES (7, 'dab', 30, '2024-01-09 12:00:00', 7, NULL)",
            "INSERT INTO F VALUES (8, 'aab', 40, '2024-01-08 12:00:00', 2, NULL)",
        });
    }
    void SetUp() override {
        InstallFilterFormServices();
        con.SetDriverName("IB");
        con.Params().SetValues("Database", database().path());
        con.Params().SetValues("User_Name", "SYSDBA");
        con.Params().SetValues("CharacterSet", "UTF8");
        con.Open();
        // This query stays open for the whole test: Ac hands it to the form as the source of the
        // sortable fields and of the custom fields that can be rebuilt.
        columns.SetConnection(&con);
        columns.SQL().SetText(kSelect);
        columns.Open();
        // Stands in for the name prompt: it notes the prompt text, hands back whatever the test
        // last put in answer, and returns true as if the user had confirmed. Without it a save
        // under a new name would wait for input.
        oldInput = vcl::SetInputQueryFunc([this](const QString&, const QString& prompt, QString& value) {
            prompts << prompt;
            value = answer;
            return true;
        });
    }
    // The input function captures this fixture, so the former one must be put back before the
    // fixture is destroyed.
    void TearDown() override {
        vcl::SetInputQueryFunc(oldInput);
        general::SetFilterFormServices({});
    }
    // The IDs the form's conditions and sort select, in order.
    QList<int> Ids(TFiltreFormA& form, const QString& prefix = "") {
        // Conditions go in first and the sort last, as SQL demands. When no sort is chosen,
        // ordering by ID is added so that the expected lists do not depend on the order in which
        // the server returns rows.
        TRyAdQuery q;
        q.SetConnection(&con);
        q.SQL().SetText(kSelect);
        genel.FFormSQLKodAktar(&q, &form, "");
        if (genel.FFormSiralamaSQLAktar(&form, &q, prefix).isEmpty()) q.SQL().Add("ORDER BY F.ID");
        q.Open();
        QList<int> ids;
        for (; !q.Eof(); q.Next())
            ids << q.FieldByName("ID")->AsInteger();
        return ids;
    }
    // The form opened as a filter form: sort fields from the query, the stored settings loaded.
    void Ac(TFiltreFormA& form, const QString& prefix = "") {
        genel.FFormAyarYukle(&form, prefix, &columns, {}, {"F"}, {""});
    }
    // A file that cannot be opened reads as empty, so a comparison with expected content fails and
    // nothing crashes.
    QByteArray Read(const QString& file) {
        QFile f(genel.IniDizini() + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Ends in WHERE 1=1 because each filter condition starts with " AND " and is simply appended.
    // The text blob NOTLAR is selected so that its absence from the sort fields can be checked.
    static constexpr const char* kSelect = "SELECT F.ID, F.ADI, F.KOD, F.TARIH, F.TUTAR, F.NOTLAR FROM F WHERE 1=1";
    // The order of these members counts: the temporary home is set up before genel is constructed
    // and goes away after it, and columns is destroyed before the connection it uses.
    TempHome home;
    general::TRyGenelCmp genel;
    TRyAdConnection con;
    TRyAdQuery columns;
    vcl::TInputQueryFunc oldInput;
    QString answer;
    QStringList prompts;
};

// A missing fixture is reported as a failure but does not stop the test; the function then returns
// no data.
QByteArray Fixture(const QString& name) {
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

TEST_F(FilterFormFirebird, SortComboTakesTheColumnsSortedWithNoneFirst) {
    TFiltreFormA form(&genel);
    Ac(form);
    // Blob and memo columns are left out; one table gives the plain origin as caption.
    const QStringList origins{"", "F.ADI", "F.ID", "F.KOD", "F.TARIH", "F.TUTAR"};
    // Five sort combos are expected, each offering the same list. The empty origin at the front
    // pairs with "Yok", so index 0 means no sort.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(form.RyLang(i)->FieldList(), origins) << i;
        EXPECT_EQ(form.RyLang(i)->Items(), QStringList({"Yok", "F.ADI", "F.ID", "F.KOD", "F.TARIH", "F.TUTAR"}));
        EXPECT_EQ(form.RyLang(i)->ItemIndex(), 0); // nothing stored yet
    }
    auto* sortTab = dynamic_cast<vcl::TTabSheet*>(form.FindComponent("TabSIRA"));
    ASSERT_NE(sortTab, nullptr);
    EXPECT_EQ(sortTab->Caption(), "Sıralama");
    EXPECT_EQ(sortTab->PageIndex(), 1);
    // Added behind the filter page, the sort page stays hidden until it is chosen.
    form.show();
    EXPECT_TRUE(form.FindComponent("EditADI")->AsObject()->property("Visible").toBool());
    EXPECT_FALSE(sortTab->isVisible());
    form.Page->SetActivePageIndex(1);
    EXPECT_TRUE(sortTab->isVisible());
    EXPECT_TRUE(form.Ters(1)->isVisible());

    // The items travel with their hidden values when sorted.
    auto* lang = new TRyLangComboBox(nullptr, nullptr);
    // Mixed case and a Turkish letter tell a language-aware sort from one by character code, which
    // would put "Cari" before "adres". The hidden values S, A, C must end as A, C, S, or a caption
    // would select another field.
    lang->SetItems({"Şehir", "adres", "Cari"});
    lang->SetFieldList({"S", "A", "C"});
    genel.FFormSiraComboSirala(lang);
    EXPECT_EQ(lang->Items(), QStringList({"adres", "Cari", "Şehir"}));
    EXPECT_EQ(lang->FieldList(), QStringList({"A", "C", "S"}));
    delete lang;
}

TEST_F(FilterFormFirebird, SortRecordsOfTwoFormsMatchTheFixtureByteForByte) {
    // Reading: the records made by hand select the stored fields.
    {
        // The file has to be in place before Ac, which is where the stored records are read.
        QFile f(genel.IniDizini() + "FilterSort.Ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Fixture("FilterSort.Ini"));
    }
    TFiltreFormA a(&genel);
    TFiltreFormB b(&genel);
    Ac(a);
    // The prefix is part of the record's key, so b finds its record only under "Ş".
    Ac(b, "Ş");
    EXPECT_EQ(QStringList({a.Secili(1), a.Secili(2), a.Secili(3)}), QStringList({"F.TARIH", "F.ADI", ""}));
    EXPECT_TRUE(a.Ters(1)->Checked());
    EXPECT_FALSE(a.Ters(2)->Checked());
    EXPECT_EQ(QStringList({b.Secili(1), b.Secili(2), b.Secili(3)}), QStringList({"F.KOD", "", "F.ADI"}));
    EXPECT_TRUE(b.Ters(3)->Checked());
    // The same class under another prefix has no record: nothing chosen.
    TFiltreFormB other(&genel);
    Ac(other);
    EXPECT_EQ(other.RyLang(1)->ItemIndex(), 0);
    EXPECT_FALSE(other.Ters(1)->Checked());

    // Writing: two forms saved (one of them twice) give the hand-made file exactly.
    QFile::remove(genel.IniDizini() + "FilterSort.Ini");
    // a2 is saved with F.KOD, then again with F.TARIH after b2 has been saved. The second save has
    // to replace a2's own record and leave b2's alone; an appended record or a leftover F.KOD
    // would break the byte comparison.
    TFiltreFormA a2(&genel);
    TFiltreFormB b2(&genel);
    Ac(a2);
    Ac(b2, "Ş");
    a2.Sirala(1, "F.KOD", false);
    genel.FFormAyarKaydet(&a2, "");
    a2.Sirala(1, "F.TARIH", true);
    a2.Sirala(2, "F.ADI", false);
    b2.Sirala(1, "F.KOD", false);
    b2.Sirala(3, "F.ADI", true);
    genel.FFormAyarKaydet(&b2, "Ş");
    genel.FFormAyarKaydet(&a2, "");
    EXPECT_EQ(Read("FilterSort.Ini"), Fixture("FilterSort.Ini"));

    // The sort reaches the statement: F.TARIH descending (a missing date last on Firebird), then F.ADI.
    EXPECT_EQ(genel.FFormSiralamaSQLAktar(&a2, nullptr, ""), "ORDER BY  F.TARIH DESC, F.ADI");
    // By descending date this is 9, 8, 7 and 6 January, then both rows of the 5th, with 10:30 (row
    // 1) before 08:00 (row 5), then the 4th and the NULL date. No two dates are equal, so F.ADI
    // decides nothing here.
    EXPECT_EQ(Ids(a2), QList<int>({7, 8, 6, 3, 1, 5, 2, 4}));
}

TEST_F(FilterFormFirebird, AKeyLongerThanThirtyCharactersNeverMatches) {
    // 26 letters, so that with the 12 of "TFiltreFormA" the key has 38 characters, 8 more than a
    // record can keep.
    const QString prefix = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    TFiltreFormA a(&genel);
    Ac(a, prefix);
    a.Sirala(1, "F.KOD", true);
    genel.FFormAyarKaydet(&a, prefix);
    QByteArray file = Read("FilterSort.Ini");
    ASSERT_EQ(file.size(), 541);
    // The first byte, 0x1e, is 30, the number of key characters kept. They are the 26 of the
    // prefix and the first four of the class name, "TFil".
    EXPECT_EQ(file.left(31), QByteArray("\x1e") + (prefix + "TFil").toLatin1());
    // Cut to 30 when written, compared whole when read: not found, so a second record is appended.
    TFiltreFormA again(&genel);
    // The lookup compares all 38 characters with the stored 30, so opening finds no record and the
    // sort combos stay on item 0.
    Ac(again, prefix);
    EXPECT_EQ(again.RyLang(1)->ItemIndex(), 0);
    genel.FFormAyarKaydet(&again, prefix);
    EXPECT_EQ(Read("FilterSort.Ini").size(), 2 * 541);
}

TEST_F(FilterFormFirebird, OrderByTakesEachChosenFieldOnce) {
    TFiltreFormA form(&genel);
    Ac(form);
    // Both lists need five entries, since the loop below indexes them from 0 to 4.
    struct Case {
        QStringList fields; // five origins, "" for item 0
        QList<bool> desc;
        QString expected;
    };
    // The second filled case leaves gaps: empty combos are skipped even if their descending box is
    // ticked. In the next one F.KOD is chosen three times; the first choice counts together with
    // its direction, so it stays ascending although the second asks for descending. The two blanks
    // after ORDER BY belong to the expected text.
    const Case cases[] = {
        {{"", "", "", "", ""}, {false, false, false, false, false}, ""},
        {{"F.KOD", "", "", "", ""}, {false, false, false, false, false}, "ORDER BY  F.KOD"},
        {{"", "F.KOD", "", "", "F.ID"}, {true, true, false, false, true}, "ORDER BY  F.KOD DESC, F.ID DESC"},
        {{"F.KOD", "F.KOD", "F.ADI", "F.KOD", ""}, {false, true, true, false, false}, "ORDER BY  F.KOD, F.ADI DESC"},
        {{"F.TUTAR", "F.ID", "F.ADI", "F.KOD", "F.TARIH"},
         {false, false, false, false, true},
         "ORDER BY  F.TUTAR, F.ID, F.ADI, F.KOD, F.TARIH DESC"},
    };
    // Each case sets all five combos and boxes, so nothing is left over from the case before. The
    // list counts from 0 and Sirala from 1.
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i)
            form.Sirala(i + 1, c.fields[i], c.desc[i]);
        EXPECT_EQ(genel.FFormSiralamaSQLAktar(&form, nullptr, ""), c.expected) << c.fields.join(",").toStdString();
    }
    // A form without sort controls gives nothing.
    vcl::TForm bare;
    EXPECT_EQ(genel.FFormSiralamaSQLAktar(&bare, nullptr, ""), "");
}

TEST_F(FilterFormFirebird, CriteriaSetSavedReloadedAndAppliedGivesTheSameRows) {
    const QString file = genel.IniDizini() + "Kriterler.ini";
    TFiltreFormA form(&genel);
    Ac(form);
    // Untouched controls must add no condition at all. Even a comparison of F.KOD with 0 would
    // drop row 4, whose number is NULL, and give fewer than eight rows.
    const QList<int> all = Ids(form);
    ASSERT_EQ(all.size(), 8);
    form.Adi->setText("ab");
    form.Adi->F_Customized = true;
    form.Adi->F_FilterType = ftLike2; // contains
    form.Kod->SetValue(10);
    form.Tarih->SetDate(rtl::EncodeDate(2024, 1, 5));
    form.Durum->SetItemIndex(1);
    form.Sirala(1, "F.KOD", true);
    const QList<int> rows = Ids(form);
    // All names but the NULL in row 6 contain "ab". A number from 10 up removes rows 3 and 4, the
    // date removes row 2, and the amounts of 1, 5, 7 and 8 are all above 0. Sorted by number
    // downwards, 40, 30, 15, 10, that gives 8, 7, 5, 1.
    EXPECT_EQ(rows, QList<int>({8, 7, 5, 1}));

    answer = "Haftalık";
    // An empty section asks for a name and saves a new set. The section name is then made of the
    // form's class, a bar and the name typed.
    genel.FFormPopupKriteriKaydet(&form, file, "");
    EXPECT_EQ(prompts, QStringList{"Kayıt Adı"});
    const QString section = "TFiltreFormA|Haftalık";
    rtl::TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(section, "EditADI", ""), "ab");
    EXPECT_EQ(ini.ReadString(section, "CalcKOD", ""), "10");
    EXPECT_EQ(ini.ReadString(section, "ComboDURUM", ""), "1");
    // The date is stored as its plain number and not as formatted text, so reading it back does
    // not depend on a date format.
    EXPECT_EQ(ini.ReadString(section, "DateTARIH", ""), QString::number(rtl::EncodeDate(2024, 1, 5)));
    // The customised comparison goes to the comparisons file of criteria sets.
    const rtl::TMemIniFile custom(genel.IniDizini() + "FilterCustCriter2.ini");
    EXPECT_EQ(custom.ReadInteger("TFiltreFormA", "EditADI", -1), int(ftLike2));

    // Cleared by the form's own action, then loaded: the same rows.
    form.Temizle->OnExecute(form.Temizle);
    EXPECT_EQ(form.Adi->text(), "");
    EXPECT_EQ(form.Kod->Value(), 0);
    EXPECT_EQ(form.Tarih->Date(), 0);
    // No row has a number of 99 or more, so the result would be empty if this value survived the
    // loading.
    form.Kod->SetValue(99); // the set's loading clears first
    genel.FFormPopupKriteriYukle(&form, file, section);
    EXPECT_EQ(Ids(form), rows);

    // A form opened afresh gets the values and the saved comparison back.
    TFiltreFormA fresh(&genel);
    Ac(fresh);
    // The row lists are compared in order, so this form needs the same sort as the first one.
    fresh.Sirala(1, "F.KOD", true);
    fresh.Adi->F_Customized = true;
    genel.FFormPopupKriteriYukle(&fresh, file, section);
    EXPECT_EQ(fresh.Adi->F_FilterType, ftLike2);
    EXPECT_EQ(Ids(fresh), rows);

    // Without the right to "contains" it becomes "begins with".
    genel.Yetki_SQLLikeYY = false;
    TFiltreFormA limited(&genel);
    Ac(limited);
    limited.Adi->F_Customized = true;
    // The form's constructor already sets ftLike1. Starting from another comparison shows that the
    // ftLike1 found afterwards comes from loading the saved ftLike2 without the right to it.
    limited.Adi->F_FilterType = ftEsit;
    genel.FFormPopupKriteriYukle(&limited, file, section);
    EXPECT_EQ(limited.Adi->F_FilterType, ftLike1);
    EXPECT_EQ(limited.Adi->GetFilterCode("", ""), " AND F.ADI LIKE 'ab%#004 #004' ");
}

TEST_F(FilterFormFirebird, CriteriaSetsAskBeforeOverwritingAndRefuseABlankName) {
    const QString file = genel.IniDizini() + "Kriterler.ini";
    TFiltreFormA form(&genel);
    form.Adi->setText("eski");
    answer = "Bir";
    genel.FFormPopupKriteriKaydet(&form, file, "");
    const QString section = "TFiltreFormA|Bir";

    QStringList asked;
    int reply = vcl::IDNO;
    // Setting accept makes the hook answer in place of a message box, and result carries the
    // reply. The reply is read through a reference, so changing the variable later changes the
    // next answer.
    genel.SetOnMessageHook([&](bool& accept, general::TMesajHookType, const QString& text, int& result) {
        asked << text;
        accept = true;
        result = reply;
    });
    form.Adi->setText("yeni");
    // Passing an existing section means saving over that set, which asks first. With "no" as the
    // reply the file must still hold "eski"; each check opens the file anew, so it sees what was
    // really written.
    genel.FFormPopupKriteriKaydet(&form, file, section);
    EXPECT_EQ(rtl::TMemIniFile(file).ReadString(section, "EditADI", ""), "eski");
    reply = vcl::IDYES;
    genel.FFormPopupKriteriKaydet(&form, file, section);
    EXPECT_EQ(rtl::TMemIniFile(file).ReadString(section, "EditADI", ""), "yeni");
    EXPECT_EQ(asked, QStringList({"Seçilen kayıt değiştirilsin mi?", "Seçilen kayıt değiştirilsin mi?"}));

    answer = "  ";
    // A name made only of blanks shows the message and then raises EAbort. The section count below
    // confirms that the refused save left no set behind.
    EXPECT_THROW(genel.FFormPopupKriteriKaydet(&form, file, ""), rtl::EAbort);
    EXPECT_EQ(asked.last(), "Geçersiz kayıt adı.");
    rtl::TStringList sections;
    rtl::TMemIniFile(file).ReadSections(sections);
    EXPECT_EQ(sections.Count(), 1);
}

TEST_F(FilterFormFirebird, DefaultCriteriaSetsLoadWhenTheFormOpens) {
    vcl::TForm host;
    auto* popup = new vcl::TAction(&host);
    popup->SetName("FiltrePopup");
    // The popup's name is the link to its criteria file: "FiltrePopup" gives
    // FFormKriter_FiltrePopup.ini, the path used below. Opening a form looks there for default
    // sets.
    genel.FRyFFormExtPopup = popup;
    const QString file = genel.IniDizini() + "FFormKriter_FiltrePopup.ini";
    TFiltreFormA form(&genel);
    form.Kod->SetValue(20);
    answer = "Varsayılan";
    genel.FFormPopupKriteriKaydet(&form, file, "");
    form.Kod->SetValue(30);
    answer = "Diğer";
    genel.FFormPopupKriteriKaydet(&form, file, "");
    {
        rtl::TMemIniFile ini(file);
        // Only the first set is flagged as default. "Diğer" is saved later and holds 30, so an
        // opened form showing 20 proves that the flag decides and not the order of saving.
        ini.WriteInteger("TFiltreFormA|Varsayılan", "DefaultChecked", 1);
        ini.UpdateFile();
    }
    TFiltreFormA opened(&genel);
    Ac(opened);
    EXPECT_EQ(opened.Kod->Value(), 20);
    // Numbers from 20 up are 20, 25, 30 and 40, in rows 2, 6, 7 and 8; with no sort chosen they
    // come by ID.
    EXPECT_EQ(Ids(opened), QList<int>({2, 6, 7, 8}));
    // Another form class does not take them.
    TFiltreFormB other(&genel);
    Ac(other);
    EXPECT_EQ(other.Kod->Value(), 0);
}

TEST_F(FilterFormFirebird, CustomFieldFiltersAreBuiltStoredFreedAndRestored) {
    TFiltreFormA form(&genel);
    Ac(form);
    // The component names come from the origin with its dot turned into an underscore, so F.ADI
    // gives RyFiltre_F_ADI. Text gets one editor, a number a pair ending in _1 and _2, and a
    // timestamp such a pair of both date and time editors. A second request for the same origin
    // adds nothing, hence three boxes from four calls.
    genel.FFormOzelFiltreCreate("Adı", "F.ADI", db::TFieldType::ftString, form.Ozel, {}, "");
    genel.FFormOzelFiltreCreate("Kod", "F.KOD", db::TFieldType::ftInteger, form.Ozel, {}, "");
    genel.FFormOzelFiltreCreate("Tarih", "F.TARIH", db::TFieldType::ftTimeStamp, form.Ozel, {}, "");
    genel.FFormOzelFiltreCreate("Adı", "F.ADI", db::TFieldType::ftString, form.Ozel, {}, ""); // already there

    QList<vcl::TGroupBox*> boxes;
    // The boxes are owned by the form, although they are shown in the scroll box, so they are
    // found among the form's components in the order of creation.
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* box = dynamic_cast<vcl::TGroupBox*>(form.Components(i))) boxes << box;
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0]->Caption(), "Adı");
    EXPECT_EQ(boxes[0]->Tag(), 1111);
    EXPECT_EQ(boxes[0]->Height(), 45);
    EXPECT_EQ(boxes[1]->Height(), 63);
    auto* adi = dynamic_cast<TRyFiltreEdit*>(form.FindComponent("RyFiltre_F_ADI"));
    auto* kod1 = dynamic_cast<TRyFiltreCalcEdit*>(form.FindComponent("RyFiltreCalc_F_KOD_1"));
    auto* kod2 = dynamic_cast<TRyFiltreCalcEdit*>(form.FindComponent("RyFiltreCalc_F_KOD_2"));
    auto* d1 = dynamic_cast<TRyFiltreDateEdit*>(form.FindComponent("RyFiltreD_F_TARIH_1"));
    auto* t1 = dynamic_cast<TRyFiltreTimeEdit*>(form.FindComponent("RyFiltreT_F_TARIH_1"));
    ASSERT_TRUE(adi && kod1 && kod2 && d1 && t1);
    EXPECT_EQ(adi->Tag(), 1112);
    EXPECT_EQ(kod1->Tag(), 1112);
    // Of a pair only the first editor carries the tag 1112; the second stays at 0.
    EXPECT_EQ(kod2->Tag(), 0);
    EXPECT_EQ(d1->Tag(), 1112);
    EXPECT_EQ(d1->F_RyFltTimeEdit(), t1);
    EXPECT_TRUE(adi->F_Customized);

    // The custom filters take part in the conditions.
    kod1->SetValue(15);
    kod2->SetValue(30);
    // The commas separate alternatives that must match whole. Numbers from 15 to 30, both ends
    // included, leave rows 2, 5, 6 and 7. Row 2, "abc", falls out because "ab" is not taken as a
    // beginning, and row 6 because its name is NULL, which leaves 5 and 7.
    adi->setText("cab, dab, ab");
    EXPECT_EQ(Ids(form), QList<int>({5, 7}));

    // Stored by origin, freed with the form's settings, rebuilt when it opens again (skipping a field the query
    // no longer has).
    genel.FFormAyarKaydet(&form, "");
    EXPECT_EQ(form.FindComponent("RyFiltre_F_ADI"), nullptr);
    {
        rtl::TMemIniFile ini(genel.IniDizini() + "FilterCustField.ini");
        EXPECT_EQ(ini.ReadString("TFiltreFormA", "RyFiltre_F_ADI", ""), "F.ADI");
        EXPECT_EQ(ini.ReadString("TFiltreFormA", "RyFiltreCalc_F_KOD_1", ""), "F.KOD");
        EXPECT_EQ(ini.ReadString("TFiltreFormA", "RyFiltreD_F_TARIH_1", ""), "F.TARIH");
        // Adds an entry for a field the query lacks. It has to be written before the next form
        // opens, as that is when the entries are read.
        ini.WriteString("TFiltreFormA", "RyFiltre_F_YOK", "F.YOK");
        ini.UpdateFile();
    }
    TFiltreFormA again(&genel);
    Ac(again);
    EXPECT_NE(again.FindComponent("RyFiltre_F_ADI"), nullptr);
    // The second editors are back as well, so a restored field gets its whole pair again.
    EXPECT_NE(again.FindComponent("RyFiltreCalc_F_KOD_2"), nullptr);
    EXPECT_NE(again.FindComponent("RyFiltreT_F_TARIH_2"), nullptr);
    EXPECT_EQ(again.FindComponent("RyFiltre_F_YOK"), nullptr);
}

} // namespace

// ---- without a database ----

TEST(FilterForms, ClearingAndConditionsKeepToTheGroup) {
    TempHome home;
    general::TRyGenelCmp genel;
    vcl::TForm form;
    auto* frame = new vcl::TFrame(&form, &form);
    // Owner and parent are separate on purpose of the check: every editor is shown on the form,
    // but one is owned by the frame. The name doubles as the field name, so editor A yields A='x'.
    auto make = [&](vcl::TComponent* owner, const QString& name, const QString& group) {
        auto* e = new TRyFiltreEdit(owner, &form);
        e->SetName(name);
        e->F_FieldName = name;
        e->F_FiltreGrubu = group;
        e->setText("x");
        return e;
    };
    TRyFiltreEdit* g = make(&form, "A", "G");
    TRyFiltreEdit* inFrame = make(frame, "B", "G");
    TRyFiltreEdit* h = make(&form, "C", "H");
    TRyFiltreEdit* off = make(&form, "D", "G");
    // A disabled editor still contributes its condition, D='x', but clearing leaves its text
    // alone.
    off->SetEnabled(false);
    // This combo, the list and the time editor have no field name and so add nothing to the
    // conditions; they are here for the clearing. An editable combo is left with a single blank as
    // its text, while a list-only one goes back to item 0.
    auto* combo = new TRyFiltreComboBox(&form, &form);
    combo->F_FiltreGrubu = "G";
    combo->SetItems({"", "a"});
    combo->SetItemIndex(1);
    auto* list = new TRyFiltreComboBox(&form, &form);
    list->F_FiltreGrubu = "G";
    list->SetStyle(vcl::csDropDownList);
    list->SetItems({"Hepsi", "a"});
    list->SetItemIndex(1);
    auto* time = new TRyFiltreTimeEdit(&form, &form);
    time->F_FiltreGrubu = "G";
    time->SetTime(rtl::EncodeTime(10, 0, 0, 0));
    auto* custom = new TRyFiltreCustom(&form);
    custom->FilterEvent = [](const QString& group, QString& result) { result = " AND Z='" + group + "'"; };

    // B comes first because the frame was created before A, and its components are visited at the
    // frame's place. C is missing since it belongs to group H. The custom filter receives the
    // group name and supplies its own text.
    EXPECT_EQ(genel.FFormSQLKodAktar(nullptr, &form, "G"), " AND B='x' \r\n AND A='x' \r\n AND D='x' \r\n AND Z='G'");
    genel.FFormTemizle(&form, "G");
    EXPECT_EQ(g->text(), "");
    EXPECT_EQ(inFrame->text(), "");
    EXPECT_EQ(h->text(), "x");
    EXPECT_EQ(off->text(), "x");
    EXPECT_EQ(combo->Text(), " ");
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_TRUE(time->IsEmpty());
    EXPECT_FALSE(genel.RyFiltreCompCustomized(nullptr));
    g->F_Customized = true;
    EXPECT_TRUE(genel.RyFiltreCompCustomized(g));
}

// A criteria set saved under any name the user can type, "]", blanks at its ends and a pasted line break included, is
// one section of the file, listed under the name typed (without its end blanks, a line break as a blank): it loads
// back by the section's name as the file lists it and by the name typed, and saving over it changes what loads.
// Ordinary names keep their sections as they were, and sets saved before load as they did.
TEST(FilterForms, CriteriaSetsLoadBackUnderAnyNameTyped) {
    TempHome home;
    general::TRyGenelCmp genel;
    const QString file = genel.IniDizini() + "FFormKriter_FiltrePopup.ini";
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Written as raw text, without the code that saves sets, to stand for files that already
    // exist. The second name contains brackets itself, so its header ends in "]]" and must be read
    // up to the last one.
    old.write("[TFiltreFormA|Eski Set]\r\nEditADI=eski\r\nCalcKOD=7\r\n[TFiltreFormA|Eski [2023]]\r\nEditADI=e23\r\n");
    old.close();
    QString typed;
    const vcl::TInputQueryFunc oldInput = vcl::SetInputQueryFunc([&](const QString&, const QString&, QString& value) {
        value = typed;
        return true;
    });
    genel.SetOnMessageHook([](bool& accept, general::TMesajHookType, const QString&, int& result) {
        accept = true;
        result = vcl::IDYES;
    });
    TFiltreFormA form(&genel);
    // Loads into a new form each time, so no value can remain from an earlier load. The result is
    // text and number, as in "eski/7"; a set without CalcKOD leaves the number at 0, as in
    // "e23/0".
    const auto loaded = [&](const QString& section) {
        TFiltreFormA fresh(&genel);
        genel.FFormPopupKriteriYukle(&fresh, file, section);
        return QStringLiteral("%1/%2").arg(fresh.Adi->text()).arg(fresh.Kod->Value());
    };
    const auto sections = [&] {
        rtl::TStringList list;
        rtl::TMemIniFile(file).ReadSections(list);
        return list.ToQStringList();
    };
    EXPECT_EQ(loaded("TFiltreFormA|Eski Set"), "eski/7");
    EXPECT_EQ(loaded("TFiltreFormA|Eski [2023]"), "e23/0");

    const QString names[] = {"Satış [2024]",       "Haftalık ",   " Baştaki",         "a]]b ] ",
                             "Kod &#93; ve &amp;", "Satış [2024", "İndirim %10 & [x", "İki\nsatır\r\nad"};
    // Starts at the two sets already in the file and serves both as the value saved and as the
    // expected number of sections. For the first name 2 is saved, the size check raises the count
    // to 3, and later lines therefore use count - 1.
    int count = 2;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        typed = name;
        form.Adi->setText(QStringLiteral("değer %1").arg(count));
        form.Kod->SetValue(count);
        genel.FFormPopupKriteriKaydet(&form, file, "");
        const QStringList listed = sections();
        ASSERT_EQ(listed.size(), ++count);
        const QString section = listed.last();
        // Each line break character becomes one blank, so "\r\n" gives two. Trimming works on the
        // whole section name, which begins with the class name; it therefore removes blanks at the
        // end, while the one before "Baştaki" stays behind the bar.
        const QString shown = "TFiltreFormA|" + QString(name).replace('\r', ' ').replace('\n', ' ');
        EXPECT_EQ(section, shown.trimmed());
        const QString values = QStringLiteral("değer %1/%1").arg(count - 1);
        EXPECT_EQ(loaded(section), values);
        EXPECT_EQ(loaded("TFiltreFormA|" + name), values);

        form.Adi->setText("yeni");
        genel.FFormPopupKriteriKaydet(&form, file, section);
        EXPECT_EQ(loaded(section), QStringLiteral("yeni/%1").arg(count - 1));
        form.Adi->setText("yine");
        // Saving over a set must also work with the raw typed name. The unchanged section list
        // afterwards shows that it reached the same section and did not add another.
        genel.FFormPopupKriteriKaydet(&form, file, "TFiltreFormA|" + name);
        EXPECT_EQ(loaded("TFiltreFormA|" + name), QStringLiteral("yine/%1").arg(count - 1));
        EXPECT_EQ(sections(), listed);
    }
    // The sets saved before, and those of ordinary names, are where they were.
    EXPECT_EQ(loaded("TFiltreFormA|Eski Set"), "eski/7");
    // Looks at the raw lines and not at the parsed names, to see that the old set is untouched and
    // that names with a lone opening bracket or a percent sign are written as typed.
    rtl::TStringList lines;
    rtl::TMemIniFile(file).GetStrings(lines);
    const QStringList text = lines.ToQStringList();
    EXPECT_EQ(text.mid(0, 3), QStringList({"[TFiltreFormA|Eski Set]", "EditADI=eski", "CalcKOD=7"}));
    EXPECT_TRUE(text.contains("[TFiltreFormA|İndirim %10 & [x]"));
    EXPECT_TRUE(text.contains("[TFiltreFormA|Satış [2024]"));
    // The installed function refers to the local variable typed, so it must be replaced before
    // this test ends.
    vcl::SetInputQueryFunc(oldInput);
}

TEST(FilterForms, RyAbortEndsTheBusyStateAndAbortsSilently) {
    TempHome home;
    general::TRyGenelCmp genel;
    vcl::TForm form;
    form.resize(400, 300);
    vcl::TActionList actions(&form);
    auto* action = new vcl::TAction(&actions);
    action->SetActionList(&actions);
    genel.FFormFiltreBasla(&form, &actions, "Bekleyiniz");
    ASSERT_NE(form.FindComponent("PanelFILTRE"), nullptr);
    TRyAdQuery ds;
    // Disabled twice because the calls nest: the abort has to undo every level, or the data set
    // would still report its controls as disabled.
    ds.DisableControls();
    ds.DisableControls();
    EXPECT_THROW(genel.RyAbort(&form, &actions, &ds), rtl::EAbort);
    EXPECT_EQ(form.FindComponent("PanelFILTRE"), nullptr);
    EXPECT_TRUE(form.Enabled());
    EXPECT_FALSE(ds.ControlsDisabled());
    // Form, actions and data set may all be null; there is then nothing to restore, but the abort
    // is still raised.
    EXPECT_THROW(genel.RyAbort(nullptr, nullptr, nullptr), rtl::EAbort);
}

#include "test_filter_forms.moc"
