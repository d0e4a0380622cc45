// Form display of the general component with the kit's tab bars, headers and popup panel form.
#include "ControlsTestSupport.h"
#include "Settle.h"
#include "controls/K_PanelPopupFormU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/RySmartTabs.h"
#include "core/FileSearch.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Forked.h"
#include <QGuiApplication>
#include <QScreen>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A form small enough to show in several tests: its only child is a header with a Turkish title.
// The tests expect tab captions to come from that title, "Sipariş Listesi", since no form caption
// is set here.
class TSiparisF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TSiparisF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        auto* header = new controls::TRYFormHeader(this, this);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(QStringLiteral("Sipariş Listesi"));
        header->SetAlign(vcl::alTop);
        // With caFree, Close destroys the form instead of hiding it. The tests that watch a closed
        // form through a QPointer rely on this: with caHide the pointer would stay set.
        OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caFree; };
        FinishCreate();
    }
};

// Main window shared by the tests, for a tab bar type that can be built from an owner and a
// parent. The bar, the MDI area and the component are created with main as owner or parent, so
// nothing here deletes them. Keep main as the first member: the initialisers of bar and area
// already use its address.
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
    // The display services are shared by the whole process, so they are emptied here and the next
    // test starts without them. This body runs before main is destroyed, so forms still owned by
    // main go down with the services already cleared.
    ~MainForm() { general::FormDisplayServices() = {}; }
};

} // namespace

TEST(FormGosterTabs, TheFormIsATabWithItsTranslatedTitleAndClosingTheTabClosesIt) {
    QTemporaryDir dir;
    const QString lng = dir.path() + "/english.lng";
    {
        // The inner block closes the file, which flushes it to disk before the file search is
        // given its name. The entry maps the header title to its translation, and UTF-8 keeps the
        // ş intact.
        QFile f(lng);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("; language\nSipariş Listesi=Orders\n").toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(lng);
    MainForm<controls::TRyChromeTabs> m;
    // fs is declared before m and therefore outlives the component that is given its address. It
    // is set before FormGoster because the form must come up with its caption already translated.
    m.genel->SetFileSearch(&fs);
    vcl::TForm* form = nullptr;
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), form, true, false, {}, {}, m.bar);
    ASSERT_NE(form, nullptr);
    Settle();
    EXPECT_EQ(form->Caption(), "Orders");
    ASSERT_EQ(m.bar->TabCount(), 1);
    EXPECT_EQ(m.bar->FindTab(form)->Caption(), "Orders");
    // Closing the tab frees the form, so from here on only the guard may be read; form itself is
    // left dangling.
    QPointer<vcl::TForm> guard = form;
    // Stands in for the user's click on the close button of tab 0, the only one. What follows is
    // checked after Settle, once pending events have run.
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
    // Two calls with the same class and a true fourth argument must give two separate forms, told
    // apart by the numbers "(1)" and "(2)" in their tab captions.
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), a, true, true, {}, {}, m.bar);
    // No bar is passed this time, yet b must appear in m.bar: the bar given in the first call goes
    // on following later forms.
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), b, true, true);
    // The false third argument creates the form without showing it, so it gets no tab and its
    // lookup answers -1.
    m.genel->FormGoster(general::TFormClass::Of<TSiparisF>(), hidden, false, true);
    Settle();
    EXPECT_EQ(m.bar->Tabs(), QStringList({"Sipariş Listesi (1)", "Sipariş Listesi (2)"}));
    EXPECT_EQ(m.bar->FindTabIndex(b), 1);
    EXPECT_EQ(m.bar->FindTabIndex(hidden), -1);
    QPointer<vcl::TForm> guard = a;
    a->Close();
    Settle();
    EXPECT_TRUE(guard.isNull());
    // The remaining tab keeps its number: closing the first form does not turn "(2)" into "(1)".
    EXPECT_EQ(m.bar->Tabs(), QStringList({"Sipariş Listesi (2)"}));
    delete b;
    delete hidden;
}

namespace {

// A filter form with the three filter edits that take the database kind.
class TFiltreF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TFiltreF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        text = new controls::TRyFiltreEdit(this, this);
        date = new controls::TRyFiltreDateEdit(this, this);
        time = new controls::TRyFiltreTimeEdit(this, this);
        FinishCreate();
    }
    controls::TRyFiltreEdit* text;
    controls::TRyFiltreDateEdit* date;
    controls::TRyFiltreTimeEdit* time;
};

} // namespace

