// Form layout files: the user's layout ("_cust.rfd") applied over the snapshot of the form as it was created
// ("_org.rfd").
#include "ControlsTestSupport.h"
#include "controls/RYRTDesigner.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using controls::TRyFormLayoutRec;
using controls::TRyRTDesigner;

namespace {

// Panel1 (shown) with Button1 and Button3, Panel2 (shown), Panel3 (hidden) with Button2; Edit1 and Label1 on the
// form; a page control with two sheets.
class TK_DeneFormF : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(int FormDurumKodu MEMBER FormDurumKodu)
public:
    // Exposed as a Qt property, and its value becomes part of the layout file's name: 3 gives
    // TK_DeneFormF_3_cust.rfd.
    int FormDurumKodu = 3;
    // Initialisers run in declaration order, so this order is the creation order the snapshot
    // records follow. Each parent must stand before its children. Moving a line changes record
    // positions, such as index 5 for TabSheet2.
    vcl::TPanel* Panel1 = Make<vcl::TPanel>("Panel1", this, 0, 0, 150, 150);
    vcl::TPanel* Panel2 = Make<vcl::TPanel>("Panel2", this, 160, 0, 150, 150);
    vcl::TPanel* Panel3 = Make<vcl::TPanel>("Panel3", this, 320, 0, 150, 150);
    vcl::TPageControl* PageControl1 = Make<vcl::TPageControl>("PageControl1", this, 0, 200, 300, 100);
    vcl::TTabSheet* TabSheet1 = Make<vcl::TTabSheet>("TabSheet1", PageControl1, 0, 0, 10, 10);
    vcl::TTabSheet* TabSheet2 = Make<vcl::TTabSheet>("TabSheet2", PageControl1, 0, 0, 10, 10);
    vcl::TButton* Button1 = Make<vcl::TButton>("Button1", Panel1, 10, 10, 75, 25);
    vcl::TButton* Button2 = Make<vcl::TButton>("Button2", Panel3, 10, 10, 75, 25);
    vcl::TButton* Button3 = Make<vcl::TButton>("Button3", Panel1, 10, 50, 75, 25);
    vcl::TEdit* Edit1 = Make<vcl::TEdit>("Edit1", this, 10, 160, 100, 22);
    vcl::TLabel* Label1 = Make<vcl::TLabel>("Label1", this, 120, 160, 60, 16);
    TK_DeneFormF() {
        // Button2 is now out of sight only because of its parent, while its own flag still says
        // shown. The tests rely on that difference.
        Panel3->SetVisible(false);
        resize(500, 320);
    }
    // The form owns every control whatever its parent, so a button inside a panel is still a
    // component of the form. It is called from member initialisers, when the base form is already
    // complete.
    template <class T> T* Make(const char* name, QWidget* parent, int l, int t, int w, int h) {
        auto* c = new T(this, parent);
        c->SetName(name);
        c->SetBounds(l, t, w, h);
        return c;
    }
};

// Has no FormDurumKodu property, so its file names carry no number.
class TK_SadeFormF : public vcl::TForm {
    Q_OBJECT
};

// Builds one snapshot record: control in bytes 0 to 3, parent in 4 to 7, both with the low byte
// first, the flag in byte 8 and zeros in 9 to 11. Record(1, 2, 1) is 01 00 00 00 02 00 00 00 01 00
// 00 00.
QByteArray Record(quint32 control, quint32 parent, quint8 shown) {
    char r[12] = {};
    qToLittleEndian(control, r);
    qToLittleEndian(parent, r + 4);
    r[8] = char(shown);
    // The length is given because the data contains zero bytes, at which a construction from a
    // plain C string would stop.
    return QByteArray(r, 12);
}

// References come from the controls' creation index, so expected records are built from the form
// under test and not from fixed numbers.
quint32 Ref(const vcl::TControl* c) {
    return quint32(c->CreationIndex());
}

