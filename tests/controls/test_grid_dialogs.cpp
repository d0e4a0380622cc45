// The grid's column chooser and text search, driven as a user would.

#include "ControlsTestSupport.h"

#include "controls/DBGCustomize.h"
#include "controls/RYDG_TabOrderU.h"
#include "controls/RyDGEditors.h"
#include "controls/RyListDragScroll.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace data;

using namespace db;
using namespace controls;

namespace {

// The general component's messages go into `messages` instead of onto the screen.
void RecordMessages(general::TRyGenelCmp& g, QStringList& messages) {
    g.SetOnMessageHook([&messages](bool& accept, general::TMesajHookType, const QString& text, int&) {
        messages << text;
        accept = true;
    });
}

// KODU (integer), AD and SEHIR (texts).
struct Grid {
    TempHome home; // the grid's layout files
    general::TRyGenelCmp g;
    QStringList messages;
    TMemoryData ds;
    TDataSource src;
    TRYRXDBGrid grid;
    Grid() {
        RegisterGridParts();
        RecordMessages(g, messages);
        auto* kodu = new TIntegerField(&ds);
        kodu->SetFieldName("KODU");
        kodu->SetDataSet(&ds);
        for (const char* name : {"AD", "SEHIR"}) {
            auto* f = new TStringField(&ds);
            f->SetFieldName(name);
            f->SetDataSet(&ds);
        }
        ds.Open();
        const char* rows[][2] = {{"Ali", "Ankara"}, {"Veli 12", "İzmir"}, {"Ayşe", "Ankara"}};
        int i = 0;
        for (const auto& r : rows) {
            ds.Append();
            kodu->SetAsInteger(12 + i++);
            ds.FieldByName("AD")->SetAsString(r[0]);
            ds.FieldByName("SEHIR")->SetAsString(r[1]);
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        grid.SetRyGenel1(&g);
        grid.SetDataSource(&src);
    }
};

TEST(GridDialogs, ColumnChooserRefusesToHideAllAndAppliesOrderAndVisibility) {
    Grid t;
    QStringList boxes;
    const vcl::TMessageBoxFunc oldBox =
        vcl::SetMessageBoxFunc([&](const QString& text, const QString& caption, unsigned) {
            boxes << caption + ": " + text;
            return vcl::IDOK;
        });
    int customized = 0;
    t.grid.OnCustomize = [&](QObject*) { ++customized; };
    ScopedModal modal([&](vcl::TForm* form) {
        auto* f = qobject_cast<TCustomizeForm*>(form);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->CheckListBox1->count(), 3);
        EXPECT_EQ(f->CheckListBox1->item(1)->text(), "AD-AD");
        f->CheckBox1->click(); // untick all
        EXPECT_EQ(f->CheckBox1->Caption(), "Hepsini İşaretle");
        f->BitBtn1->click();
        EXPECT_EQ(f->ModalResult(), vcl::mrNone); // stays open
        f->CheckListBox1->SetChecked(1, true);
        f->CheckListBox1->SetChecked(2, true);
        f->CheckListBox1->setCurrentRow(2);
        f->BitBtn3->click(); // SEHIR one place up
        f->RxCalcEdit1->setValue(1);
        f->BitBtn1->click();
    });
    t.grid.Customize();
    vcl::SetMessageBoxFunc(oldBox);
    EXPECT_EQ(boxes, QStringList{"Bilgi: En az bir tane alan seçmelisiniz"});
    ASSERT_EQ(t.grid.Columns().Count(), 3);
    EXPECT_EQ(t.grid.Columns()[0]->FieldName(), "KODU");
    EXPECT_FALSE(t.grid.Columns()[0]->Visible());
    EXPECT_EQ(t.grid.Columns()[1]->FieldName(), "SEHIR");
    EXPECT_EQ(t.grid.Columns()[2]->FieldName(), "AD");
    EXPECT_TRUE(t.grid.Columns()[2]->Visible());
    EXPECT_EQ(t.grid.FixedCols(), 1);
    EXPECT_EQ(customized, 1);
}

TEST(GridDialogs, ColumnChooserScrollsWhileADraggedItemIsHeldAtItsEdges) {
    Grid t;
    for (int i = 0; i < 40; ++i)
        t.grid.Columns().Add()->SetFieldName(i % 2 ? "AD" : "SEHIR");
    ScopedModal modal([&](vcl::TForm* form) {
        auto* f = qobject_cast<TCustomizeForm*>(form);
        ASSERT_NE(f, nullptr);
        f->show();
        QApplication::processEvents();
        QListWidget* list = f->CheckListBox1;
        QScrollBar* bar = list->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 4) << "the list must be longer than it is high";
        const int h = list->viewport()->height();
        QPoint mouse;
        bool held = true;
        f->DragScroll->DragPoint = [&](QPoint& at) {
            at = mouse;
            return held;
        };

        // A drag from elsewhere is refused and starts nothing.
        bool accept = true;
        f->CheckListBox1DragOver(f->BitBtn1, QPoint(10, 2), accept);
        EXPECT_FALSE(accept);
        EXPECT_FALSE(f->TimerMOVE->Enabled());

        struct Case {
            const char* what;
            QPoint mouse;
            bool held;
            int start;    // scroll position before the tick
            int delta;    // lines scrolled by the tick
            bool running; // the timer after the tick
        } cases[] = {
            {"above the list", {10, -30}, true, 3, -1, true},
            {"in the top band", {10, 1}, true, 3, -1, true},
            {"at the top already", {10, -30}, true, 0, 0, true},
            {"below the list", {10, h + 30}, true, 3, 1, true},
            {"in the bottom band", {10, h - 2}, true, 3, 1, true},
            {"back in the middle", {10, h / 2}, true, 3, 0, false},
            {"let go above the list", {10, -30}, false, 3, 0, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            bar->setValue(c.start);
            f->CheckListBox1DragOver(list, QPoint(10, h / 2), accept);
            EXPECT_TRUE(accept);
            ASSERT_TRUE(f->TimerMOVE->Enabled());
            mouse = c.mouse;
            held = c.held;
            f->TimerMOVE->OnTimer(f->TimerMOVE);
            EXPECT_EQ(bar->value(), c.start + c.delta);
            EXPECT_EQ(f->TimerMOVE->Enabled(), c.running);
        }

        // Held above the list, each tick scrolls one more line; a drop stops it.
        bar->setValue(5);
        f->CheckListBox1DragOver(list, QPoint(10, 2), accept);
        mouse = QPoint(10, -5);
        held = true;
        for (int i = 0; i < 3; ++i)
            f->TimerMOVE->OnTimer(f->TimerMOVE);
        EXPECT_EQ(bar->value(), 2);
        // The drop: the item goes where the mouse is, with its column.
        ASSERT_TRUE(list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
        EXPECT_EQ(f->FieldNameList.mid(0, 3), (QStringList{"AD", "SEHIR", "KODU"}));
        EXPECT_FALSE(f->TimerMOVE->Enabled());
        f->BitBtn2->click();
    });
    t.grid.Customize();
    EXPECT_EQ(modal.shown, 1);
}

TEST(GridDialogs, SearchGoesThroughTextColumnsRecordByRecord) {
    Grid t;
    TRYDG_FindDialogF* find = TRYDG_FindDialogF::Instance();
    t.grid.ExecuteFindDialog();
    ASSERT_EQ(find->DBGrid, &t.grid);
    t.grid.SetSelectedIndex(0);
    find->EditFIND->setText("an");
    EXPECT_TRUE(find->FindNextExecute(true)); // Ankara in the first record
    EXPECT_EQ(t.ds.RecNo(), 1);
    EXPECT_EQ(t.grid.SelectedIndex(), 2);
    EXPECT_TRUE(find->FindNextExecute(true)); // goes on after the found column: the third record
    EXPECT_EQ(t.ds.RecNo(), 3);
    EXPECT_TRUE(find->FindNextExecute(false)); // backwards: nothing before SEHIR here nor in record 2
    EXPECT_EQ(t.ds.RecNo(), 1);

    // Digits of the integer column are not searched; a miss leaves the data set where it was.
    t.ds.SetRecNo(2);
    find->EditFIND->setText("13");
    EXPECT_FALSE(find->FindNextExecute(true));
    EXPECT_EQ(t.ds.RecNo(), 2);
    EXPECT_EQ(find->LastFoundIndex, -1);
    EXPECT_EQ(t.messages, QStringList{"Aranan kelime bulunamadı."});
    find->EditFIND->setText("12");
    EXPECT_TRUE(find->FindNextExecute(true)); // "Veli 12" is text
    EXPECT_EQ(t.ds.RecNo(), 2);
    find->close();
}

TEST(GridDialogs, AnErrorOfTheSearchIsShownAsAnError) {
    Grid t;
    QStringList errors;
    const vcl::TExceptionHandler old =
        vcl::SetExceptionHandler([&](std::exception_ptr e) { errors << vcl::ExceptionMessage(e); });
    TRYDG_FindDialogF* find = TRYDG_FindDialogF::Instance();
    t.grid.ExecuteFindDialog();
    t.grid.SetSelectedIndex(0);
    t.ds.SetRecNo(2);
    // The host's own scroll handler fails on the way (a detail that cannot be read).
    t.ds.BeforeScroll = [](TDataSet* ds) {
        if (ds->RecNo() == 2) throw rtl::Exception("Bağlantı koptu.");
    };
    find->EditFIND->setText("yok böyle bir metin");
    EXPECT_FALSE(find->FindNextExecute(true));
    t.ds.BeforeScroll = nullptr;
    vcl::SetExceptionHandler(old);
    EXPECT_EQ(errors, QStringList{"Bağlantı koptu."});
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join('|').toStdString(); // not "not found"
    EXPECT_FALSE(t.ds.ControlsDisabled());
    EXPECT_FALSE(find->Finding);
    EXPECT_EQ(find->Kapat->Caption(), "Kapat");
    find->close();
}

namespace {
// AD "Kayıt 0" to "Kayıt 49", the data set on record 7: a search for a text that is not there goes through every
// record, processing messages after each.
void FillForALongSearch(TMemoryData& ds) {
    auto* ad = new TStringField(&ds);
    ad->SetFieldName("AD");
    ad->SetDataSet(&ds);
    ds.Open();
    for (int i = 0; i < 50; ++i) {
        ds.Append();
        ad->SetAsString(QString("Kayıt %1").arg(i));
        ds.Post();
    }
    ds.SetRecNo(7);
}
} // namespace

TEST(GridDialogs, AFormFreedDuringALongSearchEndsItWithoutTouchingTheGrid) {
    RegisterGridParts();
    TempHome home;
    general::TRyGenelCmp g;
    QStringList messages;
    RecordMessages(g, messages);
    struct Case {
        const char* name;
        bool dataSetOnTheForm; // freed with the form, or the host's and left behind
    };
    for (const Case c : {Case{"the host's data set", false}, Case{"the form's own data set", true}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        TMemoryData outside;
        QPointer<vcl::TForm> form = new vcl::TForm();
        TMemoryData* ds = c.dataSetOnTheForm ? new TMemoryData(form) : &outside;
        FillForALongSearch(*ds);
        int scrolls = 0;
        ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
        auto* src = new TDataSource(form);
        src->SetDataSet(ds);
        auto* grid = new TRYRXDBGrid(form, form);
        grid->SetRyGenel1(&g);
        grid->SetDataSource(src);
        form->FinishCreate();
        TRYDG_FindDialogF* find = TRYDG_FindDialogF::Instance();
        grid->ExecuteFindDialog();
        ASSERT_TRUE(find->isVisible());
        find->EditFIND->setText("bulunmayan metin");
        // The user closes the grid's form while the search goes through the records.
        QMetaObject::invokeMethod(
            form, [&] { delete form.data(); }, Qt::QueuedConnection);
        EXPECT_FALSE(find->FindNextExecute(true));
        ASSERT_TRUE(form.isNull());
        EXPECT_EQ(find->DBGrid, nullptr);
        EXPECT_FALSE(find->Finding);
        EXPECT_EQ(find->Kapat->Caption(), "Kapat");
        EXPECT_FALSE(find->isVisible());                                     // it was searching the grid that went
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString(); // not "not found"
        if (!c.dataSetOnTheForm) {
            // The host's data set is left as it was found.
            EXPECT_FALSE(outside.ControlsDisabled());
            EXPECT_EQ(outside.RecNo(), 7);
            scrolls = 0;
            outside.Next();
            EXPECT_EQ(scrolls, 1);
            outside.AfterScroll = nullptr;
        }
        // A later search over another grid works as before.
        Grid t;
        t.grid.ExecuteFindDialog();
        find->EditFIND->setText("Veli");
        EXPECT_TRUE(find->FindNextExecute(true));
        find->close();
    }
}

// The general component that the grid names is freed while a long search runs (its form closed): the search
// goes on with the grid and ends as a search without one would, never reaching the freed component.
TEST(GridDialogs, AGeneralComponentFreedDuringALongSearchIsNotUsedAfterwards) {
    RegisterGridParts();
    TempHome home;
    QStringList messages;
    TMemoryData ds;
    FillForALongSearch(ds);
    TDataSource src;
    src.SetDataSet(&ds);
    vcl::TForm form;
    auto* grid = new TRYRXDBGrid(&form, &form);
    grid->SetDataSource(&src);
    form.FinishCreate();
    QPointer<general::TRyGenelCmp> g = new general::TRyGenelCmp(nullptr);
    RecordMessages(*g, messages);
    grid->SetRyGenel1(g);
    TRYDG_FindDialogF* find = TRYDG_FindDialogF::Instance();
    grid->ExecuteFindDialog();
    ASSERT_TRUE(find->isVisible());
    find->EditFIND->setText("bulunmayan metin");
    QMetaObject::invokeMethod(
        grid, [&] { delete g.data(); }, Qt::QueuedConnection);
    EXPECT_FALSE(find->FindNextExecute(true));
    ASSERT_TRUE(g.isNull());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(find->Finding);
    EXPECT_EQ(ds.RecNo(), 7);
    EXPECT_FALSE(ds.ControlsDisabled());
    find->close();
}

namespace {

// Handles events until `done` answers true, a bounded number of rounds; answers `done`.
bool SettleUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 50 && !done(); ++i)
        QApplication::processEvents();
    return done();
}

} // namespace

// Ctrl+F on the grid while the search form shows only brings the form forward: the text typed stays, and a search
// that runs goes on. "Dur" then stops that search, and "Sonrakini Bul" starts no second one inside it.
TEST(GridDialogs, CtrlFOnAShownSearchBringsItForwardAndLeavesItsSearchRunning) {
    RegisterGridParts();
    TempHome home;
    general::TRyGenelCmp g;
    QStringList messages;
    RecordMessages(g, messages);
    TMemoryData ds;
    FillForALongSearch(ds);
    int scrolls = 0;
    ds.BeforeScroll = [&](TDataSet*) { ++scrolls; };
    TDataSource src;
    src.SetDataSet(&ds);
    vcl::TForm host;
    host.resize(400, 300);
    auto* grid = new TRYRXDBGrid(&host, &host);
    grid->SetAlign(vcl::alClient);
    grid->SetRyGenel1(&g);
    grid->SetDataSource(&src);
    host.FinishCreate();
    host.show();
    // The user clicks into the list and presses Ctrl+F.
    auto ctrlFOnTheGrid = [&] {
        host.activateWindow();
        ASSERT_TRUE(SettleUntil([&] { return QApplication::activeWindow() == &host; }));
        grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    };

    ctrlFOnTheGrid();
    TRYDG_FindDialogF* find = TRYDG_FindDialogF::Existing();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(SettleUntil([&] { return QApplication::focusWidget() == find->EditFIND; }));
    QTest::keyClicks(QApplication::focusWidget(), "bulunmayan");
    ctrlFOnTheGrid();
    EXPECT_TRUE(SettleUntil([&] { return QApplication::activeWindow() == find; }));
    EXPECT_EQ(QApplication::focusWidget(), find->EditFIND);
    EXPECT_EQ(find->EditFIND->text(), "bulunmayan");
    EXPECT_TRUE(find->FindNext->isEnabled());

    // A search through every record; at its first pause Ctrl+F on the grid, "Sonrakini Bul" and "Dur".
    QTest::keyClick(find->EditFIND, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(find->EditFIND, "bulunmayan");
    bool findingAfterCtrlF = false;
    QString textAfterCtrlF, stopCaption;
    int scrollsAtStop = 0;
    QTimer::singleShot(0, [&] {
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        findingAfterCtrlF = find->Finding;
        textAfterCtrlF = find->EditFIND->text();
        stopCaption = find->Kapat->Caption();
        QTest::mouseClick(find->FindNext, Qt::LeftButton);
        QTest::mouseClick(find->Kapat, Qt::LeftButton);
        scrollsAtStop = scrolls;
    });
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    EXPECT_TRUE(findingAfterCtrlF);
    EXPECT_EQ(textAfterCtrlF, "bulunmayan");
    EXPECT_EQ(stopCaption, "Dur");
    EXPECT_LE(scrolls, scrollsAtStop + 2); // stopped there: only the way back to the bookmark follows
    EXPECT_EQ(ds.RecNo(), 7);
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->Finding);
    EXPECT_EQ(find->Kapat->Caption(), "Kapat");
    EXPECT_LE(messages.size(), 1) << messages.join('|').toStdString(); // one search only

    // The form closed with its window's close button while a search runs, and shown again by Ctrl+F: it shows as
    // a form that was hidden (its text emptied), and the search goes on until "Dur" stops it; "Sonrakini Bul" with
    // the text typed again starts no second one.
    messages.clear();
    bool findingAfterShow = false, shownAgain = false;
    QString textAfterShow;
    QTimer::singleShot(0, [&] {
        find->close();
        ctrlFOnTheGrid();
        shownAgain = find->isVisible();
        findingAfterShow = find->Finding;
        textAfterShow = find->EditFIND->text();
        QTest::keyClicks(find->EditFIND, "bulunmayan");
        QTest::mouseClick(find->FindNext, Qt::LeftButton);
        QTest::mouseClick(find->Kapat, Qt::LeftButton);
        scrollsAtStop = scrolls;
    });
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(findingAfterShow);
    EXPECT_EQ(textAfterShow, "");
    EXPECT_LE(scrolls, scrollsAtStop + 2);
    EXPECT_EQ(ds.RecNo(), 7);
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->Finding);
    EXPECT_EQ(find->Kapat->Caption(), "Kapat");
    EXPECT_LE(messages.size(), 1) << messages.join('|').toStdString();
    ds.BeforeScroll = nullptr;
    find->close();
}

