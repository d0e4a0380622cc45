// Form display: FormGoster, finding open forms, sizing, the close checks and the keyboard short cut of forms.

#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"

#include "core/FileSearch.h"
#include "core/RyDebugViewerLib.h"
#include "data/RYRXDBGrid.h"
#include "data/RyGridGenel.h"
#include "platform/db/DBGridTypes.h"
#include "platform/db/DBNavigator.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Seams.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>

using namespace data;

namespace general {

// The static is built at the first call, and each later call returns a reference to the same
// table. Code that fills a slot and FormGoster, which tests the slot before using it, therefore
// work on one object.
TFormDisplayServices& FormDisplayServices() {
    static TFormDisplayServices services;
    return services;
}

namespace {

// ApplyFormLayout stays empty: only a form designer registers it.
template <class F> bool FormDisplaySet(F TFormDisplayServices::*slot) {
    // The slot is passed as a pointer to member, so one template serves slots of different
    // function types. It yields true once the slot holds something callable.
    return bool(FormDisplayServices().*slot);
}
// Each entry holds a function and not a result, so the answer reflects the slot at the time of
// asking and not at program start.
const vcl::TSeam kFormDisplaySeams[] = {
    {"form display: tab bar", [] { return FormDisplaySet(&TFormDisplayServices::AddToTabBar); }},
    {"form display: style menu", [] { return FormDisplaySet(&TFormDisplayServices::AddStyleMenu); }},
    {"form display: form header", [] { return FormDisplaySet(&TFormDisplayServices::CreateFormHeader); }},
    {"form display: popup panel form", [] { return FormDisplaySet(&TFormDisplayServices::PanelPopup); }},
    {"form display: dual-list dialog", [] { return FormDisplaySet(&TFormDisplayServices::DualList); }},
    {"form display: administrator store", [] { return FormDisplaySet(&TFormDisplayServices::WireAdminUser); }},
};

// Sees properties declared in the class and not dynamic ones. Testing with it before setProperty
// keeps Qt from silently adding a dynamic property to an object that doesn't declare it.
bool HasProperty(const QObject* o, const char* name) {
    return o && o->metaObject()->indexOfProperty(name) >= 0;
}

// The MDI client of the component's main form.
QMdiArea* MainClient(const TRyGenelCmp* g) {
    return vcl::MDIClient(HostForm(g));
}

// The form header "RyFormHeader1" of a form (any case), as a control.
vcl::TControl* FormHeaderOf(vcl::TForm* form) {
    return dynamic_cast<vcl::TControl*>(form->FindComponent(QStringLiteral("RyFormHeader1")));
}

// A form without a header gives an empty title, which FormGoster then uses as the form's caption.
QString HeaderTitle(vcl::TControl* header) {
    return header ? header->AsObject()->property("Title").toString() : QString();
}

// The components owned by `owner` in order, a frame's own components right after the frame.
void VisitComponents(vcl::TComponent* owner, const std::function<void(vcl::TComponent*)>& visit) {
    // The count is read again on each turn, so a component that `visit` appends to the same owner
    // is visited as well.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        vcl::TComponent* c = owner->Components(i);
        // The recursion runs before `visit(c)`, so the parts of a frame are handled first and the
        // frame itself after them.
        if (dynamic_cast<vcl::TFrame*>(c)) VisitComponents(c, visit);
        visit(c);
    }
}

// Keeps a control at its distance from the right edge of its parent when the parent is resized.
class TRightAnchor : public QObject {
public:
    // The distance is measured once, here, so the control must already be at its final place. In a
    // parent 800 wide, a control at x = 600 keeps 200; when the parent grows to 1000 it moves to x
    // = 800. The control owns this object, so the filter goes away with it.
    TRightAnchor(QWidget* control, QWidget* parent)
        : QObject(control), m_control(control), m_distance(parent->width() - control->x()) {
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            m_control->move(static_cast<QWidget*>(watched)->width() - m_distance, m_control->y());
        // False lets the parent handle its own resize as usual.
        return false;
    }

private:
    QWidget* m_control;
    int m_distance;
};

void AnchorRight(QWidget* control, QWidget* parent) {
    new TRightAnchor(control, parent);
}

// The popup menu of the filter-options popup component: the one it holds ("PopupMenu"), or itself.
vcl::TPopupMenu* PopupMenuOfComponent(vcl::TComponent* component) {
    // A missing property gives an empty value and so a null pointer, after which the component
    // itself is tried. The result is null when neither is a popup menu, and the caller has to
    // allow for that.
    QObject* o = component->AsObject();
    if (auto* held = qobject_cast<vcl::TPopupMenu*>(o->property("PopupMenu").value<QObject*>())) return held;
    return qobject_cast<vcl::TPopupMenu*>(o);
}

bool IsTurkishExtra(QChar c) {
    static const QString letters = QStringLiteral("ÇĞİÖŞÜçğıöşü");
    return letters.contains(c);
}

// A window's title bar with its parts named, so that a button can be taken away and the others kept: a window
// with the default title bar has them all.
Qt::WindowFlags ExplicitButtons(const QWidget* window) {
    Qt::WindowFlags flags = window->windowFlags();
    // Without CustomizeWindowHint Qt chooses the title bar buttons itself and they need not appear
    // in the flags, so clearing one of them would change nothing. Naming them all first makes the
    // later removal work.
    if (!flags.testFlag(Qt::CustomizeWindowHint))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    return flags;
}

// A window offers the maximise button unless its buttons were chosen without it.
bool OffersMaximize(const QWidget* window) {
    const Qt::WindowFlags flags = window->windowFlags();
    return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowMaximizeButtonHint);
}

} // namespace

