/*
 * Drives TRyGenelCmp through its public calls and checks what it leaves on forms, menus, panels
 * and picture files. FormGoster tests host small form classes in a MainWindow's MDI client: the
 * forms write the messages they receive to a shared log, which a test clears before comparing.
 * Posted messages and keys show up after processEvents. Modal forms never wait for a user, because
 * a scoped replacement of the modal loop inspects the form and sets its result. The picture tests
 * write images to the temporary folder, or wrap bytes in a buffer, and compare size and format.
 * Settings that outlive a test, such as window effects, family version and application main form,
 * are put back by the test that changes them.
 */
#include "FormsTestSupport.h"
#include "GeneralTestSupport.h"

#include "controls/RyImageList.h"
#include "core/FileSearch.h"
#include "core/MirletSabitler.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/DBGridTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowEffects.h"
#include "support/Metafiles.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace fakes {

// Stands in for the kit's form header: found by name, titled through "Title".
class TRYFormHeader : public vcl::TPanel {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
public:
    using vcl::TPanel::TPanel;
    // TCariF sets this member directly, while the property makes the same text reachable by name
    // on a plain QObject. The caption "Cari Kartlar" expected of a shown TCariF is this text, so
    // the property has to keep the name Title.
    QString Title;
};

} // namespace fakes

namespace {

// What a form was told, in order.
QStringList& Log() {
    // Created on first use and shared by every test in the program. Showing a TCariF adds entries
    // in tests that never look at them, so a test must clear the list before it compares it.
    static QStringList log;
    return log;
}

// A card form with the parts FormGoster and the short-cut code work on: a header that supplies the
// caption, three pages without accelerators, and a named action list with one action on F2. It
// logs the messages that tell it about its state.
class TCariF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TCariF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        // The object name, not the class name, is the section looked up in ShortCuts.ini: the
        // short-cut test writes [F_CariListe] and the keys reach this form.
        SetName(QStringLiteral("F_CariListe"));
        header = new fakes::TRYFormHeader(this, this);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->Title = QStringLiteral("Cari Kartlar");
        pages = new vcl::TPageControl(this, this);
        pages->SetName(QStringLiteral("PageControl1"));
        // The captions are chosen to collide: "Genel" and "Gelişmiş" both start with G, so the
        // second page has to fall back to another letter. The literals are UTF-8, hence fromUtf8
        // below.
        const char* captions[] = {"Genel", "Gelişmiş", "Ayarlar"};
        for (int i = 0; i < 3; ++i) {
            auto* sheet = new vcl::TTabSheet(this, pages);
            sheet->SetName(QStringLiteral("Sheet%1").arg(i));
            sheet->SetCaption(QString::fromUtf8(captions[i]));
            sheets << sheet;
        }
        actions = new vcl::TActionList(this);
        actions->SetName(QStringLiteral("ActionKS"));
        kaydet = new vcl::TAction(this);
        kaydet->SetName(QStringLiteral("Kaydet"));
        kaydet->SetShortCut(vcl::TextToShortCut(QStringLiteral("F2")));
        kaydet->SetActionList(actions);
        // The handler takes m by value because it runs long after the loop has ended. It logs the
        // message number in decimal, which is why the tests compare texts such as "5120", "5121"
        // and "5142".
        for (unsigned m : {general::WM_FORM_HAZIR, general::WM_FORM_ONE_GETIR, general::WM_OZELISLEMLER})
            SetMessageHandler(m, [m](vcl::TMessage&) { Log() << QString::number(m); });
        FinishCreate();
    }
    fakes::TRYFormHeader* header;
    vcl::TPageControl* pages;
    QList<vcl::TTabSheet*> sheets;
    vcl::TActionList* actions;
    vcl::TAction* kaydet;
};

// A form without a header and without a name of its own: it gives the empty-caption case, and a
// second class for finding forms by class and state code.
class TStokF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TStokF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) { FinishCreate(); }
    int durumChanges = 0;

protected:
    // The base class calls this when the state code really changes. Setting the code it already
    // has does not count, so -1 on a fresh form gives 0 calls and 3 set twice gives 1.
    void DurumKoduChange() override { ++durumChanges; }
};

// A list form: a status bar, the short-cut list and a tool bar whose captions fit only in Turkish.
class TSiparisListeF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TSiparisListeF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        SetName(QStringLiteral("F_SiparisListe"));
        resize(600, 300);
        auto* top = new vcl::TPanel(this, this);
        // The width of this panel limits the tool bar: three buttons share 200 pixels, which the
        // translated captions of the shortening test overflow.
        top->SetBounds(0, 0, 200, 40);
        tools = new vcl::TToolBar(this, top);
        tools->SetShowCaptions(true);
        for (const char* caption : {"Yeni", "Düzenle", "Sil"}) {
            auto* b = new vcl::TToolButton(this, tools);
            b->SetCaption(QString::fromUtf8(caption));
        }
        status = new vcl::TStatusBar(this, this);
        actions = new vcl::TActionList(this);
        // FormGoster puts the Ctrl+G action of the filter options into this list, so a form needs
        // a list for the short cut to be attached to.
        actions->SetName(QStringLiteral("ActionKS"));
        FinishCreate();
    }
    vcl::TToolBar* tools;
    vcl::TStatusBar* status;
    vcl::TActionList* actions;
};

// A filter-options popup component as host programs make one: it holds the popup menu.
class TFiltrePopup : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QObject* PopupMenu MEMBER menu)
public:
    using vcl::TObjectComponent::TObjectComponent;
    // Reached through the property PopupMenu, whose name differs from the member's. It is a plain
    // QObject pointer that owns nothing; the menu must outlive its use through this component.
    QObject* menu = nullptr;
};

// Class names joined by commas in the order of the list, so one comparison checks both the kind
// and the order of the MDI children. The names come without the anonymous namespace, for example
// "TCariF,TStokF".
QString Names(const QList<QWidget*>& forms) {
    QStringList n;
    for (QWidget* w : forms)
        n << QString::fromLatin1(w->metaObject()->className());
    return n.join(',');
}

} // namespace

// The first call has a null pointer and runs the whole set-up. The second passes the form back in
// and must bring up the same instance with just the final step.
TEST(GeneralForms, AFormShownTwiceIsOneInstanceAndTheReadyMessagesComeInOrder) {
    TempProgramFolder home;
    MainWindow main;
    vcl::TForm* form = nullptr;
    Log().clear();
    // Logs the numeric value of each step into the same list as the messages, so the order between
    // steps and messages can be compared in one go.
    auto steps = [](vcl::TForm*, general::TStepState s) { Log() << QStringLiteral("step%1").arg(int(s)); };
    main.genel->FormGoster(general::TFormClass::Of<TCariF>(), form, true, false, {}, {}, nullptr, false, false, nullptr,
                           -1, false, nullptr, steps);
    ASSERT_NE(form, nullptr);
    // 5120 is sent during set-up, 5142 posted after it.
    EXPECT_EQ(Log(), QStringList({"step0", "step1", "step2", "5120", "step3"}));
    // Delivers what was posted during FormGoster. Before this call 5142 is still in the queue,
    // which is why the log above ends with step3.
    QCoreApplication::processEvents();
    EXPECT_EQ(Log().last(), "5142");
    EXPECT_EQ(vcl::MDIChildren(main.client).size(), 1);
    // The form sits inside an MDI child window in the client area, and the component that showed
    // it is recorded on the form as RyGenelB.
    EXPECT_NE(vcl::MDIChildWindow(form), nullptr);
    EXPECT_EQ(static_cast<general::TRyFormBaseF*>(form)->RyGenelB(), main.genel);
    EXPECT_EQ(form->Caption(), "Cari Kartlar");

    Log().clear();
    // The non-null pointer says that the form exists already. Steps 0 to 2 and message 5120 belong
    // to creation, so this time the log holds step3 and 5121 alone, and the client area still has
    // one child.
    vcl::TForm* again = form;
    main.genel->FormGoster(general::TFormClass::Of<TCariF>(), again, true, false, {}, {}, nullptr, false, false,
                           nullptr, -1, false, nullptr, steps);
    QCoreApplication::processEvents();
    EXPECT_EQ(again, form);
    EXPECT_EQ(Log(), QStringList({"step3", "5121"}));
    EXPECT_EQ(vcl::MDIChildren(main.client).size(), 1);
    delete form;
}

