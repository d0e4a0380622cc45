// The script log window: opened by the first line, numbering from 1 (again after "Temizle"), the selection that
// follows only a user standing on the last line, a fresh window after closing, two hosts sharing it, and the
// general component's language.

#include "controls/RySplitter.h"
#include "controls/sBitBtnRY.h"
#include "core/FileSearch.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSetTypes.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/F_LogScrU.h"
#include "scripting/RyPascalScriptU.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

// Script hosts write lines to the log window, and the tests then read its data set, grid, message
// box and button directly. The window is reached through a static Instance(), so it would outlive
// a test; the fixture deletes it after each one, which lets every test start with no window and
// numbering from 1. The fixture also fixes the clock and owns the general component the window's
// grid points to. A helper turns the rows into strings for comparison.
struct LogFixture : ::testing::Test {
    TempProgramFolder folder;
    general::TRyGenelCmp genel;
    void SetUp() override {
        rtl::SetClock([] { return rtl::EncodeDateTime(2024, 5, 17, 9, 15, 30, 0); });
    }
    void TearDown() override {
        // The base class calls TearDown before the fixture's members are destroyed, so the window
        // goes while genel, which its grid refers to, still exists. With no window open this
        // deletes null, which does nothing.
        delete TF_LogScrF::Instance();
        rtl::ResetClock();
    }
    // Number, type and message of every line.
    static QStringList lines() {
        // An empty list means either no window or a window without lines; a test that cares must
        // check Instance() itself.
        QStringList out;
        TF_LogScrF* w = TF_LogScrF::Instance();
        if (!w) return out;
        // The walk moves the data set's cursor, and new lines pull the selection along only from
        // the last line. Without the bookmark, reading the lines would change what a test sees
        // next.
        const db::TBookmark mark = w->Log_M->GetBookmark();
        for (w->Log_M->First(); !w->Log_M->Eof(); w->Log_M->Next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(w->Log_MBLKODU->AsString(), w->Log_MLOG_TYPE->AsString(), w->Log_MLOG_MSG->AsString());
        w->Log_M->GotoBookmark(mark);
        return out;
    }
};

} // namespace

TEST_F(LogFixture, TheFirstLineOpensTheWindowNumberedOne) {
    EXPECT_FALSE(TF_LogScrF::Instance());
    TRyPascalScript host;
    host.SetComponent(&genel, nullptr);
    host.FRegisterAllClass = true;
    ASSERT_TRUE(host.Compile(QStringLiteral("procedure Run; begin AddLogScr('Bilgi', 'ilk satır'); end;")).Compile);
    host.PSScript().ExecuteFunction({}, QStringLiteral("Run"));
    TF_LogScrF* w = TF_LogScrF::Instance();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Caption(), QStringLiteral("Script Log"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("1 Bilgi ilk satır")});
    // The field holds the time of day alone: the clock says 17 May 2024 09:15:30, and the value
    // equals 09:15:30 with no date part.
    EXPECT_EQ(w->Log_MLOG_TIME->AsDateTime(), rtl::EncodeTime(9, 15, 30, 0));
    // The memo's text ends in a line break that the message itself lacks.
    EXPECT_EQ(w->sDBMemo1->Text(), QStringLiteral("ilk satır\r\n"));
    EXPECT_EQ(w->RYRXDBGrid1->RyGenel1(), &genel);
}

// With a language file the window opens in that language: column titles, the message box and the button; the
// lines are the script's own.
TEST_F(LogFixture, TheWindowSpeaksTheGeneralComponentsLanguage) {
    QDir().mkpath(folder.home());
    const QString file = folder.home() + QStringLiteral("english.lng");
    {
        // The block closes the file, and so flushes it, before the search object is pointed at it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("English\r\nSıra No=No.\r\nLoglama Zamanı=Logged at\r\nLog Türü=Kind\r\n"
                                 "Log Mesajı=Message\r\nTemizle=Clear\r\nBilgi=Information\r\n")
                      .toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(file);
    genel.SetFileSearch(&fs);
    // This host is not given the component through SetComponent, so the translation relies on
    // genel being the default one.
    ASSERT_EQ(general::DefaultGenelCmp(), &genel);
    TRyPascalScript host;
    // Both words have a translation in the file, so a window that translated its lines would show
    // "1 Information Clear".
    host.AddLogScr(QStringLiteral("Bilgi"), QStringLiteral("Temizle"));
    TF_LogScrF* w = TF_LogScrF::Instance();
    ASSERT_TRUE(w);
    QStringList titles;
    for (db::TColumn* c : w->RYRXDBGrid1->Columns())
        titles << c->Title().Caption();
    EXPECT_EQ(titles, QStringList({QStringLiteral("No."), QStringLiteral("Logged at"), QStringLiteral("Kind")}));
    EXPECT_EQ(w->sGroupBox1->Caption(), QStringLiteral("Message"));
    EXPECT_EQ(w->BtnCRSTFYT->Caption(), QStringLiteral("Clear"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("1 Bilgi Temizle")});
    EXPECT_EQ(w->sDBMemo1->Text(), QStringLiteral("Temizle\r\n"));
    // fs is local and dies before genel, which must not keep a pointer to it.
    genel.SetFileSearch(nullptr);
}

