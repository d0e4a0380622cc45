// Faults of the controls kit found by using it as a user or a caller would: each test failed before its mend.
#include "ControlsTestSupport.h"
#include "controls/RYFormHeader.h"
#include "controls/RyAdminUserStoreListU.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyDGEditors.h"
#include "controls/RySmartTabs.h"

#include "Settle.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "support/BoxRecorder.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A main form with a tab strip of kind Bar over an MDI client.
template <class Bar> struct FaultMdiForm {
    vcl::TForm main;
    Bar* bar;
    QMdiArea* area;
    FaultMdiForm() : bar(new Bar(&main, &main)), area(new QMdiArea(&main)) {
        main.resize(1000, 600);
        bar->setGeometry(0, 0, 1000, 28);
        area->setGeometry(0, 30, 1000, 570);
        main.FinishCreate();
        main.Show();
        QApplication::setActiveWindow(&main);
    }
    vcl::TForm* Child(const QString& title) {
        auto* f = new vcl::TForm(&main);
        f->SetCaption(title);
        f->resize(300, 200);
        auto* h = new controls::TRYFormHeader(f, f);
        h->SetName(QStringLiteral("RyFormHeader1"));
        h->SetTitle(title);
        vcl::ShowMDIChild(area, f);
        return f;
    }
};

void StripMouse(controls::TRySmartTabs* strip, QEvent::Type type, Qt::MouseButton button, QPoint p,
                Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(strip->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(strip, &e);
}

void StripClick(controls::TRySmartTabs* strip, QPoint p) {
    StripMouse(strip, QEvent::MouseButtonPress, Qt::LeftButton, p, Qt::LeftButton);
    StripMouse(strip, QEvent::MouseButtonRelease, Qt::LeftButton, p, Qt::NoButton);
}

// The middle of the close button of a tab of the strip.
QPoint CloseButtonOf(controls::TRySmartTabs* strip, int index) {
    return controls::smarttabs::CloseButtonRect(strip->Layout(), index).center();
}

QPoint MiddleOfTab(controls::TRySmartTabs* strip, int index) {
    const controls::smarttabs::TLayout l = strip->Layout();
    return {controls::smarttabs::TabLeft(l, index) + controls::smarttabs::TabWidth(l, index) / 2, 15};
}

} // namespace

// A store file that cannot be written is an error the user sees; the list keeps the edits and stays open.
TEST(ControlFaults, AStoreThatCannotBeWrittenIsReportedAndTheListStaysOpen) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/silinen-klasor/AdminUser.ryf"; // the folder does not exist
    controls::RegisterGridParts();
    controls::TRyAdminUser admin;
    qint32 sayi = 5;
    admin.Add("SAYI", "Sayı", &sayi, controls::auVtInteger, true);
    admin.SetFileName(file);
    const QStringList linesBefore = admin.StoreLines();
    try {
        admin.SaveStore();
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains("yazılamadı")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
    EXPECT_EQ(admin.StoreLines(), linesBefore) << "the lines are not taken for written";

    controls::TK_AdminUserStoreListF form(&admin);
    form.FormShow();
    ASSERT_TRUE(form.Ayar_M->Locate("NAME", "SAYI", 0));
    form.EditValue(QChar('8'));
    form.JvCalcEditNumber->SetText("88");
    form.ClosePopup();
    BoxRecorder boxes;
    form.BtnTamam->Click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains("yazılamadı"));
    EXPECT_EQ(form.ModalResult(), vcl::mrNone) << "the list stays open";
    ASSERT_TRUE(form.Ayar_M->Locate("NAME", "SAYI", 0));
    EXPECT_EQ(form.Ayar_M->FieldByName("VALUE")->AsString(), "88") << "the edit is kept";
    EXPECT_FALSE(QFile::exists(file));
}

// Freeing the browser-style strip takes out only its own link of the short-cut chain.
TEST(ControlFaults, FreeingTheChromeStripKeepsHooksInstalledAfterIt) {
    int former = 0, later = 0;
    const vcl::TShortCutEvent old = vcl::SetApplicationOnShortCut([&](QKeyEvent&, bool&) { ++former; });
    std::unique_ptr<vcl::TShortCutLink> link;
    {
        FaultMdiForm<controls::TRyChromeTabs> m;
        link = std::make_unique<vcl::TShortCutLink>([&](QKeyEvent&, bool&) { ++later; });
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier);
    bool handled = false;
    ASSERT_TRUE(vcl::ApplicationOnShortCut());
    vcl::ApplicationOnShortCut()(key, handled);
    EXPECT_EQ(later, 1) << "the hook installed after the strip survives it";
    EXPECT_EQ(former, 1) << "and the one before the strip still runs";
    link.reset();
    handled = false;
    vcl::ApplicationOnShortCut()(key, handled);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(former, 2) << "the last link gone, the first handler is back";
    vcl::SetApplicationOnShortCut(old);
}

// Closing a form through its smart tab: either the tab goes with the form or clicking the tab brings back the
// whole form, never an empty window.
TEST(ControlFaults, ASmartTabNeverBringsBackAnEmptyWindow) {
    FaultMdiForm<controls::TRySmartTabs> m;
    m.bar->HintTimer()->SetEnabled(false);
    if (m.bar->SearchBarTimer()) m.bar->SearchBarTimer()->SetEnabled(false);
    vcl::TForm* kart = m.Child("Stok Kartı"); // no close handler: an MDI child minimises
    vcl::TForm* liste = m.Child("Fatura Listesi");
    liste->OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caHide; };
    vcl::TForm* fis = m.Child("Fiş");
    fis->OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caFree; };
    for (vcl::TForm* f : {kart, liste, fis})
        m.bar->AddForm(f);
    Settle();
    ASSERT_EQ(m.bar->TabCount(), 3);

    QPointer<vcl::TForm> fisGuard = fis;
    StripClick(m.bar, CloseButtonOf(m.bar, 2));
    Settle();
    EXPECT_TRUE(fisGuard.isNull());
    EXPECT_EQ(m.bar->TabCount(), 2) << "a freed form takes its tab";

    for (vcl::TForm* f : {kart, liste}) {
        const int index = m.bar->FindTabIndex(f);
        m.bar->SetActiveTab(index);
        StripClick(m.bar, CloseButtonOf(m.bar, index));
        Settle();
        EXPECT_EQ(m.bar->FindTabIndex(f), index) << f->Caption().toStdString();
        StripClick(m.bar, MiddleOfTab(m.bar, index == 0 ? 1 : 0));
        Settle();
        StripClick(m.bar, MiddleOfTab(m.bar, index));
        Settle();
        QMdiSubWindow* sub = vcl::MDIChildWindow(f);
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->isVisible() && !sub->isMinimized()) << f->Caption().toStdString();
        EXPECT_TRUE(f->isVisible()) << "the window shows its form: " << f->Caption().toStdString();
        EXPECT_EQ(m.area->activeSubWindow(), sub);
    }
}