// Set-up ends with the Alt key pressed and released on the form (posted) and 5120 sent to it; 5142 is posted
// after them.
TEST(GeneralForms, TheAltKeyIsPostedBeforeTheFormIsToldItIsReady) {
    TempProgramFolder home;
    MainWindow main;
    // Records Alt presses and releases as readable text. It overrides a virtual function and adds
    // no signals or properties, so this local struct needs no Q_OBJECT.
    struct KeyLog : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Alt)
                Log() << (e->type() == QEvent::KeyPress ? QStringLiteral("Alt down") : QStringLiteral("Alt up"));
            // False lets the event go on to the form; the filter listens without changing what the
            // form receives.
            return false;
        }
    } keys;
    vcl::TForm* form = nullptr;
    Log().clear();
    main.genel->FormGoster(general::TFormClass::Of<TCariF>(), form, true, false);
    ASSERT_NE(form, nullptr);
    // Installed after FormGoster has returned. The filter can still see the Alt keys because they
    // were posted and not sent, while 5120 is in the log already because it was sent.
    form->installEventFilter(&keys);
    QCoreApplication::processEvents();
    EXPECT_EQ(Log(), QStringList({"5120", "Alt down", "Alt up", "5142"}));
    delete form;
}

// Two gates on creation: a callback that may refuse a form before it exists, and the
// multiple-instance mode, where a state code decides between reuse and a new form.
TEST(GeneralForms, RefusedFormsAreNotCreatedAndMultiFormsAreCountedOrReused) {
    TempProgramFolder home;
    MainWindow main;
    vcl::TForm* form = nullptr;
    int asked = 0;
    main.genel->FormGoster(
        general::TFormClass::Of<TCariF>(), form, true, false,
        [&](const QMetaObject*, int) {
            // Counts the questions. False refuses the form, and the caller's pointer then stays
            // null and no child window appears.
            ++asked;
            return false;
        },
        {}, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(vcl::MDIChildren(main.client).isEmpty());

    // Additional instances carry their number; a state code reuses the instance that has it.
    QList<vcl::TForm*> forms;
    // Each round passes a fresh null pointer, so three separate instances arise. Numbering starts
    // with the first one: the captions end in (1), (2) and (3).
    for (int i = 0; i < 3; ++i) {
        vcl::TForm* f = nullptr;
        main.genel->FormGoster(general::TFormClass::Of<TCariF>(), f, true, true);
        forms << f;
    }
    EXPECT_EQ(forms[0]->Caption(), "Cari Kartlar (1)");
    EXPECT_EQ(forms[2]->Caption(), "Cari Kartlar (3)");
    // The code given to FormGoster ends up on the form as FormDurumKodu. Asking for 5 again finds
    // the first instance although the pointer passed is null; asking for 4 finds none and creates
    // another form.
    vcl::TForm* coded = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TStokF>(), coded, true, true, {}, {}, nullptr, false, false, nullptr,
                           5);
    ASSERT_NE(coded, nullptr);
    EXPECT_EQ(coded->property("FormDurumKodu").toInt(), 5);
    vcl::TForm* same = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TStokF>(), same, true, true, {}, {}, nullptr, false, false, nullptr,
                           5);
    EXPECT_EQ(same, coded);
    vcl::TForm* other = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TStokF>(), other, true, true, {}, {}, nullptr, false, false, nullptr,
                           4);
    EXPECT_NE(other, coded);
    EXPECT_EQ(main.genel->FindFormClass(&TStokF::staticMetaObject, 4), other);
    // Derived classes match the class asked for: TRyFormBaseF itself was never shown, yet the
    // first TCariF is found. Its code is still the initial -1, and of the three such forms the
    // earliest is returned.
    EXPECT_EQ(main.genel->FindFormClass(&general::TRyFormBaseF::staticMetaObject, -1), forms[0]);
    EXPECT_EQ(Names(vcl::MDIChildren(main.client)), "TCariF,TCariF,TCariF,TStokF,TStokF");
    // The forms go while the main window and its client area still exist.
    qDeleteAll(forms);
    delete coded;
    delete other;
}

TEST(GeneralForms, CaptionsAreTranslatedAndTabSheetsGetTheirAccelerators) {
    TempProgramFolder home;
    const QString lng = home.home() + "english.lng";
    // One "text=translation" pair per line. The keys are the Turkish captions, so "Genel" matches
    // a tab sheet's caption, and "Cari Kartlar" the title that FormGoster uses as the form's
    // caption.
    WriteFile(lng, QString("; language\nCari Kartlar=Accounts\nGenel=General\n").toUtf8());
    core::TFileSearch fs;
    fs.SetFilename(lng);
    MainWindow main;
    main.genel->SetFileSearch(&fs);
    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TCariF>(), form, true, false);
    auto* cari = static_cast<TCariF*>(form);
    EXPECT_EQ(cari->Caption(), "Accounts");
    // The file gives "General" without an ampersand; the "&" comes from the accelerator step of
    // FormGoster, which takes the first free letter of the caption.
    EXPECT_EQ(cari->sheets[0]->Caption(), "&General");
    delete form;

    // A form without a header has an empty caption.
    vcl::TForm* stok = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TStokF>(), stok, true, false);
    EXPECT_EQ(stok->Caption(), "");
    delete stok;
}

// List forms ("f_...") get the filter-options button on their status bar: anchored to the right, opening the
// popup menu of the filter-options component, also by Ctrl+G of the form's short-cut list.
TEST(GeneralForms, ListFormsGetTheFilterOptionsButtonAndItsMenu) {
    TempProgramFolder home;
    MainWindow main;
    // Belongs to the main form, not to the list form, so it survives the deletion of the list
    // form; the component refers to it by pointer.
    vcl::TPopupMenu menu(&main.form);
    for (const char* caption : {"Kriteri Kaydet", "Kriteri Yükle"}) {
        auto* item = new vcl::TMenuItem(&main.form);
        item->SetCaption(QString::fromUtf8(caption));
        menu.Items()->Add(item);
    }
    TFiltrePopup popup(&main.form);
    popup.SetName(QStringLiteral("FiltrePopup"));
    popup.menu = &menu;

    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TSiparisListeF>(), form, true, false, {}, {}, nullptr, false, false,
                           &popup);
    auto* liste = static_cast<TSiparisListeF*>(form);
    EXPECT_EQ(main.genel->FRyFFormExtPopup.get(), &popup);
    // The button is found by its name among the form's components, though it stands on the status
    // bar: the form owns it, the bar is its parent.
    auto* button = dynamic_cast<vcl::TSpeedButton*>(form->FindComponent(QStringLiteral("Button_FiltreKaydet")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), liste->status);
    EXPECT_EQ(button->Caption(), "Filtreleme Seçenekleri");
    EXPECT_EQ(button->Hint(), "Filtreleme Seçenekleri (Ctrl+G)");
    EXPECT_TRUE(button->ShowHint());
    EXPECT_FALSE(button->Font().bold());
    // The left edge lies 200 pixels from the right end and the button is 180 wide, so a gap of 20
    // remains. On a bar 600 wide it runs from 400 to 580.
    EXPECT_EQ(button->geometry(), QRect(liste->status->Width() - 200, 3, 180, 17));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // Widening the bar by 60 must move the button by 60: at 660 the left edge is 460, still 200
    // from the right end.
    liste->status->resize(liste->status->Width() + 60, liste->status->Height());
    EXPECT_EQ(button->Left(), liste->status->Width() - 200); // anchored to the right edge

    // The action is looked for by its short cut among the form's components, so the test does not
    // depend on the name the action is given.
    vcl::TAction* ctrlG = nullptr;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* a = dynamic_cast<vcl::TAction*>(form->Components(i));
            a && a->ShortCut() == vcl::TextToShortCut(QStringLiteral("Ctrl+G")))
            ctrlG = a;
    ASSERT_NE(ctrlG, nullptr);
    EXPECT_EQ(ctrlG->ActionList(), liste->actions);
    // Running the action stands for pressing Ctrl+G. It must open the same menu as a click on the
    // button, with the button as the popup component and the menu's corner at the button's lower
    // left.
    EXPECT_TRUE(ctrlG->Execute());
    ASSERT_NE(menu.Shown(), nullptr);
    EXPECT_EQ(menu.PopupComponent(), button);
    EXPECT_EQ(menu.Shown()->actions().size(), 2);
    EXPECT_EQ(menu.PopupPoint(), button->mapToGlobal(QPoint(0, button->height())));
    // Closed before the form is deleted, since the open menu is placed on a button of that form.
    menu.Shown()->close();
    delete form;

    // Another form, or no popup component: no button.
    vcl::TForm* other = nullptr;
    // The same form class, but the popup argument keeps its default: the name and status bar alone
    // do not bring the button.
    main.genel->FormGoster(general::TFormClass::Of<TSiparisListeF>(), other, true, false);
    EXPECT_EQ(other->FindComponent(QStringLiteral("Button_FiltreKaydet")), nullptr);
    delete other;
}

