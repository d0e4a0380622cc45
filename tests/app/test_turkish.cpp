// While the interface is Turkish, Qt's own texts and every locale-dependent text of every window are Turkish,
// and names sort in the order of the Turkish alphabet.
#include "app/startup/Startup.h"
#include "controls/RyAdminUserStoreListU.h"
#include "controls/RyAdminUserU.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

#include "support/HangGuard.h"
#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Runs `inspect` on the modal dialog of class T that is up once the event loop runs (`inspect` closes it).
template <class T> void OnNextDialog(std::function<void(T*)> inspect) {
    // Has to be called before the call that opens the dialog, since that call blocks. The timer
    // fires once an event loop runs, which is then the dialog's own loop. The lambda keeps its own
    // copy of inspect, because this function has returned by then.
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // Null when no modal widget is up or it is of another class. The assertion leaves only the
        // lambda and nothing closes the dialog, which is why the tests set a HangGuard first.
        ASSERT_NE(dialog, nullptr);
        inspect(dialog);
    });
}

} // namespace

TEST(TurkishInterface, NumbersDatesMonthAndDayNames) {
    ASSERT_TRUE(startup::TurkishInterface());
    // A default-constructed QLocale is the program's default locale, so this checks what the
    // start-up set and not a locale named here.
    const QLocale locale;
    EXPECT_EQ(locale.language(), QLocale::Turkish);
    EXPECT_EQ(locale.toString(9880.5, 'f', 1), QStringLiteral("9.880,5"));
    EXPECT_EQ(locale.toString(1234567), QStringLiteral("1.234.567"));
    bool ok = false;
    // The way back: the dot is read as a group separator and the comma as the decimal sign.
    EXPECT_EQ(locale.toDouble(QStringLiteral("9.880,5"), &ok), 9880.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(locale.monthName(1), QStringLiteral("Ocak"));
    EXPECT_EQ(locale.dayName(1, QLocale::ShortFormat), QStringLiteral("Pzt"));
    EXPECT_EQ(locale.toString(QDate(2024, 1, 15), QStringLiteral("d MMMM yyyy dddd")),
              QStringLiteral("15 Ocak 2024 Pazartesi"));
    EXPECT_EQ(locale.firstDayOfWeek(), Qt::Monday);
}

TEST(TurkishInterface, CalendarsShowTurkishMonthAndDayNames) {
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2024, 1, 15));
    calendar.show();
    QApplication::processEvents();
    // This and the view's name below are Qt's internal object names; the null checks turn a
    // renamed part into a failure instead of a crash.
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("Ocak"));
    auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    // Row 0 holds the day names, Monday first; column 0 the week numbers.
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), QStringLiteral("Pzt"));
    // With Monday in column 1, Sunday falls in column 7.
    EXPECT_EQ(view->model()->index(0, 7).data().toString(), QStringLiteral("Paz"));
}

TEST(TurkishInterface, MessageBoxButtonsAreTurkish) {
    HangGuard guard("message box");
    QStringList buttons;
    OnNextDialog<QMessageBox>([&](QMessageBox* box) {
        // The ampersand marks a button's shortcut letter and is removed to compare the plain word.
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(u'&');
        // Closes the box, which lets the waiting MessageBox call return IDNO.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(vcl::MessageBox(QStringLiteral("Kaydedilsin mi?"), QStringLiteral("Soru"), vcl::MB_YESNOCANCEL),
              vcl::IDNO);
    // The order of the buttons depends on the platform's style, so they are compared sorted. This
    // sort goes by character code, which puts "İptal" after "Hayır".
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır"), QStringLiteral("İptal")}));
}

TEST(TurkishInterface, FileDialogsAreQtsOwnAndTurkish) {
    HangGuard guard("file dialog");
    TempProgramFolder folder;
    // Only Qt's own dialog has the child labels read below.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    QStringList texts;
    OnNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        texts << dialog->windowTitle();
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name)))
                texts << label->text().remove(u'&');
        // Ends the dialog as cancelled, hence the false expected from PromptForFileName.
        dialog->reject();
    });
    vcl::TFileDialogRequest request;
    request.Save = true;
    request.InitialDir = folder.dir.path();
    request.Filter = QStringLiteral("Resim Dosyaları (*.png)|*.png");
    QString file;
    EXPECT_FALSE(vcl::PromptForFileName(request, file));
    // The title comes first, then the labels in the order of the names above. A label that was not
    // found is skipped there and makes the lists differ here.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Farklı Kaydet"), QStringLiteral("Arama konumu:"),
                                  QStringLiteral("Dosya adı:"), QStringLiteral("Dosyaların türü:")}));
    // The kind of a folder in its list (a text Qt's own Turkish translations lack).
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(folder.dir.path())), QStringLiteral("Klasör"));
}

