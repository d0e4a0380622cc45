#include "controls/RyEdit.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace controls {

namespace {

QString WithoutLineBreaks(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Keys that only move the caret or copy: the edit's own handling is safe for a mask.
bool MovesOnly(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll);
    }
}

} // namespace

// TRyCustomEdit

TRyCustomEdit::TRyCustomEdit(vcl::TComponent* AOwner, QWidget* parent) : vcl::TEdit(AOwner, parent) {}

TRyCustomEdit::~TRyCustomEdit() {
    Destroying();
}

void TRyCustomEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (!vcl::Guarded([&] { KeyDown(key, event->modifiers()); })) key = 0;
    if (key == 0) {
        event->accept();
        return;
    }
    QChar c = vcl::KeyPressChar(event);
    if (!c.isNull()) {
        if (!vcl::Guarded([&] { KeyPress(c); })) c = QChar();
        if (c.isNull()) {
            event->accept();
            return;
        }
    }
    HandleKey(event, c);
}

void TRyCustomEdit::KeyPress(QChar& Key) {
    // The control's OnKeyPress (a copy: the handler may replace itself).
    if (const vcl::TKeyPressEvent handler = OnKeyPress) handler(this, Key);
}

void TRyCustomEdit::HandleKey(QKeyEvent* event, QChar key) {
    if (key.isNull())
        QLineEdit::keyPressEvent(event); // a key without a character (arrows, Delete...)
    else
        TypeKey(event, key);
}

void TRyCustomEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (FAutoSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) selectAll();
}

// TRyBtnEdit

TRyBtnEdit::TRyBtnEdit(vcl::TComponent* AOwner, QWidget* parent)
    : TRyCustomEdit(AOwner, parent), FButton(new QToolButton(this)) {
    FButton->setText(QStringLiteral("…"));
    FButton->setCursor(Qt::PointingHandCursor);
    FButton->setFocusPolicy(Qt::NoFocus);
    connect(FButton, &QToolButton::clicked, this,
            [this] { vcl::CallEvent(OnButtonClick, static_cast<QObject*>(this)); });
    // No line break ever stays in the text, however it came in.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString clean = WithoutLineBreaks(text);
        if (clean == text) return;
        const int caret = cursorPosition();
        setText(clean);
        setCursorPosition(std::min(caret, int(clean.size())));
    });
    PlaceButton();
}

TRyBtnEdit::~TRyBtnEdit() {
    Destroying();
}

bool TRyBtnEdit::ShowButton() const {
    return !FButton->isHidden();
}

void TRyBtnEdit::SetShowButton(bool value) {
    FButton->setVisible(value);
    PlaceButton();
}

int TRyBtnEdit::ButtonWidth() const {
    return ShowButton() ? FButton->width() : 0;
}

QString TRyBtnEdit::GetTanim() const {
    return QStringLiteral("Düğmeli metin kutusu: satır sonu almaz");
}

void TRyBtnEdit::PlaceButton() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int h = std::max(0, height() - 2 * frame);
    const int w = std::max(16, std::min(21, h));
    FButton->setGeometry(width() - frame - w, frame, w, h);
    setTextMargins(0, 0, ShowButton() ? w : 0, 0);
}

void TRyBtnEdit::resizeEvent(QResizeEvent* event) {
    TRyCustomEdit::resizeEvent(event);
    PlaceButton();
}

void TRyBtnEdit::KeyPress(QChar& Key) {
    TRyCustomEdit::KeyPress(Key);
    // Enter reaches neither the edit nor the form's default button.
    if (Key == QChar(13)) Key = QChar();
}

void TRyBtnEdit::HandleKey(QKeyEvent* event, QChar key) {
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    TRyCustomEdit::HandleKey(event, key);
}

void TRyBtnEdit::Paste() {
    // A read-only edit takes no paste, as the plain edit does.
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    const QString old = text();
    const QString pasted = WithoutLineBreaks(old.left(start) + clip + old.mid(start + length));
    setText(pasted);
    // The caret goes by the clipboard's length, line breaks counted.
    setCursorPosition(std::min(start + int(clip.size()), int(pasted.size())));
}

// TRyTimeEdit

TRyTimeEdit::TRyTimeEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyCustomEdit(AOwner, parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    Show(Conform(QString()), 0);
    Normalise();
    // Leaving the edit, or the message that a form sends before it saves.
    installEventFilter(this);
    SetMessageHandler(vcl::CM_EXIT, [this](vcl::TMessage&) { DoExit(); });
    // Whatever way the user changed the text (the context menu), it stays in the mask.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString conformed = Conform(text);
        Show(conformed, std::min(cursorPosition(), Length()));
    });
}

TRyTimeEdit::~TRyTimeEdit() {
    Destroying();
}