// Tool bars whose captions do not fit are shortened with "..", by FormGoster only in an interface that is not
// Turkish.
TEST(GeneralForms, ToolBarCaptionsAreShortenedToFitOutsideTurkish) {
    TempProgramFolder home;
    MainWindow main;
    vcl::TForm* turkish = nullptr;
    // No file search has been set yet, which counts as Turkish here: the captions stay whole even
    // if the bar is too narrow for them.
    main.genel->FormGoster(general::TFormClass::Of<TSiparisListeF>(), turkish, true, false);
    const auto captions = [](vcl::TToolBar* bar) {
        QStringList out;
        // Direct children only, in creation order, so nothing nested deeper in the bar mixes into
        // the list.
        for (vcl::TToolButton* b : bar->findChildren<vcl::TToolButton*>(Qt::FindDirectChildrenOnly))
            out << b->Caption();
        return out;
    };
    auto* bar = static_cast<TSiparisListeF*>(turkish)->tools;
    EXPECT_EQ(captions(bar), (QStringList{"Yeni", "Düzenle", "Sil"}));

    const QString lng = home.home() + "english.lng";
    WriteFile(lng, QString("; language\nYeni=New record\nDüzenle=Edit the record\nSil=Delete the record\n").toUtf8());
    core::TFileSearch fs;
    fs.SetFilename(lng);
    main.genel->SetFileSearch(&fs);
    vcl::TForm* english = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TSiparisListeF>(), english, true, false);
    bar = static_cast<TSiparisListeF*>(english)->tools;
    // The room for one caption: the parent's width less 10, shared by the three buttons, less 10
    // for each button. For the 200-pixel panel that is 190 / 3 = 63 in whole numbers, and 53
    // pixels remain for the text.
    const int room = (bar->parentWidget()->width() - 10) / 3 - 10;
    for (const QString& caption : captions(bar)) {
        EXPECT_TRUE(caption.endsWith(QLatin1String(".."))) << caption;
        EXPECT_LE(QFontMetrics(bar->font()).horizontalAdvance(caption), room) << caption;
    }
    // A bar that fits keeps its captions.
    bar->parentWidget()->resize(2000, 40);
    // These are the shortened captions. At 2000 pixels each button has 1990 / 3 - 10 = 653 for its
    // text, so SetToolBarWidth has nothing to shorten; it also does not bring the full texts back.
    const QStringList before = captions(bar);
    main.genel->SetToolBarWidth(bar);
    EXPECT_EQ(captions(bar), before);
    delete english;
    delete turkish;
}

// Ctrl+Tab in a child form turns the pages of the page control that holds the focus, Ctrl+Shift+Tab (which an X11
// keyboard gives as Backtab) the other way round; both wrap round and skip pages whose tab is hidden.
TEST(GeneralForms, CtrlTabTurnsThePagesForwardAndCtrlShiftTabBack) {
    TempProgramFolder home;
    MainWindow main;
    // Keyboard focus is given to an active window only, so the test stops here if the main window
    // cannot be activated.
    main.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.form));
    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TCariF>(), form, true, false);
    auto* cari = static_cast<TCariF*>(form);
    // A fourth page, at index 3, whose tab is hidden. It lies exactly where the walk wraps round,
    // so both directions have to step over it.
    auto* sheet = new vcl::TTabSheet(cari, cari->pages);
    sheet->SetCaption(QStringLiteral("Gizli"));
    sheet->SetTabVisible(false);
    auto* edit = new vcl::TEdit(cari, cari->sheets[0]);
    cari->pages->SetActivePageIndex(0);
    // The focus must be inside the page control, as that is how the control to turn is found.
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, back = Qt::ControlModifier | Qt::ShiftModifier;
    // Starting on page 0, the walk goes 1, 2, past the hidden 3 to 0, then back to 2, 1, 0 and
    // again 2. The last step shows that Backtab turns back even when the Shift modifier is not
    // reported: 2 becomes 1.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } steps[] = {
        {Qt::Key_Tab, ctrl, 1}, {Qt::Key_Tab, ctrl, 2},     {Qt::Key_Tab, ctrl, 0},     {Qt::Key_Tab, back, 2},
        {Qt::Key_Tab, back, 1}, {Qt::Key_Backtab, back, 0}, {Qt::Key_Backtab, back, 2}, {Qt::Key_Backtab, ctrl, 1},
    };
    for (const auto& s : steps) {
        // Asked again for every key: turning the page hides the control that had the focus, so an
        // earlier target may no longer be the right one.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, s.key, s.modifiers);
        EXPECT_EQ(cari->pages->ActivePageIndex(), s.page) << s.key << " " << int(s.modifiers) << " -> " << s.page;
    }
    delete form;
}

// Calls the static letter picker directly, without a form, for the cases a real set of pages
// seldom has.
TEST(GeneralForms, TabSheetAcceleratorLetters) {
    struct Case {
        QStringList captions, expected;
    };
    // In the first row G is free for "Genel"; "Gelişmiş" finds G taken and uses e; "Ayarlar"
    // passes over A and uses y. In the third, K and o are taken by "Kar" and "Kor", so "Ok" has no
    // free letter and falls back to its last one, although k is used. An empty caption becomes a
    // lone "&".
    const Case cases[] = {
        {{"Genel", "Gelişmiş", "Ayarlar"}, {"&Genel", "G&elişmiş", "A&yarlar"}},
        {{"Çağrı", "İş"}, {"Çağ&rı", "İş&"}}, // Turkish letters and "a" are passed over; nothing left: at the end
        {{"Kar", "Kor", "Ok"}, {"&Kar", "K&or", "O&k"}}, // the last character is taken even when used
        {{"Kod", "Kur"}, {"&Kod", "K&ur"}},
        {{"", "X"}, {"&", "&X"}},
    };
    for (const Case& c : cases) {
        // Carries the letters given out so far from one caption to the next within a row; a new
        // row starts with none. Passing a fresh string for every caption would give "&Genel" and
        // "&Gelişmiş" the same letter.
        QString used;
        QStringList got;
        for (const QString& caption : c.captions)
            got << TRyGenelCmp::TabSheetAccelCaption(caption, used);
        EXPECT_EQ(got, c.expected) << c.captions.join(',');
    }
}

// A form made without FormGoster: the state code starts at -1 and no general component is
// attached, so code that uses RyGenelB has to expect null.
TEST(GeneralForms, BaseFormStateCodeAndPrefix) {
    TStokF form(nullptr);
    EXPECT_EQ(form.FormDurumKodu(), -1);
    EXPECT_EQ(form.RyGenelB(), nullptr);
    form.SetFormDurumKodu(-1);
    EXPECT_EQ(form.durumChanges, 0);
    form.SetFormDurumKodu(3);
    form.SetFormDurumKodu(3);
    EXPECT_EQ(form.durumChanges, 1);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Reads each text into a key sequence and writes the sequence back, so both directions are checked
// against one table.
TEST(GeneralForms, ShortCutTextsBothWays) {
    struct Case {
        QString text;
        QKeySequence key;
        // A null string and an empty one differ here: left out, it means that writing gives the
        // input text again, while "" is a stated result.
        QString written = QString(); // null: the same text
    };
    // Reading ignores case and the order of the modifiers; writing uses Shift, Ctrl, Alt and a
    // capital letter, so "Alt+Ctrl+x" comes back as "Ctrl+Alt+X". A modifier without a key, an
    // unknown name and F25 all give an empty sequence.
    const Case cases[] = {
        {"PgUp", QKeySequence(Qt::Key_PageUp)},
        {"PgDn", QKeySequence(Qt::Key_PageDown)},
        {"Ins", QKeySequence(Qt::Key_Insert)},
        {"Del", QKeySequence(Qt::Key_Delete)},
        {"BkSp", QKeySequence(Qt::Key_Backspace)},
        {"Esc", QKeySequence(Qt::Key_Escape)},
        {"Enter", QKeySequence(Qt::Key_Return)},
        {"Space", QKeySequence(Qt::Key_Space)},
        {"Tab", QKeySequence(Qt::Key_Tab)},
        {"Home", QKeySequence(Qt::Key_Home)},
        {"End", QKeySequence(Qt::Key_End)},
        {"Left", QKeySequence(Qt::Key_Left)},
        {"Down", QKeySequence(Qt::Key_Down)},
        {"F5", QKeySequence(Qt::Key_F5)},
        {"F12", QKeySequence(Qt::Key_F12)},
        {"Ctrl+F2", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"Alt+F2", QKeySequence(Qt::ALT | Qt::Key_F2)},
        {"Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Shift+Ctrl+A", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A)},
        {"Shift+Ctrl+Alt+Del", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_Delete)},
        {"Ctrl+0", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"ctrl+shift+pgdn", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_PageDown), "Shift+Ctrl+PgDn"},
        {"Alt+Ctrl+x", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X), "Ctrl+Alt+X"},
        {"", QKeySequence()},
        {"Ctrl+", QKeySequence(), ""},
        {"Bilinmeyen", QKeySequence(), ""},
        {"F25", QKeySequence(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vcl::TextToShortCut(c.text), c.key) << c.text;
        const QString written = c.written.isNull() ? c.text : c.written;
        EXPECT_EQ(vcl::ShortCutToText(c.key), c.key.isEmpty() ? QString() : written) << c.text;
    }
}

