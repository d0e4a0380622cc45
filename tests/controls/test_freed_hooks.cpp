// Handlers that the general component and the tab bars' companions put into forms and their controls: a form that
// outlives the one that put them there goes on without calling into freed memory. Each case runs apart, so that a
// crash fails only its case.

#include "ControlsTestSupport.h"
#include "Settle.h"
#include "controls/FormEventControl.h"
#include "controls/RYFormHeader.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/RyJvTabMenu.h"
#include "controls/RySmartTabs.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Forked.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// A form as the general component shows it: a header, an edit above two pages that each hold an edit, and a narrow
// list-only combo box with a long item.
class THookedF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit THookedF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        resize(420, 320);
        header = new controls::TRYFormHeader(this, this);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(QStringLiteral("Cari Kartlar"));
        header->SetBounds(0, 0, 420, 30);
        outer = new vcl::TEdit(this, this);
        outer->SetBounds(10, 40, 120, 21);
        combo = new vcl::TComboBox(this, this);
        combo->SetStyle(vcl::csDropDownList);
        combo->SetItems({QStringLiteral("Kısa"), QStringLiteral("Çok uzun bir seçenek metni, kutudan geniş")});
        combo->SetBounds(140, 40, 80, 23);
        pages = new vcl::TPageControl(this, this);
        pages->SetBounds(10, 70, 400, 200);
        for (int i = 0; i < 2; ++i) {
            auto* sheet = new vcl::TTabSheet(this, pages);
            sheet->SetCaption(i == 0 ? QStringLiteral("Genel") : QStringLiteral("Diğer"));
            inner << new vcl::TEdit(this, sheet);
            inner.last()->SetBounds(10, 10, 120, 21);
        }
        FinishCreate();
    }
    controls::TRYFormHeader* header;
    vcl::TEdit* outer;
    vcl::TComboBox* combo;
    vcl::TPageControl* pages;
    QList<vcl::TEdit*> inner;
};

// A main form with an MDI client and the general component, active.
struct HookMain {
    vcl::TForm main;
    QMdiArea* area;
    general::TRyGenelCmp* genel;
    HookMain() : area(new QMdiArea(&main)), genel(new general::TRyGenelCmp(&main)) {
        main.resize(900, 600);
        area->setGeometry(0, 0, 900, 600);
        main.FinishCreate();
        main.show();
        main.activateWindow();
    }
    bool Active() { return QTest::qWaitForWindowActive(&main); }
};

// Opens the list of a combo box as a user does (Alt+Down) and answers whether the list was widened beyond the box;
// closes it again.
bool DropDownWidens(vcl::TComboBox* combo) {
    combo->view()->setMinimumWidth(0);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    const bool wider = combo->view()->minimumWidth() > combo->width();
    combo->hidePopup();
    Settle();
    return wider;
}

} // namespace

