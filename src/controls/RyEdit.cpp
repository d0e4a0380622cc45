/*
 * Runs each key press of a family of single-line edits through a KeyDown step, a KeyPress step and
 * then the edit's own handling, and either earlier step can drop the key. The button edits strip
 * line breaks from whatever becomes their text. The masked edits hold a fixed-length text in which
 * Conform fixes the layout and Show puts it on screen; typing, erasing and setting a value all end
 * in Show, and reading goes back through Conform. The time edit repairs its text when focus
 * leaves, while the date edit only reports whether its text is a date. The closing routines
 * rebuild a check-list edit's texts from its checked items.
 */
#include "controls/RyEdit.h"

#include "general/RyGenelU.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace controls {

namespace {

// Both characters go, so a Windows line end vanishes whole and the lines join without a space:
// "ab\r\ncd" becomes "abcd".
QString WithoutLineBreaks(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// Narrower than QChar::isDigit, which also accepts the digits of other scripts; the masks compare
// and convert their parts as plain 0 to 9.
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

// The button inside an edit's right edge; the text keeps clear of it while it is shown.
void PlaceSideButton(QLineEdit* edit, QToolButton* button, bool shown) {
    // The button is as wide as the inner height, held between 16 and 21 pixels. With a frame of 2,
    // an edit 25 high gives 21 by 21, one 16 high gives 16 wide by 12 high, and one 40 high stays
    // 21 wide.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int h = std::max(0, edit->height() - 2 * frame);
    const int w = std::max(16, std::min(21, h));
    button->setGeometry(edit->width() - frame - w, frame, w, h);
    edit->setTextMargins(0, 0, shown ? w : 0, 0);
}

} // namespace

// TRyCustomEdit

TRyCustomEdit::TRyCustomEdit(vcl::TComponent* AOwner, QWidget* parent) : vcl::TEdit(AOwner, parent) {}

// Each edit class here calls Destroying in its own destructor, so the first call comes while the
// most derived part of the object still exists.
TRyCustomEdit::~TRyCustomEdit() {
    Destroying();
}

// KeyDown gets the key code by reference and may zero it. A step that fails under Guarded counts
// as having dropped the key. A dropped key is accepted, so it does not travel on to the parent
// widget.
void TRyCustomEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (!vcl::Guarded([&] { KeyDown(key, event->modifiers()); })) key = 0;
    if (key == 0) {
        event->accept();
        return;
    }
    QChar c = vcl::KeyPressChar(event);
    // Keys without a character skip the KeyPress step and reach HandleKey with a null character.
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

// A held left button means the focus came from a click; selecting everything then would override
// the caret position the click is about to set.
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
        // setText emits textChanged again, so this handler runs nested once; the nested run finds
        // nothing to remove and returns, which ends the recursion. The caret is read before
        // setText moves it, then clamped: with "a\nb" and the caret at 3, the text becomes "ab"
        // and the caret 2.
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
    // isHidden reports the button's own setting. isVisible would also be false while the
    // surrounding window is not shown yet, and the text margin would then be computed as if there
    // were no button.
    return !FButton->isHidden();
}

void TRyBtnEdit::SetShowButton(bool value) {
    FButton->setVisible(value);
    // The text margin depends on whether the button is shown, so it has to be set again after each
    // switch.
    PlaceButton();
}

int TRyBtnEdit::ButtonWidth() const {
    return ShowButton() ? FButton->width() : 0;
}

QString TRyBtnEdit::GetTanim() const {
    return QStringLiteral("Düğmeli metin kutusu: satır sonu almaz");
}

void TRyBtnEdit::PlaceButton() {
    PlaceSideButton(this, FButton, ShowButton());
}

void TRyBtnEdit::resizeEvent(QResizeEvent* event) {
    TRyCustomEdit::resizeEvent(event);
    PlaceButton();
}

void TRyBtnEdit::KeyPress(QChar& Key) {
    // The base step comes first, so an OnKeyPress handler still sees Enter before it is dropped
    // here.
    TRyCustomEdit::KeyPress(Key);
    // Enter reaches neither the edit nor the form's default button.
    if (Key == QChar(13)) Key = QChar();
}