// Two files with different rules: ShortCuts.ini overrides single actions of a form, while
// Database.ini, once present, decides every navigation action.
TEST(GeneralForms, ShortCutFilesApplyAndRoundTripByteForByte) {
    TempProgramFolder home;
    TRyGenelCmp g;
    const QString dir = g.KisayolDizini();
    // A form's section changes only its keys; the navigation file names each action.
    const QByteArray shortCuts = "[F_CariListe]\r\nKaydet=Ctrl+S\r\n";
    const QByteArray database = "PRIOR=Shift+PgUp\r\nNEXT=Shift+PgDn\r\nPOST=F10\r\n";
    WriteFile(dir + "ShortCuts.ini", shortCuts);
    WriteFile(dir + "Database.ini", database);
    TCariF form(nullptr);
    // This action has no line in the form's section and must keep Ctrl+Del, whereas Kaydet moves
    // from F2 to Ctrl+S.
    auto* other = new vcl::TAction(&form);
    other->SetName(QStringLiteral("Sil"));
    other->SetShortCut(vcl::TextToShortCut("Ctrl+Del"));
    other->SetActionList(form.actions);
    g.KisayolAktarForm(form.actions);
    EXPECT_EQ(vcl::ShortCutToText(form.kaydet->ShortCut()), "Ctrl+S");
    EXPECT_EQ(vcl::ShortCutToText(other->ShortCut()), "Ctrl+Del");

    vcl::TActionList nav(&form);
    QMap<QString, vcl::TAction*> acts;
    // The file's keys are the action names without "Ds", in capitals: DsPrior takes PRIOR. Every
    // action starts on F9, so one that the code failed to touch would be noticed.
    for (const char* n : {"DsPrior", "DsNext", "DsInsert", "DsPost", "DsRefresh"}) {
        auto* a = new vcl::TAction(&form);
        a->SetName(QString::fromLatin1(n));
        a->SetShortCut(vcl::TextToShortCut("F9"));
        a->SetActionList(&nav);
        acts[n] = a;
    }
    g.KisayolAktarNavigator(&nav);
    EXPECT_EQ(vcl::ShortCutToText(acts["DsPrior"]->ShortCut()), "Shift+PgUp");
    EXPECT_EQ(vcl::ShortCutToText(acts["DsPost"]->ShortCut()), "F10");
    EXPECT_TRUE(acts["DsInsert"]->ShortCut().isEmpty()); // a missing key gives no short cut
    // Writing the applied short cuts back in the same form gives the same bytes.
    QByteArray back = "PRIOR=" + vcl::ShortCutToText(acts["DsPrior"]->ShortCut()).toLatin1() +
                      "\r\nNEXT=" + vcl::ShortCutToText(acts["DsNext"]->ShortCut()).toLatin1() +
                      "\r\nPOST=" + vcl::ShortCutToText(acts["DsPost"]->ShortCut()).toLatin1() + "\r\n";
    EXPECT_EQ(back, database);
    EXPECT_EQ(ReadFile(dir + "ShortCuts.ini"), shortCuts); // reading never rewrites a file
    EXPECT_EQ(ReadFile(dir + "Database.ini"), database);

    // Without the file the built-in table holds: no refresh short cut, Alt+F2 posts.
    QFile::remove(dir + "Database.ini");
    g.KisayolAktarNavigator(&nav);
    EXPECT_EQ(vcl::ShortCutToText(acts["DsPrior"]->ShortCut()), "PgUp");
    EXPECT_EQ(vcl::ShortCutToText(acts["DsNext"]->ShortCut()), "PgDn");
    EXPECT_EQ(vcl::ShortCutToText(acts["DsInsert"]->ShortCut()), "Ctrl+F2");
    EXPECT_EQ(vcl::ShortCutToText(acts["DsPost"]->ShortCut()), "Alt+F2");
    EXPECT_TRUE(acts["DsRefresh"]->ShortCut().isEmpty());

    // A form without a section keeps its designed short cuts.
    WriteFile(dir + "ShortCuts.ini", "[BaskaForm]\r\nKaydet=F7\r\n");
    // Set back to the designed F2 first, because the earlier call left Ctrl+S on the action and
    // that would hide whether the section was ignored.
    form.kaydet->SetShortCut(vcl::TextToShortCut("F2"));
    g.KisayolAktarForm(form.actions);
    EXPECT_EQ(vcl::ShortCutToText(form.kaydet->ShortCut()), "F2");
}

// In the main menu a short cut has to be earned: an item ends up with one if the file names it, it
// has a click handler and the items above it are visible. Otherwise it is cleared.
TEST(GeneralForms, MainMenuShortCutsFollowTheFileAndVisibility) {
    TempProgramFolder home;
    TRyGenelCmp g;
    WriteFile(g.KisayolDizini() + "MainMenu.ini", "mnuCari=Ctrl+Shift+C\r\nmnuGizli=F6\r\nmnuStok=F7\r\n");
    vcl::TForm owner;
    vcl::TMainMenu menu(&owner);
    // Every item starts with F12, so a cleared short cut can be told from one that was never set.
    // The handler is empty because only its presence matters.
    auto item = [&](vcl::TMenuItem* parent, const char* name, bool click) {
        auto* m = new vcl::TMenuItem(&owner);
        m->SetName(QString::fromLatin1(name));
        if (click) m->OnClick = [](QObject*) {};
        m->SetShortCut(vcl::TextToShortCut("F12"));
        parent->Add(m);
        return m;
    };
    vcl::TMenuItem* top = item(menu.Items(), "mnuTanim", false);
    vcl::TMenuItem* cari = item(top, "mnuCari", true);
    vcl::TMenuItem* hiddenTop = item(menu.Items(), "mnuGizliUst", false);
    hiddenTop->SetVisible(false);
    // The file gives this item F6 and it has a handler, but its parent is hidden, so it must not
    // react to the key.
    vcl::TMenuItem* gizli = item(hiddenTop, "mnuGizli", true);
    // Named in the file with F7 but without a handler: cleared. The next item is the reverse case,
    // a handler without a line in the file, and is cleared as well.
    vcl::TMenuItem* noClick = item(top, "mnuStok", false);
    vcl::TMenuItem* unnamed = item(top, "mnuYok", true);
    g.KisayolAktarAnamenu(&menu);
    EXPECT_EQ(vcl::ShortCutToText(cari->ShortCut()), "Shift+Ctrl+C");
    EXPECT_TRUE(gizli->ShortCut().isEmpty());
    EXPECT_TRUE(noClick->ShortCut().isEmpty());
    EXPECT_TRUE(unnamed->ShortCut().isEmpty());
    EXPECT_TRUE(top->ShortCut().isEmpty());
}