// Sorted list boxes and the administrator settings list put "Çorum" before "Eskişehir", "I" (ı) before "İ" (i),
// case ignored; items added later take their place too.
TEST(TurkishInterface, NamesSortInTheOrderOfTheTurkishAlphabet) {
    vcl::TListBox box;
    // By character code "Çorum", "İzmir" and "Ödemiş" would all come after "Zonguldak", so such an
    // order fails the test.
    box.SetItems({QStringLiteral("Eskişehir"), QStringLiteral("İzmir"), QStringLiteral("Çorum"),
                  QStringLiteral("Iğdır"), QStringLiteral("Zonguldak"), QStringLiteral("çanakkale"),
                  QStringLiteral("Adana"), QStringLiteral("Ordu"), QStringLiteral("Ödemiş")});
    box.SetSorted(true);
    const QStringList expected{QStringLiteral("Adana"),     QStringLiteral("çanakkale"), QStringLiteral("Çorum"),
                               QStringLiteral("Eskişehir"), QStringLiteral("Iğdır"),     QStringLiteral("İzmir"),
                               QStringLiteral("Ordu"),      QStringLiteral("Ödemiş"),    QStringLiteral("Zonguldak")};
    EXPECT_EQ(box.Items(), expected);
    // Row 2 is "Çorum"; "Bursa" added below moves it to row 3, and the current item must move with
    // it.
    box.setCurrentRow(2);
    box.addItem(QStringLiteral("Şırnak"));
    box.addItem(QStringLiteral("Bursa"));
    EXPECT_EQ(box.Items().mid(0, 3),
              (QStringList{QStringLiteral("Adana"), QStringLiteral("Bursa"), QStringLiteral("çanakkale")}));
    // Eleven items now: "Ödemiş" is at 8, "Şırnak" at 9 and "Zonguldak" at 10.
    EXPECT_EQ(box.Items().at(9), QStringLiteral("Şırnak"));
    EXPECT_EQ(box.currentItem()->text(), QStringLiteral("Çorum")); // the current item stays current
    // Changing a text sorts again as well. "Adana" leaves row 0 and the rest move up, so "Şırnak"
    // is at 8 and "Uşak" takes 9.
    box.item(0)->setText(QStringLiteral("Uşak"));
    EXPECT_EQ(box.Items().at(9), QStringLiteral("Uşak"));

    TempProgramFolder folder;
    controls::TRyAdminUser admin;
    bool a = false, b = false, c = false;
    // Added in an order that is neither the alphabet's nor its reverse, so the list has to sort
    // them itself.
    admin.Add(QStringLiteral("EKRAN"), QString(), &a, controls::auVtBoolean, false);
    admin.Add(QStringLiteral("ÇIKIŞ"), QString(), &b, controls::auVtBoolean, false);
    admin.Add(QStringLiteral("ANA"), QString(), &c, controls::auVtBoolean, false);
    controls::TK_AdminUserStoreListF list(&admin);
    // Called directly to fill the list's table without showing the form.
    list.FormShow();
    QStringList names;
    // Walks the table in its own record order, so the names are collected just as the list has
    // sorted them.
    for (list.Ayar_M->First(); !list.Ayar_M->Eof(); list.Ayar_M->Next())
        names << list.Ayar_M->FieldByName(QStringLiteral("NAME"))->AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ANA"), QStringLiteral("ÇIKIŞ"), QStringLiteral("EKRAN")}));
}