// setWindowFlags hides a widget, so one that was not hidden is shown again afterwards. Equal flags
// return early, which spares the window that hide and show.
void SetWindowFlagsShown(QWidget* window, Qt::WindowFlags flags) {
    if (!window || window->windowFlags() == flags) return;
    const bool shown = !window->isHidden();
    window->setWindowFlags(flags);
    if (shown) window->show();
}

// Puts "&" before the first character not yet in `Used`, passing over spaces, A and the Turkish
// letters, and adds that character to `Used` for the next caption. With "K" used, "Kart" skips K
// as taken and a as excluded and becomes "Ka&rt", leaving "Kr" in `Used`.
QString TRyGenelCmp::TabSheetAccelCaption(const QString& Caption, QString& Used) {
    int pos = -1;
    for (int i = 0; i < Caption.size(); ++i) {
        const QChar c = Caption[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('A') || c == QLatin1Char('a') || IsTurkishExtra(c)) continue;
        // The last character is accepted even when already used, so two pages can share a key once
        // a caption has no free letter left.
        const bool last = i == Caption.size() - 1;
        if (!Used.contains(c, Qt::CaseInsensitive) || last) {
            pos = i;
            break;
        }
    }
    // When all characters are excluded ones, the mark goes to the end and nothing is recorded:
    // "Aa" becomes "Aa&". The size check below also keeps the character of a one-letter caption
    // out of `Used`.
    if (pos < 0) pos = int(Caption.size());
    if (Caption.size() > 1 && pos < Caption.size()) Used += Caption[pos];
    QString result = Caption;
    result.insert(pos, QLatin1Char('&'));
    return result;
}

// Returns the first MDI child of the class or of a class derived from it. A negative code accepts
// any such form; from 0 up, the form must declare FormDurumKodu and hold exactly that value. Null
// means no match.
vcl::TForm* TRyGenelCmp::FindFormClass(const QMetaObject* FClass, int FormDurumKodu) const {
    if (!FClass) return nullptr;
    for (QWidget* w : vcl::MDIChildren(MainClient(this))) {
        auto* form = dynamic_cast<vcl::TForm*>(w);
        if (!form || !form->metaObject()->inherits(FClass)) continue;
        if (FormDurumKodu >= 0 &&
            (!HasProperty(form, "FormDurumKodu") || form->property("FormDurumKodu").toInt() != FormDurumKodu))
            continue;
        return form;
    }
    return nullptr;
}