// The header's double click, a page change and a combo's drop-down each do their part while the component lives
// (maximise, the focus into the page shown, the list as wide as its longest item), and nothing once the host has
// freed the component and kept the form.
TEST(FreedGeneralComponent, HooksOfTheFormsItShowedDoNothing) {
    enum class Road { HeaderDoubleClick, PageChange, ComboDropDown };
    const struct {
        Road road;
        const char* name;
    } cases[] = {{Road::HeaderDoubleClick, "header double click"},
                 {Road::PageChange, "page change"},
                 {Road::ComboDropDown, "combo drop-down"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image threads end first: the child, which has none of them, paints with its own.
        QThreadPool::globalInstance()->waitForDone();
        const ForkedResult r = RunForked([road = c.road]() -> QString {
            HookMain m;
            if (!m.Active()) return QStringLiteral("no active window");
            vcl::TForm* form = nullptr;
            m.genel->FormGoster(general::TFormClass::Of<THookedF>(), form, true, false);
            auto* f = static_cast<THookedF*>(form);
            Settle();
            // The user's step, and whether it did the component's part.
            const auto step = [&]() -> bool {
                switch (road) {
                case Road::HeaderDoubleClick: {
                    QMdiSubWindow* sub = vcl::MDIChildWindow(f);
                    sub->showNormal();
                    Settle();
                    QTest::mouseDClick(f->header, Qt::LeftButton, {}, QPoint(200, 15));
                    Settle();
                    return sub->isMaximized();
                }
                case Road::PageChange: {
                    f->pages->SetActivePageIndex(0);
                    f->outer->setFocus();
                    Settle();
                    QTabBar* tabs = f->pages->tabBar();
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
                    Settle();
                    return f->pages->ActivePageIndex() == 1 && QApplication::focusWidget() == f->inner[1];
                }
                case Road::ComboDropDown:
                    return DropDownWidens(f->combo);
                }
                return false;
            };
            const bool alive = step();
            delete m.genel;
            const bool freed = step();
            return QStringLiteral("%1 %2").arg(alive ? "done" : "not done", freed ? "done" : "not done");
        });
        EXPECT_TRUE(r.ok()) << r.failure().toStdString();
        EXPECT_EQ(r.output, QStringLiteral("done not done"));
    }
}

namespace {

// A list form whose filter page carries the component's sort page.
class TSortF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TSortF(general::TRyGenelCmp* genel) : vcl::TForm(nullptr) {
        resize(420, 320);
        pages = new vcl::TPageControl(this, this);
        pages->SetAlign(vcl::alClient);
        genel->CreateFilterSortPage(pages, -1, {});
        FinishCreate();
    }
    vcl::TComboBox* SortCombo() const {
        return dynamic_cast<vcl::TComboBox*>(FindComponent("FR_FilterSort1")->FindComponent("ComboSIRA1"));
    }
    vcl::TPageControl* pages;
};

} // namespace

// The sort page's combo boxes open their lists as wide as their longest item while the component lives, and do
// nothing of the component's once it is freed with the filter form still open.
TEST(FreedGeneralComponent, SortPageCombosDoNothingOfIt) {
    // The image threads end first: the child, which has none of them, paints with its own.
    QThreadPool::globalInstance()->waitForDone();
    const ForkedResult r = RunForked([]() -> QString {
        controls::InstallFilterFormServices();
        HookMain m;
        if (!m.Active()) return QStringLiteral("no active window");
        TSortF form(m.genel);
        form.show();
        vcl::TComboBox* combo = form.SortCombo();
        if (!combo) return QStringLiteral("no sort combo");
        combo->SetItems({QStringLiteral("Yok"), QStringLiteral("Cari hesabın uzun adı (Cari Kartlar tablosu)")});
        combo->resize(80, combo->height());
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) return QStringLiteral("no active filter form");
        const bool alive = DropDownWidens(combo);
        delete m.genel;
        const bool freed = DropDownWidens(combo);
        return QStringLiteral("%1 %2").arg(alive ? "done" : "not done", freed ? "done" : "not done");
    });
    EXPECT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, QStringLiteral("done not done"));
}

namespace {

// A child form followed by a tab bar, with its own activate, show and close handlers (the close hides it) that count
// their calls; an edit to click into and a "Kapat" button that closes it.
struct FollowedForm {
    vcl::TForm* form;
    vcl::TEdit* edit;
    vcl::TButton* close;
    int activated = 0, shown = 0, closed = 0;
    FollowedForm(vcl::TForm* main, const QString& name) : form(new vcl::TForm(main)) {
        form->SetName(name);
        form->resize(300, 200);
        auto* header = new controls::TRYFormHeader(form, form);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(name);
        header->SetBounds(0, 0, 300, 30);
        edit = new vcl::TEdit(form, form);
        edit->SetBounds(10, 40, 120, 21);
        close = new vcl::TButton(form, form);
        close->SetCaption(QStringLiteral("Kapat"));
        close->SetBounds(10, 70, 80, 25);
        close->OnClick = [this](QObject*) { form->Close(); };
        form->OnActivate = [this](QObject*) { ++activated; };
        form->OnShow = [this](QObject*) { ++shown; };
        form->OnClose = [this](QObject*, vcl::TCloseAction& a) {
            ++closed;
            a = vcl::caHide;
        };
    }
    controls::TFormEventControlBase* Companion() const {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<controls::TFormEventControlBase*>(form->Components(i))) return c;
        return nullptr;
    }
};

