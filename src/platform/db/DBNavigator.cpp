/*
 * Shows a row of ten record buttons and keeps them in step with a data set. A press lands in
 * BtnClick, which acts on the data set reached through the navigator's link; events of the data
 * set come back through that link to UpdateButtons, which works out the enabled buttons from the
 * state, Bof and Eof. Pictures take a separate path: the image list is asked first and a painted
 * glyph fills in where it gives none. Hints, enable flags, pictures and widgets are all indexed by
 * TNavigateBtn, so their order must change together.
 */
#include "platform/db/DBNavigator.h"

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace db {

namespace {

const char* const kDefaultHints[NavigateButtonCount] = {"İlk kayıt",  "Önceki kayıt", "Sonraki kayıt", "Son kayıt",
                                                        "Kayıt ekle", "Kaydı sil",    "Kaydı düzenle", "Kaydet",
                                                        "İptal",      "Yenile"};

// The framework's own picture of a button, for a navigator without an image list: arrows to the first, prior, next
// and last record, plus, minus, a roof for edit, a tick, a cross and a circling arrow, in the given colour.
QPixmap DefaultGlyph(TNavigateBtn index, const QColor& color) {
    constexpr int kSide = 16;
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const auto triangle = [&p](QPointF a, QPointF b, QPointF c) { p.drawPolygon(QPolygonF({a, b, c})); };
    // Pen of the stroked glyphs (tick, cross, refresh); the filled ones keep NoPen, so no outline
    // widens their edges.
    const QPen line(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (index) {
    case nbFirst:
        p.drawRect(QRectF(3, 3, 2, 10));
        triangle({12, 3}, {6, 8}, {12, 13});
        break;
    case nbPrior:
        triangle({11, 3}, {5, 8}, {11, 13});
        break;
    case nbNext:
        triangle({5, 3}, {11, 8}, {5, 13});
        break;
    case nbLast:
        triangle({4, 3}, {10, 8}, {4, 13});
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case nbInsert:
        p.drawRect(QRectF(3, 7, 10, 2));
        p.drawRect(QRectF(7, 3, 2, 10));
        break;
    case nbDelete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case nbEdit:
        triangle({3, 11}, {8, 4}, {13, 11});
        break;
    case nbPost:
        p.setPen(line);
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case nbCancel:
        p.setPen(line);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case nbRefresh: {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // the arc starts at the top (90) and sweeps 270, leaving the upper right quarter open for
        // the arrow head.
        p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        triangle({8, 0.5}, {12, 3}, {8, 5.5});
        break;
    }
    }
    return picture;
}

} // namespace

class TDBNavigator::Link : public TDataLink {
public:
    explicit Link(TDBNavigator* nav) : m_nav(nav) {}
    // The kind of event does not matter, because UpdateButtons reads everything from the data set
    // again.
    void DataEvent(TDataEvent, qintptr) override { m_nav->UpdateButtons(); }

private:
    TDBNavigator* m_nav;
};

TNavButton::TNavButton(TDBNavigator* navigator, TNavigateBtn index)
    : vcl::TSpeedButton(navigator, navigator), m_index(index) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A click leaves the keyboard focus in the control being typed in; its text is asked for by
    // deUpdateRecord when the data set posts.
    setFocusPolicy(Qt::NoFocus);
    OnClick = [navigator, index](QObject*) { navigator->BtnClick(index); };
}

TDBNavigator::TDBNavigator(vcl::TComponent* AOwner, QWidget* parent)
    : QWidget(nullptr), vcl::TControl(this, AOwner, parent), m_link(std::make_unique<Link>(this)) {
    // Array slot, creation order and TNavigateBtn value are all i, which the other loops rely on.
    for (int i = 0; i < NavigateButtonCount; ++i) {
        m_buttons[size_t(i)] = new TNavButton(this, TNavigateBtn(i));
        m_buttons[size_t(i)]->SetHint(QString::fromUtf8(kDefaultHints[i]));
    }
    SetShowHint(true);
    resize(240, 25);
    UpdatePictures();
    // No data source is linked yet, so this disables all ten buttons.
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() {
    // The link goes first: it leaves the data source's list, so no event can reach UpdateButtons
    // while the buttons are torn down.
    m_link.reset();
    Destroying();
}

TDataSource* TDBNavigator::DataSource() const {
    return m_link->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource* value) {
    m_link->SetDataSource(value);
    // Linking to another source sends no event by itself, so the buttons are brought up to date
    // here.
    UpdateButtons();
}

void TDBNavigator::SetImages(QObject* value) {
    m_images = value;
    vcl::FollowImageList(m_imagesChange, value, this, SLOT(update()));
    UpdatePictures();
}

void TDBNavigator::SetFirstImageIndex(int value) {
    m_firstImageIndex = value;
    UpdatePictures();
}

void TDBNavigator::SetHints(const QStringList& value) {
    m_hints = value;
    // Sets all ten, so a list shorter than the one before puts the built-in hints back on the
    // remaining buttons.
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[size_t(i)]->SetHint(Hint(i));
}

QString TDBNavigator::Hint(int index) const {
    if (index < 0 || index >= NavigateButtonCount) return {};
    if (index < m_hints.size() && !m_hints[index].isEmpty()) return m_hints[index];
    return QString::fromUtf8(kDefaultHints[index]);
}

QPixmap TDBNavigator::ButtonPicture(int index) const {
    if (index < 0 || index >= NavigateButtonCount) return QPixmap();
    // Button i takes picture FirstImageIndex + i: with 20, the post button (7) shows picture 27.
    return vcl::ImageListPicture(m_images, m_firstImageIndex + index);
}

void TDBNavigator::UpdatePictures() {
    for (int i = 0; i < NavigateButtonCount; ++i) {
        QPixmap picture = ButtonPicture(i);
        // Without a picture of the list the button shows the framework's own.
        if (picture.isNull()) picture = DefaultGlyph(TNavigateBtn(i), palette().color(QPalette::ButtonText));
        m_buttons[size_t(i)]->SetGlyph(QIcon(picture));
        m_buttons[size_t(i)]->setIconSize(picture.size());
    }
}

void TDBNavigator::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new skin or palette: the built-in pictures take its text colour.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) UpdatePictures();
}