// Opens a form or brings an open one forward. `Form` is the caller's variable: when it is null a
// form is created, wired to this component in one pass over its components, and shown if `Showing`
// is set; otherwise the existing form is activated. `AStepState` is told of the stages in the
// order before create, after create, loaded, completed, and an existing form reports only the
// last.
void TRyGenelCmp::FormGoster(const TFormClass& FClass, vcl::TForm*& Form, bool Showing, bool MultiCreate,
                             const TMirletFormYetkiKontrol& FormYetkiKontrol, const vcl::TNotifyEvent& AssignFormHeader,
                             QObject* RyTabMenu, bool Performans_KSY, bool Performans_VKEND,
                             vcl::TComponent* RyExtPopup, qint16 MultiCreateDurumKodu, bool SinirsizMultiForm,
                             vcl::TComponent* FormOwner, const TStepStateEvent& AStepState) {
    const QString className = FClass.ClassName();
    core::DebugTrace(QStringLiteral("FormGoster-Before"), className);
    QMdiArea* client = MainClient(this);
    // Taken before anything is created, because showing the new form changes the active window.
    // The guarded pointer turns null if that window is destroyed in the meantime.
    QPointer<QMdiSubWindow> activeChild = client ? client->activeSubWindow() : nullptr;
    // The tab menu is kept even when the permission check on the next line refuses the form. A
    // refusal leaves `Form` untouched and reports no step.
    if (RyTabMenu) TabMenu = RyTabMenu;
    if (FormYetkiKontrol && !FormYetkiKontrol(FClass.Meta, MultiCreateDurumKodu)) return;
    // Replaces the caller's pointer by the open form with this code, or by null, which leads to a
    // new form below. So there is one form per code unless SinirsizMultiForm is set.
    if (MultiCreate && !SinirsizMultiForm && MultiCreateDurumKodu >= 0)
        Form = FindFormClass(FClass.Meta, MultiCreateDurumKodu);
    // `Form` is captured by reference, so each step reports what the variable holds at that
    // moment: the old value before the creation and the new form after it.
    auto step = [&AStepState, &Form](TStepState s) {
        if (AStepState) AStepState(Form, s);
    };

    // With MultiCreate and code -1 another form is made even though `Form` already points to one;
    // the variable then holds the newest.
    if (!Form || (MultiCreate && MultiCreateDurumKodu == -1)) {
        step(ssBeforeCreate);
        FormCreateTimeStep(className, true);
        Form = FClass.Create(FormOwner);
        vcl::TForm* form = Form;
        step(ssAfterCreate);
        if (DBIsUnicode()) FieldToUnicode(form, false);
        const TFormDisplayServices& services = FormDisplayServices();
        if (services.AddStyleMenu) services.AddStyleMenu(form);
        // This is the value FindFormClass compares, so a later call with the same code finds this
        // form again.
        if (MultiCreateDurumKodu >= 0 && HasProperty(form, "FormDurumKodu"))
            form->setProperty("FormDurumKodu", int(MultiCreateDurumKodu));
        if (core::TFileSearch* fs = FileSearch()) fs->DilDosyasiYukle(form, false);
        QString usedAccels;

        vcl::TControl* header = FormHeaderOf(form);
        if (header) {
            if (AssignFormHeader) AssignFormHeader(header->AsObject());
            // The form may outlive the component: its hooks then do nothing.
            header->OnDblClick = GuardedHandler(this, &TRyGenelCmp::FormMinimizeMaximize);
        }
        // Numbers the copies by counting the other open forms of exactly this class: with two
        // open, the third gets " (3)". It is a count and not an identity, so after one of the
        // three closes the next is " (3)" again.
        if (header && MultiCreate && MultiCreateDurumKodu == -1) {
            int n = 1;
            for (QWidget* w : vcl::MDIChildren(client))
                if (w != form && w->metaObject() == FClass.Meta) ++n;
            header->AsObject()->setProperty("Title", QString(HeaderTitle(header) + QStringLiteral(" (%1)").arg(n)));
        }
        // Comes after the numbering, so the caption carries the number, and before the tab bar
        // receives the form.
        form->SetCaption(HeaderTitle(header));
        if (Showing && TabMenu && !VeritabaniDilIslemi && services.AddToTabBar) services.AddToTabBar(TabMenu, form);

        vcl::TPageControl* pageControl = nullptr;
        TActionList* actionKS = nullptr;
        vcl::TStatusBar* statusBar = nullptr;
        // Starts as four null pointers. The index is shared with navNames, navCaptions and the
        // button numbers of the template navigator, so their orders must agree.
        QList<vcl::TSpeedButton*> navButtons(4);
        vcl::TJvFormStorage* formStorage = nullptr;
        vcl::TJvAppIniFileStorage* iniStorage = nullptr;
        static const char* const navNames[] = {"BtnFirst", "BtnPrior", "BtnNext", "BtnLast"};
        const bool skinActive = services.SkinActive && services.SkinActive();
        // One pass both sets up the components and collects those needed later. The separate ifs
        // can all apply to one component, while of the chain starting at TsDBNavigator only the
        // first matching branch runs.
        VisitComponents(form, [&](vcl::TComponent* c) {
            QObject* o = c->AsObject();
            // The last page control visited is kept, whereas the status bar and the two storages
            // further down keep the first one found.
            if (auto* pc = dynamic_cast<vcl::TPageControl*>(c)) pageControl = pc;
            if (auto* al = dynamic_cast<TActionList*>(c)) {
                if (vcl::SameName(c->Name(), QStringLiteral("ActionKS"))) {
                    actionKS = al;
                    KisayolAktarForm(al);
                } else if (vcl::SameName(c->Name(), QStringLiteral("ActionDS"))) {
                    KisayolAktarNavigator(al);
                }
            }
            if (auto* nav = dynamic_cast<TsDBNavigator*>(c)) {
                NavigatorResimAktar(nav);
            } else if (auto* b = dynamic_cast<vcl::TSpeedButton*>(c)) {
                for (int i = 0; i < 4; ++i)
                    if (vcl::SameName(c->Name(), QLatin1String(navNames[i]))) navButtons[i] = b;
            } else if (auto* a = dynamic_cast<TAction*>(c);
                       a && vcl::SameName(c->Name(), QStringLiteral("KAYIT_SAYISI"))) {
                a->SetVisible(!Performans_KSY);
                a->SetEnabled(!Performans_KSY);
            } else if (auto* grid = dynamic_cast<TRYRXDBGrid*>(c)) {
                grid->SetKeyVK_END(Performans_VKEND);
                grid->SetTitleButtonAllowMove(true);
                grid->SetRyGenel1(this);
                // This is done only for a form created with an explicit owner.
                if (FormOwner) grid->RaporGridSakla();
                if (form->Name().toLower().startsWith(QStringLiteral("f_")))
                    grid->SetRy_Options(grid->Ry_Options() | TRYRXDBGrid::Export_Graphics);
            } else if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c)) {
                // `usedAccels` lives for the whole pass, so the letters are kept apart across all
                // page controls of the form and not just within one.
                sheet->SetCaption(TabSheetAccelCaption(sheet->Caption(), usedAccels));
                // This replaces a handler the sheet already had; a combo box further down keeps
                // its own OnDropDown.
                sheet->OnShow = GuardedHandler(this, &TRyGenelCmp::TabSheetOnShow);
                // The handler is set through the sheets, so each sheet of one page control assigns
                // the same one again.
                if (vcl::TPageControl* pc = sheet->PageControl())
                    pc->OnChanging = GuardedHandler(this, &TRyGenelCmp::PageControlChange);
            } else if (auto* sb = dynamic_cast<vcl::TStatusBar*>(c)) {
                if (!statusBar) statusBar = sb;
            } else if (auto* combo = dynamic_cast<vcl::TComboBox*>(c)) {
                if (!combo->OnDropDown) combo->OnDropDown = GuardedHandler(this, &TRyGenelCmp::ComboDropDown);
            } else if (o->inherits("controls::TRyFiltreEdit") || o->inherits("controls::TRyFiltreTimeEdit")) {
                // The filter edits (of the controls kit) take the database kind, a date edit also the date kind.
                o->setProperty("DatabaseType", int(DatabaseType));
            } else if (o->inherits("controls::TRyFiltreDateEdit")) {
                o->setProperty("DatabaseType", int(DatabaseType));
                o->setProperty("F_FieldType", DBDateType);
            } else if (auto* fs = dynamic_cast<vcl::TJvFormStorage*>(c)) {
                if (!formStorage) formStorage = fs;
            } else if (auto* ini = dynamic_cast<vcl::TJvAppIniFileStorage*>(c)) {
                if (!iniStorage) iniStorage = ini;
            } else if (auto* panel = dynamic_cast<vcl::TPanel*>(c); panel && panel->BorderStyle() == vcl::bsNone &&
                                                                    panel->BevelInner() == vcl::bvNone &&
                                                                    panel->BevelOuter() == vcl::bvNone) {
                // A bare panel is painted as the skin's title bar.
                panel->SetSkinSection(QStringLiteral("BARTITLE"));
            }
            // From here on the checks stand outside the chain and also apply to components already
            // handled there. The bevel change further down must stay behind the bare-panel test,
            // which needs the outer bevel still unset.
            if (auto* calc = dynamic_cast<vcl::TJvCustomCalcEdit*>(c)) {
                calc->SetDecimalPlacesAlwaysShown(true);
                calc->SetFormatOnEditing(true);
            }
            if (dynamic_cast<vcl::TControl*>(c) && HasProperty(o, "F_Collate")) o->setProperty("F_Collate", DBCollate);
            if (auto* toolBar = dynamic_cast<vcl::TToolBar*>(c); toolBar && !TurkceAraYuz()) SetToolBarWidth(toolBar);
            // Under a skin a panel without an outer bevel gets a raised one.
            if (auto* panel = dynamic_cast<vcl::TPanel*>(c); panel && panel->BevelOuter() == vcl::bvNone && skinActive)
                panel->SetBevelOuter(vcl::bvRaised);
            // Called once for each visited component, but the argument is the form and not that
            // component.
            if (AfterFormComponentCreateTrigger)
                vcl::CallEvent(AfterFormComponentCreateTrigger, static_cast<QObject*>(form));
        });

        // Navigation buttons: the pictures and hints of the large template navigator, captions while wide.
        static const char* const navCaptions[] = {"İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt"};
        for (int i = 0; i < 4; ++i) {
            vcl::TSpeedButton* b = navButtons[i];
            if (!b) continue;
            // Without the template navigator the button keeps the picture and hint it was designed
            // with.
            if (TsDBNavigator* nav = DBNavigator32) {
                const QPixmap picture = nav->ButtonPicture(i);
                b->SetGlyph(picture.isNull() ? QIcon() : QIcon(picture));
                b->SetHint(nav->Hint(i));
            }
            QFont f = b->Font();
            f.setBold(false);
            b->SetFont(f);
            b->SetCaption(_(QString::fromUtf8(navCaptions[i])));
            // At 84 pixels or less just the icon shows; from 85 on the caption stands beside it.
            auto captionWhenWide = [b](QObject*) {
                b->setToolButtonStyle(b->width() > 84 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
            };
            b->OnResize = captionWhenWide;
            // Called once by hand, as the button may not be resized before it is first seen.
            captionWhenWide(nullptr);
        }

        // Filter-options button on the status bar of list forms: its drop-down menu is the popup menu that
        // RyExtPopup holds; Ctrl+G of the form's short-cut list opens it.
        if (form->Name().toLower().startsWith(QStringLiteral("f_")) && statusBar && RyExtPopup) {
            // The form owns the button, and the status bar is the parent it is drawn in.
            auto* btn = new vcl::TSpeedButton(form, statusBar);
            btn->SetName(QStringLiteral("Button_FiltreKaydet"));
            QFont f = btn->Font();
            f.setBold(false);
            btn->SetFont(f);
            btn->SetCaption(_(QStringLiteral("Filtreleme Seçenekleri")));
            btn->SetHint(btn->Caption() + QStringLiteral(" (Ctrl+G)"));
            btn->SetShowHint(true);
            // The position must be set before AnchorRight, which measures it. On a status bar 800
            // wide, x is 600, so the button, 180 wide, keeps a gap of 20 to the right edge.
            btn->SetBounds(statusBar->Width() - 180 - 20, 3, 180, 17);
            AnchorRight(btn, statusBar);
            btn->setCursor(Qt::PointingHandCursor);
            btn->setArrowType(Qt::DownArrow);
            // The menu is looked up once, here. If there is none, or it is destroyed later, the
            // click does nothing.
            QPointer<vcl::TPopupMenu> menu = PopupMenuOfComponent(RyExtPopup);
            btn->OnClick = [btn, menu](QObject*) {
                if (!menu) return;
                // The lower left corner of the button in screen coordinates, so that the menu
                // opens directly below it.
                const QPoint at = btn->mapToGlobal(QPoint(0, btn->height()));
                menu->SetPopupComponent(btn);
                menu->Popup(at.x(), at.y());
            };
            // Without an ActionKS list the button still works by mouse, just without the short
            // cut. KisayolAktarForm has already run on the list during the pass, so this action is
            // added after it.
            if (actionKS) {
                auto* act = new TAction(form);
                act->SetShortCut(vcl::TextToShortCut(QStringLiteral("Ctrl+G")));
                act->SetActionList(actionKS);
                // The form owns the action and the status bar may take the button with it, so the
                // action checks that the button still exists.
                QPointer<vcl::TSpeedButton> guard(btn);
                act->OnExecute = [guard](QObject*) {
                    if (guard) guard->click();
                };
            }
            FRyFFormExtPopup = RyExtPopup;
        }

        // Decided after the pass, because an ini storage may come later in the component order
        // than the form storage.
        if (formStorage && !iniStorage) CreateJvStorage(form, formStorage);
        step(ssLoaded);
        // The Alt key pressed and released on the form, then the form told it is ready.
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
        // Posted events must be allocated with new: Qt takes them over and deletes them after
        // delivery.
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
        vcl::SendMessage(form, WM_FORM_HAZIR);
        if (services.ApplyFormLayout) services.ApplyFormLayout(form);

        if (Showing && client) {
            // By default QMdiArea maximises the next window activated while the active one is
            // maximised. Restoring the old window first keeps that state from passing to a form
            // that offers no maximise button.
            if (activeChild && activeChild->isMaximized() && !OffersMaximize(form)) activeChild->showNormal();
            // The form gets its component before it is shown, so code that runs on showing can
            // already use it.
            if (auto* base = dynamic_cast<TRyFormBaseF*>(form)) base->SetRyGenelB(this);
            vcl::ShowMDIChild(client, form);
        } else if (Showing) {
            if (auto* base = dynamic_cast<TRyFormBaseF*>(form)) base->SetRyGenelB(this);
            form->show();
        }
        vcl::PostMessage(form, WM_OZELISLEMLER, 0, 0);
        FormCreateTimeStep(className, false);
        // Only forms with a page control are marked for Ctrl+Tab. The mark is a dynamic property
        // that InShortCutForm looks for.
        if (pageControl && !form->property("ryFormShortCut").toBool()) {
            // The key is taken before the focused control sees it, as the form's own short-cut handler would.
            form->setProperty("ryFormShortCut", true);
            // The filter sits on the application and serves all marked forms, so a property on the
            // component makes sure it is installed just once.
            if (!property("ryFormShortCutFilter").toBool()) {
                setProperty("ryFormShortCutFilter", true);
                qApp->installEventFilter(this);
            }
        }
        if (AfterFormCreateTrigger) vcl::CallEvent(AfterFormCreateTrigger, static_cast<QObject*>(form));
    } else {
        // A minimised form is restored, any other is activated. A form outside the MDI area gets
        // only the message posted below.
        if (client && vcl::MDIChildWindow(Form))
            vcl::PostMDIMessage(client, vcl::IsMDIChildMinimized(Form) ? vcl::WM_MDIRESTORE : vcl::WM_MDIACTIVATE,
                                Form);
        vcl::PostMessage(Form, WM_FORM_ONE_GETIR);
    }
    step(ssCompleted);
    core::DebugTrace(QStringLiteral("FormGoster-After"), className);
}