// The host puts its own handlers in front of the form's events after the bar did, calling what was there.
void ChainHostHandlers(vcl::TForm* form, int& calls) {
    form->OnActivate = [&calls, before = form->OnActivate](QObject* s) {
        ++calls;
        if (before) before(s);
    };
    form->OnShow = [&calls, before = form->OnShow](QObject* s) {
        ++calls;
        if (before) before(s);
    };
    form->OnClose = [&calls, before = form->OnClose](QObject* s, vcl::TCloseAction& a) {
        ++calls;
        if (before) before(s, a);
    };
}

// A tab bar follows two forms; the companion of the first is freed before its form (by the host or a script), with
// or without the host's handlers chained after it. The user then activates that form by a click, closes it with its
// button, and the program shows it again. Answers what the form's own handlers and the host's counted.
template <class Bar> QString FreeTheCompanionThenUseTheForm(bool chained) {
    vcl::TForm main;
    auto* bar = new Bar(&main, &main);
    auto* area = new QMdiArea(&main);
    main.resize(900, 600);
    bar->setGeometry(0, 0, 900, 28);
    area->setGeometry(0, 30, 900, 570);
    main.FinishCreate();
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return QStringLiteral("no active window");
    FollowedForm a(&main, QStringLiteral("FormA")), b(&main, QStringLiteral("FormB"));
    for (FollowedForm* f : {&a, &b}) {
        vcl::ShowMDIChild(area, f->form);
        if constexpr (std::is_same_v<Bar, controls::TRyJvTabMenu>) {
            bar->SetActive(true);
            bar->MenuOlustur(f->form);
        } else {
            bar->AddForm(f->form);
        }
    }
    int host = 0;
    if (chained) ChainHostHandlers(a.form, host);
    delete a.Companion();
    if (a.Companion()) return QStringLiteral("a second companion");
    Settle();
    a.activated = a.shown = a.closed = host = 0;

    QTest::mouseClick(b.edit, Qt::LeftButton);
    Settle();
    QTest::mouseClick(a.edit, Qt::LeftButton);
    Settle();
    QTest::mouseClick(a.close, Qt::LeftButton);
    Settle();
    if (a.form->isVisible()) return QStringLiteral("the form did not close");
    vcl::ShowMDIChild(area, a.form);
    Settle();
    return QStringLiteral("activated %1, closed %2, shown %3, host %4")
        .arg(a.activated)
        .arg(a.closed)
        .arg(a.shown)
        .arg(host);
}

} // namespace

// The companion through which a tab bar follows a form gives the form's activate, show and close events back when
// it is freed before its form; a handler the host chained after it still reaches the form's own ones. Each bar's
// companion, each run apart.
TEST(FreedFormCompanion, TheFormsEventsGoOnWithoutIt) {
    using Run = QString (*)(bool);
    const struct {
        Run run;
        const char* name;
    } bars[] = {{&FreeTheCompanionThenUseTheForm<controls::TRyJvTabMenu>, "JVCL tab menu"},
                {&FreeTheCompanionThenUseTheForm<controls::TRyChromeTabs>, "chrome tabs"},
                {&FreeTheCompanionThenUseTheForm<controls::TRySmartTabs>, "smart tabs"}};
    for (const auto& bar : bars)
        for (const bool chained : {false, true}) {
            SCOPED_TRACE(std::string(bar.name) + (chained ? ", the host's handlers after it" : ""));
            // The image threads end first: the child, which has none of them, paints with its own.
            QThreadPool::globalInstance()->waitForDone();
            const ForkedResult r = RunForked([&] { return bar.run(chained); });
            EXPECT_TRUE(r.ok()) << r.failure().toStdString();
            EXPECT_EQ(r.output, chained ? QStringLiteral("activated 1, closed 1, shown 1, host 3")
                                        : QStringLiteral("activated 1, closed 1, shown 1, host 0"));
        }
}

#include "test_freed_hooks.moc"
