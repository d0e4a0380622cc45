#pragma once
// TRyJvTabMenu: the tab bar of a main form's MDI children on the JVCL-style bar. A form with a header
// ("RyFormHeader1") gets a tab captioned with the header's title; clicking the tab brings the form forward,
// closing the tab closes the form, and the tab goes when the form is freed.

#include "controls/FormEventControl.h"
#include "controls/JvTabBar.h"

#include <QPointer>
#include <QStringList>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("controls/RyImageList.h")
Q_MOC_INCLUDE("platform/vcl/Forms.h")

namespace vcl {
class TForm;
}

namespace controls {

class TImageList;

class TRyJvTabMenu : public TJvTabBar {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int MinVisibleTab READ MinVisibleTab WRITE SetMinVisibleTab)
    Q_PROPERTY(QObject* ImagesSource READ ImagesSourceObject)
    Q_PROPERTY(int CaptionMaxSize READ CaptionMaxSize WRITE SetCaptionMaxSize)
public:
    explicit TRyJvTabMenu(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyJvTabMenu() override;

    bool Active() const { return FActive; }
    void SetActive(bool value);
    int MinVisibleTab() const { return FMinVisibleTab; }
    void SetMinVisibleTab(int value);
    TImageList* ImagesSource() const { return FImagesSource; }
    Q_INVOKABLE void SetImagesSource(TImageList* value);
    int CaptionMaxSize() const { return FCaptionMaxSize; }
    void SetCaptionMaxSize(int value) { FCaptionMaxSize = value; }

    // Follows a form (when the bar is active).
    Q_INVOKABLE void MenuOlustur(vcl::TForm* Form);
    // The component names of the forms, index for index with the tabs.
    QStringList Formlar() const { return FFormlar; }
    // A header title as a tab caption: cut to CaptionMaxSize - 3 characters and "..." when longer.
    Q_INVOKABLE QString TabCaption(const QString& title) const;

    // The tab-selected and tab-closing handlers of the host, called from the bar's own ones.
    TJvTabBarItemEvent FOnTabSelectedRy;
    TJvTabBarClosingEvent FRyJVTabMenuTabClosing;

    // Follows one form: its activation, closing and header.
    class TFormEventControl : public TFormEventControlBase {
    public:
        TFormEventControl(vcl::TForm* AOwner, TRyJvTabMenu* JvMenu);
        ~TFormEventControl() override;
        TJvTabBarItem* Item() const { return FJvTabBarItem; }

    private:
        void Activated() override;
        void Closing(vcl::TCloseAction Action) override;
        void RemoveTab();

        QPointer<TRyJvTabMenu> FMenu;
        QPointer<TJvTabBarItem> FJvTabBarItem;
    };

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    void ApplyVisibility();
    void TabSelected(QObject* Sender, TJvTabBarItem* Item);
    void TabClosing(QObject* Sender, TJvTabBarItem* Item, bool& AllowClose);
    QObject* ImagesSourceObject() const;
    // The MDI child of the main form with this component name.
    QWidget* FindChildForm(const QString& name) const;

    QStringList FFormlar;
    bool FActive = false;
    int FMinVisibleTab = 2;
    QPointer<TImageList> FImagesSource;
    bool FYeniTabEkleniyor = false;
    int FCaptionMaxSize = 30;
};

} // namespace controls