TEST(FormGosterFilters, FilterEditsTakeTheDatabaseKindAndTheDateEditTheDateKind) {
    MainForm<controls::TRyChromeTabs> m;
    // Both kinds are set before FormGoster, because the edits take their values from the component
    // while the form is being displayed.
    m.genel->DatabaseType = general::dbtSQLServer;
    m.genel->DBDateType = controls::dtDateOrTime;
    vcl::TForm* form = nullptr;
    m.genel->FormGoster(general::TFormClass::Of<TFiltreF>(), form, true, false);
    // A dynamic_cast of a null pointer gives null, so the next check covers both a form that was
    // not created and one of the wrong class.
    auto* f = dynamic_cast<TFiltreF*>(form);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text->DatabaseType, 1);
    EXPECT_EQ(f->date->DatabaseType, 1);
    EXPECT_EQ(f->time->DatabaseType, 1);
    EXPECT_EQ(f->date->F_FieldType, controls::dtDateOrTime);
    EXPECT_EQ(f->time->F_FieldType, controls::dtTimeStamp); // only the date edit takes the date kind
    delete form;
}

TEST(FormGosterPanels, APopupPanelOpensUnderItsControlOrAboveItAtTheBottomAndComesBack) {
    MainForm<controls::TRyChromeTabs> m;
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    vcl::TForm owner;
    owner.setGeometry(work.left() + 20, work.top() + 20, 400, 300);
    auto* panel = new vcl::TPanel(&owner, &owner);
    panel->SetBounds(0, 0, 200, 80);
    panel->SetVisible(false);
    auto* top = new vcl::TButton(&owner, &owner);
    top->SetBounds(40, 30, 90, 24);
    // A second window at the bottom of the work area holds the other control.
    vcl::TForm low;
    // The button's top lies 50 pixels above the bottom of the work area and it is 24 high, so
    // fewer than 30 pixels remain beneath it. The 80 pixel panel cannot fit there, which forces
    // the popup above.
    low.setGeometry(work.left() + 100, work.bottom() - 50, 300, 40);
    auto* bottom = new vcl::TButton(&low, &low);
    bottom->SetBounds(0, 0, 90, 24);
    owner.Show();
    low.Show();
    Settle();

    m.genel->PanelPopupGoster(panel, top, "Seçenekler", true, false);
    Settle();
    // The panel is moved into the popup form, so its window is now the popup. The QPointer later
    // shows that opening the second popup destroyed this one.
    QPointer<QWidget> popup = panel->window();
    ASSERT_NE(popup.data(), &owner);
    auto* kit = dynamic_cast<controls::TK_PanelPopupFormF*>(popup.data());
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(kit->RYFormHeader1->Visible());
    EXPECT_EQ(kit->RYFormHeader1->Title(), "Seçenekler");
    const QPoint under = top->mapToGlobal(QPoint(0, 0));
    // The popup starts one pixel below the button, left edges aligned. With the button at y 30 and
    // 24 high, that is 30 + 24 + 1 = 55 pixels below the top of the owner's client area.
    EXPECT_EQ(popup->pos(), QPoint(under.x(), under.y() + 24 + 1));
    EXPECT_EQ(panel->Top(), kit->RYFormHeader1->Height() + 1);

    // Near the bottom of the work area the popup opens above the control; the first one gives its panel back.
    m.genel->PanelPopupGoster(panel, bottom, "", false, false);
    Settle();
    EXPECT_EQ(popup.data(), nullptr);
    QWidget* second = panel->window();
    const QPoint above = bottom->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(second->pos().y(), above.y() - second->height() - 1);
    // Without a header only the one pixel margin is left above the panel; with one, the header's
    // height was added to it.
    EXPECT_EQ(panel->Top(), 1);
    // Closing the popup must return the panel to its first parent and to its hidden state, not
    // just destroy the popup.
    static_cast<vcl::TForm*>(second)->Close();
    Settle();
    EXPECT_EQ(panel->parentWidget(), &owner);
    EXPECT_FALSE(panel->Visible());
}

