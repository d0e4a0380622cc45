// The buttons of the platform's message boxes follow the program's language: with a language file of another
// language loaded, they take its lines; with no file, or with the Turkish base file, they stay Turkish.
#include "core/FileSearch.h"
#include "general/RYSurumKontrol.h"
#include "general/RyGenelU.h"
#include "installer/AnaFormU.h"
#include "installer/K_KontrolPanelBilgiU.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include "support/HangGuard.h"
#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Lines of an English language file (its first line is a title, never an entry).
const char* const kEnglish = "English\r\n"
                             "Bilgi=Information\r\n"
                             "IP adresini giriniz=Enter the IP address\r\n"
                             "İstek zaman aşımına uğradı.^MLütfen internet bağlantınızı kontrol ediniz.="
                             "The request timed out.^MPlease check your internet connection.\r\n"
                             "Tamam=OK\r\n"
                             "İptal=Cancel\r\n"
                             "Evet=&Yes\r\n"
                             "Hayır=&No\r\n"
                             "Yoksay=&Ignore\r\n";

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What a message box showed.
struct Box {
    QString caption;
    QString text;
    QStringList buttons;
};

// Once a message box is up: notes it and presses its button `press` (with the mouse), else its first button.
void OnNextBox(Box& seen, const QString& press = QString()) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll->deleteLater();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            if (!target || b->text() == press) target = b;
        }
        seen.buttons.sort();
        QTest::mouseClick(target, Qt::LeftButton);
    });
    poll->start(10);
}

} // namespace

// The installer's Control Panel address form, OK pressed with no address: the information box of the installer
// with its button in the interface's language.
TEST(DialogLanguage, TheInstallersMessageBoxSpeaksTheLanguageFile) {
    HangGuard guard("the installer's message box");
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "language file" : "Turkish");
        TempProgramFolder folder;
        if (english) WriteFile(folder.home() + QStringLiteral("language.lng"), kEnglish);
        installer::TAnaFormF ana;
        ana.TimerProgramYukle->SetEnabled(false);
        ASSERT_EQ(general::DefaultGenelCmp(), ana.InstallerGenelCmp());
        installer::TK_KontrolPanelBilgiF form(ana);
        Box box;
        QTimer::singleShot(0, &form, [&] {
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            form.EditIP->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            OnNextBox(box);
            QTest::mouseClick(form.sButton1, Qt::LeftButton);
            EXPECT_TRUE(form.isVisible()) << "the form stays open";
            QTest::mouseClick(form.sButton2, Qt::LeftButton);
        });
        form.ShowModal();
        const QString app = QGuiApplication::applicationDisplayName();
        if (english) {
            EXPECT_EQ(box.caption, app + QStringLiteral(" - Information"));
            EXPECT_EQ(box.text, QStringLiteral("Enter the IP address"));
            EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        } else {
            EXPECT_EQ(box.caption, app + QStringLiteral(" - Bilgi"));
            EXPECT_EQ(box.text, QStringLiteral("IP adresini giriniz"));
            EXPECT_EQ(box.buttons, QStringList{QStringLiteral("Tamam")});
        }
    }
}

// The version check that cannot reach its service tells the user in a box whose button speaks the language file.
TEST(DialogLanguage, TheVersionChecksTimeOutBoxSpeaksTheLanguageFile) {
    HangGuard guard("the version check's box");
    TempProgramFolder folder;
    const QString lng = folder.home() + QStringLiteral("english.lng");
    WriteFile(lng, kEnglish);
    core::TFileSearch fs;
    fs.SetFilename(lng);
    general::TRyGenelCmp genel;
    genel.SetFileSearch(&fs);
    ASSERT_EQ(general::DefaultGenelCmp(), &genel);
    // A port on 127.0.0.1 that no one listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    general::TRYSurumKontrol check;
    check.RyGenel = &genel;
    check.ProgKod = QStringLiteral("MIRKUR");
    check.ProgVers = QStringLiteral("s9.02.04");
    check.WebServicePage = QStringLiteral("http://127.0.0.1:%1/surum.php").arg(port);
    Box box;
    OnNextBox(box);
    EXPECT_FALSE(check.Execute(false));
    EXPECT_EQ(box.text, QStringLiteral("The request timed out.\r\nPlease check your internet connection."));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    genel.SetFileSearch(nullptr);
}

// Every button of the message boxes takes the language file's line, and stays Turkish without a file or with the
// Turkish base file (which translates only the items of combo boxes).
TEST(DialogLanguage, EveryButtonFollowsTheLoadedLanguage) {
    HangGuard guard("message box buttons");
    TempProgramFolder folder;
    struct Case {
        unsigned flags;
        QStringList english;
        QStringList turkish;
    };
    const Case cases[] = {
        {vcl::MB_OK, {"OK"}, {"Tamam"}},
        {vcl::MB_OKCANCEL, {"OK", "Cancel"}, {"Tamam", "İptal"}},
        {vcl::MB_YESNOCANCEL, {"&Yes", "&No", "Cancel"}, {"&Evet", "&Hayır", "İptal"}},
        // "Durdur" and "Yeniden Dene" have no line in the file
        {vcl::MB_ABORTRETRYIGNORE, {"&Durdur", "&Yeniden Dene", "&Ignore"}, {"&Durdur", "&Yeniden Dene", "Y&oksay"}},
    };
    for (const char* file : {"language.lng", "türkçe.lng", ""}) {
        SCOPED_TRACE(file);
        core::TFileSearch fs;
        general::TRyGenelCmp genel;
        if (*file) {
            const QString path = folder.home() + QString::fromUtf8(file);
            WriteFile(path, kEnglish);
            fs.SetFilename(path);
            genel.SetFileSearch(&fs);
        }
        const bool english = QByteArray(file) == "language.lng";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.flags);
            Box box;
            OnNextBox(box);
            vcl::MessageBox(QStringLiteral("?"), QStringLiteral("Soru"), c.flags);
            QStringList expected = english ? c.english : c.turkish;
            expected.sort();
            EXPECT_EQ(box.buttons, expected);
        }
        genel.SetFileSearch(nullptr);
    }
}
