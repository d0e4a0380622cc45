#include "general/RyGenelU.h"

#include "GeneralTestSupport.h"
#include "core/FileSearch.h"
#include "data/RyAdQuery.h"
#include "data/RyAdQuery_Dialect.h"
#include "data/RyFormCreateTime.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/ADConnection.h"
#include "platform/db/DBNavigator.h"
#include "platform/vcl/Messages.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace data;

using general::TRyGenelCmp;

TEST(GeneralFrame, FirstInstanceIsDefaultAndFreedDefaultBecomesNull) {
    // Another test may have left an instance alive; start from none.
    ASSERT_EQ(general::DefaultGenelCmp(), nullptr);
    auto first = std::make_unique<TRyGenelCmp>();
    auto second = std::make_unique<TRyGenelCmp>();
    EXPECT_EQ(general::DefaultGenelCmp(), first.get());
    first.reset();
    EXPECT_EQ(general::DefaultGenelCmp(), nullptr); // never dangling
    second.reset();
}

TEST(GeneralFrame, CreationDefaults) {
    TRyGenelCmp g;
    EXPECT_TRUE(g.SoruSor);
    EXPECT_TRUE(g.Yetki_SQLLikeYY);
    EXPECT_FALSE(g.TouchScreen);
    EXPECT_FALSE(g.AU_FormCreateTimeStep);
    EXPECT_EQ(g.FileSearch(), nullptr);
    EXPECT_TRUE(g.property("SoruSor").toBool());
}

TEST(GeneralFrame, PostedCallsFromAWorkerRunOnTheMainThreadInOrder) {
    TRyGenelCmp g;
    std::vector<int> order;
    std::vector<QObject*> senders;
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            g.PostCallProc([&, i](QObject* Sender) {
                order.push_back(i);
                senders.push_back(Sender);
                allOnMain = allOnMain && QThread::currentThread() == QCoreApplication::instance()->thread();
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty()); // nothing runs before the main thread handles its events
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnMain);
    for (QObject* s : senders)
        EXPECT_EQ(s, &g);
}

TEST(GeneralFrame, CallsPendingForAFreedComponentAreDropped) {
    int calls = 0;
    auto g = std::make_unique<TRyGenelCmp>();
    std::thread worker([&] {
        g->PostCallProc([&](QObject*) { ++calls; });
        g->PostCallProcData([&](QObject*) { ++calls; }, nullptr);
    });
    worker.join();
    g.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(GeneralFrame, CallWithDataUsesItsSenderOrTheComponent) {
    TRyGenelCmp g;
    QObject own;
    auto gone = std::make_unique<QObject>();
    std::vector<QObject*> senders;
    auto record = [&](QObject* s) { senders.push_back(s); };
    g.PostCallProcData(record, nullptr);
    g.PostCallProcData(record, &own);
    g.PostCallProcData(record, gone.get());
    gone.reset(); // its call must not see a dangling sender
    QCoreApplication::processEvents();
    EXPECT_EQ(senders, (std::vector<QObject*>{&g, &own}));
}

TEST(GeneralFrame, AssignCopiesTheLoginButNotTheWiring) {
    TRyGenelCmp a, b;
    a.DatabaseType = general::dbtSQLServer;
    a.DBUserName = "sa";
    a.DBPassword = "gizli";
    a.LoginUserName = "AHMET";
    a.ProgramSurum = 90204;
    a.MesajTipi = 1;
    a.TouchScreen = true;
    a.SetOnMessageHook([](bool&, general::TMesajHookType, const QString&, int&) {});
    a.Master_DB = static_cast<vcl::TComponent*>(&a); // any component
    b.Assign(&a);
    EXPECT_EQ(b.DatabaseType, general::dbtSQLServer);
    EXPECT_EQ(b.DBUserName, "sa");
    EXPECT_EQ(b.DBPassword, "gizli");
    EXPECT_EQ(b.LoginUserName, "AHMET");
    EXPECT_EQ(b.ProgramSurum, 90204u);
    EXPECT_EQ(b.MesajTipi, 1);
    EXPECT_FALSE(b.TouchScreen);
    EXPECT_FALSE(b.FOnMessageHook);
    EXPECT_EQ(b.Master_DB.get(), nullptr);
}

// SetComponent keeps the custom-field query, gives the large template navigator its translated captions, and
// starts the per-control style menu, which the component's end finishes only when it started it.
TEST(GeneralFrame, SetComponentWiresCaptionsCustomFieldsAndTheStyleMenu) {
    general::TFormDisplayServices& services = general::FormDisplayServices();
    const general::TFormDisplayServices saved = services;
    int finalized = 0;
    bool started = true;
    services.StyleMenuInitalize = [&] { return started; };
    services.StyleMenuFinalize = [&] { ++finalized; };

    core::TFileSearch fs;
    fs.SetFilename(QStringLiteral(MIRLET_TEST_DATA "/english.lng"));
    db::TDBNavigator nav16, nav32;
    TRyAdQuery ozel;
    {
        TRyGenelCmp g;
        g.SetComponent(nullptr, &fs, &nav16, &nav32, nullptr, nullptr, &ozel, 0, nullptr, nullptr);
        EXPECT_EQ(g.OzelAlanQuery.get(), &ozel);
        EXPECT_TRUE(g.FCustomContextMenuInitalize);
        const char* captions[] = {"First", "Önceki",  "Sonraki", "Son Kayıt", "Ekle",
                                  "Sil",   "Düzenle", "Save",    "Vazgeç",    "Refresh"};
        for (int i = 0; i < db::NavigateButtonCount; ++i)
            EXPECT_EQ(nav32.Buttons(db::TNavigateBtn(i))->Caption(), QString::fromUtf8(captions[i])) << i;
        EXPECT_EQ(nav16.Buttons(db::nbFirst)->Caption(), QString()); // only the large one
        g.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(g.OzelAlanQuery.get(), nullptr);
    }
    EXPECT_EQ(finalized, 1);
    started = false; // the menu was there already: not this component's to finish
    {
        TRyGenelCmp g;
        g.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
        EXPECT_FALSE(g.FCustomContextMenuInitalize);
    }
    EXPECT_EQ(finalized, 1);
    services = saved;
}

TEST(GeneralFrame, DBIsUnicodeSwitchesTheDialectButAssignDoesNot) {
    struct SqlServer : IDialectConnection {
        QString DialectDriverName() const override { return QStringLiteral("MSSQL"); }
        QString DialectEngineVersion() override { return QString(); }
    } sqlServer;
    const bool old = DialectIsUnicode;
    DialectIsUnicode = false;
    TRyGenelCmp a, b;
    a.setProperty("DBIsUnicode", true);
    EXPECT_TRUE(DialectIsUnicode);
    EXPECT_EQ(ConvertSQLDialect(&sqlServer, "SELECT CAST(A AS VARCHAR(5)) FROM T WHERE B='X'"),
              QStringLiteral("SELECT CAST(A AS NVARCHAR(5)) FROM T WHERE B=N'X'"));
    DialectIsUnicode = false;
    b.Assign(&a);
    EXPECT_TRUE(b.DBIsUnicode());
    EXPECT_FALSE(DialectIsUnicode); // the field only
    a.SetDBIsUnicode(true);
    a.SetDBIsUnicode(false);
    EXPECT_FALSE(DialectIsUnicode);
    DialectIsUnicode = old;
}

// The program's writer (installed at start-up) keeps one row per form class in the program folder's
// temporary table.
TEST(GeneralFrame, FormOpenTimingLogGoesToTheProgramsTemporaryTable) {
    TempProgramFolder home;
    auto old = general::SetFormCreateTimeWriter(&TRyFormCreateTimeLog::Write);
    TRyGenelCmp g;
    g.AU_FormCreateTimeStep = true;
    for (int run = 0; run < 2; ++run) {
        g.FormCreateTimeStep("TCariF", true);
        g.FormCreateTimeStep("TCariF", false);
    }
    g.FormCreateTimeStep("TStokF", true);
    general::SetFormCreateTimeWriter(old);

    db::TADConnection c;
    c.SetDriverName("SQLite");
    c.Params().SetValues("Database", home.home() + "TEMP/FormCreateTime.db");
    EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM FORMCREATE_TIME").toInt(), 2);
    EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM FORMCREATE_TIME WHERE FORM_NAME = 'TCariF' AND "
                              "END_TIME >= START_TIME AND DIFF_TIME = END_TIME - START_TIME")
                  .toInt(),
              1);
    EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM FORMCREATE_TIME WHERE FORM_NAME = 'TStokF' AND "
                              "END_TIME IS NULL")
                  .toInt(),
              1);
}