namespace {

// Qt reports Shift+Tab as Key_Backtab, so both keys are tested to cover either direction.
bool IsCtrlTab(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier);
}

// The form of a widget that FormGoster gave the page short cut.
bool InShortCutForm(const QObject* watched) {
    // The application filter also sees objects that are not widgets, which must be ruled out
    // before the cast. Then the parents are climbed until a marked one is found.
    if (!watched->isWidgetType()) return false;
    for (auto* w = static_cast<const QWidget*>(watched); w; w = w->parentWidget())
        if (w->property("ryFormShortCut").toBool()) return true;
    return false;
}

} // namespace

// Handles Ctrl+Tab in two stages. Accepting the ShortcutOverride makes Qt deliver the key as an
// ordinary KeyPress instead of running a short cut, and that KeyPress then turns the page through
// FormShortCut. Anything not consumed goes on to the base class.
bool TRyGenelCmp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCtrlTab(key) && InShortCutForm(watched)) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept(); // no other short cut takes it
                return false;
            }
            auto* w = static_cast<QWidget*>(watched);
            QMdiArea* client = MainClient(this);
            QMdiSubWindow* sub = client ? client->activeSubWindow() : nullptr;
            // The widget must lie inside the active MDI child, since FormShortCut works on that
            // child and not on the widget. The key is swallowed only if FormShortCut found a page
            // control with pages.
            if (sub && sub->widget() && sub->widget()->isAncestorOf(w) && FormShortCut(key->key(), key->modifiers()))
                return true;
        }
    }
    return vcl::TObjectComponent::eventFilter(watched, event);
}

