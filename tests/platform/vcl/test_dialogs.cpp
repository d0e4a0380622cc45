/*
 * Exercises the message, input, file, folder and font dialogs in two ways. Some tests put a
 * function in place of the dialog and look at the request it receives and the answer it gives
 * back. Others open a real modal dialog: since that call blocks, a zero timer is queued first, and
 * its callback runs in the dialog's own event loop, where it reads the widgets and then closes the
 * dialog. The blocking call then returns, and the test checks its result along with what the
 * callback wrote into local variables. A callback that leaves its dialog open would hang the test.
 */
#include "VclTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Screen.h"

#include "support/FontDialogUser.h"
#include "support/ScopedSeam.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace vcl;

TEST(Dialogs, MessageBoxSeamGetsTextCaptionAndFlags) {
    RecordedBoxes boxes;
    boxes.answer = IDNO;
    EXPECT_EQ(MessageBox("Silinsin mi?", "Onay", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    ShowMessage("Bitti");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // The style bits arrive unchanged in one word: MB_YESNO 0x4, MB_ICONQUESTION 0x20 and
    // MB_DEFBUTTON2 0x100 add up to 0x124.
    EXPECT_EQ(boxes.boxes[0].flags, 0x124u);
    EXPECT_EQ(boxes.boxes[1].text, QString("Bitti"));
    // ShowMessage goes through the same seam as MessageBox, as a box with plain MB_OK and no icon
    // bits.
    EXPECT_EQ(boxes.boxes[1].flags, MB_OK);
}

// A message box with a short text and a long caption is wide enough for its title bar to show the caption whole.
TEST(Dialogs, AMessageBoxIsAtLeastAsWideAsItsCaption) {
    const QString caption = QStringLiteral("Mirlet Ön Muhasebe ve Genel Muhasebe - Bilgi");
    // Both numbers are taken inside the callback, while the box is on screen, and compared after
    // MessageBox has returned.
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        needed = WindowCaptionWidth(box, caption);
        box->accept();
    });
    EXPECT_EQ(MessageBox(QStringLiteral("Tamam."), caption, MB_OK | MB_ICONINFORMATION), IDOK);
    // The title bar needs more than the bare text. This check also guards the next one: had the
    // callback measured nothing, both numbers would be 0 and 0 >= 0 would pass.
    EXPECT_GT(needed, QFontMetrics(QApplication::font()).horizontalAdvance(caption));
    EXPECT_GE(width, needed);
}

TEST(Dialogs, InputFolderAndFileSeams) {
    const ScopedSeam input(SetInputQueryFunc, [](const QString&, const QString& prompt, QString& value) {
        if (prompt == "iptal") return false;
        value += "!";
        return true;
    });
    EXPECT_EQ(InputBox("c", "p", "abc"), QString("abc!"));
    // On a cancel InputBox hands back the default it was given, while InputQuery returns false and
    // leaves the caller's variable as it was.
    EXPECT_EQ(InputBox("c", "iptal", "abc"), QString("abc"));
    QString v = "x";
    EXPECT_FALSE(InputQuery("c", "iptal", v));
    EXPECT_EQ(v, QString("x"));

    const ScopedSeam folder(SetSelectDirectoryFunc, [](const QString& caption, const QString&, QString& dir) {
        dir = "/tmp/" + caption;
        return true;
    });
    QString dir;
    EXPECT_TRUE(SelectDirectory("Download", "", dir));
    EXPECT_EQ(dir, QString("/tmp/Download"));

    // Declared ahead of the seam whose lambda writes to it by reference, so it outlives that
    // lambda. The request is copied because the assertions read it after Execute has returned.
    TFileDialogRequest seen;
    const ScopedSeam file(SetFileDialogFunc, [&](const TFileDialogRequest& r, QString& name) {
        seen = r;
        if (r.Title == "no") return false;
        name = "/tmp/a.xls";
        return true;
    });
    TSaveDialog save(nullptr);
    save.SetFilter("Excel|*.xls");
    save.SetFileName("eski.xls");
    EXPECT_TRUE(save.Execute());
    EXPECT_TRUE(seen.Save);
    EXPECT_EQ(seen.FileName, QString("eski.xls"));
    // The name set before Execute goes out in the request, and the name the seam assigns replaces
    // it on success.
    EXPECT_EQ(save.FileName(), QString("/tmp/a.xls"));
    TOpenDialog open(nullptr);
    open.SetTitle("no");
    open.SetFileName("keep");
    EXPECT_FALSE(open.Execute());
    // The save dialog left this flag true, so false shows that the second request reached the seam
    // as well and was marked as an open dialog.
    EXPECT_FALSE(seen.Save);
    EXPECT_EQ(open.FileName(), QString("keep"));
}