TEST_F(LogFixture, ClearingStartsTheNumbersAgain) {
    TRyPascalScript host;
    host.AddLogScr(QStringLiteral("a"), QStringLiteral("1"));
    host.AddLogScr(QStringLiteral("b"), QStringLiteral("2"));
    TF_LogScrF::Instance()->BtnCRSTFYT->Click();
    host.AddLogScr(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("1 c 3")});
}

TEST_F(LogFixture, TheSelectionFollowsOnlyFromTheLastLine) {
    TRyPascalScript host;
    for (const char* t : {"a", "b", "c"})
        host.AddLogScr(QString::fromLatin1(t), QString());
    TF_LogScrF* w = TF_LogScrF::Instance();
    EXPECT_EQ(w->Log_M->RecNo(), 3);
    w->Log_M->First();
    host.AddLogScr(QStringLiteral("d"), QStringLiteral("dört"));
    EXPECT_EQ(w->Log_M->RecNo(), 1);
    EXPECT_EQ(w->Log_MLOG_TYPE->AsString(), QStringLiteral("a"));
    w->Log_M->Last();
    host.AddLogScr(QStringLiteral("e"), QStringLiteral("beş"));
    EXPECT_EQ(w->Log_M->RecNo(), 5);
    EXPECT_EQ(w->Log_MLOG_TYPE->AsString(), QStringLiteral("e"));
    EXPECT_EQ(w->sDBMemo1->Text(), QStringLiteral("beş\r\n"));
}

TEST_F(LogFixture, ClosingGivesAFreshWindowNextTimeAndHostsShareIt) {
    TRyPascalScript a, b;
    a.AddLogScr(QStringLiteral("a"), QString());
    // A QPointer turns null when the window is destroyed, so it can be tested after the close,
    // where a raw pointer would dangle.
    QPointer<TF_LogScrF> first = TF_LogScrF::Instance();
    b.AddLogScr(QStringLiteral("b"), QString());
    EXPECT_EQ(TF_LogScrF::Instance(), first.data());
    // Numbering belongs to the window, not the host: b's first line gets 2. The empty message
    // leaves the trailing blank.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1 a "), QStringLiteral("2 b ")}));
    first->Close();
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(TF_LogScrF::Instance());
    b.AddLogScr(QStringLiteral("c"), QString());
    EXPECT_EQ(lines(), QStringList{QStringLiteral("1 c ")});
}

TEST_F(LogFixture, TheWindowIsLaidOutAsDescribed) {
    TRyPascalScript host;
    host.AddLogScr(QStringLiteral("a"), QString());
    TF_LogScrF* w = TF_LogScrF::Instance();
    EXPECT_EQ(w->ClientWidth(), 709);
    EXPECT_EQ(w->ClientHeight(), 545);
    // An assertion, because the checks below index columns 1 and 2.
    ASSERT_EQ(w->RYRXDBGrid1->Columns().Count(), 3);
    // With no language file set, the title stays the Turkish text that serves as the key in such a
    // file.
    EXPECT_EQ(w->RYRXDBGrid1->Columns()[1]->Title().Caption(), QStringLiteral("Loglama Zamanı"));
    EXPECT_EQ(w->RYRXDBGrid1->Columns()[2]->Width(), 398);
    EXPECT_TRUE(w->RYRXDBGrid1->Columns()[2]->ReadOnly());
    // top to bottom: grid, splitter, message box, button
    EXPECT_LT(w->RYRXDBGrid1->y(), w->RySplitter1->y());
    EXPECT_LT(w->RySplitter1->y(), w->sGroupBox1->y());
    EXPECT_LT(w->sGroupBox1->y(), w->BtnCRSTFYT->y());
    EXPECT_EQ(w->sGroupBox1->height(), 192);
    EXPECT_EQ(w->BtnCRSTFYT->height(), 45);
    // rows and title 17 high, each with its grid line
    EXPECT_EQ(w->RYRXDBGrid1->RowsHeight(), 17);
    EXPECT_EQ(w->RYRXDBGrid1->TitleRowHeight(), 17);
    EXPECT_EQ(w->RYRXDBGrid1->horizontalHeader()->height(), 18);
}
