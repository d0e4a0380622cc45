#pragma once
// Form display of the general component: form classes, the busy overlay panel, pictures read from streams, and
// the functions of the controls kit (which builds on this unit) that the program installs at start-up.

#include "general/RyGenelU.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QByteArray>
#include <QImage>
#include <QMetaObject>
#include <functional>

namespace general {

// A form class: its meta object (for look-ups by class) and how to create one with an owner.
struct TFormClass {
    const QMetaObject* Meta = nullptr;
    std::function<vcl::TForm*(vcl::TComponent* AOwner)> Create;

    template <class F> static TFormClass Of() {
        return {&F::staticMetaObject, [](vcl::TComponent* AOwner) -> vcl::TForm* { return new F(AOwner); }};
    }
    QString ClassName() const { return Meta ? QString::fromLatin1(Meta->className()) : QString(); }
};

// A picture read by GraphicFromStream: its format ("jpeg", "wmf", "emf", "ico", "gif", "png", "bmp") and its image.
struct TRyGraphic {
    QByteArray Format;
    QImage Image;
};

// Whether the bytes hold a whole picture of that format: the reader of a damaged or cut-off picture must not
// be trusted with it (a cut JPEG still decodes, grey at the bottom).
bool PictureDataComplete(const QByteArray& data, const QByteArray& format);

// The wait text laid over a form while it is busy.
class TPanelFiltreA : public vcl::TPanel {
    Q_OBJECT
public:
    TPanelFiltreA(vcl::TComponent* AOwner, TRyGenelCmp* RyGenelA);
    ~TPanelFiltreA() override;
    vcl::TLabel* Label1;
    QPointer<TRyGenelCmp> RyGenel;
};

// The busy state of a form for the life of the object: the overlay goes when the scope ends, also by an exception.
class TFormFiltreBusy {
public:
    TFormFiltreBusy(TRyGenelCmp* RyGenel, vcl::TForm* Form, TActionList* ActList, const QString& Mesaj = QString())
        : m_genel(RyGenel), m_form(Form), m_actions(ActList) {
        if (m_genel) m_genel->FFormFiltreBasla(Form, ActList, Mesaj);
    }
    ~TFormFiltreBusy() {
        if (m_genel) m_genel->FFormFiltreBitir(m_form, m_actions);
    }
    TFormFiltreBusy(const TFormFiltreBusy&) = delete;
    TFormFiltreBusy& operator=(const TFormFiltreBusy&) = delete;

private:
    QPointer<TRyGenelCmp> m_genel;
    QPointer<vcl::TForm> m_form;
    QPointer<TActionList> m_actions;
};

// What the controls kit lends to form display; an empty function leaves its step out.
struct TFormDisplayServices {
    // Registers a shown form with the host's tab bar (smart tabs, chrome strip or JVCL tab menu).
    std::function<void(QObject* TabMenu, vcl::TForm* Form)> AddToTabBar;
    // Gives the form's edits the per-control style menu.
    std::function<void(vcl::TComponent* Form)> AddStyleMenu;
    // The style menu's class operations: Initalize answers whether it made the menu now; Finalize frees it.
    std::function<bool()> StyleMenuInitalize;
    std::function<void()> StyleMenuFinalize;
    // Saves the form's layout as designed and applies the user's own (when a layout store is registered).
    std::function<void(vcl::TForm* Form)> ApplyFormLayout;
    // A form header on `parent` showing `title` (null: a plain panel stands in).
    std::function<vcl::TPanel*(vcl::TComponent* AOwner, QWidget* parent, const QString& title)> CreateFormHeader;
    // Shows a panel in the popup panel form under a control.
    std::function<void(TRyGenelCmp* RyGenel, vcl::TPanel* Panel, vcl::TControl* PositionComp, const QString& Title,
                       bool ShowTitle, bool ActivateForm)>
        PanelPopup;
    // The dual-list dialog: on OK answers true with the lists as the user left them.
    std::function<bool(TRyGenelCmp* RyGenel, const QString& Title, const QString& SourceCaption,
                       const QString& DestCaption, QStringList& Source, QStringList& Dest)>
        DualList;
    // Wires the administrator settings store: the component keeps it, names its file and registers its setting; the
    // store wired before (null: none now) lets go of the component's setting.
    std::function<void(TRyGenelCmp* RyGenel, TRyAdminUser* AdminUser)> WireAdminUser;
    // Whether the global skin manager is active.
    std::function<bool()> SkinActive;
};
TFormDisplayServices& FormDisplayServices();

// Gives a window new flags. Qt hides a window whose flags change: one that was shown is shown again.
void SetWindowFlagsShown(QWidget* window, Qt::WindowFlags flags);

// Message numbers sent to shown forms.
constexpr unsigned WM_FORM_HAZIR = 5120;
constexpr unsigned WM_FORM_ONE_GETIR = 5121;
constexpr unsigned WM_OZELISLEMLER = 5142;

} // namespace general