// A form shown modally shows a panel in the popup panel form: the modal state does not block the popup, so a click
// into its edit reaches it and the keys typed go into it.
TEST(FormGosterPanels, APopupPanelOfAModalFormTakesClicksAndKeys) {
    MainForm<controls::TRyChromeTabs> m;
    vcl::TForm dialog;
    dialog.resize(400, 300);
    auto* panel = new vcl::TPanel(&dialog, &dialog);
    panel->SetBounds(0, 0, 200, 80);
    auto* edit = new vcl::TEdit(&dialog, panel);
    edit->SetBounds(10, 10, 150, 24);
    panel->SetVisible(false);
    auto* button = new vcl::TButton(&dialog, &dialog);
    button->SetBounds(40, 100, 90, 24);
    QString typed;
    bool popped = false, focused = false;
    // ShowModal blocks, so the steps are queued first and run inside its event loop. Capturing by
    // reference works because the locals outlive that loop.
    QTimer::singleShot(0, [&] {
        m.genel->PanelPopupGoster(panel, button, "Seçenekler", true, true);
        Settle();
        const QPointer<QWidget> popup = panel->window();
        popped = popup != &dialog && panel->isVisible();
        // The click as the window system delivers it, then the keys to the window that has the focus.
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, edit->mapTo(popup, QPoint(5, 12)));
        Settle();
        focused = QGuiApplication::focusWindow() == popup->windowHandle() && QApplication::focusWidget() == edit;
        // The focus window is asked for again before each key, and the loop ends if there is none.
        // A lost focus then shows up as missing text rather than a key sent to a null window.
        for (const char* k = "12,5"; *k && QGuiApplication::focusWindow(); ++k)
            QTest::keyClick(QGuiApplication::focusWindow(), *k);
        Settle();
        typed = edit->text();
        // If no popup came up, the panel's window is still the dialog, which must not be closed
        // here.
        if (auto* form = dynamic_cast<vcl::TForm*>(popup.data()); form && form != &dialog) form->Close();
        Settle();
        // Ends the modal loop; without it ShowModal would not return and the test would hang.
        dialog.SetModalResult(vcl::mrCancel);
    });
    dialog.ShowModal();
    EXPECT_TRUE(popped);
    EXPECT_TRUE(focused);
    EXPECT_EQ(typed, "12,5");
    EXPECT_EQ(panel->parentWidget(), &dialog);
}

// While a panel shows in its panel form, a timer of the host frees the form that owns the panel (and, in the second
// case, the general component with it); the user closes the panel form with Esc. Its result comes back and nothing
// freed is touched. Run apart, so that a crash fails only its case.
TEST(FormGosterPanels, APanelFreedWithItsOwnerWhileItsPanelFormShowsIsNotTouched) {
    for (const bool withGenel : {false, true}) {
        SCOPED_TRACE(withGenel ? "the general component freed with it" : "the panel's owner freed");
        QThreadPool::globalInstance()->waitForDone();
        const ForkedResult r = RunForked([withGenel]() -> QString {
            controls::InstallFormDisplayServices();
            auto* owner = new vcl::TForm;
            auto* panel = new vcl::TPanel(owner, owner);
            panel->SetBounds(0, 0, 200, 80);
            panel->SetVisible(false);
            // Owned by the form, the component dies with it in the second case; without an owner
            // it survives the deletion in the first.
            auto* genel = new general::TRyGenelCmp(withGenel ? owner : nullptr);
            const QPointer<vcl::TPanel> watched = panel;
            bool freed = false;
            QTimer::singleShot(0, [&] {
                // The timer fires inside the modal loop of PanelFormGoster. The panel form is
                // looked up before the owner is deleted, then gets the Esc that ends the loop.
                QWidget* panelForm = QApplication::activeModalWidget();
                delete owner;
                freed = !watched;
                if (panelForm) QTest::keyClick(panelForm->windowHandle(), Qt::Key_Escape);
            });
            // In the second case the component is destroyed while this call is still running, so
            // after its loop the method must not use its own members.
            const int result = genel->PanelFormGoster(panel, QStringLiteral("Seçenekler"), true, true, true);
            // The added text makes the output differ from the bare number, so the comparison below
            // also fails if the panel was not freed.
            return QString::number(result) + (freed ? QString() : QStringLiteral(" (the panel outlived its owner)"));
        });
        EXPECT_TRUE(r.ok()) << r.failure().toStdString();
        EXPECT_EQ(r.output, QString::number(vcl::mrCancel));
    }
}

#include "test_formgoster.moc"