QString TRyTimeEdit::Conform(const QString& text) const {
    QString out(Length(), QLatin1Char(' '));
    for (int i = 0; i < Length(); ++i) {
        if (IsLiteral(i))
            out[i] = FTimeSeperator;
        else if (i < text.size() && IsAsciiDigit(text[i]))
            out[i] = text[i];
    }
    return out;
}

void TRyTimeEdit::Show(const QString& text, int cursor) {
    QString shown = text;
    for (int i = 0; i < shown.size(); ++i)
        if (!IsLiteral(i) && shown[i] == QLatin1Char(' ')) shown[i] = FMaskChar;
    if (shown != QLineEdit::text()) setText(shown);
    setCursorPosition(cursor);
}

QString TRyTimeEdit::Text() const {
    return Conform(QLineEdit::text());
}

void TRyTimeEdit::SetText(const QString& value) {
    Show(Conform(value), 0);
}

QString TRyTimeEdit::EditMask() const {
    QString mask = QStringLiteral("!99") + FTimeSeperator + QStringLiteral("99");
    if (FTimeFormat == AtfSSDDSS) mask += FTimeSeperator + QStringLiteral("99");
    return mask + QStringLiteral(";1;") + FMaskChar;
}

void TRyTimeEdit::ChangeMask(const std::function<void()>& change) {
    const QString old = Text();
    change();
    Show(Conform(old), 0);
    Normalise();
}

void TRyTimeEdit::SetTimeSeperator(QChar value) {
    if (value != FTimeSeperator) ChangeMask([&] { FTimeSeperator = value; });
}

void TRyTimeEdit::SetMaskChar(QChar value) {
    if (value != FMaskChar) ChangeMask([&] { FMaskChar = value; });
}

void TRyTimeEdit::SetTimeFormat(TRyTimeFormat value) {
    if (value != FTimeFormat) ChangeMask([&] { FTimeFormat = value; });
}

void TRyTimeEdit::Normalise() {
    const QString text = Text();
    const QString blank = QStringLiteral("  ");
    // "1 " becomes "10", " 5" becomes "05".
    auto repair = [](QString part) {
        if (part[0] != QLatin1Char(' ') && part[1] == QLatin1Char(' ')) part[1] = QLatin1Char('0');
        if (part[1] != QLatin1Char(' ') && part[0] == QLatin1Char(' ')) part[0] = QLatin1Char('0');
        return part;
    };
    auto minuteLike = [&](qsizetype at) {
        QString part = text.mid(at, 2);
        part = part == blank ? QStringLiteral("00") : repair(part);
        return part > QLatin1String("59") ? QStringLiteral("00") : part;
    };
    QString hour = repair(text.mid(0, 2));
    if (hour > QLatin1String("23")) hour = QStringLiteral("00");
    QString minute = blank, second = blank;
    if (hour != blank) {
        minute = minuteLike(3);
        if (FTimeFormat == AtfSSDDSS) second = minuteLike(6);
    }
    QString result = hour + FTimeSeperator + minute;
    if (FTimeFormat == AtfSSDDSS) result += FTimeSeperator + second;
    Show(result, std::min(cursorPosition(), Length()));
}

double TRyTimeEdit::Time() const {
    const QString text = Text();
    if (text.mid(0, 2) == QLatin1String("  ")) return 1;
    return rtl::EncodeTime(rtl::StrToIntDef(text.mid(0, 2), 0), rtl::StrToIntDef(text.mid(3, 2), 0),
                           rtl::StrToIntDef(text.mid(6, 2), 0), 0);
}

void TRyTimeEdit::SetTime(double value) {
    QString text;
    if (value == 1) {
        text = QStringLiteral("  ") + FTimeSeperator + QStringLiteral("  ") + FTimeSeperator + QStringLiteral("  ");
    } else {
        int h = 0, m = 0, s = 0, ms = 0;
        rtl::DecodeTime(value, h, m, s, ms);
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        text = two(h) + FTimeSeperator + two(m) + FTimeSeperator + two(s);
    }
    Show(Conform(text), 0);
}

bool TRyTimeEdit::IsEmpty() const {
    return Time() == 1;
}

double TRyTimeEdit::GetDate() const {
    return IsEmpty() ? 0 : Time();
}

QString TRyTimeEdit::GetTanim() const {
    return QStringLiteral("Saat kutusu: ss:dd veya ss:dd:ss");
}

void TRyTimeEdit::DoExit() {
    Normalise();
}

void TRyTimeEdit::KeyPress(QChar& Key) {
    const bool passes =
        Key == QChar(8) || Key == QChar(13) || Key == QLatin1Char('.') || Key == QLatin1Char(':') || IsAsciiDigit(Key);
    if (!passes) Key = QChar();
    if (!Key.isNull()) TRyCustomEdit::KeyPress(Key);
}