void TRyBtnEdit::HandleKey(QKeyEvent* event, QChar key) {
    // The paste shortcut is taken over here so that the line breaks are gone before the text is
    // set, instead of being removed afterwards by the textChanged handler.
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
    // Without a selection the length is 0 and the clipboard is inserted at the caret; with one,
    // the selected stretch is left out of the rebuilt text. Both values are read before setText,
    // which clears the selection.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    const QString old = text();
    // The whole new text is cleaned, not just the clipboard part, so the textChanged handler finds
    // nothing left to do. Pasting "a\r\nb" into an empty edit gives "ab"; the caret sum of 4 is
    // then clamped to 2.
    const QString pasted = WithoutLineBreaks(old.left(start) + clip + old.mid(start + length));
    setText(pasted);
    // The caret goes by the clipboard's length, line breaks counted.
    setCursorPosition(std::min(start + int(clip.size()), int(pasted.size())));
}

// TRyFilenameEdit

TRyFilenameEdit::TRyFilenameEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyBtnEdit(AOwner, parent) {
    Button()->setToolTip(QStringLiteral("Dosya Seç"));
    OnButtonClick = [this](QObject*) { Browse(); };
}

TRyFilenameEdit::~TRyFilenameEdit() {
    Destroying();
}

bool TRyFilenameEdit::Browse() {
    vcl::TFileDialogRequest request;
    request.Title = FDialogTitle;
    request.Filter = FFilter;
    // A relative name is resolved against the current directory, so the dialog gets an absolute
    // starting folder. With a blank edit, folder and file name stay at the request's defaults.
    const QFileInfo typed(text().trimmed());
    if (!text().trimmed().isEmpty()) {
        request.InitialDir = typed.absolutePath();
        request.FileName = typed.fileName();
    }
    QString chosen;
    // A cancelled dialog and an empty choice are treated alike: the text stays as it was.
    if (!vcl::PromptForFileName(request, chosen) || chosen.isEmpty()) return false;
    setText(QDir::toNativeSeparators(chosen));
    return true;
}

// TRyMaskEdit

TRyMaskEdit::TRyMaskEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyCustomEdit(AOwner, parent) {
    // Composed input and dropped text would enter the edit without passing the key steps that
    // enforce the mask, so both ways in are switched off.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    // Whatever way the user changed the text (the context menu), it stays in the mask.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString conformed = Conform(text);
        // Show uses setText, which does not emit textEdited, so this handler does not trigger
        // itself.
        Show(conformed, std::min(cursorPosition(), MaskLength()));
    });
}

TRyMaskEdit::~TRyMaskEdit() {
    Destroying();
}

// Works purely by position and shifts nothing. In an "hh:mm" mask, "930" becomes "93:  ", because
// the 0 stands on the separator's place and is lost; a short text is filled up with blanks. The
// result is exactly MaskLength() long, which lets the callers index it without checks.
QString TRyMaskEdit::Conform(const QString& text) const {
    QString out(MaskLength(), QLatin1Char(' '));
    for (int i = 0; i < MaskLength(); ++i) {
        if (IsLiteral(i))
            out[i] = SeparatorAt(i);
        else if (i < text.size() && IsAsciiDigit(text[i]))
            out[i] = text[i];
    }
    return out;
}

void TRyMaskEdit::Show(const QString& text, int cursor) {
    // Blanks become the mask character on screen only; Text() turns them back, since Conform makes
    // a blank of anything that is not a digit.
    QString shown = text;
    for (int i = 0; i < shown.size(); ++i)
        if (!IsLiteral(i) && shown[i] == QLatin1Char(' ')) shown[i] = FMaskChar;
    if (shown != QLineEdit::text()) setText(shown);
    // Must follow setText, which moves the caret to the end.
    setCursorPosition(cursor);
}

QString TRyMaskEdit::Text() const {
    return Conform(QLineEdit::text());
}

void TRyMaskEdit::SetText(const QString& value) {
    Show(Conform(value), 0);
}

bool TRyMaskEdit::IsBlank() const {
    const QString text = Text();
    // The separators are part of the text even when nothing is typed, so a test for an empty
    // string would not do.
    return std::none_of(text.begin(), text.end(), IsAsciiDigit);
}

