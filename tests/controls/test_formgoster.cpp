// Form display of the general component with the kit's tab bars, headers and popup panel form.
#include "ControlsTestSupport.h"
#include "controls/RYFormHeader.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/RySmartTabs.h"
#include "core/FileSearch.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

class TSiparisF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TSiparisF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        auto* header = new controls::TRYFormHeader(this, this);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(QStringLiteral("Sipariş Listesi"));
        header->SetAlign(vcl::alTop);
        OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caFree; };
        FinishCreate();
    }
};

template <class Bar> struct MainForm {
    vcl::TForm main;
    Bar* bar;
    QMdiArea* area;
    general::TRyGenelCmp* genel;
    MainForm() : bar(new Bar(&main, &main)), area(new QMdiArea(&main)) {
        main.resize(900, 600);
        bar->setGeometry(0, 0, 900, 28);
        area->setGeometry(0, 30, 900, 570);
        main.FinishCreate();
        main.Show();
        QApplication::setActiveWindow(&main);
        genel = new general::TRyGenelCmp(&main);
        controls::InstallFormDisplayServices();
    }
    ~MainForm() { general::FormDisplayServices() = {}; }
};

} // namespace

TEST(FormGosterTabs, TheFormIsATabWithItsTranslatedTitleAndClosingTheTabClosesIt) {
    QTemporaryDir dir;
    const QString lng = dir.path() + "/english.lng";
    {
        QFile f(lng);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("; language\nSipariş Listesi=Orders\n").toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(lng);
    MainForm<controls::TRyChromeTabs> m;
    m.genel->SetFileSearch(&fs);
    vcl::TForm* form = nullptr;
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), form, true, false, {}, {}, m.bar);
    ASSERT_NE(form, nullptr);
    Settle();
    EXPECT_EQ(form->Caption(), "Orders");
    ASSERT_EQ(m.bar->TabCount(), 1);
    EXPECT_EQ(m.bar->FindTab(form)->Caption(), "Orders");
    QPointer<vcl::TForm> guard = form;
    Q_EMIT m.bar->tabCloseRequested(0);
    Settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(m.bar->TabCount(), 0);
    EXPECT_TRUE(vcl::MDIChildren(m.area).isEmpty());
}

TEST(FormGosterTabs, SmartTabsFollowEveryShownFormButNotHiddenOnes) {
    MainForm<controls::TRySmartTabs> m;
    vcl::TForm* a = nullptr;
    vcl::TForm* b = nullptr;
    vcl::TForm* hidden = nullptr;
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), a, true, true, {}, {}, m.bar);
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), b, true, true);
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), hidden, false, true);
    Settle();
    EXPECT_EQ(m.bar->Tabs(), QStringList({"Sipariş Listesi (1)", "Sipariş Listesi (2)"}));
    EXPECT_EQ(m.bar->FindTabIndex(b), 1);
    EXPECT_EQ(m.bar->FindTabIndex(hidden), -1);
    QPointer<vcl::TForm> guard = a;
    a->Close();
    Settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(m.bar->Tabs(), QStringList({"Sipariş Listesi (2)"}));
    delete b;
    delete hidden;
}

#include "test_formgoster.moc"