TEST(Dialogs, DelphiFilterBecomesQtFilter) {
    struct Case {
        const char* delphi;
        const char* qt;
    };
    // Descriptions and patterns alternate between bars; semicolons inside a pattern become spaces
    // and the pairs are joined by two semicolons. A description with no pattern after it ("Eksik")
    // gives an empty filter. Brackets count as patterns already shown only when they hold the
    // patterns: "Excel (2007)" still gets "(*.xlsx)" added.
    for (const Case& c :
         {Case{"Metin|*.txt", "Metin (*.txt)"}, Case{"Resim|*.bmp;*.jpg|Tümü|*.*", "Resim (*.bmp *.jpg);;Tümü (*.*)"},
          Case{"", ""}, Case{"Eksik", ""},
          // A description that already shows its patterns is not followed by them a second time.
          Case{"PNG Resmi (*.png)|*.png", "PNG Resmi (*.png)"},
          Case{"Resim (*.bmp;*.jpg)|*.bmp;*.jpg", "Resim (*.bmp *.jpg)"},
          Case{"Excel (2007)|*.xlsx", "Excel (2007) (*.xlsx)"}})
        EXPECT_EQ(QtFilterFromDelphi(QString::fromUtf8(c.delphi)), QString::fromUtf8(c.qt)) << c.delphi;
}

// The file dialog's list writes modification dates as the program's locale does, not the machine's.
TEST(Dialogs, FileDialogDatesFollowTheProgramsLocale) {
    // A default-constructed QLocale is the current default. It is kept because setDefault changes
    // the whole process, and the last line puts it back for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("kayit.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QDateTime stamp(QDate(2026, 12, 1), QTime(14, 30));
    // setFileTime works only on an open file, so the file is opened again; Append does so without
    // truncating it.
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    {
        QFileDialog dialog(nullptr, QStringLiteral("Aç"), dir.path());
        // The proxy model and the file list belong to Qt's own dialog; a native one would leave
        // nothing to inspect.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        DatesInProgramLocale(&dialog);
        QAbstractProxyModel* proxy = dialog.proxyModel();
        ASSERT_NE(proxy, nullptr);
        // The proxy must sit directly on the file system model, since the index mapping below goes
        // through one step only.
        auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
        ASSERT_NE(files, nullptr);
        // The list is read in the background: wait until the file has its row.
        QModelIndex row;
        // The index is looked up afresh on each pass, because rows appear as the folder is read. A
        // valid row alone is not enough: the date must have arrived too.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            row = proxy->mapFromSource(files->index(file.fileName()));
            return row.isValid() && files->lastModified(files->index(file.fileName())).isValid();
        }));
        // Column 3 of QFileSystemModel is the modification date, after name, size and type.
        const QString shown = row.siblingAtColumn(3).data().toString();
        EXPECT_EQ(shown, QLocale().toString(stamp, QLocale::ShortFormat));
        // The comparison above would hold for whatever locale is the default; this one pins the
        // Turkish form. With day 1 and month 12, a swapped order would show.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("1.12.2026"))) << shown.toStdString();
    }
    QLocale::setDefault(before);
}