void TRyMaskEdit::KeyPress(QChar& Key) {
    // The filter runs before the base step, so an OnKeyPress handler is only called for keys the
    // mask has a use for.
    const bool passes = Key == QChar(8) || Key == QChar(13) || IsPartKey(Key) || IsAsciiDigit(Key);
    if (!passes) Key = QChar();
    if (!Key.isNull()) TRyCustomEdit::KeyPress(Key);
}

void TRyMaskEdit::HandleKey(QKeyEvent* event, QChar key) {
    // Accepted up front, so a digit or an erasing key in a read-only edit is swallowed without
    // effect. The branches for Enter and for unknown keys reverse this with ignore(), which passes
    // the key on to the parent.
    event->accept();
    const bool editable = !isReadOnly();
    if (key == QChar(13)) {
        event->ignore(); // on to the form
    } else if (IsAsciiDigit(key)) {
        if (editable) TypeDigit(key);
    } else if (key == QChar(8)) {
        if (editable) BackSpace();
    } else if (!key.isNull() && IsPartKey(key)) {
        SkipToNextPart();
    } else if (event->key() == Qt::Key_Delete) {
        if (editable) DeleteAt();
    } else if (MovesOnly(event)) {
        QLineEdit::keyPressEvent(event);
    } else {
        event->ignore();
    }
}

// Erases without closing the gap: the digits after the range keep their places and the separators
// survive. The range is clamped to the mask, and the caret ends at its start.
void TRyMaskEdit::BlankRange(int from, int to) {
    QString text = Text();
    for (int i = std::max(0, from); i < std::min(to, MaskLength()); ++i)
        if (!IsLiteral(i)) text[i] = QLatin1Char(' ');
    Show(text, from);
}

// Overwrites instead of inserting. In "12:34" with the caret at 2, typing 5 skips the separator,
// gives "12:54" and leaves the caret at 4. With all of it selected, typing 5 first blanks every
// place and then gives "5 :  ". Past the last place the digit is dropped.
void TRyMaskEdit::TypeDigit(QChar digit) {
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        BlankRange(pos, pos + int(selectedText().size()));
    }
    while (pos < MaskLength() && IsLiteral(pos))
        ++pos;
    if (pos >= MaskLength()) return;
    QString text = Text();
    text[pos] = digit;
    // Jumping the separator already now puts the caret on the next digit place: after the second
    // hour digit it stands at 3, not 2.
    ++pos;
    while (pos < MaskLength() && IsLiteral(pos))
        ++pos;
    Show(text, pos);
}

void TRyMaskEdit::BackSpace() {
    if (hasSelectedText()) {
        const int from = selectionStart();
        BlankRange(from, from + int(selectedText().size()));
        return;
    }
    // Steps back over separators to the nearest digit place. In "12:34" with the caret at 3, place
    // 2 is the separator, so place 1 is blanked, giving "1 :34" with the caret at 1.
    int pos = cursorPosition() - 1;
    while (pos >= 0 && IsLiteral(pos))
        --pos;
    if (pos < 0) return;
    BlankRange(pos, pos + 1);
}

void TRyMaskEdit::DeleteAt() {
    if (hasSelectedText()) {
        const int from = selectionStart();
        BlankRange(from, from + int(selectedText().size()));
        return;
    }
    const int caret = cursorPosition();
    int pos = caret;
    while (pos < MaskLength() && IsLiteral(pos))
        ++pos;
    if (pos >= MaskLength()) return;
    BlankRange(pos, pos + 1);
    // BlankRange leaves the caret at the blanked place, which may lie beyond a separator; Delete
    // puts it back where it was.
    setCursorPosition(caret);
}

void TRyMaskEdit::SkipToNextPart() {
    // A separator under the caret counts too: in "hh:mm" the caret goes to 3 from 0, 1 or 2. In
    // the last part there is no separator ahead and the caret stays.
    for (int i = cursorPosition(); i < MaskLength(); ++i)
        if (IsLiteral(i)) {
            setCursorPosition(i + 1);
            return;
        }
}

// TRyTimeEdit

