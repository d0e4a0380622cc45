/*
 * Gives Qt's standard widgets the framework's control interface. Each class is both the Qt widget
 * and a TControl: signals connected in the constructors lead to Click or, through CallEvent, to
 * the On... events, and the destructors call Destroying while the object's own members still
 * exist. Setters turn framework values into Qt properties; the lists also keep changes made by the
 * program from looking like the user's, by blocked signals or the m_settingIndex flag. A static
 * registration at the end makes events known to the reflection.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/rtl/StrCase.h"
#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <utility>

namespace vcl {

// A doubled ampersand becomes one and a single one is dropped: "&File" gives "File", "Save &&
// Exit" gives "Save & Exit". One at the very end is dropped too.
QString StripAccelerator(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// TLabel

TLabel::TLabel(TComponent* AOwner, QWidget* parent) : QLabel(nullptr), TControl(this, AOwner, parent) {
    setTextFormat(Qt::PlainText);
}

TLabel::~TLabel() {
    Destroying();
}

void TLabel::SetCaption(const QString& value) {
    m_caption = value;
    setText(StripAccelerator(value));
    AdjustBounds();
}

void TLabel::SetAutoSize(bool value) {
    m_autoSize = value;
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    if (!m_autoSize) return;
    const QSize hint = sizeHint();
    // A wrapped label keeps its width and only its height follows the text; otherwise both follow
    // the size hint.
    SetBounds(Left(), Top(), wordWrap() ? Width() : hint.width(), hint.height());
}

void TLabel::SetAlignment(TAlignment value) {
    m_alignment = value;
    const Qt::Alignment h = value == taCenter         ? Qt::AlignHCenter
                            : value == taRightJustify ? Qt::AlignRight
                                                      : Qt::AlignLeft;
    setAlignment(h | (alignment() & Qt::AlignVertical_Mask));
}

void TLabel::SetEllipsisPosition(TEllipsisPosition value) {
    m_ellipsis = value;
    update();
}

void TLabel::paintEvent(QPaintEvent* event) {
    const QRect area = contentsRect();
    // Only a single line too wide for the label is drawn here; every other case is left to QLabel.
    if (m_ellipsis == epNone || wordWrap() || text().contains(u'\n') ||
        fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A path is shortened in the middle, so that its start and the file name both stay readable;
    // any other ellipsis cuts the end.
    const Qt::TextElideMode mode = m_ellipsis == epPathEllipsis ? Qt::ElideMiddle : Qt::ElideRight;
    style()->drawItemText(&painter, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), fontMetrics().elidedText(text(), mode, area.width()), foregroundRole());
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) AdjustBounds();
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The widget pressed also gets the release when the mouse has left it; letting go outside the
    // label is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

// TButton

TButton::TButton(TComponent* AOwner, QWidget* parent) : QPushButton(nullptr), TControl(this, AOwner, parent) {
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TButton::~TButton() {
    Destroying();
}

void TButton::Click() {
    // The form has the modal result before TControl::Click runs, so code called by the click
    // already finds it set.
    if (m_modalResult != mrNone)
        if (auto* form = qobject_cast<TForm*>(window())) form->SetModalResult(m_modalResult);
    TControl::Click();
}

// TEdit

TEdit::TEdit(TComponent* AOwner, QWidget* parent) : QLineEdit(nullptr), TControl(this, AOwner, parent) {
    // textChanged comes for typing and for text set by the program alike, so OnChange follows
    // both.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TEdit::Change() {
    CallEvent(OnChange, this);
}

TEdit::~TEdit() {
    Destroying();
}

void TEdit::SetMaxLength(int value) {
    m_maxLength = std::max(0, value);
    // 0 stands for no limit, which is put back as QLineEdit's default maximum of 32767.
    setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TEdit::SetPasswordChar(const QString& value) {
    // Only the first character is kept, and its presence turns the password mode on; the mask
    // drawn is the style's.
    m_passwordChar = value.left(1);
    setEchoMode(m_passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

// Key press

void TEdit::keyPressEvent(QKeyEvent* event) {
    const QChar original = KeyPressChar(event);
    if (original.isNull() || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = original;
    // When CallEvent answers false the key counts as cleared, and TypeKey then swallows it.
    if (!CallEvent(OnKeyPress, static_cast<QObject*>(this), key)) key = QChar();
    TypeKey(event, key);
}

// Types the character the key handler left. Unchanged, the original event goes on with its
// modifiers; a null character is swallowed; another one is typed through a made-up key press. A
// handler that turns "," into "." thus types ".", and one that sets character 8 deletes backwards.
void TEdit::TypeKey(QKeyEvent* event, QChar key) {
    if (key == KeyPressChar(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (key.isNull()) return;
    // another character: typed in place of the key's own, the control characters as their keys
    static const std::pair<char16_t, int> controlKeys[] = {
        {8, Qt::Key_Backspace}, {9, Qt::Key_Tab}, {13, Qt::Key_Return}, {27, Qt::Key_Escape}};
    int code = Qt::Key_unknown;
    for (const auto& [c, k] : controlKeys)
        if (key.unicode() == c) code = k;
    // A control character outside the table has no key to stand for it and is dropped.
    if (code == Qt::Key_unknown && !key.isPrint()) return;
    QKeyEvent typed(QEvent::KeyPress, code, Qt::NoModifier, code == Qt::Key_unknown ? QString(key) : QString());
    QLineEdit::keyPressEvent(&typed);
    // The original event takes over the answer, so a key the edit ignores, such as Escape, can
    // still go on to the parent.
    event->setAccepted(typed.isAccepted());
}

// TMemo

TMemo::TMemo(TComponent* AOwner, QWidget* parent) : QPlainTextEdit(nullptr), TControl(this, AOwner, parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] { CallEvent(OnChange, this); });
}

TMemo::~TMemo() {
    Destroying();
}

QStringList TMemo::Lines() const {
    const QString text = toPlainText();
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // One final line break ends the last line and does not start another: "a\nb\n" gives two
    // lines, while "a\n\n" gives "a" and an empty line.
    if (lines.size() > 1 && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

void TMemo::SetLines(const QStringList& value) {
    setPlainText(value.join(QLatin1Char('\n')));
}

// Every line gets its CR LF, also the last: "a\nb" reads as "a\r\nb\r\n", and an empty memo as "".
QString TMemo::Text() const {
    const QStringList lines = Lines();
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

void TMemo::SetText(const QString& value) {
    QString text = value;
    // The pairs go first; replacing single CRs before them would turn each CR LF into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Drops the one final break that Text() adds, so writing back what was read does not grow the
    // memo by a line.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    setPlainText(text);
}

// TComboBox

TComboBox::TComboBox(TComponent* AOwner, QWidget* parent) : QComboBox(nullptr), TControl(this, AOwner, parent) {
    setEditable(true);
    // activated comes only when the user chooses an entry, even the current one again. OnSelect,
    // when set, takes the place of OnChange here.
    connect(this, &QComboBox::activated, this, [this] {
        Click();
        if (OnSelect)
            CallEvent(OnSelect, this);
        else
            CallEvent(OnChange, this);
    });
    ConnectEdit();
}

// Has to run each time the box becomes editable, because Qt then creates a new line edit without
// the connection. textEdited reports typing only, not text set by the program, and NoInsert keeps
// Enter from adding the typed text to the list.
void TComboBox::ConnectEdit() {
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { CallEvent(OnChange, this); });
}

TComboBox::~TComboBox() {
    Destroying();
}

QString TComboBox::Text() const {
    return isEditable() ? lineEdit()->text() : currentText();
}

void TComboBox::SetText(const QString& value) {
    if (isEditable()) {
        const int index = findText(value, Qt::MatchExactly);
        // Setting the index rewrites the edit's text, so the text is written after it; a text not
        // in the list has index -1 but still shows.
        setCurrentIndex(index);
        lineEdit()->setText(value);
    } else {
        setCurrentIndex(findText(value, Qt::MatchExactly));
    }
}

QStringList TComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList& value) {
    // clear() empties the edit as well, so the typed text is saved and put back. No entry is
    // current afterwards, even if one has the same text.
    const QString text = Text();
    QSignalBlocker block(this);
    clear();
    addItems(value);
    setCurrentIndex(-1);
    if (isEditable()) lineEdit()->setText(text);
}

void TComboBox::SetItemIndex(int value) {
    setCurrentIndex(value >= 0 && value < count() ? value : -1);
    if (value < 0 && isEditable()) lineEdit()->clear();
}

void TComboBox::SetStyle(TComboBoxStyle value) {
    if (value == m_style) return;
    m_style = value;
    const int index = currentIndex();
    const bool editable = value != csDropDownList;
    // A change between two editable styles stops here and keeps the line edit with its connection.
    if (editable == isEditable()) return;
    setEditable(editable);
    if (editable) ConnectEdit();
    setCurrentIndex(index);
}

void TComboBox::showPopup() {
    // Runs before the list opens, so a handler can still fill in the entries.
    CallEvent(OnDropDown, this);
    QComboBox::showPopup();
}

void TComboBox::hidePopup() {
    QComboBox::hidePopup();
    CallEvent(OnCloseUp, this);
}

// TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner, QWidget* parent) : QCheckBox(nullptr), TControl(this, AOwner, parent) {
    // stateChanged also comes when the program changes the state, so SetState runs Click too if it
    // alters anything.
    connect(this, &QCheckBox::stateChanged, this, [this] { Click(); });
}

TCheckBox::~TCheckBox() {
    Destroying();
}

void TCheckBox::SetCaption(const QString& value) {
    setText(value);
    AdjustWidth();
}

void TCheckBox::SetAutoSize(bool value) {
    m_autoSize = value;
    AdjustWidth();
}

void TCheckBox::AdjustWidth() {
    if (m_autoSize) SetWidth(sizeHint().width());
}

TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState value) {
    if (value == cbGrayed) setTristate(true);
    setCheckState(value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner, QWidget* parent)
    : QRadioButton(nullptr), TControl(this, AOwner, parent) {
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // Choosing one button of a group toggles two, the old one off and the new one on; only the
        // new one counts as clicked.
        if (on) Click();
    });
}

TRadioButton::~TRadioButton() {
    Destroying();
}

void TRadioButton::SetChecked(bool value) {
    if (value || !autoExclusive()) {
        setChecked(value);
        return;
    }
    // An exclusive radio button cannot be cleared directly.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

// TListBox

TListBox::TListBox(TComponent* AOwner, QWidget* parent) : QListWidget(nullptr), TControl(this, AOwner, parent) {
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        // The current row also moves while the program fills or sorts the list and while its items
        // are being freed; none of these is a click.
        if (!m_settingIndex && !IsDestroying()) Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { CallEvent(OnDblClick, this); });
    // New rows and changed texts put a sorted list back in order. The moves made by SortItems
    // raise these signals again, which m_sortBusy stops.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { SortItems(); });
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { SortItems(); });
}

TListBox::~TListBox() {
    Destroying();
}

QStringList TListBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

void TListBox::SetItems(const QStringList& value) {
    // Signals stay on, since the sorting depends on them; only the click is held back.
    m_settingIndex = true;
    clear();
    addItems(value);
    setCurrentRow(-1);
    m_settingIndex = false;
}

void TListBox::SetItemIndex(int value) {
    m_settingIndex = true;
    setCurrentRow(value >= 0 && value < count() ? value : -1);
    m_settingIndex = false;
}

void TListBox::SetMultiSelect(bool value) {
    setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListBox::SetSorted(bool value) {
    m_sorted = value;
    SortItems();
}

// Works out the wanted order first and moves items only if it differs from the present one. The
// items stay the same objects, so pointers to them and the data they hold survive.
void TListBox::SortItems() {
    if (!m_sorted || m_sortBusy) return;
    QList<QListWidgetItem*> order;
    for (int i = 0; i < count(); ++i)
        order << item(i);
    // The sort is stable: entries that compare equal keep their order, so repeated sorting does
    // not shuffle them.
    std::stable_sort(order.begin(), order.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return rtl::AnsiCompareText(a->text(), b->text()) < 0;
    });
    bool inOrder = true;
    for (int i = 0; i < count() && inOrder; ++i)
        inOrder = order[i] == item(i);
    if (inOrder) return;
    ++m_sortBusy;
    // The former value is put back at the end, because the sort may run inside SetItems, where the
    // flag must stay set.
    const bool settingIndex = std::exchange(m_settingIndex, true);
    // Taking an item out loses its selection and may move the current row, so both are remembered
    // by item, as row numbers change.
    QListWidgetItem* current = currentItem();
    const QList<QListWidgetItem*> selected = selectedItems();
    // Rows before i are final, so each item comes from further down. C, A, B becomes A, C, B at i
    // = 0 and A, B, C at i = 1.
    for (int i = 0; i < order.size(); ++i)
        if (const int from = row(order[i]); from != i) insertItem(i, takeItem(from));
    // NoUpdate moves the current item without touching the selection, which is restored on its own
    // below.
    if (current) setCurrentItem(current, QItemSelectionModel::NoUpdate);
    for (QListWidgetItem* it : selected)
        it->setSelected(true);
    m_settingIndex = settingIndex;
    --m_sortBusy;
}

void TListBox::dropEvent(QDropEvent* event) {
    // A drop can change rows in several steps; sorting between them would shift rows under it, so
    // one sort follows at the end.
    ++m_sortBusy;
    QListWidget::dropEvent(event);
    --m_sortBusy;
    SortItems();
}

bool TListBox::Selected(int index) const {
    // item() gives null for an index out of range, which reads as not selected.
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TListBox::SetSelected(int index, bool value) {
    if (QListWidgetItem* it = item(index)) it->setSelected(value);
}

// TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner, QWidget* parent) : QGroupBox(nullptr), TControl(this, AOwner, parent) {}

TGroupBox::~TGroupBox() {
    Destroying();
}

void TGroupBox::AlignChildren() {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Children are aligned in the style's contents rectangle, which leaves out the frame and the
    // title, not in the whole widget.
    AlignControls(this, style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this));
}

// Reflection: the events of the standard controls.
namespace {
// The constant exists for its initializer, which registers the events at start-up. The calls are
// chained with &&, so one that answers false skips those after it.
const bool kStdCtrlsRtti =
    rtti::RegisterMembers<TEdit>(
        {}, {rtti::Event("OnChange", &TEdit::OnChange), rtti::Event("OnKeyPress", &TEdit::OnKeyPress)}) &&
    rtti::RegisterMembers<TMemo>({}, {rtti::Event("OnChange", &TMemo::OnChange)}) &&
    rtti::RegisterMembers<TComboBox>(
        {}, {rtti::Event("OnChange", &TComboBox::OnChange), rtti::Event("OnSelect", &TComboBox::OnSelect),
             rtti::Event("OnDropDown", &TComboBox::OnDropDown), rtti::Event("OnCloseUp", &TComboBox::OnCloseUp)});
} // namespace

} // namespace vcl