TEST(GeneralFrame, FindComponentDescendsIntoOwnedComponents) {
    TRyGenelCmp g;
    auto* frame = new vcl::TObjectComponent(&g);
    frame->SetName("FR_Frame1");
    auto* inner = new vcl::TObjectComponent(frame);
    inner->SetName("ComboSIRA2");
    EXPECT_EQ(g._FindComponent("FR_Frame1"), frame);
    EXPECT_EQ(g._FindComponent("combosira2"), inner);
    EXPECT_EQ(g._FindComponent("Yok"), nullptr);
}

TEST(GeneralFrame, TouchScreenMessageEnlargesTheMessageBoxOnlyWhenSet) {
    TRyGenelCmp g;
    QMessageBox box(QMessageBox::Information, "t", "text", QMessageBox::Yes | QMessageBox::No);
    box.show();
    box.setGeometry(100, 100, 300, 120);
    const QRect before = box.geometry();
    vcl::PostMessage(g.Handle(), general::WM_GENEL_TOUCHMSGBOX);
    QCoreApplication::processEvents();
    EXPECT_EQ(box.geometry(), before);

    g.TouchScreen = true;
    box.activateWindow();
    vcl::PostMessage(g.Handle(), general::WM_GENEL_TOUCHMSGBOX);
    QCoreApplication::processEvents();
    EXPECT_EQ(box.geometry(), before.adjusted(0, -25, 0, 25)); // 25 up, 50 taller
    box.hide();
    // No box on screen: nothing to do, nothing breaks.
    vcl::PostMessage(g.Handle(), general::WM_GENEL_TOUCHMSGBOX);
    QCoreApplication::processEvents();
}

TEST(GeneralFrame, FormOpenTimingGoesThroughTheWriterOnlyWhenSwitchedOn) {
    struct Step {
        QString db, form;
        bool start;
        qint64 tick;
    };
    std::vector<Step> steps;
    auto old = general::SetFormCreateTimeWriter([&](const QString& d, const QString& f, bool s, qint64 t) {
        steps.push_back({d, f, s, t});
    });
    TRyGenelCmp g;
    g.FormCreateTimeStep("TCariF", true);
    EXPECT_TRUE(steps.empty());
    g.AU_FormCreateTimeStep = true;
    g.FormCreateTimeStep("TCariF", true);
    g.FormCreateTimeStep("TCariF", false);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_TRUE(steps[0].db.endsWith("/TEMP/FormCreateTime.db"));
    EXPECT_EQ(steps[0].form, "TCariF");
    EXPECT_TRUE(steps[0].start);
    EXPECT_FALSE(steps[1].start);
    EXPECT_GE(steps[1].tick, steps[0].tick);
    general::SetFormCreateTimeWriter(old);
}