namespace {

// The texts of a dialog's push buttons, sorted.
QStringList ButtonTexts(const QWidget* dialog) {
    QStringList texts;
    // isVisibleTo leaves out buttons hidden within the dialog, whether or not the dialog itself is
    // on screen.
    for (const QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisibleTo(dialog)) texts << b->text();
    // Button order depends on the platform's style, so callers compare sorted lists. The sort goes
    // by character code: "&" comes before letters, and "İptal" comes after "Tamam".
    texts.sort();
    return texts;
}

// Presses the button with this text on the dialog that shows next, after recording its buttons.
void PressOnNextDialog(const QString& press, QStringList& seen) {
    // Call this before the blocking call that opens the dialog. The text is captured by value, but
    // the list by reference, so it must live until the dialog has closed.
    QTimer::singleShot(0, [press, &seen] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // Read before the click, which ends the dialog.
        seen = ButtonTexts(dialog);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == press) return b->click();
        ADD_FAILURE() << "no button " << press.toStdString();
        // Closing lets the blocked call return, so a missing button is a failed test and not a
        // hang.
        dialog->close();
    });
}

} // namespace

// No Qt translations are loaded here, as in a host program that loads none: the buttons are Turkish all the same,
// and each answers its own ID.
TEST(Dialogs, MessageBoxButtonsAreTurkishWithoutQtTexts) {
    // translate returns its source text when no translator answers. If one were loaded here,
    // Turkish buttons could come from it and the cases below would prove nothing.
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    struct Case {
        unsigned flags;
        QStringList buttons;
        const char* press;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, {"Tamam"}, "Tamam", IDOK},
        {MB_OKCANCEL, {"Tamam", "İptal"}, "İptal", IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {"&Evet", "&Hayır"}, "&Hayır", IDNO},
        {MB_YESNOCANCEL, {"&Evet", "&Hayır", "İptal"}, "&Evet", IDYES},
        {MB_ABORTRETRYIGNORE, {"&Durdur", "&Yeniden Dene", "Y&oksay"}, "Y&oksay", IDIGNORE},
        {MB_RETRYCANCEL, {"&Yeniden Dene", "İptal"}, "&Yeniden Dene", IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QStringList seen;
        PressOnNextDialog(QString::fromUtf8(c.press), seen);
        EXPECT_EQ(MessageBox(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Onay"), c.flags), c.answer);
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(seen, expected);
    }
}

TEST(Dialogs, InputAndFileDialogsSpeakTurkishWithoutQtTexts) {
    QStringList seen;
    PressOnNextDialog(QStringLiteral("Tamam"), seen);
    QString value = QStringLiteral("abc");
    EXPECT_TRUE(InputQuery(QStringLiteral("Şifre"), QStringLiteral("Şifreyi giriniz"), value));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Tamam"), QStringLiteral("İptal")}));

    QTemporaryDir dir;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        // Capturing the loop variable by reference works because the callback runs inside
        // PromptForFileName, within the same pass.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->labelText(QFileDialog::Accept), save ? QStringLiteral("&Kaydet") : QStringLiteral("&Aç"));
            EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QStringLiteral("İptal"));
            EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("Dosya a&dı:"));
            EXPECT_EQ(dialog->labelText(QFileDialog::FileType), QStringLiteral("Dosyaların türü:"));
            EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QStringLiteral("Arama konumu:"));
            dialog->reject();
        });
        TFileDialogRequest request;
        request.Save = save;
        request.InitialDir = dir.path();
        QString name;
        EXPECT_FALSE(PromptForFileName(request, name));
    }
    // The folder chooser is a QFileDialog too, but its accept button has a text of its own.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("&Seç"));
        EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QStringLiteral("İptal"));
        dialog->reject();
    });
    QString folder = dir.path();
    EXPECT_FALSE(SelectDirectory(QStringLiteral("Klasör Seçiniz"), QString(), folder));
}