// The desktop menu's tree lists the shown top-level items of Tag 2 and shows the pictures it was given: the image
// index on every node, the selected index on the selected one, from the menu's image list when the tree has none.
TEST(GeneralForms, MenuTreeNodesShowTheirPictures) {
    TRyGenelCmp g;
    vcl::TForm owner;
    controls::TImageList pictures(&owner);
    // The position in this array becomes the image index: 0 red, 1 blue, 2 green. A sampled colour
    // thus tells which index a node was painted with.
    const QColor colours[] = {Qt::red, Qt::blue, Qt::green};
    for (const QColor& c : colours) {
        QPixmap p(16, 16);
        p.fill(c);
        pictures.Add(p);
    }
    vcl::TMainMenu menu(&owner);
    menu.SetImages(&pictures);
    // Four items for two nodes: "Rapor" drops out by its Tag and "Gizli" because it is not
    // visible. "&Cari" also shows that the accelerator mark is removed from the node's text.
    const struct {
        const char* caption;
        int tag;
        bool visible;
    } items[] = {{"&Cari", 2, true}, {"Stok", 2, true}, {"Rapor", 1, true}, {"Gizli", 2, false}};
    for (const auto& i : items) {
        auto* m = new vcl::TMenuItem(&owner);
        m->SetCaption(QString::fromUtf8(i.caption));
        m->SetTag(i.tag);
        m->SetVisible(i.visible);
        menu.Items()->Add(m);
    }
    auto* tree = new vcl::TTreeView(&owner, &owner);
    tree->SetBounds(0, 0, 200, 120);
    owner.resize(200, 120);
    // Shown before it is filled, since the row rectangles and the grabbed picture used below need
    // a laid-out tree.
    owner.show();
    // 2 is the image index for the nodes and 1 the one for the selected node. The first node is
    // selected, so row 0 is painted blue and row 1 green.
    g.MenuTreeViewAktar(&menu, tree, 2, 1);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Cari");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Stok");
    EXPECT_EQ(tree->Images(), &pictures);
    EXPECT_EQ(tree->Selected(), tree->topLevelItem(0));
    // What the tree paints beside each node's text.
    const auto shown = [tree](int row) {
        const QRect r = tree->visualItemRect(tree->topLevelItem(row));
        return tree->viewport()->grab().toImage().pixelColor(r.left() + tree->iconSize().width() / 2 + 4,
                                                             r.center().y());
    };
    EXPECT_EQ(shown(0), QColor(Qt::blue)); // selected
    EXPECT_EQ(shown(1), QColor(Qt::green));
    // A list of the tree's own is kept, and a change of its pictures shows at once.
    controls::TImageList own(&owner);
    for (const QColor& c : {QColor(Qt::yellow), QColor(Qt::cyan), QColor(Qt::magenta)}) {
        QPixmap p(16, 16);
        p.fill(c);
        own.Add(p);
    }
    // Now the tree has a list before the call, so the menu's list must not replace it: index 2 is
    // magenta in this list and green in the menu's.
    tree->SetImages(&own);
    g.MenuTreeViewAktar(&menu, tree, 2, 1);
    EXPECT_EQ(tree->Images(), &own);
    EXPECT_EQ(shown(1), QColor(Qt::magenta));
    // Emptying the list must take the pictures off the nodes without another MenuTreeViewAktar
    // call.
    own.Clear();
    EXPECT_TRUE(tree->topLevelItem(1)->icon(0).isNull());
}

// Small helpers for menus and actions, tried on objects without any form.
TEST(GeneralForms, MenuHelpers) {
    TRyGenelCmp g;
    vcl::TMenuItem root;
    auto add = [&](const char* caption, bool visible) {
        vcl::TMenuItem* m = g.AddMenuItem(&root, QString::fromUtf8(caption), 3);
        m->SetVisible(visible);
        return m;
    };
    // The order matters for the count: a separator, a hidden item, then two visible ones. Before
    // "&Cari" nothing counts, so the result is 0; before "Stok" only "&Cari" does, which gives 1.
    add("-", true);
    vcl::TMenuItem* hidden = add("Gizli", false);
    vcl::TMenuItem* after = add("&Cari", true);
    vcl::TMenuItem* last = add("Stok", true);
    EXPECT_EQ(g.MenuItemChildVisibleCount(&root, after), 0); // only a separator and a hidden item before it
    EXPECT_EQ(g.MenuItemChildVisibleCount(&root, last), 1);
    EXPECT_EQ(after->ImageIndex(), 3);
    // Every ampersand goes, doubled ones too, so "&&" does not turn into a literal "&" and two
    // spaces remain between the words.
    EXPECT_EQ(g.AccellTemizle("&Cari && Stok"), "Cari  Stok");
    EXPECT_FALSE(g.MenuItemParentKontrol(hidden));
    EXPECT_TRUE(g.MenuItemParentKontrol(last));

    vcl::TActionList list;
    vcl::TAction shown, invisible;
    invisible.SetVisible(false);
    shown.SetActionList(&list);
    invisible.SetActionList(&list);
    // Hidden actions are passed over: the visible one is switched off, the invisible one stays
    // enabled. ActionVsbEnb then acts on a single action and makes it visible.
    g.ActionListEnabled(&list, false);
    EXPECT_FALSE(shown.Enabled());
    EXPECT_TRUE(invisible.Enabled());
    g.ActionVsbEnb(&invisible, true);
    EXPECT_TRUE(invisible.Visible());
}

namespace {
// A host's component with a list of granted rights.
class TYetkiliGenel : public TRyGenelCmp {
public:
    // The rights that YetkiListesi reports. The base class calls the override, so a test changes
    // the answers of YetkiKontrol by filling this list.
    QStringList granted;
    QStringList YetkiListesi() const override { return granted; }
};
} // namespace

// Checks YetkiKontrol against the two ways to a right: a name on the list, or the Yetkili flag
// where the caller allows it.
TEST(GeneralForms, RightsAreGrantedOnlyByNameOrToAuthorisedUsers) {
    TYetkiliGenel g;
    g.granted = {"CARI_SIL", "STOK_GOR"};
    struct Case {
        bool yetkili;
        QString name;
        bool allIfYetkili, expected;
    };
    // An empty name means that no right is needed and is granted. A listed name is enough without
    // Yetkili, but its case must match. An unlisted name needs both Yetkili and the caller's
    // permission; either alone is refused.
    const Case cases[] = {
        {false, "", false, true},           {false, "CARI_SIL", false, true},
        {false, "cari_sil", false, false},  {false, "BILINMEYEN", false, false},
        {false, "BILINMEYEN", true, false}, {true, "BILINMEYEN", true, true},
        {true, "BILINMEYEN", false, false},
    };
    for (const Case& c : cases) {
        g.Yetkili = c.yetkili;
        EXPECT_EQ(g.YetkiKontrol(c.name, c.allIfYetkili), c.expected) << c.name << c.yetkili << c.allIfYetkili;
    }
    TRyGenelCmp plain;
    EXPECT_FALSE(plain.YetkiKontrol("CARI_SIL", false)); // a plain component grants nothing by name
    // YetkilimiFunc follows YetkiliDuzeyi, a separate setting from the Yetkili flag that
    // YetkiKontrol reads.
    EXPECT_FALSE(plain.YetkilimiFunc());
    plain.YetkiliDuzeyi = true;
    EXPECT_TRUE(plain.YetkilimiFunc());
}