// Turns the page of the page control around the focus in the active MDI child. False means the key
// was not used: another key, no active child, or no page control with pages. True is returned even
// if no other page could be shown.
bool TRyGenelCmp::FormShortCut(int Key, Qt::KeyboardModifiers Shift) {
    // Shift+Tab comes as Backtab.
    if ((Key != Qt::Key_Tab && Key != Qt::Key_Backtab) || !(Shift & Qt::ControlModifier)) return false;
    QMdiArea* client = MainClient(this);
    QMdiSubWindow* sub = client ? client->activeSubWindow() : nullptr;
    QWidget* child = sub ? sub->widget() : nullptr;
    if (!child) return false;
    // This may be null when no control of the form has had the focus; the casts and the loop below
    // then find nothing and the method returns false.
    QWidget* focus = child->focusWidget();
    vcl::TPageControl* pc = dynamic_cast<vcl::TPageControl*>(focus);
    // The tab row of a page control is the page control itself.
    if (!pc && qobject_cast<QTabBar*>(focus)) pc = dynamic_cast<vcl::TPageControl*>(focus->parentWidget());
    // Climbs from the focused control and stops at the first sheet, so with nested page controls
    // the innermost one turns.
    for (QWidget* w = focus; w && !pc && w != child; w = w->parentWidget())
        if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(w)) pc = sheet->PageControl();
    if (!pc || pc->PageCount() == 0) return false;
    // As a page control takes a dialog Tab: the next page whose tab shows, with Shift the previous one, wrapping
    // round.
    const int n = pc->PageCount();
    const int direction = (Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier)) ? -1 : 1;
    for (int step = 1; step <= n; ++step) {
        // In C++ the remainder of a negative number is negative or zero, so n is added and the
        // remainder taken again. With 3 pages, page 0 active and direction -1, the first step
        // gives (-1 + 3) % 3 = 2, the last page. At step n the active page itself comes up, so a
        // lone visible page stays.
        const int i = ((pc->ActivePageIndex() + direction * step) % n + n) % n;
        if (pc->isTabVisible(i)) {
            pc->setCurrentIndex(i);
            break;
        }
    }
    return true;
}

