// Combo boxes and the check list whose items carry hidden values.
#include "ControlsTestSupport.h"
#include "controls/RyCheckListBox.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyDBTimeEdit.h"
#include "controls/RyLangComboBox.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Messages.h"
#include "support/BoxRecorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using controls::TRyCheckListBox;
using controls::TRyDBComboBox;
using controls::TRyLangComboBox;

namespace {

// A payment-kind combo (Nakit/K, Kart/C) bound to the string field ODEME of a one-row data set.
struct Payment {
    // Declared first so that it is destroyed last: ds and source name it as their owner and go
    // before it.
    vcl::TForm form;
    db::TMemoryData ds{&form};
    db::TStringField* odeme = new db::TStringField(&ds);
    db::TDataSource source{&form};
    TRyDBComboBox* combo = new TRyDBComboBox(&form, &form);
    int dataChanges = 0;
    // A null string leaves the field unset, while an empty but non-null one would be stored as
    // text.
    explicit Payment(const QString& stored) {
        odeme->SetFieldName("ODEME");
        odeme->SetDataSet(&ds);
        ds.Open();
        ds.Append();
        if (!stored.isNull()) odeme->SetAsString(stored);
        ds.Post();
        source.SetDataSet(&ds);
        combo->SetBounds(0, 0, 160, 24);
        combo->SetItems({"Nakit", "Kart"});
        combo->SetValues({"K", "C"});
        combo->SetEnableValues(true);
        combo->OnDataChange = [this](QObject*) { ++dataChanges; };
        // The binding comes last, so the items and values are already there when the stored value
        // is looked up.
        combo->SetDataField("ODEME");
        combo->SetDataSource(&source);
        form.resize(200, 60);
    }
    // Acts as a user's choice. Qt emits activated() for the user's choice but not for
    // setCurrentIndex(), so the signal is raised by hand.
    void Pick(int index) {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
};

// Pixels close to a colour (text edges are blended).
int CountColour(const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // Each channel may be off by up to 39. The comparison yields a bool, which adds 0 or
            // 1.
            n += qAbs(p.red() - c.red()) < 40 && qAbs(p.green() - c.green()) < 40 && qAbs(p.blue() - c.blue()) < 40;
        }
    return n;
}

} // namespace

TEST(ParallelValues, EachValueTravelsWithItsItem) {
    TRyDBComboBox combo;
    combo.SetItems({"Zeta", "Alfa", "Beta"});
    combo.SetValues({"Z", "A", "B"});
    // An item inserted without a value gets an empty one at its own index, which pushes "A" and
    // "B" along with their items.
    combo.insertItem(1, "Yeni");
    EXPECT_EQ(combo.Values(), QStringList({"Z", "", "A", "B"}));
    combo.removeItem(0);
    EXPECT_EQ(combo.Values(), QStringList({"", "A", "B"}));
    combo.model()->sort(0);
    EXPECT_EQ(combo.Items(), QStringList({"Alfa", "Beta", "Yeni"}));
    // "Yeni" sorts to the end with its empty value, and an empty value at the end is not listed.
    // The list can thus be shorter than the items, whereas an empty value before a filled one is
    // kept as a place holder.
    EXPECT_EQ(combo.Values(), QStringList({"A", "B"}));
    // Values beyond the items wait for the items appended next.
    combo.SetValues({"1", "2", "3", "4", "5"});
    // There were three items for five values, so the fourth item picks up "4" and "5" goes on
    // waiting.
    combo.addItem("Dört");
    EXPECT_EQ(combo.Values(), QStringList({"1", "2", "3", "4", "5"}));
    // The value is stored with the item in the model under Qt::UserRole + 1, which is why sorting
    // the model carries it along.
    EXPECT_EQ(combo.itemData(3, Qt::UserRole + 1).toString(), "4");
    // A new list of items keeps the values index for index.
    combo.SetItems({"a", "b"});
    // Two items are left, so "3", "4" and "5" are waiting values again and not lost.
    EXPECT_EQ(combo.Values(), QStringList({"1", "2", "3", "4", "5"}));

    TRyLangComboBox lang;
    lang.SetItems({"Soyad", "Ad"});
    lang.SetFieldList({"SOYADI", "ADI"});
    // "Ad" moves to index 0 and must bring "ADI" with it; a field list kept apart by index would
    // answer "SOYADI".
    lang.model()->sort(0);
    lang.SetItemIndex(0);
    EXPECT_EQ(lang.GetValue(), "ADI");
    lang.SetItemIndex(-1);
    EXPECT_EQ(lang.GetValue(), "");
    EXPECT_EQ(lang.property("About").toString(), "s1.01");

    TRyCheckListBox list;
    list.SetItems({"Üç", "Bir"});
    list.SetValues({"3", "1"});
    // Switching sorting on reorders the items already in the list, and the values have to follow.
    list.SetSorted(true);
    EXPECT_EQ(list.Items(), QStringList({"Bir", "Üç"}));
    EXPECT_EQ(list.Values(), QStringList({"1", "3"}));
}

