#pragma once
// A modal message dialog in the manner of the framework's own, with button captions and results given by the
// caller. Ctrl+C copies the whole dialog as text.

#include "platform/vcl/Forms.h"
#include "platform/vcl/Types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vcl {
class TLabel;
}

namespace controls {

class TMessageForm : public vcl::TForm {
    Q_OBJECT
public:
    // The screen's message font, the close handler, no result yet (-1).
    explicit TMessageForm(vcl::TComponent* AOwner = nullptr);
    ~TMessageForm() override;

    // The result of the last button pressed; -1 until one is.
    int FModalResult = -1;
    // The text label (null until the dialog is built).
    vcl::TLabel* Message = nullptr;

    // What Ctrl+C puts on the clipboard: caption, message and button captions between dividers.
    QString CopyText() const;
    // A button's click: its result (the button's Tag) becomes the dialog's and the dialog ends.
    void ButtonClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Builds the dialog, not yet shown: the i-th button gets the i-th caption and the i-th result; the button whose
// result is DefaultResult (the first of them) is the default one. Raises rtl::Exception when Results holds fewer
// entries than Captions. The caller frees the dialog.
TMessageForm* CreateMessageDialog(vcl::TMsgDlgType DlgType, const QString& Caption, const QString& Msg,
                                  const QStringList& Captions, const QList<int>& Results, int DefaultResult);

// Builds the dialog, shows it modally and frees it: the clicked button's result, or -1 when it was closed
// without one (the general component's OzelDiyalog).
int ShowMessageDialog(vcl::TMsgDlgType DlgType, const QString& Caption, const QString& Msg, const QStringList& Captions,
                      const QList<int>& Results, int DefaultResult);

} // namespace controls
