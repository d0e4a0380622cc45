#pragma once
// Forms, frames and scroll boxes.

#include "platform/vcl/Control.h"

#include <QScrollArea>
#include <QWidget>
#include <functional>

class QEventLoop;

namespace vcl {

class TForm : public QWidget, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(vcl::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(vcl::TBorderIcons BorderIcons READ BorderIcons WRITE SetBorderIcons)
    Q_PROPERTY(vcl::TFormStyle FormStyle READ FormStyle WRITE SetFormStyle)
    Q_PROPERTY(vcl::TPosition Position READ Position WRITE SetPosition)
public:
    explicit TForm(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TForm() override;

    // Ends the building of the form: Loaded on the form and every component it owns, then OnCreate. A derived
    // form calls it last in its constructor; it runs once.
    void FinishCreate();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& value) { setWindowTitle(value); }

    bool Visible() const override { return isVisible(); }
    void SetVisible(bool value) override;
    // Hiding a window plays its hide animation first (when the skin asks for one).
    void setVisible(bool visible) override;
    // Shows the form modally and answers its ModalResult (mrCancel when closed otherwise).
    int ShowModal();
    // Asks OnCloseQuery, then OnClose decides: hide, free (later), minimise or stay.
    void Close();
    // Frees the form once the current event is handled.
    void Release() { deleteLater(); }
    bool CloseQuery();

    TModalResult ModalResult() const { return m_modalResult; }
    // A non-zero result closes a modal form once the current handler returns.
    void SetModalResult(TModalResult value);

    // A single, dialog or tool-window border is not resizable by the user; the program still sizes the form.
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The height Delphi gives a form: the client's with the frame and title of the window system (while the
    // window has none yet, the frame of another window of ours, or a title bar of the style).
    int OuterHeight() const;
    void SetOuterHeight(int value);
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle value);
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition value) { m_position = value; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateWindowFlags();
    void UpdateFixedSize();
    void CheckModalClose();

    TModalResult m_modalResult = mrNone;
    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons = DefaultBorderIcons;
    bool m_fixedSize = false;
    TFormStyle m_formStyle = fsNormal;
    TPosition m_position = poDesigned;
    QEventLoop* m_modalLoop = nullptr;
    bool m_created = false;
    bool m_placed = false;
};

// Seam of modal forms. When set, ShowModal shows the form and hands it to the function in place of its own
// message loop: the function acts as the user (clicks buttons, closes the form) and ShowModal then answers the
// form's ModalResult as usual. The setter answers the former function; an empty one restores the loop.
using TShowModalFunc = std::function<void(TForm* form)>;
TShowModalFunc SetShowModalFunc(TShowModalFunc fn);

// A frame: a container that owns the components put on it.
class TFrame : public QWidget, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
public:
    explicit TFrame(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TFrame() override;
};

// A scroll box: children live in an inner widget that grows with them; aligned children take the visible width.
class TScrollBox : public QScrollArea, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
public:
    explicit TScrollBox(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TScrollBox() override;

    QWidget* ClientContainer() const override { return m_content; }
    void AlignChildren() override;
    int VertScrollPosition() const;
    void SetVertScrollPosition(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace vcl