TEST(GridDialogs, SearchBringsTheGridsFormBackAndClosingTakesTheBalloonAway) {
    Grid t;
    vcl::TJvBalloonHint balloon;
    t.g.BalloonHint = &balloon;
    t.g.SetOnMessageHook({}); // the message shows as a balloon on the search form
    vcl::TForm host;
    host.resize(400, 300);
    t.grid.setParent(&host);
    // The grid is the fixture's: it leaves the form before the form goes.
    struct Unparent {
        QWidget& w;
        ~Unparent() { w.setParent(nullptr); }
    } unparent{t.grid};
    host.show();
    TRYDG_FindDialogF* find = TRYDG_FindDialogF::Instance();
    t.grid.ExecuteFindDialog();
    auto* timer = dynamic_cast<vcl::TTimer*>(find->FindComponent("Timer1"));
    ASSERT_NE(timer, nullptr);
    t.grid.SetSelectedIndex(0);

    // Found in a minimised form: a moment later the form comes back showing the found cell.
    host.showMinimized();
    QApplication::processEvents();
    find->EditFIND->setText("Veli");
    EXPECT_TRUE(find->FindNextExecute(true));
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 10);
    timer->OnTimer(timer);
    QApplication::processEvents();
    EXPECT_FALSE(timer->Enabled()); // once
    EXPECT_FALSE(host.isMinimized());

    // Not found: the balloon on the search form, the form back after two seconds; closing hides the balloon.
    find->EditFIND->setText("yok");
    EXPECT_FALSE(find->FindNextExecute(true));
    EXPECT_EQ(timer->Interval(), 2000);
    EXPECT_EQ(balloon.HintControl(), find);
    EXPECT_EQ(balloon.Description(), "Aranan kelime bulunamadı.");
    ASSERT_TRUE(balloon.ShowingHint());
    find->close();
    EXPECT_FALSE(balloon.ShowingHint());
    EXPECT_FALSE(timer->Enabled());
}