TEST(DBComboBox, ShowsTheItemOfTheStoredValueAndStoresTheChosenItemsValue) {
    Payment p("C");
    EXPECT_EQ(p.combo->Style(), vcl::csDropDownList);
    EXPECT_EQ(p.combo->ItemIndex(), 1);
    EXPECT_EQ(p.combo->currentText(), "Kart");
    // FValue holds what the field stores, not the caption on show.
    EXPECT_EQ(p.combo->FValue, "C");
    EXPECT_TRUE(p.combo->ItemState());

    p.ds.Edit();
    p.Pick(0);
    EXPECT_EQ(p.odeme->AsString(), "K");
    // The handler was set before the binding, so a count of 1 also shows that loading the record
    // did not fire it.
    EXPECT_EQ(p.dataChanges, 1);
    // With values enabled the text of the box is the hidden value, although "Nakit" is what the
    // user sees.
    EXPECT_EQ(p.combo->ComboText(), "K");
    // Posting ends the edit, so the next pick starts from a browsing data set.
    p.ds.Post();
    EXPECT_EQ(p.odeme->AsString(), "K");

    // Picking while browsing starts editing first.
    p.Pick(1);
    EXPECT_EQ(p.ds.State(), db::dsEdit);
    EXPECT_EQ(p.odeme->AsString(), "C");
}

TEST(DBComboBox, AValueOutOfTheListIsDrawnInTheWarningColour) {
    // "X" is neither of the two values K and C, so no item can be selected, yet the stored value
    // has to stay readable.
    Payment p("X");
    EXPECT_EQ(p.combo->ItemIndex(), -1);
    EXPECT_EQ(p.combo->FValue, "X");
    EXPECT_FALSE(p.combo->ItemState());
    p.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.form));
    EXPECT_EQ(CountColour(p.combo->grab().toImage(), Qt::red), 0); // OutItemControl off
    p.combo->SetOutItemControl(true);
    // grab() paints the widget anew, so switching the option needs no separate repaint before
    // counting.
    EXPECT_GT(CountColour(p.combo->grab().toImage(), Qt::red), 5);
    // The handler may change the value shown and its colour.
    p.combo->OutValueControl = [](QString& value, QColor& colour) {
        value = "Bilinmeyen: " + value;
        colour = Qt::darkGreen;
    };
    // Reads the field again through the handler, so FValue takes the changed text and the drawing
    // takes the changed colour.
    p.combo->RefreshData();
    EXPECT_EQ(p.combo->FValue, "Bilinmeyen: X");
    const QImage img = p.combo->grab().toImage();
    EXPECT_EQ(CountColour(img, Qt::red), 0);
    EXPECT_GT(CountColour(img, Qt::darkGreen), 5);
}

TEST(DBComboBox, AnEmptyFieldChoosesTheFirstItemWithAnEmptyValue) {
    // The braces matter: with round brackets this line would declare a function. The null string
    // leaves the field unset.
    Payment p{QString()};
    // Both items have a filled value, so nothing stands for an empty field.
    EXPECT_EQ(p.combo->ItemIndex(), -1);
    p.combo->SetItems({"Seçiniz", "Nakit", "Yok"});
    p.combo->SetValues({"K", "", "N"});
    // Setting the values repeats the search without a refresh, and index 1 now holds the empty
    // value.
    EXPECT_EQ(p.combo->ItemIndex(), 1);
    // Not found as it is: the first blank value.
    p.combo->SetValues({"K", "N", " "});
    // No value equals the empty field exactly, so the one made of a blank serves. An exact match
    // goes first, then a blank one.
    EXPECT_EQ(p.combo->ItemIndex(), 2);
}

