// The grid towards the shared menu form: the column-visibility button in the corner cell and the formatted
// workbook export, both carried out by the parts beside the grid.

#include "data/RYRXDBGrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace data {

class TRYRXDBGrid::ColVisibleFilter : public QObject {
public:
    explicit ColVisibleFilter(TRYRXDBGrid* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_grid->ColVisibleButtonEvent(event); }

private:
    TRYRXDBGrid* m_grid;
};

void TRYRXDBGrid::InstallColVisibleButton() {
    // The view's own corner button selects everything; while the menu form exists it shows the column list.
    FColVisibleButton = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (!FColVisibleButton) return;
    FColVisibleButton->setAttribute(Qt::WA_Hover);
    FColVisibleFilter = new ColVisibleFilter(this);
    FColVisibleButton->installEventFilter(FColVisibleFilter);
}

bool TRYRXDBGrid::ColVisibleButtonExists() const {
    return Services().MenuFormExists && Services().MenuFormExists() && (Options() & db::dgIndicator);
}

void TRYRXDBGrid::ReleaseColVisibleButton() {
    ColVisibleBtnState = false;
    if (FColVisibleButton) FColVisibleButton->update();
}

void TRYRXDBGrid::ExportFormattedXLS(bool Detayli) {
    if (Services().ExportFormattedXLS) Services().ExportFormattedXLS(this, Detayli);
}

void TRYRXDBGrid::PaintColVisibleButton() {
    QWidget* button = FColVisibleButton;
    QPainter p(button);
    QStyleOptionHeader opt;
    opt.initFrom(button);
    opt.rect = button->rect().adjusted(-1, -1, 1, 1);
    opt.position = QStyleOptionHeader::OnlyOneSection;
    if (ColVisibleBtnState)
        opt.state |= QStyle::State_Sunken;
    else if (button->underMouse())
        opt.state |= QStyle::State_MouseOver;
    else
        opt.state |= QStyle::State_Raised;
    // The style's header drawing leaves an empty clip region behind on an unclipped painter.
    p.save();
    button->style()->drawControl(QStyle::CE_Header, &opt, &p, button);
    p.restore();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, -1, button->width(), button->height()), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("::"));
}

bool TRYRXDBGrid::ColVisibleButtonEvent(QEvent* event) {
    if (!ColVisibleButtonExists()) return false;
    QWidget* button = FColVisibleButton;
    switch (event->type()) {
    case QEvent::Paint:
        if (!(Options() & db::dgTitles) || FPopupMenuType != gptFullMenu) return false;
        PaintColVisibleButton();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
        ColVisibleBtnState = true;
        button->update();
        return true;
    case QEvent::MouseButtonRelease: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (ColVisibleBtnState && button->rect().contains(at) && FPopupMenuType == gptFullMenu &&
            Services().ColVisibleFormAc) {
            // The button stays pressed until the list closes.
            Services().ColVisibleFormAc(this, button->width(), button->height());
            return true;
        }
        ReleaseColVisibleButton();
        return true;
    }
    case QEvent::Enter:
    case QEvent::Leave:
        button->update();
        return false;
    default:
        return false;
    }
}

} // namespace data