TEST(GridDialogs, EnterOrderListsTheVisibleColumnsAndWritesTheChosenOrder) {
    Grid t;
    t.grid.Columns()[1]->SetVisible(false);
    t.grid.SetRy_CustomTabOrder(true);
    ScopedModal modal([&](vcl::TForm* form) {
        auto* f = qobject_cast<TRYDG_TabOrderF*>(form);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->CheckCUST->isChecked()); // no custom order yet
        EXPECT_EQ(f->ListKaynak->count(), 2);    // KODU and SEHIR, the visible ones
        EXPECT_FALSE(f->IncAllBtn->isEnabled());
        f->CheckCUST->click();
        EXPECT_TRUE(f->IncAllBtn->isEnabled());
        f->ListKaynak->item(1)->setSelected(true);
        f->IncBtn->click();
        f->IncAllBtn->click();
        ASSERT_EQ(f->ListHedef->count(), 2);
        EXPECT_EQ(f->ListHedef->item(0)->text(), "SEHIR");
        f->ListHedef->setCurrentRow(1);
        f->BtnMoveUp->click();
        f->SetModalResult(vcl::mrOk);
    });
    ShowTabOrderDialog(&t.grid);
    const QStringList order = t.grid.Ry_CustTabOrderList().ToQStringList();
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(order.size() - 2), QStringList({"KODU", "SEHIR"}));
    t.grid.SetReadOnly(true); // a read-only grid has no Enter order
    ShowTabOrderDialog(&t.grid);
    EXPECT_EQ(modal.shown, 1);
}