// The keyboard reaches every button: each button's underlined letter (alone or with Alt) presses it, and no two
// buttons of a box share one; Enter presses the default button, Escape the one that cancels.
TEST(Dialogs, MessageBoxButtonsAnswerTheirKeys) {
    struct Case {
        unsigned flags;
        std::vector<std::pair<QString, int>> keys; // key text, answer
        int enter;
        int escape;
    };
    // "Tamam" and "İptal" have no underlined letter, hence the empty key lists. "Yeniden Dene"
    // takes Y, so "Yoksay" underlines its O. Escape gives IDOK where OK is the only button, IDNO
    // for Yes/No and IDABORT for Abort/Retry/Ignore. MB_DEFBUTTON2 moves Enter to the second
    // button: IDNO for Yes/No/Cancel.
    const Case cases[] = {
        {MB_OK, {}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {}, IDCANCEL, IDCANCEL},
        {MB_YESNO, {{"E", IDYES}, {"H", IDNO}}, IDYES, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {{"E", IDYES}, {"H", IDNO}}, IDNO, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {{"D", IDABORT}, {"Y", IDRETRY}, {"O", IDIGNORE}}, IDABORT, IDABORT},
        {MB_RETRYCANCEL, {{"Y", IDRETRY}}, IDRETRY, IDCANCEL},
    };
    const auto answerTo = [](unsigned flags, const std::function<void(QWidget*)>& press) {
        QTimer::singleShot(0, [press] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            // Key presses reach the buttons' shortcuts only in an active window, so the callback
            // waits for that before pressing.
            box->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            // The press may end the box and destroy it; the QPointer then turns null, where a
            // plain pointer would dangle.
            const QPointer<QWidget> open(box);
            press(box);
            // A key that pressed nothing leaves the box open.
            if (!QTest::qWaitFor([&] { return !open || !open->isVisible(); })) {
                ADD_FAILURE() << "the key pressed no button";
                box->close();
            }
        });
        return MessageBox(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Onay"), flags);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::set<QKeySequence> shortcuts;
        int underlined = 0;
        // Queued ahead of the timer in answerTo, so the shortcuts are collected from the first box
        // before Enter closes it.
        QTimer::singleShot(0, [&] {
            for (const QPushButton* b : QApplication::activeModalWidget()->findChildren<QPushButton*>())
                if (!b->shortcut().isEmpty()) {
                    shortcuts.insert(b->shortcut());
                    ++underlined;
                }
        });
        EXPECT_EQ(answerTo(c.flags, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }), c.enter);
        // The set drops duplicates while the counter does not: two buttons both on Alt+Y would
        // give 1 against 2.
        EXPECT_EQ(int(shortcuts.size()), underlined);
        EXPECT_EQ(answerTo(c.flags, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }), c.escape);
        for (const auto& [key, answer] : c.keys) {
            SCOPED_TRACE(key.toStdString());
            // Turns the letter into its key code, "E" into Qt::Key_E. Each press below opens a box
            // of its own, since the one before has closed its box.
            const Qt::Key k = Qt::Key(QKeySequence(key)[0].key());
            EXPECT_EQ(answerTo(c.flags, [k](QWidget* box) { QTest::keyClick(box, k); }), answer);
            EXPECT_EQ(answerTo(c.flags, [k](QWidget* box) { QTest::keyClick(box, k, Qt::AltModifier); }), answer);
        }
    }
}

