#pragma once
// TRyChromeTabs: the browser-style strip of a main form's MDI children. Every form handed to it gets a tab
// captioned with its header's title (or its caption) that follows the form; the strip also runs the short cuts
// of a main menu handed to it.

#include "controls/ChromeTabs.h"
#include "controls/FormEventControl.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"

#include <QPointer>
#include <memory>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("platform/vcl/Forms.h")

namespace vcl {
class TForm;
}

namespace controls {

class TRyChromeTabs : public TChromeTabs {
    Q_OBJECT
    Q_PROPERTY(QObject* MainMenu READ MainMenuObject)
public:
    explicit TRyChromeTabs(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyChromeTabs() override;

    vcl::TMainMenu* MainMenu() const { return FMainMenu; }
    Q_INVOKABLE void SetMainMenu(vcl::TMainMenu* value) { FMainMenu = value; }

    Q_INVOKABLE void AddForm(vcl::TForm* AForm);
    Q_INVOKABLE TChromeTab* AddObject(const QString& ACapiton, QObject* AObject);
    Q_INVOKABLE TChromeTab* FindTab(QObject* AObject) const;
    Q_INVOKABLE bool ReplaceTitle(const QString& ACapiton, QObject* AObject);
    Q_INVOKABLE bool ActiveTabObj(QObject* AObject);
    // The application's short-cut hook: the former hook first, then the main menu's short cuts.
    void OnShortCut(QKeyEvent& Msg, bool& Handled);

    // Set while a form's activation selects its tab.
    bool NotTabActiveChange = false;

    class TFormEventControl : public TFormEventControlBase {
    public:
        TFormEventControl(vcl::TForm* AOwner, TRyChromeTabs* AStrip);
        ~TFormEventControl() override;

    private:
        void Activated() override;
        void Shown() override;
        void Closing(vcl::TCloseAction Action) override;
        QPointer<TRyChromeTabs> FRyChromeTabs;
    };

protected:
    void Loaded() override;
    void DoOnActiveTabChanged(TChromeTab* ATab) override;
    void DoOnButtonCloseTabClick(TChromeTab* ATab, bool& AllowClose) override;

private:
    void MouseDown(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    QObject* MainMenuObject() const;

    // Our link in the application's short-cut chain (the handler found before it runs first).
    std::unique_ptr<vcl::TShortCutLink> FShortCutLink;
    QPointer<vcl::TMainMenu> FMainMenu;
    bool FOnLoaded = false;
};

} // namespace controls