// Moves the form to the top left corner, lets OnFormBoyutlandir run, then sizes it to the free
// area according to `FormDurum`. For an MDI child the work is done on the surrounding subwindow,
// else on the form itself. The handler runs before the sizing, so a size it sets can still be
// changed below.
void TRyGenelCmp::FormBoyutlandir(vcl::TForm* Form, TRyFormGosterimTipi FormDurum, bool Maximized) {
    if (!Form) return;
    QMdiSubWindow* sub = vcl::MDIChildWindow(Form);
    QWidget* window = sub ? static_cast<QWidget*>(sub) : Form;
    window->move(0, 0);
    if (OnFormBoyutlandir) OnFormBoyutlandir(Form, FormDurum, Maximized);
    // Height kept free for the tab bar: its own height plus 5, or 28 when TabMenu is not a widget.
    int reserved = 28;
    if (auto* bar = qobject_cast<QWidget*>(TabMenu.data())) reserved = bar->height() + 5;
    vcl::TForm* main = HostForm(this);
    // The viewport of the MDI area sets the limits, else the main form, and without either the
    // form's own size.
    QWidget* area = MainClient(this) ? static_cast<QWidget*>(MainClient(this)->viewport()) : main;
    const int cw = area ? area->width() : Form->width();
    const int ch = area ? area->height() : Form->height();
    // The width is always requested; the height follows only if the window is then narrower and
    // lower than the area. In an area of 1000 x 700 with (5, 28), a 600 x 400 window becomes 995 x
    // 672, while one 800 high keeps its height.
    auto fit = [&](int widthLess, int heightLess) {
        const int w = cw - widthLess;
        window->resize(w, window->height());
        if (window->width() < cw && window->height() < ch) window->resize(window->width(), ch - heightLess);
    };
    switch (FormDurum) {
    case rfgtSigdirBaslikGizle:
        // Takes the buttons and the system menu away; `Maximized` has no effect in this mode.
        SetWindowFlagsShown(window, ExplicitButtons(window) & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint |
                                                                Qt::WindowCloseButtonHint));
        fit(5, reserved);
        break;
    case rfgtSigdir:
        // Puts the buttons back, which matters if the window was in the mode above before.
        SetWindowFlagsShown(window, ExplicitButtons(window) | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                        Qt::WindowCloseButtonHint);
        fit(5, reserved);
        // Maximised after fitting, so the fitted size is the one the window returns to when
        // restored.
        if (Maximized) window->showMaximized();
        break;
    case rfgtOrjBoyut: {
        // Must come before `fit`: the present size becomes the minimum, so fitting can enlarge the
        // window but not shrink it. A window 1200 wide in an area of 1000 stays at 1200, and its
        // height is then left alone too.
        window->setMinimumSize(window->size());
        SetWindowFlagsShown(window, ExplicitButtons(window) & ~Qt::WindowMaximizeButtonHint);
        const int sbw = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Leaves room for the scroll bars of the area. With a scroll bar of 17 pixels, 22 are
        // taken off the width and 37 off the height.
        fit(sbw + 5, sbw + 20);
        break;
    }
    // The window has been moved and the handler called, but size and buttons stay as they are.
    case rfgtNull:
        break;
    }
}

