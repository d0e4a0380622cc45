// The script log window's message box is bound to the selected line's message, whatever else listens to the data
// source; the user can neither delete nor append lines through the grid.

#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/F_LogScrU.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

struct LogBinding : ::testing::Test {
    TempProgramFolder folder;
    general::TRyGenelCmp genel;
    TF_LogScrF* w = nullptr;
    void SetUp() override {
        w = TF_LogScrF::Open();
        w->AddLogScr(QStringLiteral("Bilgi"), QStringLiteral("birinci mesaj"));
        w->AddLogScr(QStringLiteral("Hata"), QStringLiteral("ikinci mesaj"));
    }
    void TearDown() override { delete TF_LogScrF::Instance(); }
};

} // namespace

TEST_F(LogBinding, TheMessageBoxFollowsTheDataEvenWhenTheSourcesEventIsTaken) {
    EXPECT_EQ(w->sDBMemo1->toPlainText(), QStringLiteral("ikinci mesaj"));
    // the data source's own event belongs to whoever uses the window; the memo does not depend on it
    QStringList heard;
    w->Log_S->OnDataChange = [&heard](db::TDataSource*, db::TField*) { heard << QStringLiteral("change"); };
    w->Log_M->First();
    EXPECT_EQ(w->sDBMemo1->toPlainText(), QStringLiteral("birinci mesaj"));
    w->Log_M->Edit();
    w->Log_MLOG_MSG->SetAsString(QStringLiteral("düzeltilmiş mesaj"));
    EXPECT_EQ(w->sDBMemo1->toPlainText(), QStringLiteral("düzeltilmiş mesaj"));
    w->Log_M->Cancel();
    EXPECT_EQ(w->sDBMemo1->toPlainText(), QStringLiteral("birinci mesaj"));
    EXPECT_FALSE(heard.isEmpty());
    EXPECT_TRUE(w->sDBMemo1->ReadOnly());
    w->Log_M->Close();
    EXPECT_EQ(w->sDBMemo1->toPlainText(), QString());
    w->Log_S->OnDataChange = nullptr;
}

TEST_F(LogBinding, TheGridNeitherDeletesNorAppendsLines) {
    data::TRYRXDBGrid* grid = w->RYRXDBGrid1;
    grid->setFocus();
    w->Log_M->Last();
    for (const auto& [key, mods] :
         {std::pair{Qt::Key_Delete, Qt::ControlModifier}, std::pair{Qt::Key_Insert, Qt::NoModifier},
          std::pair{Qt::Key_Down, Qt::NoModifier}}) {
        QTest::keyClick(grid, key, mods);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Log_M->RecordCount(), 2) << key;
        EXPECT_EQ(w->Log_M->State(), db::dsBrowse) << key;
    }
}