// The overlay is tried twice, first through the paired calls and then through the guard object
// that makes the pair itself.
TEST(GeneralForms, BusyOverlayIsShownOnceAndRemovedAlsoWhenTheWorkRaises) {
    TRyGenelCmp g;
    vcl::TForm form;
    form.resize(500, 300);
    vcl::TActionList list;
    vcl::TAction act;
    act.SetActionList(&list);
    g.FFormFiltreBasla(&form, &list, QString());
    // A second start without an end in between must reuse the panel and just change its text; that
    // is why the components are counted by name afterwards.
    g.FFormFiltreBasla(&form, &list, QStringLiteral("Sorgulanıyor"));
    int overlays = 0;
    for (int i = 0; i < form.ComponentCount(); ++i)
        overlays += form.Components(i)->Name() == "PanelFILTRE";
    EXPECT_EQ(overlays, 1);
    auto* panel = dynamic_cast<general::TPanelFiltreA*>(form.FindComponent("PanelFILTRE"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Label1->Caption(), "Sorgulanıyor");
    // The panel is 300 x 74 and centred on the 500 x 300 form: (500 - 300) / 2 = 100 and (300 -
    // 74) / 2 = 113.
    EXPECT_EQ(panel->geometry(), QRect(100, 113, 300, 74));
    EXPECT_FALSE(form.Enabled());
    EXPECT_FALSE(act.Enabled());
    // One end undoes both starts: the calls are not counted, so nested work that ends early would
    // free the form for the outer work too.
    g.FFormFiltreBitir(&form, &list);
    EXPECT_EQ(form.FindComponent("PanelFILTRE"), nullptr);
    EXPECT_TRUE(form.Enabled());
    EXPECT_TRUE(act.Enabled());

    // The guard's destructor runs while the exception leaves the block, so the form and its
    // actions are usable again by the time a caller handles the error. Without a text of its own
    // the guard shows the standard waiting message.
    EXPECT_THROW(
        {
            general::TFormFiltreBusy busy(&g, &form, &list);
            EXPECT_NE(form.FindComponent("PanelFILTRE"), nullptr);
            EXPECT_EQ(dynamic_cast<general::TPanelFiltreA*>(form.FindComponent("PanelFILTRE"))->Label1->Caption(),
                      "Lütfen Bekleyiniz...");
            throw rtl::Exception("sorgu hatası");
        },
        rtl::Exception);
    EXPECT_EQ(form.FindComponent("PanelFILTRE"), nullptr);
    EXPECT_TRUE(form.Enabled());
    EXPECT_TRUE(act.Enabled());
}

// PanelFormGoster borrows a panel from its form and must return it to its old parent, hidden,
// whichever way the form was closed.
TEST(GeneralForms, PanelFormGivesThePanelBackWithItsResult) {
    TRyGenelCmp g;
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    panel->SetBounds(4, 5, 200, 100);
    auto* ok = new vcl::TButton(&owner, panel);
    ok->SetModalResult(vcl::mrOk);
    // Escape cancels.
    {
        // Runs in place of the modal loop, when the form is fully built. The panel's window is the
        // new form at this point, which proves that it has been moved there.
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            EXPECT_EQ(panel->window(), f);
            EXPECT_TRUE(panel->isVisible());
            f->SetModalResult(vcl::mrCancel);
        });
        EXPECT_EQ(g.PanelFormGoster(panel, "Seçenekler", true, true, false), vcl::mrCancel);
    }
    // Returned to its owner and hidden, with the position and size it had before: 4, 5 and 200 x
    // 100.
    EXPECT_EQ(panel->parentWidget(), &owner);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->geometry(), QRect(4, 5, 200, 100));
    // A button's result ends it; without OldWH the panel keeps the size the user gave the form.
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            // Plays a user who widens the form by 40. The panel follows, so its width ends at 240
            // while its height stays 100.
            f->SetClientWidth(f->ClientWidth() + 40);
            // The button moved along with its panel, so its ModalResult is set on the borrowed
            // form and becomes the return value.
            ok->Click();
        });
        EXPECT_EQ(g.PanelFormGoster(panel, "Seçenekler", false, false, false), vcl::mrOk);
    }
    EXPECT_EQ(panel->Width(), 240);
    EXPECT_EQ(panel->Height(), 100);
}

// A panel of a form that was translated with its form: showing it in a panel form translates again only what the
// language file has a line for, so the accelerator of a translation stays and a text set since is translated.
TEST(GeneralForms, PanelFormTranslatesAnotherFormsPanelOnlyWhereTheFileHasALine) {
    TempProgramFolder home;
    // "&Kaydet" matches the key "Kaydet": the lookup leaves the accelerator mark out. The
    // translation brings its own.
    const QString lng = home.home() + "english.lng";
    WriteFile(lng, QString("; language\nKaydet=&Save\nSil=&Delete\n").toUtf8());
    core::TFileSearch fs;
    fs.SetFilename(lng);
    TRyGenelCmp g;
    g.SetFileSearch(&fs);
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    panel->SetBounds(0, 0, 200, 100);
    auto* save = new vcl::TButton(&owner, panel);
    save->SetCaption("&Kaydet");
    auto* other = new vcl::TButton(&owner, panel);
    other->SetCaption("&Bilinmeyen");
    // The first translation of the whole form. A caption with no line in the file loses its mark
    // here, so "&Bilinmeyen" becomes "Bilinmeyen".
    fs.DilDosyasiYukle(&owner, false);
    ASSERT_EQ(save->Caption(), "&Save");
    ASSERT_EQ(other->Caption(), "Bilinmeyen");
    // Added after that translation, so it is still Turkish when the panel is shown and has to
    // become "&Delete".
    auto* late = new vcl::TButton(&owner, panel);
    late->SetCaption("Sil");
    QStringList shown;
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            // Read while the panel form is open. "&Save" has no line of its own in the file; a
            // second full translation would treat it like "&Bilinmeyen" and strip its mark.
            shown = {save->Caption(), other->Caption(), late->Caption()};
            f->SetModalResult(vcl::mrCancel);
        });
        g.PanelFormGoster(panel, "Seçenekler", true, true, false);
    }
    EXPECT_EQ(shown, QStringList({"&Save", "Bilinmeyen", "&Delete"}));
}

// The panel form is a window the user may size, with only the system menu; the skin's form-hide animation is off
// while it shows (also for the popup form) and as it was afterwards.
TEST(GeneralForms, PanelFormsAreSizeableAndHideWithoutTheSkinsAnimation) {
    TRyGenelCmp g;
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    panel->SetBounds(0, 0, 200, 100);
    // The window effects are global to the program, so the old ones are kept here and set again on
    // the last line.
    const vcl::TWindowEffects before = vcl::WindowEffects();
    vcl::TWindowEffects skin;
    skin.FormShow = skin.FormHide = skin.DialogShow = true;
    skin.Time = 150;
    vcl::SetWindowEffects(skin);
    QList<bool> hideWhileShown;
    // The starting values are the opposite of what is expected, so the test fails if the modal
    // function is never run.
    vcl::TFormBorderStyle border = vcl::bsNone;
    vcl::TBorderIcons icons;
    bool fixed = true;
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            hideWhileShown << vcl::WindowEffects().FormHide;
            border = f->BorderStyle();
            icons = f->BorderIcons();
            fixed = f->minimumSize() == f->maximumSize();
            f->SetModalResult(vcl::mrCancel);
        });
        g.PanelFormGoster(panel, "Seçenekler", true, true, false);
    }
    EXPECT_EQ(border, vcl::bsSizeable);
    EXPECT_EQ(icons, vcl::TBorderIcons(vcl::biSystemMenu));
    EXPECT_FALSE(fixed);
    EXPECT_TRUE(vcl::WindowEffects().FormHide);

    vcl::TPanel anchor(&owner, &owner);
    // A reference to the shared service slot, so assigning to it replaces the popup for the whole
    // program. The copy taken next is needed to put it back.
    auto& popup = general::FormDisplayServices().PanelPopup;
    const auto oldPopup = popup;
    popup = [&](TRyGenelCmp*, vcl::TPanel*, vcl::TControl*, const QString&, bool, bool) {
        hideWhileShown << vcl::WindowEffects().FormHide;
    };
    g.PanelPopupGoster(panel, &anchor, "Seçenekler", true, false);
    popup = oldPopup;
    // One entry from the modal form and one from the popup, both taken while the form was up. The
    // effects that were not concerned, and the time of 150, must come through unchanged.
    EXPECT_EQ(hideWhileShown, QList<bool>({false, false}));
    EXPECT_TRUE(vcl::WindowEffects().FormHide);
    EXPECT_TRUE(vcl::WindowEffects().FormShow);
    EXPECT_TRUE(vcl::WindowEffects().DialogShow);
    EXPECT_EQ(vcl::WindowEffects().Time, 150);
    vcl::SetWindowEffects(before);
}

// Under family version 9 the header runs from colour 9260032 to 15790320 with a white title.
TEST(GeneralForms, PanelFormHeaderColoursOfVersionNine) {
    TRyGenelCmp g;
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    panel->SetBounds(0, 0, 100, 50);
    // The family version is a global setting that changes the colours of every panel form, so it
    // is restored as soon as the form has closed.
    const quint8 before = core::Sabitler().MirletVersion();
    core::Sabitler().SetMirletVersion(9);
    QVariant start, end, title;
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            // The header is recognised by its StartColor property, not by its type, so the test
            // needs no knowledge of the class that was built.
            QObject* header = nullptr;
            for (QObject* o : f->children())
                if (o->property("StartColor").isValid()) header = o;
            ASSERT_NE(header, nullptr);
            start = header->property("StartColor");
            end = header->property("EndColor");
            title = header->property("TitleFontColor");
            f->SetModalResult(vcl::mrCancel);
        });
        g.PanelFormGoster(panel, "Başlık", true, true, false);
    }
    core::Sabitler().SetMirletVersion(before);
    EXPECT_EQ(start.value<QColor>(), vcl::ColorFromTColor(9260032));
    EXPECT_EQ(end.value<QColor>(), vcl::ColorFromTColor(15790320));
    EXPECT_EQ(title.value<QColor>(), QColor(Qt::white));
}