struct LayoutFixture : ::testing::Test {
    QTemporaryDir dir;
    TRyRTDesigner designer;
    // The closing slash matters, since Folder appends its part to this string directly.
    LayoutFixture() { designer.IniDizini = dir.path() + "/Ini/"; }
    QString Folder() const { return designer.IniDizini + "FormDesign/"; }
    // ASSERT_TRUE returns from this function only and requires it to return void. After a failure
    // the calling test carries on, though it is marked as failed.
    void Write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(Folder());
        QFile f(Folder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Fixture(const QString& name) {
        QFile f(QStringLiteral(MIRLET_TEST_DATA) + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
};

} // namespace

TEST_F(LayoutFixture, FileNamesFollowTheClassAndTheFormState) {
    TK_DeneFormF form;
    TK_SadeFormF plain;
    EXPECT_EQ(controls::FormLayoutFileName(designer, &form, "_cust.rfd"), Folder() + "TK_DeneFormF_3_cust.rfd");
    EXPECT_EQ(controls::FormLayoutFileName(designer, &plain, "_org.rfd"), Folder() + "TK_SadeFormF_org.rfd");
    // Nothing in this test writes a file, so asking for the names is what created the folder.
    EXPECT_TRUE(QDir(Folder()).exists());
    // Without a base folder the call must throw instead of building a path from nothing. FAIL is
    // reached only if it returns.
    designer.IniDizini.clear();
    try {
        controls::FormLayoutFileName(designer, &form, "_org.rfd");
        FAIL() << "no assertion";
    } catch (const rtl::EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "Not assigned IniDizini");
    }
}

TEST_F(LayoutFixture, TheSnapshotHasOneTwelveByteRecordPerControlInComponentOrder) {
    TK_DeneFormF form;
    controls::SaveOriginalFormLayout(designer, &form);
    QFile f(Folder() + "TK_DeneFormF_3_org.rfd");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reference, parent's reference, shown flag (the tab for a sheet), three filler bytes.
    const QByteArray expected =
        Record(Ref(form.Panel1), Ref(&form), 1) + Record(Ref(form.Panel2), Ref(&form), 1) +
        Record(Ref(form.Panel3), Ref(&form), 0) + Record(Ref(form.PageControl1), Ref(&form), 1) +
        Record(Ref(form.TabSheet1), Ref(form.PageControl1), 1) +
        Record(Ref(form.TabSheet2), Ref(form.PageControl1), 1) + Record(Ref(form.Button1), Ref(form.Panel1), 1) +
        Record(Ref(form.Button2), Ref(form.Panel3), 1) + Record(Ref(form.Button3), Ref(form.Panel1), 1) +
        Record(Ref(form.Edit1), Ref(&form), 1) + Record(Ref(form.Label1), Ref(&form), 1);
    // Compared as spaced hex so that a failure shows which byte differs. Eleven records of 12
    // bytes make 132 bytes.
    EXPECT_EQ(f.readAll().toHex(' '), expected.toHex(' '));

    // Read back record by record; a new snapshot replaces the old one.
    form.TabSheet2->SetTabVisible(false);
    controls::SaveOriginalFormLayout(designer, &form);
    // Starts with a made-up entry to show that reading replaces the list: the size must be 11, not
    // 12.
    std::vector<TRyFormLayoutRec> list{{1, 2, true}};
    ASSERT_TRUE(controls::ReadOriginalFormLayout(designer, &form, list));
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[5].Control, Ref(form.TabSheet2));
    EXPECT_EQ(list[5].Parent, Ref(form.PageControl1));
    EXPECT_FALSE(list[5].Shown);
}

TEST_F(LayoutFixture, TheUsersLayoutMovesResizesAndHides) {
    TK_DeneFormF form;
    // Must come before the user's layout is applied, because the snapshot describes the form as
    // created.
    controls::SaveOriginalFormLayout(designer, &form);
    Write("TK_DeneFormF_3_cust.rfd", Fixture("TK_DeneFormF_3_cust.rfd"));
    controls::LoadCustomFormLayout(designer, &form);

    EXPECT_EQ(form.Button1->Parent(), form.Panel2);
    // Only the position changes. The size of 75 x 25 from creation is kept.
    EXPECT_EQ(form.Button1->BoundsRect(), QRect(5, 6, 75, 25));
    EXPECT_EQ(form.Edit1->Width(), 150);
    EXPECT_FALSE(form.Edit1->Visible());
    // A parent not on the form, and a bad number, change nothing else.
    EXPECT_EQ(form.Label1->Parent(), &form);
    // The left edge moved from 120 to 40 although the parent given for this label was rejected, so
    // one bad entry does not discard the control's other values.
    EXPECT_EQ(form.Label1->BoundsRect(), QRect(40, 160, 60, 16));
    EXPECT_EQ(form.Panel1->Parent(), &form);
    EXPECT_EQ(form.Panel1->Height(), 150);
    // Moved out of a hidden container: stays hidden. Moved out of a shown one: shown.
    EXPECT_FALSE(form.Button2->Visible());
    EXPECT_TRUE(form.Button3->Visible());
    EXPECT_EQ(form.Button3->Parent(), form.Panel2);
    // A sheet loses its tab.
    EXPECT_FALSE(form.TabSheet2->TabVisible());
    // Index 1 is TabSheet2, the second sheet created, so the hidden tab is checked on the page
    // control as well as on the sheet.
    EXPECT_FALSE(form.PageControl1->isTabVisible(1));
}

