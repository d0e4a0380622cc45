// The dual-list chooser: both lists back on OK, untouched on Cancel.
#include "ControlsTestSupport.h"
#include "controls/RYFormHeader.h"
#include "controls/RyDualListDialog.h"
#include "controls/RyFormDisplayKit.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Forked.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using controls::TRyDualListBoxF;
using controls::TRyDualListDialog;

namespace {

TRyDualListBoxF* Dialog(vcl::TForm* form) {
    return static_cast<TRyDualListBoxF*>(form);
}

} // namespace

TEST(DualList, OkHandsBackBothListsCancelLeavesThem) {
    TRyDualListDialog d;
    d.FList1 = {"Tutar", "Açıklama", "Tarih"};
    d.FList2 = {"Kod"};
    {
        ScopedModal user([](vcl::TForm* f) {
            auto* dlg = Dialog(f);
            dlg->IncAllBtn->click();
            dlg->CancelBtn->click();
        });
        EXPECT_FALSE(d.Execute());
    }
    EXPECT_EQ(d.FList1, QStringList({"Tutar", "Açıklama", "Tarih"}));
    EXPECT_EQ(d.FList2, QStringList({"Kod"}));
    {
        ScopedModal user([](vcl::TForm* f) {
            auto* dlg = Dialog(f);
            dlg->ListBox1->SetSelected(dlg->ListBox1->Items().indexOf("Tutar"), true);
            dlg->IncBtn->click();
            dlg->OkBtn->click();
        });
        EXPECT_TRUE(d.Execute());
    }
    // Both lists sorted.
    EXPECT_EQ(d.FList1, QStringList({"Açıklama", "Tarih"}));
    EXPECT_EQ(d.FList2, QStringList({"Kod", "Tutar"}));
}

TEST(DualList, CaptionsTitleAndButtonStatesAtTheStart) {
    general::TRyGenelCmp* genel = nullptr;
    vcl::TForm main;
    main.SetCaption("Mirlet Muhasebe");
    genel = new general::TRyGenelCmp(&main);
    TRyDualListDialog d;
    d.RyGenel = genel;
    d.FTitle = "Rapor sütunları";
    d.FList2 = {"Kod"};
    QStringList seen;
    ScopedModal user([&](vcl::TForm* f) {
        auto* dlg = Dialog(f);
        seen << dlg->Caption() << dlg->RYFormHeader1->Title() << dlg->OkBtn->Caption() << dlg->CancelBtn->Caption()
             << dlg->Label1->Caption() << dlg->Label2->Caption();
        // Empty left list: nothing to move right; the right list has items but no selection.
        EXPECT_FALSE(dlg->IncBtn->Enabled());
        EXPECT_FALSE(dlg->IncAllBtn->Enabled());
        EXPECT_FALSE(dlg->ExclBtn->Enabled());
        EXPECT_TRUE(dlg->ExclAllBtn->Enabled());
        dlg->ListBox2->SetSelected(0, true);
        EXPECT_TRUE(dlg->ExclBtn->Enabled());
    });
    d.Execute();
    EXPECT_EQ(seen, QStringList({"Mirlet Muhasebe", "Rapor sütunları", "Tamam", "Iptal", "", ""}));
}