TEST(DBComboBox, WhileRedrawingIsOffTheItemIndexStays) {
    TRyDBComboBox combo;
    combo.SetItems({"a", "b", "c"});
    combo.SetItemIndex(0);
    // While redrawing is off a new index is refused, not saved up; the test asks for it again
    // after switching it back on.
    combo.Perform(vcl::WM_SETREDRAW, 0);
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.ItemIndex(), 0);
    combo.Perform(vcl::WM_SETREDRAW, 1);
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.ItemIndex(), 2);
}

TEST(DBComboBox, ATypedTextGoesInAsItIsInADropDown) {
    Payment p("K");
    // Without hidden values the captions are what is stored, so a text that is not in the list can
    // go into the field.
    p.combo->SetEnableValues(false);
    // The style comes before lineEdit() is used, since a Qt combo box has a line edit only while
    // it is editable.
    p.combo->SetStyle(vcl::csDropDown);
    p.form.show();
    p.combo->setFocus();
    // With everything selected the first key replaces "Kart" or whatever the line held, so the
    // field ends as the typed text alone.
    p.combo->lineEdit()->selectAll();
    QTest::keyClicks(p.combo, "Havale");
    EXPECT_EQ(p.ds.State(), db::dsEdit);
    EXPECT_EQ(p.odeme->AsString(), "Havale");
    EXPECT_EQ(p.combo->FValue, "Havale");
    // Leaving hands the value over only with an owner and a data source.
    TRyDBComboBox loose;
    // This box has neither an owner nor a data source, so the exit message must pass without
    // touching a field.
    EXPECT_NO_THROW(loose.Perform(vcl::CM_EXIT));
}

// In the editable style typing edits the line where the caret is: the field follows the line as typed, the caret
// and a selection stay, and no completion from the list is stored that the user did not take.
TEST(DBComboBox, TypingInAnEditableBoxEditsTheLineWhereTheCaretIs) {
    Payment p("Havale");
    p.combo->SetEnableValues(false);
    p.combo->SetStyle(vcl::csDropDown);
    // Fills the line from the field after the change of style, as the caret positions below count
    // on "Havale".
    p.combo->RefreshData();
    p.form.show();
    p.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.form));
    p.combo->setFocus();
    QLineEdit* line = p.combo->lineEdit();
    ASSERT_EQ(line->text(), "Havale");
    // Home and two steps right put the caret between "Ha" and "vale". Keys go to whichever widget
    // has the focus, as a user's would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    TypeKeys("X");
    EXPECT_EQ(line->text(), "HaXvale");
    EXPECT_EQ(line->cursorPosition(), 3);
    EXPECT_EQ(p.odeme->AsString(), "HaXvale");
    // The caret stands at 3, behind the X, so two steps with Shift select "va". The Y replaces the
    // selection and the Z follows it: "HaX" + "YZ" + "le".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(line->selectedText(), "va");
    TypeKeys("YZ");
    EXPECT_EQ(line->text(), "HaXYZle");
    EXPECT_EQ(p.odeme->AsString(), "HaXYZle");
    // "Kart" is listed: typing "Ka" stores "Ka".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    TypeKeys("Ka");
    EXPECT_EQ(line->text(), "Ka");
    EXPECT_EQ(p.odeme->AsString(), "Ka");
    // End would accept a completion still hanging behind the caret; the "Kay" below shows there
    // was none.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    TypeKeys("y");
    EXPECT_EQ(p.odeme->AsString(), "Kay");
    p.ds.Post();
    EXPECT_EQ(p.odeme->AsString(), "Kay");
}

// An editable box over a number field takes only the characters the field can hold. Delete edits the line as a typed
// key does (the record goes into edit mode and the field follows), whether its key comes without text or with the
// DEL character (X11).
TEST(DBComboBox, AnEditableBoxRefusesWhatItsFieldCannotHold) {
    BoxRecorder errors;
    vcl::TForm form;
    db::TMemoryData ds{&form};
    auto* adet = new db::TIntegerField(&ds);
    adet->SetFieldName("ADET");
    adet->SetDataSet(&ds);
    ds.Open();
    ds.Append();
    ds.Post();
    db::TDataSource source{&form};
    source.SetDataSet(&ds);
    auto* combo = new TRyDBComboBox(&form, &form);
    combo->SetItems({"10", "20"});
    combo->SetDataField("ADET");
    combo->SetDataSource(&source);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
    // The letter and the comma are refused one by one while the digits go on, which leaves "125".
    TypeKeys("1a,25");
    EXPECT_EQ(combo->lineEdit()->text(), "125");
    EXPECT_EQ(adet->AsString(), "125");
    // Back to browsing, so the Delete key has to start the edit by itself.
    ds.Post();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    // Delete with an empty text. The next one carries the character 0x7f, which must delete as
    // well and not be refused as a character foreign to a number.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QString(), Qt::NoModifier);
    EXPECT_EQ(combo->lineEdit()->text(), "25");
    EXPECT_EQ(ds.State(), db::dsEdit);
    EXPECT_EQ(adet->AsString(), "25");
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QString(QChar(0x7f)),
                        Qt::NoModifier);
    EXPECT_EQ(combo->lineEdit()->text(), "5");
    EXPECT_EQ(adet->AsString(), "5");
    // Refused keys are dropped without a message box.
    EXPECT_TRUE(errors.boxes.empty());
}