// A panel form takes the main form's caption, also when the component that shows it belongs to no form (it is
// then the form of the program's first general component): never the executable's name of an empty caption.
TEST(GeneralForms, PanelFormTakesTheMainFormsCaption) {
    vcl::TForm main;
    main.SetCaption(QStringLiteral("KORVENTA Mirlet Kurulum s9.02.04"));
    // Made first and on a form, which makes it the program's default component. The check below
    // guards this, because another component left over from elsewhere would change which caption
    // is expected.
    TRyGenelCmp onMain(&main);
    ASSERT_EQ(general::DefaultGenelCmp(), &onMain);
    TRyGenelCmp loose;
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    for (TRyGenelCmp* g : {&onMain, &loose}) {
        QString caption;
        // The replacement lives for one round of the loop, like the caption it writes to.
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            caption = f->Caption();
            f->SetModalResult(vcl::mrCancel);
        });
        g->PanelFormGoster(panel, "Seçenekler", true, true, false);
        EXPECT_EQ(caption, main.Caption()) << (g == &loose ? "loose" : "on the main form");
    }
}

// Where no general component belongs to a form, the panel form takes the caption of the application's main form.
TEST(GeneralForms, PanelFormOfALooseComponentTakesTheApplicationsMainFormCaption) {
    vcl::TForm main;
    main.SetCaption(QStringLiteral("Cari Liste"));
    // A global pointer to a local form. It is cleared at the end, before main goes out of scope.
    vcl::SetApplicationMainForm(&main);
    TRyGenelCmp loose;
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    QString caption;
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            caption = f->Caption();
            f->SetModalResult(vcl::mrCancel);
        });
        loose.PanelFormGoster(panel, "Excel' den Aktar", true, false, false);
    }
    vcl::SetApplicationMainForm(nullptr);
    EXPECT_EQ(caption, "Cari Liste");
}

// Searching, climbing and focusing over a form with a frame and two pages.
TEST(GeneralForms, ControlOperations) {
    TRyGenelCmp g;
    vcl::TForm form;
    auto* frame = new vcl::TFrame(&form, &form);
    frame->SetName("Frame1");
    // Owned by the frame and not by the form. FindComponent has to look inside frames to find it,
    // yet asking for the frame's own name gives null.
    auto* inner = new vcl::TEdit(frame, frame);
    inner->SetName("EditIc");
    auto* pages = new vcl::TPageControl(&form, &form);
    auto* sheet1 = new vcl::TTabSheet(&form, pages);
    auto* sheet2 = new vcl::TTabSheet(&form, pages);
    auto* edit = new vcl::TEdit(&form, sheet2);
    edit->SetName("Edit2");
    form.show();
    pages->SetActivePage(sheet1);

    EXPECT_EQ(g.FindComponent(&form, "EditIc"), inner);
    EXPECT_EQ(g.FindComponent(&form, "Frame1"), nullptr);
    EXPECT_EQ(g.FindComponent(&form, "edit2"), nullptr); // the comparison respects case
    // Climbs from the edit through its sheet to the page control and returns the first parent of
    // that class; with no frame on the way the answer is null. The next call asks the same
    // question for one given parent.
    EXPECT_EQ(g.ComponentParentBulClass(edit, &vcl::TPageControl::staticMetaObject), pages);
    EXPECT_EQ(g.ComponentParentBulClass(edit, &vcl::TFrame::staticMetaObject), nullptr);
    EXPECT_TRUE(g.ComponentParentBulComp(edit, sheet2));
    EXPECT_FALSE(g.ComponentParentBulComp(edit, sheet1));

    // Focus on a hidden sheet shows the sheet; a disabled form keeps the focus where it is.
    form.SetEnabled(false);
    // Turning to the page and taking the focus are separate steps: the sheet of the edit becomes
    // active even though the disabled form keeps the edit from getting the focus.
    g.SetFocus(edit);
    EXPECT_EQ(pages->ActivePage(), sheet2);
    EXPECT_FALSE(edit->hasFocus());

    g.ControlsEnabled(sheet2, false);
    EXPECT_FALSE(edit->Enabled());
}

namespace {

// Names the format by the content. The reader is given the open file and not its name, so a
// misleading extension has no influence.
QByteArray FileFormat(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&f);
}

} // namespace

TEST(GeneralPictures, ScaledCopiesFollowTheArithmetic) {
    TempProgramFolder home;
    TRyGenelCmp g;
    struct Case {
        int w, h, maxW, maxH, outW, outH;
    };
    // The picture is fitted into the maximum, but neither side falls below 50. 400 x 200 into 100
    // x 100 gives 100 x 50; 1000 x 10 would give 100 x 1 and is raised to 100 x 50. Small pictures
    // grow: 20 x 10 into 100 x 300 is enlarged five times to 100 x 50.
    const Case cases[] = {
        {400, 200, 100, 100, 100, 50}, {200, 400, 100, 100, 50, 100}, {1000, 10, 100, 100, 100, 50},
        {20, 10, 100, 300, 100, 50},   {30, 30, 80, 60, 60, 60},      {10, 1000, 100, 100, 50, 100},
    };
    for (const Case& c : cases) {
        const QString in = home.home() + "foto.png";
        WriteFile(in, PictureBytes(c.w, c.h, "png"));
        QImage out;
        // The scaled picture comes back in two ways, in the file and through the last pointer, and
        // both must have the same size.
        ASSERT_TRUE(g.SaveScaledImage(c.maxW, c.maxH, in, home.home() + "kucuk.png", nullptr, true, &out));
        EXPECT_EQ(out.size(), QSize(c.outW, c.outH)) << c.w << "x" << c.h;
        EXPECT_EQ(QImage(home.home() + "kucuk.png").size(), QSize(c.outW, c.outH));
    }
    // The output keeps the input's format whatever its own name says.
    const QString png = home.home() + "logo.png";
    WriteFile(png, PictureBytes(300, 100, "png"));
    ASSERT_TRUE(g.SaveScaledImage(90, 90, png, home.home() + "logo_kucuk.jpg", nullptr, false));
    EXPECT_EQ(FileFormat(home.home() + "logo_kucuk.jpg"), "png");
    // A PNG named ".jpg" is read by its bytes, and written as JPEG.
    const QString disguised = home.home() + "gercekte_png.jpg";
    WriteFile(disguised, PictureBytes(120, 60, "png"));
    ASSERT_TRUE(g.SaveScaledImage(60, 60, disguised, home.home() + "cikti.jpg", nullptr, true));
    EXPECT_EQ(FileFormat(home.home() + "cikti.jpg"), "jpeg");
    EXPECT_EQ(QImage(home.home() + "cikti.jpg").size(), QSize(60, 50));
    // GIF input, or a zero maximum: nothing happens and the output stays.
    WriteFile(home.home() + "hareket.gif", "GIF89a");
    // The target holds a plain text beforehand, so any attempt to write to it would show.
    WriteFile(home.home() + "dokunma.png", "eski");
    EXPECT_FALSE(g.SaveScaledImage(60, 60, home.home() + "hareket.gif", home.home() + "dokunma.png", nullptr, true));
    EXPECT_FALSE(g.SaveScaledImage(0, 60, png, home.home() + "dokunma.png", nullptr, true));
    EXPECT_EQ(ReadFile(home.home() + "dokunma.png"), "eski");
}

// A picture scaled onto itself is kept, scaled; named another way (a relative path) too.
TEST(GeneralPictures, APictureScaledOntoItselfIsKept) {
    TempProgramFolder home;
    TRyGenelCmp g;
    for (const char* format : {"png", "jpeg", "bmp"}) {
        SCOPED_TRACE(format);
        const QString file = home.home() + "foto." + format;
        WriteFile(file, PictureBytes(400, 200, format));
        EXPECT_TRUE(g.SaveScaledImage(100, 100, file, file, nullptr, true));
        EXPECT_EQ(QImage(file).size(), QSize(100, 50));
        // The same file under a different text. Comparing the two names as strings would not
        // notice that source and target are one file.
        const QString other = QDir::current().relativeFilePath(file);
        EXPECT_TRUE(g.SaveScaledImage(60, 60, file, other, nullptr, false));
        // The file now holds the 100 x 50 result of the first call. Into 60 x 60 that gives 60 x
        // 30, raised to 60 x 50.
        EXPECT_EQ(QImage(file).size(), QSize(60, 50));
    }
}