void TDBNavigator::UpdateButtons() {
    TDataSet* ds = m_link->DataSet();
    const bool active = ds && ds->Active();
    const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
    const bool browse = active && !editing;
    const bool notBof = active && !ds->Bof();
    const bool notEof = active && !ds->Eof();
    // In TNavigateBtn order. Moves need browse state and room in their direction, post and cancel
    // need a record in edit. Just after opening a data set with rows, Bof is true and Eof false,
    // so first and prior are off while next and last are on.
    const bool values[NavigateButtonCount] = {
        notBof && browse, notBof && browse, notEof && browse, notEof && browse, browse,
        browse,           browse,           editing,          editing,          browse};
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[size_t(i)]->setEnabled(values[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn index) {
    TDataSet* ds = m_link->DataSet();
    if (!ds || !ds->Active()) return;
    switch (index) {
    case nbFirst:
        ds->First();
        break;
    case nbPrior:
        ds->Prior();
        break;
    case nbNext:
        ds->Next();
        break;
    case nbLast:
        ds->Last();
        break;
    case nbInsert:
        ds->Insert();
        break;
    case nbDelete:
        if (m_confirmDelete) {
            // The question's own event loop may free the navigator or change its data set.
            const QPointer<TDBNavigator> self(this);
            const bool yes = vcl::MessageBox(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Onay"),
                                             vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
            if (!self) return;
            ds = m_link->DataSet();
            // A "no", or a data set closed or unlinked meanwhile, still reaches UpdateButtons
            // below.
            if (!yes || !ds || !ds->Active()) break;
        }
        ds->Delete();
        break;
    case nbEdit:
        ds->Edit();
        break;
    case nbPost:
        ds->Post();
        break;
    case nbCancel:
        ds->Cancel();
        break;
    case nbRefresh:
        ds->Refresh();
        break;
    }
    // Needed besides the link: Next on the last row or Prior on the first only sets Eof or Bof and
    // sends no scroll event.
    UpdateButtons();
}

void TDBNavigator::WidgetResized() {
    int shown = 0;
    for (TNavButton* b : m_buttons)
        if (b->Visible()) ++shown;
    // Hidden buttons take no room, and with none visible the division below must not run.
    if (shown > 0) {
        const int w = width() / shown;
        int x = 0, n = 0;
        for (TNavButton* b : m_buttons) {
            if (!b->Visible()) continue;
            ++n;
            // With width 243 and ten buttons, w is 24; nine take 216 and the last gets 27, so no
            // gap stays at the right.
            const int bw = n == shown ? width() - x : w; // the last one takes what is left
            b->setGeometry(x, 0, bw, height());
            x += bw;
        }
    }
    vcl::TControl::WidgetResized();
}

} // namespace db