// The dialogs' own Turkish texts pass through the translation that the program installs: a text it answers is
// shown in its language, any other stays Turkish.
TEST(Dialogs, TheDialogsTextsPassThroughTheProgramsTranslation) {
    const QHash<QString, QString> english{{"Tamam", "OK"},   {"İptal", "Cancel"},  {"&Evet", "&Yes"},
                                          {"&Hayır", "&No"}, {"&Kaydet", "&Save"}, {"Dosya a&dı:", "File &name:"}};
    // The second argument of value is the fallback, so a text absent from the table comes back as
    // it went in.
    const ScopedSeam texts(SetDialogTextFunc, [&](const QString& turkish) { return english.value(turkish, turkish); });
    QStringList seen;
    PressOnNextDialog(QStringLiteral("&Yes"), seen);
    EXPECT_EQ(MessageBox(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Onay"), MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(seen, (QStringList{"&No", "&Yes", "Cancel"}));
    PressOnNextDialog(QStringLiteral("Y&oksay"), seen);
    EXPECT_EQ(MessageBox(QStringLiteral("?"), QStringLiteral("Onay"), MB_ABORTRETRYIGNORE), IDIGNORE);
    // None of these three texts is in the table, so the whole box stays Turkish although the
    // translation is installed.
    EXPECT_EQ(seen, (QStringList{"&Durdur", "&Yeniden Dene", "Y&oksay"}));
    PressOnNextDialog(QStringLiteral("OK"), seen);
    QString value;
    EXPECT_TRUE(InputQuery(QStringLiteral("Şifre"), QStringLiteral("Şifreyi giriniz"), value));
    EXPECT_EQ(seen, (QStringList{"Cancel", "OK"}));

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("&Save"));
        EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QStringLiteral("Cancel"));
        EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("File &name:"));
        // Translation goes text by text: this label has no entry and stays Turkish beside the
        // translated ones in the same dialog.
        EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QStringLiteral("Arama konumu:"));
        dialog->reject();
    });
    QTemporaryDir dir;
    TFileDialogRequest request;
    request.Save = true;
    request.InitialDir = dir.path();
    QString name;
    EXPECT_FALSE(PromptForFileName(request, name));
}

// The font dialog offers the font's colour among its effects: the sixteen basic colours by name, and a colour that
// is none of them as "Özel". The sample shows it; OK gives the choice, Escape keeps the colour the dialog began with.
TEST(FontDialog, OffersTheFontsColour) {
    struct Case {
        const char* name;
        QColor start;
        const char* typed; // in the colour list
        Qt::Key end;
        const char* shown; // the colour's name in the list
        QColor sample;     // the sample's colour
        QColor color;      // the colour after the dialog
    };
    const QColor black(Qt::black);
    // The typed letters pick a colour in the list, and an empty text leaves the starting one. The
    // cancelled case tells sample and result apart: the sample already shows 0x000080 when Escape
    // is pressed, yet the dialog's colour is still black.
    const Case cases[] = {
        {"a colour picked", black, "K", Qt::Key_Return, "Kırmızı", QColor(0xFF0000), QColor(0xFF0000)},
        {"picked by more letters", black, "Fu", Qt::Key_Return, "Fuşya", QColor(0xFF00FF), QColor(0xFF00FF)},
        {"cancelled", black, "L", Qt::Key_Escape, "Lacivert", QColor(0x000080), black},
        {"another colour kept", QColor(0x123456), "", Qt::Key_Return, "Özel", QColor(0x123456), QColor(0x123456)},
        {"a basic colour kept", QColor(0x008080), "", Qt::Key_Return, "Deniz Mavisi", QColor(0x008080),
         QColor(0x008080)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFontDialog dialog;
        dialog.SetFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        dialog.SetFontColor(c.start);
        FontDialogSeen seen;
        // Must come before Execute, which blocks until the dialog ends.
        OnNextFontDialog(seen, QString::fromUtf8(c.typed), c.end);
        EXPECT_EQ(dialog.Execute(), c.end == Qt::Key_Return);
        // Shows that the dialog really opened, so that the fields compared below were filled from
        // it.
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.colorName, QString::fromUtf8(c.shown));
        EXPECT_EQ(seen.sampleColor.rgb(), c.sample.rgb());
        EXPECT_EQ(dialog.FontColor().rgb(), c.color.rgb());
        EXPECT_EQ(dialog.Font().family(), QStringLiteral("DejaVu Sans"));
        // "Özel" is a seventeenth entry, present only when the starting colour is none of the
        // sixteen: 0x123456 gives 17 names, 0x008080 gives 16.
        EXPECT_EQ(seen.colorNames.size(), QString::fromUtf8(c.shown) == QStringLiteral("Özel") ? 17 : 16);
    }
}
