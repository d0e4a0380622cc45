// The grid's horizontal scroll bar: its thumb at the left end while the first columns show, at the right end
// once the last column is in view, and the columns following the thumb, with fixed and hidden columns.
#include "data/RYRXDBGrid.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

using namespace data;
using namespace db;

namespace {

// Where the style draws the thumb, and the groove it runs in.
void ThumbAndGroove(QScrollBar* sb, QRect& thumb, QRect& groove) {
    QStyleOptionSlider opt;
    opt.initFrom(sb);
    opt.orientation = sb->orientation();
    opt.minimum = sb->minimum();
    opt.maximum = sb->maximum();
    opt.sliderPosition = sb->sliderPosition();
    opt.sliderValue = sb->value();
    opt.singleStep = sb->singleStep();
    opt.pageStep = sb->pageStep();
    opt.upsideDown = sb->invertedAppearance();
    opt.state |= QStyle::State_Horizontal;
    thumb = sb->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, sb);
    groove = sb->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, sb);
}

TEST(GridScrollBar, TheThumbFollowsTheColumnsShown) {
    TMemoryData ds;
    for (int i = 0; i < 12; ++i) {
        auto* f = new TStringField(&ds);
        f->SetFieldName(QString("F%1").arg(i));
        f->SetDataSet(&ds);
    }
    ds.Open();
    ds.Append();
    ds.Post();
    TDataSource src;
    src.SetDataSet(&ds);
    struct Case {
        int fixed;
        int hidden; // a hidden column, -1 none
    };
    for (const Case c : {Case{0, -1}, Case{1, -1}, Case{2, 5}}) {
        SCOPED_TRACE(QString("fixed %1 hidden %2").arg(c.fixed).arg(c.hidden).toStdString());
        TRYRXDBGrid grid;
        grid.SetDataSource(&src);
        for (TColumn* col : grid.Columns())
            col->SetWidth(80);
        if (c.hidden >= 0) grid.Columns()[c.hidden]->SetVisible(false);
        grid.SetFixedCols(c.fixed);
        grid.resize(420, 200);
        grid.show();
        QApplication::processEvents();
        QScrollBar* sb = grid.horizontalScrollBar();
        ASSERT_GT(sb->maximum(), 0);
        QRect thumb, groove;
        ThumbAndGroove(sb, thumb, groove);
        EXPECT_EQ(sb->value(), 0);
        EXPECT_EQ(grid.LeftCol(), grid.IndicatorOffset() + c.fixed); // the first scrollable column
        EXPECT_EQ(thumb.left(), groove.left());
        EXPECT_LT(thumb.right(), groove.right());
        // One step right: the next column comes first and the thumb moves right.
        sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QApplication::processEvents();
        QRect moved;
        ThumbAndGroove(sb, moved, groove);
        EXPECT_GT(moved.left(), thumb.left());
        EXPECT_GT(grid.LeftCol(), grid.IndicatorOffset() + c.fixed);
        // At the end the last column is shown and the thumb ends at the groove's end.
        sb->setValue(sb->maximum());
        QApplication::processEvents();
        ThumbAndGroove(sb, thumb, groove);
        EXPECT_EQ(thumb.right(), groove.right());
        int x = 0, w = 0;
        EXPECT_TRUE(grid.ColumnSpan(grid.Columns().Count() - 1, &x, &w));
    }
}

} // namespace