TEST(RyCheckListBox, CheckedValuesAsSeparatedText) {
    TRyCheckListBox list;
    list.SetItems({"Bir", "İki", "Üç"});
    list.SetValues({"1", "2", "3"});
    list.SetChecked(0, true);
    list.SetChecked(2, true);
    // An empty separator stands for the comma.
    EXPECT_EQ(list.GetChecked(""), "1,3");
    EXPECT_EQ(list.GetChecked(" ; "), "1 ; 3");
    // The property writes a comma after each value, the last one included, while GetChecked puts
    // separators only between values.
    EXPECT_EQ(list.Ry_CheckedValues(), "1,3,");
    EXPECT_EQ(list.GetCheckedCount(), 2);

    // Replaces the ticks instead of adding to them: 1 and 3 are cleared, and the unknown 9 is
    // passed over.
    list.SetRy_CheckedValues("2,9");
    EXPECT_EQ(list.GetChecked(","), "2");
    // The answer follows the order of the list, not that of the text: "3;1" comes back as "1,3,".
    list.SetChecked("3;1", ";");
    EXPECT_EQ(list.Ry_CheckedValues(), "1,3,");
    list.SetChecked("", "");
    EXPECT_EQ(list.GetCheckedCount(), 0);
    EXPECT_EQ(list.GetChecked(","), "");

    // Without values the captions serve.
    TRyCheckListBox plain;
    plain.SetItems({"Ocak", "Şubat"});
    plain.SetRy_CheckedValues("Şubat,Mart");
    EXPECT_EQ(plain.Ry_CheckedValues(), "Şubat,");
    // The captions serve the property only. GetChecked wants a value for the ticked item and
    // raises when there is none.
    EXPECT_THROW(plain.GetChecked(","), rtl::EListError);
}

TEST(RyCheckListBox, AShortValueListRaisesAndATrailingCommaChecksNothingMore) {
    TRyCheckListBox list;
    list.SetItems({"Bir", "Boş", "Üç"});
    // Three items but two values: index 2 has none, and index 1 has an empty one that the empty
    // piece of "1," could wrongly match.
    list.SetValues({"1", ""});
    list.SetRy_CheckedValues("1,");
    EXPECT_TRUE(list.Checked(0));
    EXPECT_FALSE(list.Checked(1)); // the empty piece after the comma names no item
    list.SetChecked(2, true);
    // The ticked item at index 2 has no value to give, so the call raises and does not skip it.
    EXPECT_THROW(list.GetChecked(","), rtl::EListError);
    // Even a text that names the first item alone raises, because the value list is too short for
    // the items.
    EXPECT_THROW(list.SetChecked("1", ","), rtl::EListError);
}

TEST(DBControls, TheDataSourceOfAControlComesFromItsFieldLink) {
    Payment p("K");
    auto* loose = new TRyDBComboBox(&p.form, &p.form);
    auto* timeEdit = new controls::TRyDBTimeEdit(&p.form, &p.form);
    timeEdit->SetDataSource(&p.source);
    auto* plain = new vcl::TEdit(&p.form, &p.form);
    struct Case {
        const char* what;
        vcl::TControl* control;
        db::TDataSource* source;
    };
    const Case cases[] = {
        {"bound combo", p.combo, &p.source},        {"bound time edit", timeEdit, &p.source},
        {"combo without a source", loose, nullptr}, {"control without a link", plain, nullptr},
        {"no control", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Both functions must give the same answer, and a null control or an unbound one yields
        // null, not an error.
        EXPECT_EQ(controls::GetControlDataSource(c.control), c.source) << c.what;
        EXPECT_EQ(controls::GetDBControlDataSource(c.control), c.source) << c.what;
    }
}