void TRyGenelCmp::FormBoyutlandirA(vcl::TForm* Form) {
    FormBoyutlandir(Form, FormGosterimTipi, FormMaximized);
}

// Double-click handler of the form header: the sender's owner is the form to toggle. Any other
// sender does nothing.
void TRyGenelCmp::FormMinimizeMaximize(QObject* Sender) {
    vcl::TComponent* c = vcl::ComponentOf(Sender);
    auto* form = c ? dynamic_cast<vcl::TForm*>(c->Owner()) : nullptr;
    if (!form) return;
    QMdiSubWindow* sub = vcl::MDIChildWindow(form);
    QWidget* window = sub ? static_cast<QWidget*>(sub) : form;
    if (window->isMaximized())
        window->showNormal();
    else if (OffersMaximize(window) && OffersMaximize(form))
        window->showMaximized();
}

// Settles a pending edit before a form closes: No cancels it, Yes posts it, and any other answer
// raises EAbort. It never returns false, so the exception is what stops the closing, and callers
// must let it pass.
bool TRyGenelCmp::FormClose_DsKontrol(db::TDataSet* Ds) {
    if (!Ds || !DsKontrol(Ds, dksEditInsert)) return true;
    Cevap = MesajGosterONAY(mtFormClose, 256);
    if (Cevap == vcl::mrNo)
        Ds->Cancel();
    else if (Cevap == vcl::mrYes)
        Ds->Post();
    else
        throw rtl::EAbort();
    return true;
}