TRyTimeEdit::TRyTimeEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyMaskEdit(AOwner, parent) {
    // The first layout is done here and not in TRyMaskEdit's constructor, where MaskLength and
    // SeparatorAt are still pure virtual.
    Show(Conform(QString()), 0);
    Normalise();
    // Leaving the edit.
    installEventFilter(this);
}

TRyTimeEdit::~TRyTimeEdit() {
    Destroying();
}

QChar TRyTimeEdit::SeparatorAt(int pos) const {
    return pos == 2 || pos == 5 ? FTimeSeperator : QChar();
}

bool TRyTimeEdit::IsPartKey(QChar Key) const {
    return Key == QLatin1Char('.') || Key == QLatin1Char(':');
}

// Describes the mask in force, rebuilt on each call; typing itself goes by MaskLength and
// SeparatorAt.
QString TRyTimeEdit::EditMask() const {
    QString mask = QStringLiteral("!99") + FTimeSeperator + QStringLiteral("99");
    if (FTimeFormat == AtfSSDDSS) mask += FTimeSeperator + QStringLiteral("99");
    return mask + QStringLiteral(";1;") + MaskChar();
}

void TRyTimeEdit::ChangeMask(const std::function<void()>& change) {
    // The text has to be read before the change, while the old mask still applies. Going from
    // "12:30" to the format with seconds gives "12:30:  ", which Normalise completes to
    // "12:30:00"; going back cuts the seconds off.
    const QString old = Text();
    change();
    Show(Conform(old), 0);
    Normalise();
}

void TRyTimeEdit::SetTimeSeperator(QChar value) {
    if (value != FTimeSeperator) ChangeMask([&] { FTimeSeperator = value; });
}

void TRyTimeEdit::SetMaskChar(QChar value) {
    if (value != MaskChar()) ChangeMask([&] { SetBlankChar(value); });
}

void TRyTimeEdit::SetTimeFormat(TRyTimeFormat value) {
    if (value != FTimeFormat) ChangeMask([&] { FTimeFormat = value; });
}

// The zero is filled in before the range check, so a lone first digit can push a part out of
// range: hour "3 " becomes "30" and then "00", minute "7 " becomes "70" and then "00", while " 7"
// becomes "07". Comparing as strings works because each part has exactly two characters, and a
// blank sorts below the digits, so a blank hour passes the check unchanged.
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
        // Read only in the format with seconds; the short text ends at place 5, and the repair
        // needs two characters to index.
        if (FTimeFormat == AtfSSDDSS) second = minuteLike(6);
    }
    QString result = hour + FTimeSeperator + minute;
    if (FTimeFormat == AtfSSDDSS) result += FTimeSeperator + second;
    Show(result, std::min(cursorPosition(), MaskLength()));
}

double TRyTimeEdit::Time() const {
    const QString text = Text();
    // The hour alone decides. 1 can stand for empty because a time of day is a fraction of a day
    // and stays below 1.
    if (text.mid(0, 2) == QLatin1String("  ")) return 1;
    return rtl::EncodeTime(rtl::StrToIntDef(text.mid(0, 2), 0), rtl::StrToIntDef(text.mid(3, 2), 0),
                           rtl::StrToIntDef(text.mid(6, 2), 0), 0);
}

void TRyTimeEdit::SetTime(double value) {
    Show(TimeText(value), 0);
}

QString TRyTimeEdit::TimeText(double value) const {
    QString text;
    if (value == 1) {
        text = QStringLiteral("  ") + FTimeSeperator + QStringLiteral("  ") + FTimeSeperator + QStringLiteral("  ");
    } else {
        int h = 0, m = 0, s = 0, ms = 0;
        rtl::DecodeTime(value, h, m, s, ms);
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        text = two(h) + FTimeSeperator + two(m) + FTimeSeperator + two(s);
    }
    return Conform(text);
}

bool TRyTimeEdit::IsEmpty() const {
    // Minutes typed beside a blank hour still count as empty, since Time looks at the hour first.
    return Time() == 1;
}

double TRyTimeEdit::GetDate() const {
    // Gives 0 for an empty edit as well as for midnight; IsEmpty tells the two apart.
    return IsEmpty() ? 0 : Time();
}

QString TRyTimeEdit::GetTanim() const {
    return QStringLiteral("Saat kutusu: ss:dd veya ss:dd:ss");
}