TEST(GeneralPictures, DamagedPicturesAreRefusedCleanly) {
    TempProgramFolder home;
    TRyGenelCmp g;
    const QByteArray jpeg = PictureBytes(200, 150, "jpeg");
    const QString cut = home.home() + "yarim.jpg";
    // Two thirds of a JPEG: the start is intact and names the format, but the picture data breaks
    // off. A reader that accepted partial pictures would pass it.
    WriteFile(cut, jpeg.left(jpeg.size() * 2 / 3));
    EXPECT_FALSE(g.SaveScaledImage(50, 50, cut, home.home() + "o.jpg", nullptr, false));
    try {
        // The same call with the raising flag set. The flag chooses between a plain false and an
        // exception that names the file.
        g.SaveScaledImage(50, 50, cut, home.home() + "o.jpg", nullptr, true);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Resim dosyası bozuk veya okunamadı: " + cut);
    }
    WriteFile(home.home() + "bos.png", "");
    WriteFile(home.home() + "cop.bmp", "BM\x10\x00\x00\x00gibberish");
    EXPECT_FALSE(g.SaveScaledImage(50, 50, home.home() + "bos.png", QString(), nullptr, false));
    EXPECT_FALSE(g.SaveScaledImage(50, 50, home.home() + "cop.bmp", QString(), nullptr, false));

    QBuffer stream;
    // For streams there is no such flag; a broken picture gives a null pointer, which callers have
    // to check.
    stream.setData(jpeg.left(jpeg.size() / 2));
    stream.open(QIODevice::ReadOnly);
    EXPECT_EQ(g.GraphicFromStream(&stream), nullptr);
}

// Streams have no file name, so the bytes are all there is to tell the format by.
TEST(GeneralPictures, StreamsAreRecognisedByTheirBytes) {
    TRyGenelCmp g;
    struct Case {
        const char* written;
        QByteArray expected;
    };
    for (const Case& c : {Case{"png", "png"}, Case{"jpeg", "jpeg"}, Case{"bmp", "bmp"}, Case{"gif", "gif"}}) {
        // Formats that this Qt cannot write are skipped, as PictureBytes could not make a sample.
        // The hand-written bytes further down cover GIF.
        if (!QImageWriter::supportedImageFormats().contains(c.written)) continue; // Qt writes no GIF
        QBuffer stream;
        stream.setData(PictureBytes(40, 30, c.written));
        stream.open(QIODevice::ReadOnly);
        // Leaves the stream in the middle on purpose: reading must start from the beginning
        // wherever the position is.
        stream.seek(17);
        general::TRyGraphic* graphic = g.GraphicFromStream(&stream);
        ASSERT_NE(graphic, nullptr) << c.written;
        EXPECT_EQ(graphic->Format, c.expected);
        EXPECT_EQ(graphic->Image.size(), QSize(40, 30));
    }
    // A GIF written by hand: 1 x 1, one colour.
    const QByteArray gif =
        QByteArray::fromHex("47494638396101000100800000000000ffffff2c00000000010001000002024401003b");
    QBuffer stream;
    stream.setData(gif);
    stream.open(QIODevice::ReadOnly);
    general::TRyGraphic* graphic = g.GraphicFromStream(&stream);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Format, "gif");
}

// Metafiles, Windows and enhanced, are read after JPEG and drawn at screen resolution; a damaged one reads as
// nothing.
TEST(GeneralPictures, MetafilesAreDrawn) {
    TRyGenelCmp g;
    QBuffer stream;
    stream.setData(metafiles::WindowsMetafile());
    stream.open(QIODevice::ReadOnly);
    general::TRyGraphic* graphic = g.GraphicFromStream(&stream);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Format, "wmf");
    const QImage& image = graphic->Image;
    // Makes sure that the quarter points sampled below lie well inside the two halves and not on
    // an edge.
    ASSERT_GE(image.width(), 10);
    EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() / 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() / 2), QColor(Qt::blue));

    // An enhanced metafile of 120 x 80 pixels: red on the left, blue on the right.
    const QByteArray emf = metafiles::EnhancedMetafile(QSize(120, 80))
                               .NullPen()
                               .SolidBrush(1, Qt::red)
                               .Rectangle(QRect(0, 0, 60, 80))
                               .SolidBrush(2, Qt::blue)
                               .Rectangle(QRect(60, 0, 60, 80))
                               .Bytes();
    // The picture the metafile describes, painted directly: red throughout, then blue from x = 60.
    // The painter is a temporary that ends with its statement, so the image is complete before it
    // is compared.
    QImage halves(120, 80, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(60, 0, 60, 80, Qt::blue);
    // A QBuffer takes new data only while it is closed, so it has to be closed before setData and
    // opened again after.
    stream.close();
    stream.setData(emf);
    stream.open(QIODevice::ReadOnly);
    graphic = g.GraphicFromStream(&stream);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Format, "emf");
    QString why;
    EXPECT_TRUE(metafiles::SamePicture(graphic->Image, halves, 24, &why)) << why.toStdString();

    const QByteArray wmf = metafiles::WindowsMetafile();
    // The damage differs in kind: a file cut after 40 bytes, one whose first 22 bytes are followed
    // by filler, four bytes alone, an enhanced metafile without its last 20 bytes, and one cut
    // after 88.
    const QByteArray damaged[] = {wmf.left(40), wmf.left(22) + QByteArray(30, '\xFF'), QByteArray::fromHex("d7cdc69a"),
                                  emf.left(emf.size() - 20), emf.left(88)};
    for (const QByteArray& bytes : damaged) {
        QBuffer bad;
        bad.setData(bytes);
        bad.open(QIODevice::ReadOnly);
        EXPECT_EQ(g.GraphicFromStream(&bad), nullptr) << bytes.size();
    }
}

TEST(GeneralPictures, ConvertToJpgChecksTheFileAndItsExtension) {
    TempProgramFolder home;
    TRyGenelCmp g;
    BoxRecorder boxes;
    // The 3 x 3 size marks the image as untouched: neither a missing file nor a refused extension
    // may change it.
    QImage jpg(3, 3, QImage::Format_RGB32);
    g.ConvertToJPG(home.home() + "yok.png", jpg);
    // The content is a readable PNG, so the refusal can come from the extension alone.
    WriteFile(home.home() + "tarama.tif", PictureBytes(10, 10, "png"));
    g.ConvertToJPG(home.home() + "tarama.tif", jpg);
    EXPECT_EQ(jpg.size(), QSize(3, 3));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Resim dosyası bulunamadı.");
    EXPECT_EQ(boxes.boxes[1].text, "Tanınmayan resim formatı.");
    // The other way round: an accepted extension over PNG bytes. The picture is read by its
    // content and written as a real JPEG of the same size, 10 x 8.
    WriteFile(home.home() + "resim.gif", PictureBytes(10, 8, "png"));
    g.ConvertToJPG2(home.home() + "resim.gif", home.home() + "resim.jpg");
    EXPECT_EQ(FileFormat(home.home() + "resim.jpg"), "jpeg");
    EXPECT_EQ(QImage(home.home() + "resim.jpg").size(), QSize(10, 8));
}

// A picture that cannot be written is told in Turkish, with the system's reason.
TEST(GeneralPictures, PicturesThatCannotBeWrittenAreToldInTurkish) {
    TempProgramFolder home;
    TRyGenelCmp g;
    const QString png = home.home() + "logo.png";
    WriteFile(png, PictureBytes(300, 100, "png"));
    // The folder "yok" does not exist, so the picture is read and scaled without trouble and the
    // failure comes when the target is created.
    const QString target = home.home() + "yok/kucuk.jpg";
    const QString message = QStringLiteral("\"%1\" dosyası oluşturulamadı. Dosya ya da klasör bulunamadı.").arg(target);
    // Both ways of writing a picture must give the same message, so callers can show it without
    // knowing which one failed.
    for (const bool scaled : {true, false}) {
        SCOPED_TRACE(scaled ? "scaled copy" : "JPEG copy");
        try {
            if (scaled)
                g.SaveScaledImage(90, 90, png, target, nullptr, true);
            else
                g.ConvertToJPG2(png, target);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

#include "test_forms.moc"