// The data sets are asked in list order. If the user aborts at the third, the first two are
// already posted or cancelled and stay so. Null entries are skipped.
bool TRyGenelCmp::FormClose_DsKontrolArray(const QList<db::TDataSet*>& Ds) {
    for (db::TDataSet* d : Ds)
        if (d) FormClose_DsKontrol(d);
    return true;
}

// Closes the visible children one after another and returns true when none is left. A child that
// refuses to close is picked and asked again, until the time limit ends the loop and the result is
// false.
bool TRyGenelCmp::ChildFormClose(vcl::TForm* AForm) {
    QMdiArea* client = vcl::MDIClient(AForm);
    if (!client) return true;
    auto current = [client]() -> QMdiSubWindow* {
        // The current subwindow can be missing or hidden; then the first visible one is taken.
        // Hidden windows are passed over, as they would otherwise keep the loop running.
        QMdiSubWindow* sub = client->currentSubWindow();
        if (sub && sub->isVisible()) return sub;
        for (QMdiSubWindow* s : client->subWindowList())
            if (s->isVisible()) return s;
        return nullptr;
    };
    const quint32 start = TickCount();
    while (QMdiSubWindow* sub = current()) {
        if (auto* form = dynamic_cast<vcl::TForm*>(sub->widget())) {
            form->Close();
            vcl::SendMessage(form, vcl::CM_EXIT);
        } else if (sub->widget()) {
            sub->widget()->close();
        }
        AForm->nextInFocusChain()->setFocus();
        // Lets queued messages run, so that the next look at the windows sees the effect of this
        // close.
        vcl::ProcessMessages();
        // The unsigned difference stays right when the tick counter wraps: start 4294967290 and
        // now 10 give 16. The limit of 20000 is tested once per round, so a long Close is not
        // interrupted.
        if (quint32(TickCount() - start) > 20000) break;
    }
    return current() == nullptr;
}

// Closes the children whose class name, as PlainClassName gives it, is not in the list. Each is
// asked once, with no waiting and no result, so a caller can't tell from this call whether one
// stayed open.
void TRyGenelCmp::ChildFormCloseB(vcl::TForm* AForm, const QStringList& ExceptClassNames) {
    const QList<QWidget*> children = vcl::MDIChildren(vcl::MDIClient(AForm));
    // Collected first, because closing changes the set of children. The guarded pointers turn null
    // for a window that goes away along with an earlier one, and those are skipped.
    QList<QPointer<QWidget>> toClose;
    for (QWidget* w : children)
        if (!ExceptClassNames.contains(data::PlainClassName(w))) toClose << w;
    for (const QPointer<QWidget>& w : toClose) {
        if (!w) continue;
        if (auto* form = dynamic_cast<vcl::TForm*>(w.data()))
            form->Close();
        else
            w->close();
    }
}

} // namespace general