void TRyTimeEdit::LeaveEdit() {
    Normalise();
}

void TRyTimeEdit::DoExit() {
    // Goes before the base call so that an exit handler reads the repaired text; if LeaveEdit
    // throws, the base call is not reached.
    LeaveEdit();
    TRyMaskEdit::DoExit();
}

bool TRyTimeEdit::eventFilter(QObject* watched, QEvent* event) {
    // The edit filters its own events, so this runs before its normal focus-out handling.
    // LeaveEdit is virtual, and the IsDestroying test keeps it from being called on an edit that
    // is being torn down.
    if (watched == this && event->type() == QEvent::FocusOut && !IsDestroying()) {
        if (!vcl::Guarded([this] { LeaveEdit(); })) {
            // The exit failed: the edit keeps its text selected and the focus, and the exit event does not fire.
            QLineEdit::focusOutEvent(static_cast<QFocusEvent*>(event));
            // Returning true stops the event here, which is why the line edit's own focus-out
            // handling is called directly beforehand.
            selectAll();
            return true;
        }
    }
    return TRyMaskEdit::eventFilter(watched, event);
}

// TRyDateEdit

TRyDateEdit::TRyDateEdit(vcl::TComponent* AOwner, QWidget* parent)
    : TRyMaskEdit(AOwner, parent), FButton(new QToolButton(this)) {
    FButton->setArrowType(Qt::DownArrow);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setToolTip(QStringLiteral("Takvim"));
    connect(FButton, &QToolButton::clicked, this, [this] { DroppedDown() ? CloseUp() : DropDown(); });
    Show(Conform(QString()), 0);
    PlaceSideButton(this, FButton, true);
}

TRyDateEdit::~TRyDateEdit() {
    Destroying();
}

QChar TRyDateEdit::SeparatorAt(int pos) const {
    return pos == 2 || pos == 5 ? QLatin1Char('.') : QChar();
}

bool TRyDateEdit::IsPartKey(QChar Key) const {
    return Key == QLatin1Char('.') || Key == QLatin1Char('/') || Key == QLatin1Char('-');
}

// Value is 0 whenever the result is false. Day, month and year are read from places 0, 3 and 6.
// One blank left, as in "1 .02.2026", makes the date partial; a year below 100 is refused although
// QDate would take it, so "15.03.0026" is no date.
bool TRyDateEdit::TypedDate(double& Value) const {
    Value = 0;
    if (IsBlank()) return true;
    const QString text = Text();
    if (text.contains(QLatin1Char(' '))) return false;
    const QDate date(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.left(2).toInt());
    if (!date.isValid() || date.year() < 100) return false;
    Value = rtl::FromQDate(date);
    return true;
}

double TRyDateEdit::Date() const {
    double value = 0;
    // A blank edit and an invalid date both give 0; a caller that must tell them apart needs
    // TypedDate.
    return TypedDate(value) ? value : 0;
}

void TRyDateEdit::SetDate(double Value) {
    SetText(Value == 0 ? QString() : rtl::ToQDate(Value).toString(QStringLiteral("dd.MM.yyyy")));
}

bool TRyDateEdit::DroppedDown() const {
    return FCalendar && FCalendar->isVisible();
}

void TRyDateEdit::DropDown() {
    // The calendar is created on first use, and as a child of the edit it is deleted with it.
    if (!FCalendar) {
        FCalendar = new QCalendarWidget(this);
        FCalendar->setWindowFlags(Qt::Popup);
        FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The date is set before DateChosen and OnCloseUp run, so both find it in the edit. In a
        // read-only edit the text stays, but the rest still runs. CloseUp alone does not fire
        // OnCloseUp.
        auto take = [this](QDate date) {
            if (!isReadOnly()) SetDate(rtl::FromQDate(date));
            CloseUp();
            setFocus();
            DateChosen();
            vcl::CallEvent(OnCloseUp, static_cast<QObject*>(this));
        };
        // clicked serves the mouse, activated the Enter key in the calendar.
        connect(FCalendar, &QCalendarWidget::clicked, this, take);
        connect(FCalendar, &QCalendarWidget::activated, this, take);
    }
    const double typed = Date();
    FCalendar->setSelectedDate(typed == 0 ? QDate::currentDate() : rtl::ToQDate(typed));
    FCalendar->adjustSize();
    FCalendar->move(mapToGlobal(QPoint(0, height())));
    FCalendar->show();
    FCalendar->setFocus();
}