// Under a language file the dialog's own texts are translated, the field names are not: they are the grid's, shown
// and written back as they are, so that the saved order finds its fields again.
TEST(GridDialogs, EnterOrderUnderALanguageFileKeepsTheFieldNames) {
    Grid t;
    TempLanguage language("; language\nKODU=Code\nAD=Name\nSEHIR=City\nGeçerli Alanlar=Fields\n");
    t.g.SetFileSearch(&language.fs);
    t.grid.SetRy_CustomTabOrder(true);
    t.grid.Ry_CustTabOrderList().SetText("1\r\nSEHIR\r\n"); // an order chosen before
    t.grid.SaveTabOrder();
    const auto items = [](const vcl::TListBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    QStringList left, right;
    QString label;
    ScopedModal modal([&](vcl::TForm* form) {
        auto* f = qobject_cast<TRYDG_TabOrderF*>(form);
        ASSERT_NE(f, nullptr);
        left = items(f->ListKaynak);
        right = items(f->ListHedef);
        label = f->Label2->Caption();
        QTest::mouseClick(f->IncAllBtn, Qt::LeftButton);
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    });
    ShowTabOrderDialog(&t.grid);
    EXPECT_EQ(label, "Fields");
    EXPECT_EQ(left, QStringList({"KODU", "AD"}));
    EXPECT_EQ(right, QStringList({"SEHIR"}));
    EXPECT_TRUE(t.grid.GetIsCustomTabOrder());
    EXPECT_EQ(t.grid.Ry_CustTabOrderList().ToQStringList(), QStringList({"SEHIR", "KODU", "AD"}));
    t.g.SetFileSearch(nullptr);
}

} // namespace