// The same layout file that hides Edit1 and the second tab in normal use leaves them visible here
// and enters them in the list instead, numbered from 1.
TEST_F(LayoutFixture, InDesignModeHiddenControlsAreListedAndKeepTheirShownState) {
    TK_DeneFormF form;
    vcl::TForm window;
    auto* list = new vcl::TListBox(&window, &window);
    window.show();
    designer.DesignMode = true;
    designer.Window = &window;
    designer.HiddenListView = list;
    controls::SaveOriginalFormLayout(designer, &form);
    Write("TK_DeneFormF_3_cust.rfd", Fixture("TK_DeneFormF_3_cust.rfd"));
    controls::LoadCustomFormLayout(designer, &form);
    EXPECT_TRUE(form.Edit1->Visible());
    EXPECT_TRUE(form.Button2->Visible()); // shown at creation (inside a hidden panel)
    EXPECT_TRUE(form.TabSheet2->TabVisible());
    EXPECT_EQ(list->Items(), QStringList({"1 - TabSheet2", "2 - Edit1"})); // in component order
    EXPECT_EQ(list->ItemIndex(), 0);
    // Once per control.
    controls::LoadCustomFormLayout(designer, &form);
    // The second load meets the same two controls again and must not add them twice.
    EXPECT_EQ(designer.HiddenControls.size(), 2);
}

TEST_F(LayoutFixture, ADamagedOrStaleSnapshotNeverBreaksTheForm) {
    // Button3 sits inside Panel1, so the second section asks for a panel to be placed in its own
    // descendant, which would make the parent chain a loop.
    const QByteArray custom = "[Button1]\r\nParent=Panel2\r\nLeft=5\r\n[Panel1]\r\nParent=Button3\r\n";
    struct Case {
        const char* what;
        std::function<QByteArray(TK_DeneFormF&)> snapshot;
        // False for the snapshots whose length is not a multiple of 12, namely 5 bytes and 12 + 6
        // = 18 bytes: the user's layout is then not applied at all. A missing or empty file, or
        // unknown references in whole records, do not hold it back.
        bool applied;
    };
    const Case cases[] = {
        {"missing", nullptr, true},
        {"empty", [](TK_DeneFormF&) { return QByteArray(); }, true},
        {"short", [](TK_DeneFormF&) { return QByteArray(5, '\x01'); }, false},
        {"a record and a half",
         [](TK_DeneFormF& f) -> QByteArray { return Record(Ref(f.Button1), Ref(f.Panel1), 1) + "abcdef"; }, false},
        {"unknown references", [](TK_DeneFormF&) { return Record(0xFFFFFFF0u, 0xFFFFFFF1u, 1); }, true},
        {"unknown parent", [](TK_DeneFormF& f) { return Record(Ref(f.Button1), 0xFFFFFFF1u, 1); }, true},
        {"no parent", [](TK_DeneFormF& f) { return Record(Ref(f.Button1), 0, 1); }, true},
        {"hidden at creation", [](TK_DeneFormF& f) { return Record(Ref(f.Button1), Ref(f.Panel1), 0); }, true},
    };
    for (const Case& c : cases) {
        // A new form for each case, so no move carries over. Its references are new too, which is
        // why the snapshot is a function taking the form.
        TK_DeneFormF form;
        // Removes what the previous case wrote. The case with a null function then really runs
        // without a snapshot.
        QFile::remove(Folder() + "TK_DeneFormF_3_org.rfd");
        if (c.snapshot) Write("TK_DeneFormF_3_org.rfd", c.snapshot(form));
        Write("TK_DeneFormF_3_cust.rfd", custom);
        controls::LoadCustomFormLayout(designer, &form);
        EXPECT_EQ(form.Button1->Parent(), c.applied ? form.Panel2 : form.Panel1) << c.what;
        // 5 comes from the user's layout and 10 is the position from creation.
        EXPECT_EQ(form.Button1->Left(), c.applied ? 5 : 10) << c.what;
        // Never into its own child.
        EXPECT_EQ(form.Panel1->Parent(), &form) << c.what;
    }
    // The snapshot said hidden: the moved button is hidden.
    TK_DeneFormF form;
    // The button is shown on the live form but marked hidden in this record, so the result tells
    // which of the two decides after a move.
    Write("TK_DeneFormF_3_org.rfd", Record(Ref(form.Button1), Ref(form.Panel1), 0));
    controls::LoadCustomFormLayout(designer, &form);
    EXPECT_FALSE(form.Button1->Visible());
}

#include "test_rtdesigner.moc"
