/*
 * These tests check the geometry that aligned controls and windows end up with. Most build a
 * container, add panels with a requested size and an alignment, and compare the resulting
 * rectangles without running the event loop, so realigning has to happen within the setter calls.
 * The last test shows a real window and processes events, because its frame position comes from
 * the platform.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

// The width and height are what the panel asks for before it is aligned; a top or bottom piece
// keeps its height, a left or right one its width, and the container decides the rest.
struct Piece {
    TAlign align;
    int width;
    int height;
    QRect expected;
};

struct AlignCase {
    const char* name;
    std::vector<Piece> pieces;
};

} // namespace

// Container client area 200 x 100; pieces are created in the listed order.
TEST(Align, PiecesTakeTheirSideInCreationOrder) {
    // In the fourth case the left piece comes first, yet starts at y 20 and is 100 - 20 - 10 = 70
    // high, because top and bottom are placed before the sides. In the last case 80 + 40 exceeds
    // 100, so the bottom piece overlaps the top one and the client piece gets height 0.
    const std::vector<AlignCase> cases = {
        {"two tops stack", {{alTop, 10, 20, {0, 0, 200, 20}}, {alTop, 10, 30, {0, 20, 200, 30}}}},
        {"bottoms stack upwards", {{alBottom, 10, 20, {0, 80, 200, 20}}, {alBottom, 10, 30, {0, 50, 200, 30}}}},
        {"lefts and rights",
         {{alLeft, 30, 5, {0, 0, 30, 100}}, {alRight, 40, 5, {160, 0, 40, 100}}, {alLeft, 20, 5, {30, 0, 20, 100}}}},
        {"top and bottom before sides whatever the order",
         {{alLeft, 30, 5, {0, 20, 30, 70}},
          {alTop, 10, 20, {0, 0, 200, 20}},
          {alBottom, 10, 10, {0, 90, 200, 10}},
          {alClient, 1, 1, {30, 20, 170, 70}}}},
        {"client takes the rest",
         {{alTop, 0, 25, {0, 0, 200, 25}}, {alClient, 0, 0, {0, 25, 150, 75}}, {alRight, 50, 0, {150, 25, 50, 75}}}},
        {"oversized pieces never go negative",
         {{alTop, 0, 80, {0, 0, 200, 80}}, {alBottom, 0, 40, {0, 60, 200, 40}}, {alClient, 0, 0, {0, 80, 200, 0}}}},
    };
    for (const AlignCase& c : cases) {
        TFrame container(nullptr);
        container.SetBounds(0, 0, 200, 100);
        std::vector<TPanel*> panels;
        for (const Piece& p : c.pieces) {
            auto* panel = new TPanel(&container, &container);
            // The size is set before the alignment, because aligning stretches the panel and the
            // requested size must be known by then.
            panel->SetBounds(0, 0, p.width, p.height);
            panel->SetAlign(p.align);
            panels.push_back(panel);
        }
        // Checked once every piece exists, since a later one can move an earlier one: a right
        // piece of 50 narrows an existing client piece from 200 to 150.
        for (size_t i = 0; i < panels.size(); ++i)
            EXPECT_EQ(panels[i]->BoundsRect(), c.pieces[i].expected) << c.name << " piece " << i;
    }
}

TEST(Align, HiddenPiecesTakeNoRoomAndResizeRealigns) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* header = new TPanel(&form, &form);
    header->SetHeight(30);
    header->SetAlign(alTop);
    auto* bar = new TPanel(&form, &form);
    bar->SetHeight(20);
    bar->SetAlign(alTop);
    auto* body = new TPanel(&form, &form);
    body->SetAlign(alClient);
    EXPECT_EQ(body->BoundsRect(), QRect(0, 50, 300, 150));

    bar->SetVisible(false);
    EXPECT_EQ(body->BoundsRect(), QRect(0, 30, 300, 170));
    bar->SetVisible(true);
    // The bar returns between header and body, at y 30, instead of being placed after them.
    EXPECT_EQ(bar->BoundsRect(), QRect(0, 30, 300, 20));

    form.SetBounds(0, 0, 400, 300);
    EXPECT_EQ(header->BoundsRect(), QRect(0, 0, 400, 30));
    EXPECT_EQ(body->BoundsRect(), QRect(0, 50, 400, 250));

    // Nested: the body's own aligned child follows the body.
    auto* inner = new TPanel(&form, body);
    // With both bevels off, the inner panel is expected to fill the body exactly.
    inner->SetBevelOuter(bvNone);
    body->SetBevelOuter(bvNone);
    inner->SetAlign(alClient);
    form.SetBounds(0, 0, 500, 300);
    EXPECT_EQ(inner->BoundsRect(), QRect(0, 0, 500, 250));
}

TEST(Align, ControlGivenBackToItsParentReturnsToItsPlace) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TPanel* panels[3];
    for (int i = 0; i < 3; ++i) {
        panels[i] = new TPanel(&form, &form);
        panels[i]->SetHeight(10 * (i + 1));
        panels[i]->SetAlign(alTop);
    }
    TForm popup(nullptr);
    // Moving the first panel away closes the gap at once. Given back, it takes top 0 again instead
    // of joining the end, so the others return to 10 and 10 + 20 = 30.
    panels[0]->SetParent(&popup);
    EXPECT_EQ(panels[1]->Top(), 0);
    panels[0]->SetParent(&form);
    EXPECT_EQ(panels[0]->Top(), 0);
    EXPECT_EQ(panels[1]->Top(), 10);
    EXPECT_EQ(panels[2]->Top(), 30);
}

TEST(Align, ScrollBoxGrowsWithItsRows) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* box = new TScrollBox(&form, &form);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->SetAlign(alClient);
    std::vector<TPanel*> rows;
    for (int i = 0; i < 6; ++i) {
        auto* row = new TPanel(box, box);
        // A row starts far below the others and must still land directly after them, at 50 * i.
        row->SetBounds(0, 5000, 10, 50);
        row->SetAlign(alTop);
        rows.push_back(row);
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows[size_t(i)]->BoundsRect(), QRect(0, 50 * i, 300, 50)) << i;
    // Six rows of 50 need 300, more than the 200 visible, so the inner container grows beyond the
    // box.
    EXPECT_EQ(box->ClientContainer()->height(), 300);
    delete rows[0];
    EXPECT_EQ(rows[1]->Top(), 0);
    EXPECT_EQ(box->ClientContainer()->height(), 250);
}

// A window's Left and Top are its frame's place (the offscreen platform gives windows a frame too); changing
// its size, as the installer's main window does each time its waiting panel shows or hides, must not move it.
TEST(Bounds, AWindowKeepsItsFramePlaceWhenItsSizeChanges) {
    TForm form;
    form.SetBounds(100, 80, 300, 200);
    form.show();
    QCoreApplication::processEvents();
    const QPoint frame = form.frameGeometry().topLeft();
    EXPECT_EQ(frame, QPoint(100, 80));
    EXPECT_EQ(QPoint(form.Left(), form.Top()), frame);
    // The order matters: each expected size builds on the change before it, and the last entry
    // restores 300 x 200 for the next round.
    const struct {
        const char* name;
        std::function<void()> change;
        QSize size;
    } cases[] = {
        {"width + 1", [&] { form.SetWidth(form.Width() + 1); }, {301, 200}},
        {"width - 1", [&] { form.SetWidth(form.Width() - 1); }, {300, 200}},
        {"height", [&] { form.SetHeight(250); }, {300, 250}},
        {"client width", [&] { form.SetClientWidth(320); }, {320, 250}},
        {"bounds at its own place", [&] { form.SetBounds(form.Left(), form.Top(), 300, 200); }, {300, 200}},
    };
    // Repeated so that a small shift on each change would add up and show.
    for (int round = 0; round < 5; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            c.change();
            QCoreApplication::processEvents();
            EXPECT_EQ(form.size(), c.size);
            EXPECT_EQ(form.frameGeometry().topLeft(), frame);
        }
    }
    form.SetLeft(140);
    form.SetTop(90);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(140, 90));
    EXPECT_EQ(form.size(), QSize(300, 200));
}
