#pragma once
// A host form with the grid menu's popup component and a grid over a memory table; the general component's
// messages are answered and kept.

#include "ControlsTestSupport.h"

#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RyDGEditors.h"
#include "general/RyGenelU.h"
#include "platform/db/MemData.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

struct MenuGridBase {
    TempHome home;
    general::TRyGenelCmp g;
    vcl::TForm host;
    std::unique_ptr<controls::TRyRxDBGridPopup> popup;
    db::TMemoryData ds;
    db::TDataSource src;
    std::unique_ptr<data::TRYRXDBGrid> grid;
    QStringList messages;

    MenuGridBase() {
        controls::RegisterGridParts();
        g.SetOnMessageHook([this](bool& accept, general::TMesajHookType, const QString& text, int&) {
            messages << text;
            accept = true;
        });
        popup = std::make_unique<controls::TRyRxDBGridPopup>(&host);
        popup->SetComponent(&g);
    }
    template <class F> F* AddField(const char* name) {
        auto* f = new F(&ds);
        f->SetFieldName(name);
        f->SetDataSet(&ds);
        return f;
    }
    // The grid "Grid1" over the data set, shown on the host; `setUp` runs before the grid gets its data.
    void ShowGrid(const std::function<void()>& setUp = {}) {
        src.SetDataSet(&ds);
        grid = std::make_unique<data::TRYRXDBGrid>(&host, &host);
        grid->SetName("Grid1");
        grid->SetRyGenel1(&g);
        if (setUp) setUp();
        grid->SetDataSource(&src);
        host.resize(640, 300);
        grid->resize(620, 260);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    controls::TK_RyRxDBGridGenelF& form() { return *controls::TK_RyRxDBGridGenelF::Shared(); }
    // Opens the menu the way a right click does and answers the menu shown.
    QMenu* openMenu() {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(40, 40), grid->mapToGlobal(QPoint(40, 40)));
        QApplication::sendEvent(grid->viewport(), &e);
        return form().PopupGrid->Shown();
    }
    void closeMenu() {
        if (QMenu* m = form().PopupGrid->Shown()) m->close();
        QApplication::processEvents();
    }
};
