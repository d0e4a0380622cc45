/*
 * Builds and runs a message box whose buttons and results come from the caller.
 * CreateMessageDialog first measures the text and the captions, derives the client size from them
 * and then places icon, label and buttons by those numbers. Each button carries its result in its
 * Tag; ButtonClick copies it to FModalResult and to the form's modal result, which ends the
 * ShowModal call. ShowMessageDialog owns the form and reads FModalResult before freeing it.
 */
#include "controls/RyCustomDialogsU.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <memory>

namespace controls {

namespace {

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so that it cannot overflow before the division. Half the
    // divisor is added with the product's sign: 10 * 7 / 4 gives (70 + 2) / 4 = 18 for 17.5, and
    // -70 gives (-70 - 2) / 4 = -18. The divisor must be positive.
    const qint64 p = qint64(a) * b;
    return int((p + (p >= 0 ? c / 2 : -(c / 2))) / c);
}

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed size stands in, so the message still gets a wrap width,
    // 1024 / 2 = 512.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

QStyle::StandardPixmap IconOf(vcl::TMsgDlgType type) {
    switch (type) {
    case vcl::mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case vcl::mtError:
        return QStyle::SP_MessageBoxCritical;
    case vcl::mtInformation:
        return QStyle::SP_MessageBoxInformation;
    // Custom dialogs never get here: CreateMessageDialog asks for an icon only when the type is
    // not mtCustom.
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

} // namespace

TMessageForm::TMessageForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    setFont(QApplication::font("QMessageBox"));
    // Closing by the title bar leaves FModalResult at -1, which is not 0 and so still ends the
    // modal loop. After a button this only repeats the button's result.
    OnClose = [this](QObject*, vcl::TCloseAction&) { SetModalResult(FModalResult); };
}

TMessageForm::~TMessageForm() {
    Destroying();
}

void TMessageForm::ButtonClick(QObject* Sender) {
    const vcl::TComponent* button = vcl::ComponentOf(Sender);
    // A sender that is no component has no Tag to read, so the dialog stays open.
    if (!button) return;
    FModalResult = int(button->Tag());
    SetModalResult(FModalResult);
    // A result of 0 would leave a modal form open; the dialog ends on every button.
    if (FModalResult == vcl::mrNone) Close();
}

// Lines end in CR LF, as Windows text does. Buttons "&Yes" and "&No" come out as "Yes   No   ",
// each caption followed by three spaces. Before the dialog is built Message is null and its
// section stays empty.
QString TMessageForm::CopyText() const {
    const QString crlf = QStringLiteral("\r\n");
    const QString divider = QString(27, QLatin1Char('-')) + crlf;
    QString buttons;
    for (const auto* b : findChildren<vcl::TButton*>()) {
        QString caption = b->Caption();
        caption.remove(QLatin1Char('&'));
        buttons += caption + QStringLiteral("   ");
    }
    return divider + Caption() + crlf + divider + (Message ? Message->Caption() : QString()) + crlf + divider +
           buttons + crlf + divider;
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
    // The modifiers must be exactly Control; Ctrl+Shift+C, for one, goes on to the base class.
    if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
        QApplication::beep();
        QGuiApplication::clipboard()->setText(CopyText());
        event->accept();
        return;
    }
    vcl::TForm::keyPressEvent(event);
}