void TRyTimeEdit::HandleKey(QKeyEvent* event, QChar key) {
    event->accept();
    const bool editable = !isReadOnly();
    if (key == QChar(13)) {
        event->ignore(); // on to the form
    } else if (IsAsciiDigit(key)) {
        if (editable) TypeDigit(key);
    } else if (key == QChar(8)) {
        if (editable) BackSpace();
    } else if (key == QLatin1Char('.') || key == QLatin1Char(':')) {
        SkipToNextPart();
    } else if (event->key() == Qt::Key_Delete) {
        if (editable) DeleteAt();
    } else if (MovesOnly(event)) {
        QLineEdit::keyPressEvent(event);
    } else {
        event->ignore();
    }
}

void TRyTimeEdit::BlankRange(int from, int to) {
    QString text = Text();
    for (int i = std::max(0, from); i < std::min(to, Length()); ++i)
        if (!IsLiteral(i)) text[i] = QLatin1Char(' ');
    Show(text, from);
}

void TRyTimeEdit::TypeDigit(QChar digit) {
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        BlankRange(pos, pos + int(selectedText().size()));
    }
    while (pos < Length() && IsLiteral(pos))
        ++pos;
    if (pos >= Length()) return;
    QString text = Text();
    text[pos] = digit;
    ++pos;
    while (pos < Length() && IsLiteral(pos))
        ++pos;
    Show(text, pos);
}

void TRyTimeEdit::BackSpace() {
    if (hasSelectedText()) {
        const int from = selectionStart();
        BlankRange(from, from + int(selectedText().size()));
        return;
    }
    int pos = cursorPosition() - 1;
    while (pos >= 0 && IsLiteral(pos))
        --pos;
    if (pos < 0) return;
    BlankRange(pos, pos + 1);
}

void TRyTimeEdit::DeleteAt() {
    if (hasSelectedText()) {
        const int from = selectionStart();
        BlankRange(from, from + int(selectedText().size()));
        return;
    }
    const int caret = cursorPosition();
    int pos = caret;
    while (pos < Length() && IsLiteral(pos))
        ++pos;
    if (pos >= Length()) return;
    BlankRange(pos, pos + 1);
    setCursorPosition(caret);
}

void TRyTimeEdit::SkipToNextPart() {
    for (int i = cursorPosition(); i < Length(); ++i)
        if (IsLiteral(i)) {
            setCursorPosition(i + 1);
            return;
        }
}

bool TRyTimeEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::FocusOut && !IsDestroying()) {
        if (!vcl::Guarded([this] { DoExit(); })) {
            // The exit failed: the edit keeps its text selected and the focus, and the exit event does not fire.
            QLineEdit::focusOutEvent(static_cast<QFocusEvent*>(event));
            selectAll();
            return true;
        }
    }
    return TRyCustomEdit::eventFilter(watched, event);
}

// Check-list drop-down edit routines

void UncheckAllItems(IRyCheckListEdit& Edit) {
    vcl::TCheckListBox* list = Edit.CheckList();
    for (int i = 0; i < list->count(); ++i)
        list->SetChecked(i, false);
    Edit.RefreshList();
    RebuildCheckedTexts(Edit, Edit.AsSender());
}

QString GetCheckedValuesText(const IRyCheckListEdit& Edit) {
    return Edit.ValuesText();
}

void RebuildCheckedTexts(IRyCheckListEdit& Edit, QObject* Sender) {
    vcl::TCheckListBox* list = Edit.CheckList();
    const bool fromList = Sender && Sender == static_cast<QObject*>(list);
    if (fromList) Edit.BeginChange();
    const QStringList values = Edit.Values();
    QString captions, valuesText;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->Checked(i)) continue;
        captions += list->item(i)->text() + QLatin1Char(',');
        if (i < values.size())
            valuesText += (Edit.UnquotedValues() ? values[i] : rtl::QuotedStr(values[i])) + QLatin1Char(',');
    }
    if (!captions.isEmpty()) captions.chop(1);
    if (!valuesText.isEmpty()) valuesText.chop(1);
    Edit.SetText(captions);
    Edit.SetValuesText(valuesText);
    Edit.SetChanged(true);
    if (vcl::TTimer* timer = Edit.ScrollTimer())
        timer->SetEnabled(QFontMetrics(list->font()).horizontalAdvance(captions) >
                          Edit.ClientWidth() - Edit.ButtonWidth() - 10);
    if (Edit.OnChange() && Edit.DroppedDown()) vcl::CallEvent(Edit.OnChange(), Edit.AsSender());
    if (fromList) Edit.EndChange();
}

} // namespace controls