void TRyDateEdit::CloseUp() {
    if (FCalendar) FCalendar->hide();
}

void TRyDateEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    // The base step goes first. Zeroing the key after the drop-down makes keyPressEvent stop, so
    // the key does not also reach the mask.
    TRyMaskEdit::KeyDown(Key, Shift);
    // Alt+Down or F4 drops the calendar down, as in a combo box.
    if ((Key == Qt::Key_Down && (Shift & Qt::AltModifier)) || Key == Qt::Key_F4) {
        DropDown();
        Key = 0;
    }
}

void TRyDateEdit::resizeEvent(QResizeEvent* event) {
    TRyMaskEdit::resizeEvent(event);
    PlaceSideButton(this, FButton, true);
}

void ShowInvalidDate(TRyDateEdit* Edit, general::TRyGenelCmp* Genel) {
    const QString text = QStringLiteral("\"%1\" geçerli bir tarih değil.");
    // The sentence is translated before the text is filled in, so the translator looks up a fixed
    // key. Edit is dereferenced and must not be null.
    const QString message = (Genel ? Genel->_(text) : text).arg(Edit->text());
    if (Genel)
        Genel->MesajBilgi(message, 0, Edit);
    else
        vcl::MessageBox(message, QStringLiteral("Bilgi"), vcl::MB_ICONINFORMATION | vcl::MB_OK);
}

// Check-list drop-down edit routines

void UncheckAllItems(IRyCheckListEdit& Edit) {
    vcl::TCheckListBox* list = Edit.CheckList();
    for (int i = 0; i < list->count(); ++i)
        list->SetChecked(i, false);
    Edit.RefreshList();
    // The sender passed is the edit, not its list, so the rebuild goes by the path for changes
    // from outside the list.
    RebuildCheckedTexts(Edit, Edit.AsSender());
}

QString GetCheckedValuesText(const IRyCheckListEdit& Edit) {
    return Edit.ValuesText();
}

void RebuildCheckedTexts(IRyCheckListEdit& Edit, QObject* Sender) {
    vcl::TCheckListBox* list = Edit.CheckList();
    // BeginChange and EndChange bracket the rebuild only when the list itself reports the change,
    // and the two tests must stay paired.
    const bool fromList = Sender && Sender == static_cast<QObject*>(list);
    if (fromList) Edit.BeginChange();
    const QStringList values = Edit.Values();
    QString captions, valuesText;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->Checked(i)) continue;
        captions += list->item(i)->text() + QLatin1Char(',');
        // A checked item beyond the end of the values adds a caption but no value: with A, B, C,
        // values 1 and 2, and A and C checked, the texts are "A,C" and "'1'". QuotedStr doubles
        // inner quotes, so a value with an apostrophe stays one SQL string.
        if (i < values.size())
            valuesText += (Edit.UnquotedValues() ? values[i] : rtl::QuotedStr(values[i])) + QLatin1Char(',');
    }
    if (!captions.isEmpty()) captions.chop(1);
    if (!valuesText.isEmpty()) valuesText.chop(1);
    Edit.SetText(captions);
    Edit.SetValuesText(valuesText);
    Edit.SetChanged(true);
    // The timer runs only while the captions are too wide for the space beside the button: with a
    // client width of 200 and a button of 20, from 171 pixels on.
    if (vcl::TTimer* timer = Edit.ScrollTimer())
        timer->SetEnabled(QFontMetrics(list->font()).horizontalAdvance(captions) >
                          Edit.ClientWidth() - Edit.ButtonWidth() - 10);
    // Fires after both texts and the changed flag are set, and only while the list is dropped
    // down; a rebuild with the list closed stays silent.
    if (Edit.OnChange() && Edit.DroppedDown()) vcl::CallEvent(Edit.OnChange(), Edit.AsSender());
    if (fromList) Edit.EndChange();
}

} // namespace controls