TEST(DualList, RepeatedMovesWalkDownTheSourceList) {
    TRyDualListDialog d;
    d.FList1 = {"A", "B", "C", "D", "E"};
    QStringList selectedAfter;
    ScopedModal user([&](vcl::TForm* f) {
        auto* dlg = Dialog(f);
        dlg->ListBox1->SetSelected(2, true);
        dlg->IncBtn->click(); // C moves; D is now at 2 and selected
        selectedAfter << dlg->ListBox1->selectedItems().first()->text();
        EXPECT_EQ(dlg->ListBox1->ItemIndex(), 2);
        dlg->IncBtn->click(); // D
        selectedAfter << dlg->ListBox1->selectedItems().first()->text();
        dlg->IncBtn->click(); // E, the last: the list got shorter, its last item is selected
        selectedAfter << dlg->ListBox1->selectedItems().first()->text();
        // Space in a list works like its arrow button.
        dlg->ListBox2->clearSelection();
        dlg->ListBox2->SetSelected(0, true);
        QTest::keyClick(dlg->ListBox2, Qt::Key_Space);
        dlg->OkBtn->click();
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(selectedAfter, QStringList({"D", "E", "B"}));
    EXPECT_EQ(d.FList1, QStringList({"A", "B", "C"}));
    EXPECT_EQ(d.FList2, QStringList({"D", "E"}));
}

// Under a language file the dialog's own texts are translated, the caller's items are not: they are shown and handed
// back as given, so that the choice DualListAyarla saves is found again at the next call.
TEST(DualList, UnderALanguageFileTheCallersItemsAreShownAndHandedBackAsGiven) {
    TempLanguage language("; language\nTutar=Amount\nKod=Code\nTamam=OK\nRapor sütunları=Report columns\n"
                          "Mevcut=Available\n");
    controls::InstallFormDisplayServices();
    general::TRyGenelCmp genel;
    genel.SetFileSearch(&language.fs);
    db::TMemoryData ds;
    auto* memo = new db::TMemoField(&ds);
    memo->SetFieldName("KOLONLAR");
    memo->SetDataSet(&ds);
    ds.Open();
    ds.Append();
    memo->SetAsString("Kod");
    ds.Post();
    rtl::TStringList all;
    all.SetCommaText("Açıklama,Kod,Tarih,Tutar");

    struct Shown {
        QStringList left, right, texts;
    };
    QList<Shown> shown;
    const auto look = [&](TRyDualListBoxF* dlg) {
        shown << Shown{dlg->ListBox1->Items(),
                       dlg->ListBox2->Items(),
                       {dlg->RYFormHeader1->Title(), dlg->Label1->Caption(), dlg->OkBtn->Caption()}};
    };
    {
        // The user picks "Tutar" on the left, moves it right and confirms.
        ScopedModal user([&](vcl::TForm* f) {
            auto* dlg = Dialog(f);
            look(dlg);
            const QList<QListWidgetItem*> found = dlg->ListBox1->findItems("Tutar", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(dlg->ListBox1->viewport(), Qt::LeftButton, {},
                              dlg->ListBox1->visualItemRect(found[0]).center());
            QTest::mouseClick(dlg->IncBtn, Qt::LeftButton);
            QTest::mouseClick(dlg->OkBtn, Qt::LeftButton);
        });
        genel.DualListAyarla(&all, memo, "", "Rapor sütunları", "Mevcut", "Seçilen");
    }
    EXPECT_EQ(memo->AsString(), "Kod|Tutar");
    ds.Post();
    {
        ScopedModal user([&](vcl::TForm* f) {
            auto* dlg = Dialog(f);
            look(dlg);
            QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
        });
        genel.DualListAyarla(&all, memo, "", "Rapor sütunları", "Mevcut", "Seçilen");
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].left, QStringList({"Açıklama", "Tarih", "Tutar"}));
    EXPECT_EQ(shown[0].right, QStringList({"Kod"}));
    EXPECT_EQ(shown[0].texts, QStringList({"Report columns", "Available", "OK"}));
    // The saved choice is found again: each item on one side only.
    EXPECT_EQ(shown[1].left, QStringList({"Açıklama", "Tarih"}));
    EXPECT_EQ(shown[1].right, QStringList({"Kod", "Tutar"}));
    EXPECT_EQ(memo->AsString(), "Kod|Tutar");
    general::FormDisplayServices() = {};
}

// While the chooser of DualListAyarla is up, a timer of the host frees the form that owns the data set and its
// field (and, in the second case, the general component with it); the user then confirms a choice. Nothing freed
// is touched. Run apart, so that a crash fails only its case.
TEST(DualList, AFieldFreedWithItsFormWhileTheChooserIsUpIsNotTouched) {
    for (const bool withGenel : {false, true}) {
        SCOPED_TRACE(withGenel ? "the general component freed with it" : "the field's form freed");
        const ForkedResult r = RunForked([withGenel]() -> QString {
            controls::InstallFormDisplayServices();
            auto* owner = new vcl::TForm;
            auto* ds = new db::TMemoryData(owner);
            auto* memo = new db::TMemoField(ds);
            memo->SetFieldName("KOLONLAR");
            memo->SetDataSet(ds);
            ds->Open();
            ds->Append();
            auto* genel = new general::TRyGenelCmp(withGenel ? owner : nullptr);
            const QPointer<db::TMemoField> watched = memo;
            bool freed = false;
            QTimer::singleShot(0, [&] {
                auto* dlg = qobject_cast<TRyDualListBoxF*>(QApplication::activeModalWidget());
                delete owner;
                freed = !watched;
                if (!dlg) return;
                QTest::mouseClick(dlg->IncAllBtn, Qt::LeftButton);
                QTest::mouseClick(dlg->OkBtn, Qt::LeftButton);
            });
            rtl::TStringList all;
            all.SetCommaText("Kod,Tutar");
            genel->DualListAyarla(&all, memo, "", "Rapor sütunları", "Mevcut", "Seçilen");
            if (!withGenel) delete genel;
            return freed ? QString() : QStringLiteral("the field outlived its form");
        });
        EXPECT_TRUE(r.ok()) << r.failure().toStdString();
        EXPECT_EQ(r.output, "");
    }
}