TMessageForm* CreateMessageDialog(vcl::TMsgDlgType DlgType, const QString& Caption, const QString& Msg,
                                  const QStringList& Captions, const QList<int>& Results, int DefaultResult) {
    // Checked before anything is built, because the button loop reads Results[i] for every
    // caption. Surplus results are ignored.
    if (Results.size() < Captions.size())
        throw rtl::Exception(
            QStringLiteral("%1 button captions but only %2 results").arg(Captions.size()).arg(Results.size()));
    // Held by a unique_ptr until the end, so that an exception on the way frees the half-built
    // form.
    auto form = std::make_unique<TMessageForm>();
    form->SetBorderStyle(vcl::bsDialog);
    form->setLayoutDirection(QApplication::layoutDirection());
    const bool rightToLeft = QApplication::layoutDirection() == Qt::RightToLeft;

    // Dialog units from the average letter of the form's font.
    const QFontMetrics fm(form->font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The mean width of the 52 letters. Horizontal units are quarters of it and vertical ones
    // eighths of the font height: with duX 6 and duY 16, hMargin is 8 * 6 / 4 = 12 and vMargin 8 *
    // 16 / 8 = 16.
    const int duX = fm.horizontalAdvance(letters) / 52;
    const int duY = fm.height();
    const int hMargin = MulDiv(8, duX, 4);
    const int vMargin = MulDiv(8, duY, 8);
    const int hSpacing = MulDiv(10, duX, 4);
    const int vSpacing = MulDiv(10, duY, 8);
    int buttonWidth = MulDiv(50, duX, 4);
    // All buttons share one width, that of the widest caption plus 20 pixels but at least 50
    // units. Accelerator marks are taken out first, as they are not drawn as characters.
    for (const QString& c : Captions)
        buttonWidth = std::max(buttonWidth, fm.horizontalAdvance(vcl::StripAccelerator(c)) + 20);
    const int buttonHeight = MulDiv(14, duY, 8);
    const int buttonSpacing = MulDiv(4, duX, 4);

    const QSize screen = ScreenSize();
    // Wraps at half the screen's width. The height of 0 is no limit: boundingRect returns the area
    // the text needs.
    const QRect text = fm.boundingRect(QRect(0, 0, screen.width() / 2, 0), Qt::TextWordWrap | Qt::AlignLeft, Msg);
    const bool icon = DlgType != vcl::mtCustom;
    const int blockWidth = text.width() + (icon ? hSpacing + 32 : 0);
    const int blockHeight = icon ? std::max(32, text.height()) : text.height();
    const int n = int(Captions.size());
    // There is one gap fewer than there are buttons: three of 75 with gaps of 6 take 3 * 75 + 2 *
    // 6 = 237. Without buttons the width is 0, not a negative gap.
    const int groupWidth = n > 0 ? n * buttonWidth + (n - 1) * buttonSpacing : 0;
    // At least as wide as its caption, which the title bar then shows whole.
    const int clientWidth =
        std::max(std::max(blockWidth, groupWidth) + 2 * hMargin, vcl::WindowCaptionWidth(form.get(), Caption));
    const int clientHeight = blockHeight + buttonHeight + vSpacing + 2 * vMargin;
    form->resize(clientWidth, clientHeight);
    form->move(screen.width() / 2 - form->width() / 2, screen.height() / 2 - form->height() / 2);
    form->SetCaption(Caption);

    if (icon) {
        auto* image = new vcl::TImage(form.get(), form.get());
        image->SetName(QStringLiteral("Image"));
        image->SetBounds(hMargin, vMargin, 32, 32);
        image->SetPicture(form->style()->standardIcon(IconOf(DlgType), nullptr, form.get()).pixmap(32, 32));
    }

    auto* label = new vcl::TLabel(form.get(), form.get());
    label->SetName(QStringLiteral("Message"));
    // The label keeps the measured rectangle and wraps within it, so auto-sizing must stay off.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetCaption(Msg);
    label->setText(Msg); // shown as given: no accelerator marks
    // blockWidth less the text width is the room the icon and its gap take, or 0 without an icon.
    // Right to left the place is mirrored: in a client width of 400, a text 200 wide at 57 moves
    // to 400 - 57 - 200 = 143.
    int left = blockWidth - text.width() + hMargin;
    if (rightToLeft) left = clientWidth - left - text.width();
    label->SetBounds(left, vMargin, text.width(), text.height());
    form->Message = label;

    int x = (clientWidth - groupWidth) / 2;
    const int y = blockHeight + vMargin + vSpacing;
    bool defaultSet = false;
    // The click handlers capture the plain pointer, which stays valid after release(); the buttons
    // belong to the form.
    TMessageForm* f = form.get();
    for (int i = 0; i < n; ++i) {
        auto* button = new vcl::TButton(f, f);
        button->SetCaption(Captions[i]);
        button->SetTag(Results[i]);
        button->OnClick = [f](QObject* sender) { f->ButtonClick(sender); };
        button->SetBounds(x, y, buttonWidth, buttonHeight);
        // When results repeat, only the first match becomes the default. When none matches, no
        // button is made the default here.
        if (!defaultSet && Results[i] == DefaultResult) {
            defaultSet = true;
            button->SetDefault(true);
            button->setDefault(true);
            button->setFocus();
        }
        x += buttonWidth + buttonSpacing;
    }
    form->FinishCreate();
    // From here on the caller owns the form.
    return form.release();
}

int ShowMessageDialog(vcl::TMsgDlgType DlgType, const QString& Caption, const QString& Msg, const QStringList& Captions,
                      const QList<int>& Results, int DefaultResult) {
    std::unique_ptr<TMessageForm> form(CreateMessageDialog(DlgType, Caption, Msg, Captions, Results, DefaultResult));
    form->ShowModal();
    return form->FModalResult;
}

} // namespace controls
