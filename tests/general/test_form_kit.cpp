// Navigators on forms, form sizing and closing, status bars, tool-bar menus, the form placement store, the
// dual-list choice of a field and image lists.
#include "FormsTestSupport.h"
#include "GeneralTestSupport.h"

#include "controls/RYFormHeader.h"
#include "data/RYRXDBGrid.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/DBNavigator.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {

// An image list as the kit's: pictures by index, Add, Count.
class FakeImageList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    // The class is local to this file, so the code under test can reach it only as a QObject:
    // Count as a property, Image and Add as invokable methods called by name. Renaming one of them
    // would compile and still break the copying tests.
    std::vector<QPixmap> images;
    int Count() const { return int(images.size()); }
    // An index below 0 or past the end gives a null pixmap instead of reading outside the vector.
    Q_INVOKABLE QPixmap Image(int index) const {
        return index >= 0 && index < Count() ? images[size_t(index)] : QPixmap();
    }
    // Returns the index of the new picture: on a list that holds one picture, Add gives 1.
    Q_INVOKABLE int Add(const QPixmap& p) {
        images.push_back(p);
        return Count() - 1;
    }
};

// A picture whose colour tells its index.
QPixmap Numbered(int i, int size = 16) {
    QPixmap p(size, size);
    p.fill(QColor(10 * i, 100, 200));
    return p;
}

QColor ColourOf(const QIcon& icon) {
    // The pictures are filled with one colour, so pixel (4, 4) here can be compared with pixel (0,
    // 0) of the source picture.
    return icon.pixmap(16, 16).toImage().pixelColor(4, 4);
}

void Settle() {
    // processEvents alone does not carry out deleteLater requests made at this loop level, so
    // these are sent by hand. Several rounds are run because handling one event can post another,
    // such as a timer of 0 ms or a second deletion.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Template navigators of the host: 16 (small) and 32 (large) pixels high, over one image list.
struct Templates {
    // Declared before the host so that it is destroyed after it: the navigators on the host keep
    // pointing at this list while they live.
    FakeImageList images;
    vcl::TForm host;
    db::TDBNavigator* nav16;
    db::TDBNavigator* nav32;
    Templates() {
        for (int i = 0; i < 40; ++i)
            images.images.push_back(Numbered(i));
        nav16 = new db::TDBNavigator(&host, &host);
        nav16->SetBounds(0, 0, 200, 22);
        nav16->SetImages(&images);
        // With a first index of 0, button i shows picture i. The large template starts at 20, so
        // its button 3 shows picture 23 and a test can tell from a picture which template was
        // used.
        nav16->SetFirstImageIndex(0);
        nav32 = new db::TDBNavigator(&host, &host);
        nav32->SetBounds(0, 40, 900, 40);
        nav32->SetImages(&images);
        nav32->SetFirstImageIndex(20);
        // The two hint texts differ for the same button, so a copied hint also tells its template.
        QStringList h16, h32;
        for (int i = 0; i < db::NavigateButtonCount; ++i) {
            h16 << QStringLiteral("küçük %1").arg(i);
            h32 << QStringLiteral("büyük %1").arg(i);
        }
        nav16->SetHints(h16);
        nav32->SetHints(h32);
        nav32->SetCaption("Gezinti");
    }
    // The two navigators are the only things handed over, the rest is null or 0. This must run
    // before a form is shown or a navigator filled, because without templates nothing is copied.
    void Wire(TRyGenelCmp& g) {
        g.SetComponent(nullptr, nullptr, nav16, nav32, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    }
};

} // namespace

TEST(GeneralNavigators, ANavigatorTakesThePicturesHintsAndCaptionsOfItsTemplate) {
    // Declared first and so destroyed last, after the component that points at the templates and
    // the form that took their pictures.
    Templates t;
    TRyGenelCmp g;
    vcl::TForm form;
    form.resize(1000, 200);
    auto* low = new db::TDBNavigator(&form, &form);
    // Neither height equals a template's nominal 16 or 32 pixels: 25 ends up with the small
    // template and 36 with the large one, so a change of the limit between them shows here.
    low->SetBounds(0, 0, 300, 25);
    auto* high = new db::TDBNavigator(&form, &form);
    high->SetBounds(0, 50, 950, 36);
    form.show();

    g.NavigatorResimAktar(high); // no template wired yet: nothing changes
    EXPECT_EQ(high->Images(), nullptr);

    t.Wire(g);
    g.NavigatorResimAktar(low);
    g.NavigatorResimAktar(high);
    EXPECT_EQ(low->FirstImageIndex(), 0);
    EXPECT_EQ(high->FirstImageIndex(), 20);
    EXPECT_EQ(low->Hint(3), "küçük 3");
    EXPECT_EQ(high->Hint(3), "büyük 3");
    EXPECT_EQ(high->Caption(), "Gezinti");
    // The captions are those the wiring gave the large template.
    const char* captions[] = {"İlk Kayıt", "Önceki",  "Sonraki", "Son Kayıt", "Ekle",
                              "Sil",       "Düzenle", "Kaydet",  "Vazgeç",    "Yenile"};
    // Button i of the large navigator shows picture 20 + i, its caption comes from the same
    // position in the list above, and its font is not bold.
    for (int i = 0; i < db::NavigateButtonCount; ++i) {
        db::TNavButton* b = high->Buttons(db::TNavigateBtn(i));
        EXPECT_EQ(ColourOf(b->Glyph()), Numbered(20 + i).toImage().pixelColor(0, 0)) << i;
        EXPECT_EQ(b->Caption(), QString::fromUtf8(captions[i]));
        EXPECT_FALSE(b->Font().bold());
    }
    EXPECT_EQ(ColourOf(low->Buttons(db::nbLast)->Glyph()), Numbered(3).toImage().pixelColor(0, 0));
    // Captions show while the buttons are wider than 82 pixels, and follow later resizes.
    EXPECT_EQ(high->Buttons(db::nbFirst)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The ten buttons share the width: 300 / 10 gives 30 pixels, below the limit, while 950 / 10
    // gives 95, above it. The resize to 400 below leaves 40, so the captions must go again.
    EXPECT_EQ(low->Buttons(db::nbFirst)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    high->SetWidth(400);
    // Gives the resize time to be handled before the button style is read again.
    Settle();
    EXPECT_EQ(high->Buttons(db::nbFirst)->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(GeneralNavigators, TheButtonsMoveAndEditTheDataSet) {
    // The data set is declared before the source and the navigator, so these two, which refer to
    // it, are destroyed first.
    db::TMemoryData ds;
    auto* f = new db::TIntegerField(&ds);
    f->SetFieldName("NO");
    // The field is attached before Open, so that the data set has its column when the records are
    // added.
    f->SetDataSet(&ds);
    ds.Open();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        f->SetAsInteger(i);
        ds.Post();
    }
    db::TDataSource src;
    src.SetDataSet(&ds);
    db::TDBNavigator nav;
    nav.SetDataSource(&src);
    // Appending left the cursor on record 3. Moving to the first record is what makes "prior"
    // unavailable and "next" available.
    ds.First();
    EXPECT_FALSE(nav.Buttons(db::nbPrior)->isEnabled());
    EXPECT_TRUE(nav.Buttons(db::nbNext)->isEnabled());
    EXPECT_FALSE(nav.Buttons(db::nbPost)->isEnabled());
    // In Qt, click() on a disabled button does nothing, so each step also depends on the navigator
    // having enabled the button after the step before.
    nav.Buttons(db::nbLast)->click();
    EXPECT_EQ(f->AsInteger(), 3);
    EXPECT_FALSE(nav.Buttons(db::nbNext)->isEnabled());
    nav.Buttons(db::nbPrior)->click();
    EXPECT_EQ(f->AsInteger(), 2);
    nav.Buttons(db::nbEdit)->click();
    EXPECT_EQ(ds.State(), db::dsEdit);
    EXPECT_TRUE(nav.Buttons(db::nbCancel)->isEnabled());
    // While a record is being edited the moving buttons are off, and cancel is on.
    EXPECT_FALSE(nav.Buttons(db::nbFirst)->isEnabled());
    f->SetAsInteger(20);
    // The cursor was on record 2, so posting turns the values 1, 2, 3 into 1, 20, 3 and the data
    // set goes back to browsing.
    nav.Buttons(db::nbPost)->click();
    EXPECT_EQ(ds.State(), db::dsBrowse);
    EXPECT_EQ(f->AsInteger(), 20);
    // The delete button asks first; the user answers yes.
    const vcl::TMessageBoxFunc old =
        vcl::SetMessageBoxFunc([](const QString&, const QString&, unsigned) { return vcl::IDYES; });
    nav.Buttons(db::nbDelete)->click();
    // The message function is shared by the whole program. Left in place, it would answer yes in
    // the tests that run later.
    vcl::SetMessageBoxFunc(old);
    EXPECT_EQ(ds.RecordCount(), 2);
}

namespace {

// A list form with a navigator, the four navigation speed buttons and the navigation actions.
class TListeF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TListeF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        // The name and the class name are both used by the form storage: the INI file is called
        // after the class, "TListeF.ini", and the path inside it after this name, "ListeF\".
        SetName("ListeF");
        resize(900, 300);
        nav = new db::TDBNavigator(this, this);
        nav->SetName("sDBNavigator1");
        nav->SetBounds(0, 0, 300, 40);
        // The code under test cannot use the fields of this class, as it does not know the type.
        // The names are how it can tell the four buttons apart, so they must stay as they are.
        const char* names[] = {"BtnFirst", "BtnPrior", "BtnNext", "BtnLast"};
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new vcl::TSpeedButton(this, this);
            buttons[i]->SetName(names[i]);
            // 120 pixels for the first button and 60 for the others put them on either side of the
            // 84 pixels above which a caption is shown.
            buttons[i]->SetBounds(i * 100, 50, i == 0 ? 120 : 60, 25);
        }
        ds = new vcl::TActionList(this);
        ds->SetName("ActionDS");
        // The actions are given no short cuts here, so a key that turns up in a hint was supplied
        // by the component.
        for (const char* n : {"DsPrior", "DsNext", "DsInsert", "DsDelete", "DsPost", "DsCancel", "DsRefresh"}) {
            auto* a = new vcl::TAction(this);
            a->SetName(n);
            a->SetActionList(ds);
        }
        storage = new vcl::TJvFormStorage(this);
        // Called last, when the children exist and have their names, so that whatever it does
        // finds the form complete.
        FinishCreate();
    }
    // Plain pointers for the tests to read: the components were created with the form as their
    // owner, so nothing here deletes them.
    db::TDBNavigator* nav;
    vcl::TSpeedButton* buttons[4];
    vcl::TActionList* ds;
    vcl::TJvFormStorage* storage;
};

} // namespace

TEST(GeneralNavigators, FormGosterWiresNavigatorsNavigationButtonsAndTheirShortCutHints) {
    TempProgramFolder home;
    Templates t;
    MainWindow main(QSize(1000, 700));
    // The templates must be wired before FormGoster, which fills the form's navigators and buttons
    // from them while it shows the form.
    t.Wire(*main.genel);
    vcl::TForm* form = nullptr;
    // FormGoster gets the class and an empty pointer, creates the form and hands it back through
    // that pointer.
    main.genel->FormGoster(general::TFormClass::Of<TListeF>(), form, true, false);
    auto* liste = dynamic_cast<TListeF*>(form);
    ASSERT_NE(liste, nullptr);
    // The 40-pixel navigator takes the large template.
    EXPECT_EQ(liste->nav->FirstImageIndex(), 20);
    // Navigation buttons: the large template's pictures 20..23 and hints, captions while wider than 84 pixels.
    const char* captions[] = {"İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt"};
    // Button 0 is 120 pixels wide and shows its caption beside the picture; the others, at 60,
    // carry the caption text but show the picture alone.
    for (int i = 0; i < 4; ++i) {
        vcl::TSpeedButton* b = liste->buttons[i];
        EXPECT_EQ(ColourOf(b->Glyph()), Numbered(20 + i).toImage().pixelColor(0, 0)) << i;
        EXPECT_EQ(b->Caption(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(b->toolButtonStyle(), i == 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly) << i;
    }
    // The large template's hints name the navigation short cuts (built in: no "Database.ini").
    EXPECT_EQ(t.nav32->Hint(1), "küçük 1 (PgUp)");
    // The text before the key is the small template's, although it is written into the large one:
    // "büyük 2" becomes "küçük 2 (PgDn)".
    EXPECT_EQ(t.nav32->Hint(2), "küçük 2 (PgDn)");
    EXPECT_EQ(t.nav32->Hint(7), "küçük 7 (Alt+F2)");
    EXPECT_EQ(t.nav32->Hint(8), "küçük 8 (F3)");
    // Button 9 has no key; the brackets are written all the same, with nothing between them.
    EXPECT_EQ(t.nav32->Hint(9), "küçük 9 ()");
    EXPECT_EQ(t.nav32->Hint(3), "büyük 3");                 // not a short-cut button
    EXPECT_EQ(liste->buttons[1]->Hint(), "küçük 1 (PgUp)"); // taken after the hints were named
    // The form storage got its INI file, named after the class.
    vcl::TJvAppIniFileStorage* ini = liste->storage->AppStorage();
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->Name(), "JvAppIniFileStorage1");
    EXPECT_EQ(ini->FileName(), main.genel->FormAyarDizini() + "TListeF.ini");
    // The form's name and a backslash, which makes "ListeF" the section in which the placement is
    // kept.
    EXPECT_EQ(liste->storage->AppStoragePath(), "ListeF\\");
    delete form;
}

TEST(GeneralFormKit, CreateJvStorageRestoresThePlacementAndToleratesANameClash) {
    TempProgramFolder home;
    TRyGenelCmp g;
    {
        rtl::TMemIniFile ini(g.FormAyarDizini() + "TListeF.ini");
        // The section is the form's name, not its class. These numbers differ from the 900 by 300
        // the constructor sets, so a restored placement cannot be mistaken for the default one.
        for (auto [k, v] : {std::pair{"Left", "30"}, {"Top", "40"}, {"Width", "500"}, {"Height", "260"}})
            ini.WriteString("ListeF", k, v);
        // TMemIniFile keeps its values in memory until UpdateFile writes them. Without this call
        // the storage would find no file to read.
        ini.UpdateFile();
    }
    TListeF form(nullptr);
    auto* clash = new vcl::TJvAppIniFileStorage(&form);
    // This is the name CreateJvStorage gives to the storage it creates, so here it is already
    // taken by another component of the same owner.
    clash->SetName("JvAppIniFileStorage1");
    g.CreateJvStorage(&form, form.storage);
    ASSERT_NE(form.storage->AppStorage(), nullptr);
    // The storage in use must be a new one and not the component that held the name already.
    EXPECT_NE(form.storage->AppStorage(), clash);
    // Read straight after CreateJvStorage, with no events run in between: the placement is
    // restored during the call.
    EXPECT_EQ(form.geometry().size(), QSize(500, 260));
    EXPECT_EQ(form.pos(), QPoint(30, 40));
    // Saved back to the same place.
    form.resize(520, 280);
    form.storage->SaveFormPlacement();
    // A new reader takes the values from the disk, so this proves that SaveFormPlacement wrote the
    // file and did not just change values in memory.
    rtl::TMemIniFile ini(g.FormAyarDizini() + "TListeF.ini");
    EXPECT_EQ(ini.ReadString("ListeF", "Width", ""), "520");
}

TEST(GeneralFormKit, FormBoyutlandirFitsTheFormByDisplayKind) {
    TempProgramFolder home;
    MainWindow main(QSize(1000, 700));
    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TListeF>(), form, true, false);
    ASSERT_NE(form, nullptr);
    QMdiSubWindow* sub = vcl::MDIChildWindow(form);
    ASSERT_NE(sub, nullptr);
    // The inner area in which child windows lie; the expected sizes below are this area less a
    // margin.
    const QSize area = main.client->viewport()->size();
    QList<QString> calls;
    // Notes each call as kind/maximised, so fitting with rfgtSigdir and no maximising is "2/0".
    main.genel->OnFormBoyutlandir = [&](vcl::TForm*, general::TRyFormGosterimTipi k, bool m) {
        calls << QStringLiteral("%1/%2").arg(int(k)).arg(m);
    };
    struct Case {
        general::TRyFormGosterimTipi kind;
        bool maximized;
        // How many pixels smaller than the client area the window must become.
        int widthLess, heightLess; // -1: unchanged
        bool maxButton, isMaximized;
    };
    // rfgtOrjBoyut leaves room for scroll bars, whose thickness depends on the style in use. With
    // bars of 16 pixels the window is 21 narrower and 36 lower than the area.
    const int sbw = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const Case cases[] = {
        {general::rfgtSigdirBaslikGizle, false, 5, 28, false, false},
        {general::rfgtSigdir, false, 5, 28, true, false},
        {general::rfgtOrjBoyut, false, sbw + 5, sbw + 20, false, false},
        {general::rfgtSigdir, true, 5, 28, true, true},
    };
    for (const Case& c : cases) {
        // Each case starts from the same window. The minimum size has to be cleared before the
        // geometry is set, because rfgtOrjBoyut leaves one behind and a window cannot be made
        // smaller than its minimum.
        sub->showNormal();
        sub->setMinimumSize(0, 0);
        sub->setGeometry(50, 60, 300, 200);
        // Taken before the call, since rfgtOrjBoyut turns the size the window had into its minimum
        // size.
        const QSize before = sub->size();
        main.genel->FormBoyutlandir(form, c.kind, c.maximized);
        EXPECT_EQ(sub->isMaximized(), c.isMaximized) << int(c.kind);
        EXPECT_EQ(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maxButton) << int(c.kind);
        // A maximised window gets its place and size from the area, so the margins below do not
        // apply to it.
        if (c.isMaximized) continue;
        EXPECT_EQ(sub->pos(), QPoint(0, 0)) << int(c.kind);
        EXPECT_EQ(sub->width(), area.width() - c.widthLess) << int(c.kind);
        EXPECT_EQ(sub->height(), area.height() - c.heightLess) << int(c.kind);
        if (c.kind == general::rfgtOrjBoyut) {
            EXPECT_EQ(sub->minimumSize(), before);
        }
    }
    // One call for each case, in the order of the table, the maximised one included.
    EXPECT_EQ(calls, QList<QString>({"1/0", "2/0", "3/0", "2/1"}));
    // Nothing more for rfgtNull than the corner; the tab bar's height is reserved when there is one.
    sub->showNormal();
    sub->setMinimumSize(0, 0);
    sub->setGeometry(50, 60, 300, 200);
    main.genel->FormBoyutlandir(form, general::rfgtNull, true);
    // The window moves from (50, 60) to the corner and keeps its 300 by 200; the request to
    // maximise has no effect for this kind.
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 300, 200));
    QWidget bar;
    bar.resize(100, 40);
    main.genel->TabMenu = &bar;
    main.genel->FormBoyutlandir(form, general::rfgtSigdir, false);
    // With a tab bar the usual 28 pixels give way to the height of the bar and 5 more: 40 + 5 =
    // 45.
    EXPECT_EQ(sub->height(), area.height() - 45);
    // The bar is a local that ends before the main window does, so the component must not be left
    // pointing at it.
    main.genel->TabMenu = nullptr;
    delete form;
}

namespace {

// A card form with its header and a grid whose titles are buttons.
class TKartGridF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TKartGridF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        resize(500, 300);
        header = new controls::TRYFormHeader(this, this);
        header->SetName("RyFormHeader1");
        header->SetTitle("Stok Kartı");
        // The header takes the top of the form and the grid, aligned to the client area, the rest.
        header->SetAlign(vcl::alTop);
        grid = new data::TRYRXDBGrid(this, this);
        grid->SetAlign(vcl::alClient);
        grid->SetTitleButtons(true);
        FinishCreate();
    }
    controls::TRYFormHeader* header;
    data::TRYRXDBGrid* grid;
};

} // namespace

// A double click on the header maximises a child form that offers the maximise button and brings a maximised one
// back; a form whose maximise button FormBoyutlandir took away stays as it is.
TEST(GeneralFormKit, TheHeaderMaximisesOnlyFormsThatOfferIt) {
    TempProgramFolder home;
    MainWindow main(QSize(1000, 700));
    const struct {
        general::TRyFormGosterimTipi kind;
        bool maximises;
    } cases[] = {{general::rfgtNull, true},
                 {general::rfgtSigdir, true},
                 {general::rfgtOrjBoyut, false},
                 {general::rfgtSigdirBaslikGizle, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        vcl::TForm* form = nullptr;
        // A new form for each kind, because the window flags changed by one fitting would still be
        // there for the next.
        main.genel->FormGoster(general::TFormClass::Of<TKartGridF>(), form, true, false);
        ASSERT_NE(form, nullptr);
        QMdiSubWindow* sub = vcl::MDIChildWindow(form);
        ASSERT_NE(sub, nullptr);
        // Fitted without maximising, so the window starts in its normal state and the double click
        // alone decides what follows.
        main.genel->FormBoyutlandir(form, c.kind, false);
        // The cast is sound because FormGoster has just created the form from this class.
        auto* header = static_cast<TKartGridF*>(form)->header;
        QTest::mouseDClick(header, Qt::LeftButton);
        EXPECT_EQ(sub->isMaximized(), c.maximises);
        sub->showMaximized(); // maximised by other means, it comes back all the same
        QTest::mouseDClick(header, Qt::LeftButton);
        // Going back to normal size does not depend on the maximise button: it must work for all
        // four kinds, also the two that refuse to maximise.
        EXPECT_FALSE(sub->isMaximized());
        delete form;
    }
}

// Fitting a child window takes away only the buttons its kind names: the title stays, with the close and minimise
// buttons where the kind keeps them.
TEST(GeneralFormKit, FittingKeepsTheTitleAndTheButtonsItDoesNotTakeAway) {
    TempProgramFolder home;
    MainWindow main(QSize(1000, 700));
    const struct {
        general::TRyFormGosterimTipi kind;
        // The first column covers the close and minimise buttons, which go or stay together; the
        // second covers the maximise button. rfgtOrjBoyut loses just the latter,
        // rfgtSigdirBaslikGizle all three.
        bool buttons, maximise;
    } cases[] = {{general::rfgtOrjBoyut, true, false},
                 {general::rfgtSigdirBaslikGizle, false, false},
                 {general::rfgtSigdir, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        vcl::TForm* form = nullptr;
        main.genel->FormGoster(general::TFormClass::Of<TKartGridF>(), form, true, false);
        QMdiSubWindow* sub = vcl::MDIChildWindow(form);
        ASSERT_NE(sub, nullptr);
        main.genel->FormBoyutlandir(form, c.kind, false);
        const Qt::WindowFlags flags = sub->windowFlags();
        // True for rfgtSigdirBaslikGizle too: here the form was shown with its caption bar, and
        // fitting it afterwards does not remove that.
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.buttons);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.buttons);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximise);
        delete form;
    }
}

// The grids of a shown form let the user move a column by its title, title buttons or not.
TEST(GeneralFormKit, GridTitlesOfShownFormsMoveTheirColumns) {
    TempProgramFolder home;
    MainWindow main;
    TKartGridF plain(nullptr);
    // Built directly and not through FormGoster. It shows that the columns are fixed at first, and
    // that showing the form is what makes them movable.
    EXPECT_FALSE(plain.grid->horizontalHeader()->sectionsMovable());
    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TKartGridF>(), form, true, false);
    ASSERT_NE(form, nullptr);
    data::TRYRXDBGrid* grid = static_cast<TKartGridF*>(form)->grid;
    // Moving columns must not cost the grid its title buttons.
    EXPECT_TRUE(grid->TitleButtons());
    EXPECT_TRUE(grid->TitleButtonAllowMove());
    EXPECT_TRUE(grid->horizontalHeader()->sectionsMovable());
    delete form;
}

// A form shown in a window of its own stays on screen whatever its new border icons (a change of a window's
// flags takes it off the screen).
TEST(GeneralFormKit, FormBoyutlandirKeepsAFormOfItsOwnOnScreen) {
    TempProgramFolder home;
    MainWindow main(QSize(1000, 700));
    vcl::TForm form;
    form.SetBounds(40, 50, 300, 200);
    // Shown before the fitting, since the point is that a visible form is still visible
    // afterwards.
    form.show();
    const int sbw = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const struct {
        general::TRyFormGosterimTipi kind;
        bool maxButton;
        int widthLess;
    } cases[] = {{general::rfgtSigdirBaslikGizle, false, 5},
                 {general::rfgtSigdir, true, 5},
                 {general::rfgtOrjBoyut, false, sbw + 5},
                 {general::rfgtSigdir, true, 5}};
    for (const auto& c : cases) {
        // The rfgtOrjBoyut case can leave a minimum size behind and another case follows it, so
        // the minimum is cleared before the size is set.
        form.setMinimumSize(0, 0);
        form.SetBounds(40, 50, 300, 200);
        main.genel->FormBoyutlandir(&form, c.kind, false);
        EXPECT_TRUE(form.isVisible()) << int(c.kind);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maxButton) << int(c.kind);
        // The form lies outside the main window, yet its width is still measured against the main
        // form's client area.
        EXPECT_EQ(form.width(), main.client->viewport()->width() - c.widthLess) << int(c.kind);
    }
    // A form never shown stays hidden.
    vcl::TForm hidden;
    main.genel->FormBoyutlandir(&hidden, general::rfgtSigdirBaslikGizle, false);
    EXPECT_TRUE(hidden.isHidden());
}

// A component that shows its forms fitted with the caption bar hidden: the base form's child window has no
// caption bar, its form starts at the window's top, and sizing keeps it so.
TEST(GeneralFormKit, FormsShownWithoutCaptionBarLoseTheChildWindowsCaptionBar) {
    TempProgramFolder home;
    MainWindow main(QSize(1000, 700));
    // Set before FormGoster, because the child window loses its caption bar when the form is
    // shown.
    main.genel->FormGosterimTipi = general::rfgtSigdirBaslikGizle;
    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TListeF>(), form, true, false);
    ASSERT_NE(form, nullptr);
    QMdiSubWindow* sub = vcl::MDIChildWindow(form);
    ASSERT_NE(sub, nullptr);
    QApplication::processEvents();
    // The state is checked twice, after showing and after fitting, since a change of the window
    // flags could bring the frame back or hide the window.
    auto captionless = [&](const char* when) {
        EXPECT_TRUE(sub->isVisible()) << when;
        EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint)) << when;
        // The form's top left corner falls on that of its window, so there is neither caption nor
        // border above or beside it; the equal sizes below rule out a border on the other two
        // sides.
        EXPECT_EQ(form->mapTo(sub, QPoint(0, 0)), QPoint(0, 0)) << when;
        EXPECT_EQ(sub->size(), form->size()) << when;
    };
    captionless("shown");
    main.genel->FormBoyutlandir(form, general::rfgtSigdirBaslikGizle, false);
    QApplication::processEvents();
    captionless("fitted");
    EXPECT_EQ(sub->width(), main.client->viewport()->width() - 5);

    // Shown with the caption bar: the child window keeps it.
    main.genel->FormGosterimTipi = general::rfgtSigdir;
    vcl::TForm* other = nullptr;
    // The first form of this class is still open and a second one is wanted. The fourth argument
    // is true here and in the test that closes two children, the places where a class is shown
    // twice.
    main.genel->FormGoster(general::TFormClass::Of<TListeF>(), other, true, true, {}, {}, nullptr, false, false,
                           nullptr, -1);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, form);
    EXPECT_FALSE(vcl::MDIChildWindow(other)->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The form begins below the top of its window, and the strip above it is the caption bar.
    EXPECT_GT(other->mapTo(vcl::MDIChildWindow(other), QPoint(0, 0)).y(), 0);
    delete other;
    delete form;
}

namespace {

// A data set with one text field, put in edit state with a changed value.
struct Edited {
    db::TMemoryData ds;
    db::TStringField* f;
    Edited() {
        f = new db::TStringField(&ds);
        f->SetFieldName("AD");
        f->SetDataSet(&ds);
        ds.Open();
        ds.Append();
        f->SetAsString("eski");
        ds.Post();
        // "eski" is already posted and "yeni" is only pending, so the value found later tells what
        // was done: "yeni" after a post, "eski" after a cancel.
        ds.Edit();
        f->SetAsString("yeni");
    }
};

} // namespace

TEST(GeneralFormKit, FormCloseAsksOnlyForUnsavedEditsAndFollowsTheAnswer) {
    TRyGenelCmp g;
    int asked = 0;
    int answer = vcl::mrYes;
    // Stands in for the message window. It reads the answer by reference, so each case can set
    // another one without a new hook, and the answer given here later turns up in Cevap.
    g.SetOnMessageHook([&](bool& accept, general::TMesajHookType, const QString&, int& result) {
        ++asked;
        accept = true;
        result = answer;
    });
    {
        Edited e;
        e.ds.Post();
        EXPECT_TRUE(g.FormClose_DsKontrol(&e.ds)); // browse: nothing asked
        EXPECT_EQ(asked, 0);
    }
    struct Case {
        int answer;
        bool aborts;
        const char* value;
    };
    // Yes posts the change, no drops it and brings back the old value, cancel leaves the edit open
    // with the new value still in it.
    const Case cases[] = {{vcl::mrYes, false, "yeni"}, {vcl::mrNo, false, "eski"}, {vcl::mrCancel, true, "yeni"}};
    for (const Case& c : cases) {
        Edited e;
        answer = c.answer;
        asked = 0;
        if (c.aborts) {
            // Cancel is reported by EAbort and not by a result of false, so code after this call
            // does not run unless the caller catches it.
            EXPECT_THROW(g.FormClose_DsKontrol(&e.ds), rtl::EAbort);
            EXPECT_EQ(e.ds.State(), db::dsEdit); // the close stops, the edit stays
        } else {
            EXPECT_TRUE(g.FormClose_DsKontrol(&e.ds));
            EXPECT_EQ(e.ds.State(), db::dsBrowse);
        }
        EXPECT_EQ(asked, 1);
        // The answer is kept in Cevap even when the call ended with an exception.
        EXPECT_EQ(g.Cevap, c.answer);
        EXPECT_EQ(e.f->AsString(), c.value);
    }
    // Every data set of the array in order; nulls are skipped.
    Edited a, b;
    answer = vcl::mrNo;
    asked = 0;
    EXPECT_TRUE(g.FormClose_DsKontrolArray({&a.ds, nullptr, &b.ds}));
    // Two questions for three entries: the null one is passed over without asking.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(b.f->AsString(), "eski");
}

TEST(GeneralFormKit, ChildFormCloseClosesEveryChildOrGivesUpOnOneThatRefuses) {
    TempProgramFolder home;
    MainWindow main(QSize(1000, 700));
    vcl::TForm* one = nullptr;
    vcl::TForm* two = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TListeF>(), one, true, true, {}, {}, nullptr, false, false, nullptr,
                           -1);
    main.genel->FormGoster(general::TFormClass::Of<TListeF>(), two, true, true, {}, {}, nullptr, false, false, nullptr,
                           -1);
    for (vcl::TForm* f : {one, two})
        f->OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caFree; };
    // Both children must be there first, or the empty list after closing would prove nothing.
    ASSERT_EQ(vcl::MDIChildren(main.client).size(), 2);
    EXPECT_TRUE(main.genel->ChildFormClose(&main.form));
    // A form closed with caFree is deleted through the event loop, so the list of children is
    // empty only after pending deletions are carried out. The pointers one and two must not be
    // used from here on.
    Settle();
    EXPECT_TRUE(vcl::MDIChildren(main.client).isEmpty());

    // A child that refuses: the clock runs on until the 20 seconds are over.
    vcl::TForm* stubborn = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TListeF>(), stubborn, true, false);
    stubborn->OnCloseQuery = [](QObject*, bool& canClose) { canClose = false; };
    quint32 now = 1000;
    int ticks = 0;
    // A clock that moves 3 seconds at each look, so the test does not wait. The first look gives
    // 4000 as the start; seven more reach 25000, which is 21000 ms later and the first value past
    // the limit, making 8 looks in all.
    main.genel->TickCount = [&] {
        ++ticks;
        return now += 3000;
    };
    EXPECT_FALSE(main.genel->ChildFormClose(&main.form));
    EXPECT_EQ(ticks, 8); // the start, then one look per try until past 20000 ms
    // The refusal is lifted before the form is deleted, so nothing can hold it back.
    stubborn->OnCloseQuery = nullptr;
    delete stubborn;
}

TEST(GeneralFormKit, StatusBarsGaugesAndToolBarMenus) {
    TRyGenelCmp g;
    vcl::TForm form;
    form.resize(600, 300);
    auto* bar = new vcl::TStatusBar(&form, &form);
    form.show();
    Settle();
    g.StatusBarRefresh(bar); // no panels: nothing
    bar->AddPanel("Kayıt: 12", 100);
    g.StatusBarRefresh(bar);
    EXPECT_EQ(bar->Panels(0).Text, "Kayıt: 12");

    auto* gauge = new vcl::TGauge(&form, &form);
    // A progress other than 0, so that the reset made by SBarProgressOlst can be seen.
    gauge->SetProgress(40);
    int colourMessages = 0;
    bar->SetMessageHandler(vcl::CM_COLORCHANGED, [&](vcl::TMessage&) { ++colourMessages; });
    g.SBarProgressOlst(gauge, bar, 200, "Aktarılıyor");
    EXPECT_EQ(gauge->parentWidget(), bar);
    // The gauge starts at the given left edge, 2 pixels from the top, and reaches the right and
    // bottom edges: on a bar 600 wide with 200 given it is 400 wide.
    EXPECT_EQ(gauge->geometry(), QRect(200, 2, bar->Width() - 200, bar->Height() - 2));
    EXPECT_EQ(gauge->MaxValue(), 0);
    EXPECT_EQ(gauge->Progress(), 0);
    EXPECT_EQ(gauge->ForeColor(), QColor(Qt::blue));
    EXPECT_EQ(gauge->Statement(), "Aktarılıyor");
    EXPECT_TRUE(gauge->Visible());
    Settle();
    // Counted only after the events have run, so that a message that was queued is included.
    EXPECT_EQ(colourMessages, 1);

    // The component that popped a menu up; on a tool bar the button at the popup point, else the last one.
    auto* tools = new vcl::TToolBar(&form, &form);
    QList<vcl::TToolButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = new vcl::TToolButton(&form, tools);
        b->SetCaption(QStringLiteral("B%1").arg(i));
        buttons << b;
    }
    // The buttons must have been laid out, as the popup point below is worked out from their real
    // positions.
    Settle();
    vcl::TPopupMenu menu(&form);
    menu.SetPopupComponent(tools);
    // The left edge of the middle button, turned into screen coordinates as Popup expects them.
    const QPoint second = tools->mapToGlobal(QPoint(buttons[1]->x(), buttons[1]->height() / 2));
    menu.Popup(second.x(), second.y());
    EXPECT_EQ(g.PopupMenuToPopupComponent(&menu), buttons[1]);
    // Removes the menu put up by this popup before the next one is made.
    delete menu.Shown();
    menu.Popup(second.x() + 3, second.y());
    // Three pixels further right the point is no longer at the left edge of the middle button, and
    // the answer is the last button.
    EXPECT_EQ(g.PopupMenuToPopupComponent(&menu), buttons[2]);
    delete menu.Shown();
    menu.SetPopupComponent(bar);
    // A component that is not a tool bar is returned as it is; a tool bar without buttons, below,
    // gives null.
    EXPECT_EQ(g.PopupMenuToPopupComponent(&menu), bar);
    vcl::TToolBar empty(&form, &form);
    menu.SetPopupComponent(&empty);
    EXPECT_EQ(g.PopupMenuToPopupComponent(&menu), nullptr);

    // A tool button's drop-down menu opens (queued); hidden or disabled buttons open nothing.
    QMenu drop;
    drop.addAction("Excel");
    buttons[0]->setMenu(&drop);
    bool opened = false;
    QObject::connect(&drop, &QMenu::aboutToShow, [&] {
        opened = true;
        // When aboutToShow arrives the menu is not open yet, so closing it is put off to the event
        // loop. Without this the menu would stay open.
        QTimer::singleShot(0, &drop, &QMenu::close);
    });
    buttons[0]->setEnabled(false);
    // The disabled button comes first, while opened is still false; afterwards the flag could no
    // longer show that nothing happened.
    g.SendDropdownMsg(buttons[0]);
    Settle();
    EXPECT_FALSE(opened);
    buttons[0]->setEnabled(true);
    g.SendDropdownMsg(buttons[0]);
    Settle();
    EXPECT_TRUE(opened);
}

TEST(GeneralFormKit, DualListChoosesItemsOfAFieldOrOfItsBlock) {
    TRyGenelCmp g;
    db::TMemoryData ds;
    auto* memo = new db::TMemoField(&ds);
    memo->SetFieldName("KOLONLAR");
    memo->SetDataSet(&ds);
    ds.Open();
    ds.Append();
    memo->SetAsString("AD|SOYAD");
    ds.Post();
    QStringList shownSource, shownDest, titles;
    QStringList userDest = {"SOYAD", "TEL"};
    bool userOk = true;
    general::FormDisplayServices().DualList = [&](TRyGenelCmp*, const QString& title, const QString& c1,
                                                  const QString& c2, QStringList& source, QStringList& dest) {
        titles << title + "|" + c1 + "|" + c2;
        shownSource = source;
        shownDest = dest;
        // Read at the time of the call, so the test changes the user's choice by assigning
        // userDest. It is filled in even when the answer is cancel, which shows that a refused
        // choice is not written.
        dest = userDest;
        return userOk;
    };
    rtl::TStringList all;
    all.SetCommaText("AD,SOYAD,TEL,ADRES");
    // Cancel: the field stays as it was.
    userOk = false;
    g.DualListAyarla(&all, memo, "", "Kolonlar", "Mevcut", "Seçilen");
    // The full list less what the field already holds, in the list's own order: AD, SOYAD, TEL,
    // ADRES without AD and SOYAD leaves TEL, ADRES.
    EXPECT_EQ(shownSource, QStringList({"TEL", "ADRES"}));
    EXPECT_EQ(shownDest, QStringList({"AD", "SOYAD"}));
    EXPECT_EQ(ds.State(), db::dsBrowse);
    EXPECT_EQ(titles, QStringList({"Kolonlar|Mevcut|Seçilen"}));
    // OK on the whole field.
    userOk = true;
    g.DualListAyarla(&all, memo, "", "Kolonlar", "Mevcut", "Seçilen");
    // The choice is written into the field but not posted; the data set stays in edit and the
    // caller has to post it.
    EXPECT_EQ(ds.State(), db::dsEdit);
    EXPECT_EQ(memo->AsString(), "SOYAD|TEL");
    ds.Post();
    // A named block of the field: only the block changes.
    g.BlobSetPart(memo, "LISTE", "ADRES");
    // Writing a block also leaves the data set in edit, so it is posted before the next choice.
    ds.Post();
    userDest = {"AD", "ADRES"};
    g.DualListAyarla(&all, memo, "LISTE", "Kolonlar", "Mevcut", "Seçilen");
    // The chosen side comes from the block alone and not from the "SOYAD|TEL" stored for the whole
    // field.
    EXPECT_EQ(shownDest, QStringList({"ADRES"}));
    EXPECT_EQ(g.BlobGetPart(memo, "LISTE"), "AD|ADRES");
    // The service holds references to locals of this test and is shared by the program, so it has
    // to be emptied before they go out of scope.
    general::FormDisplayServices() = {};
}

TEST(GeneralFormKit, ImageListCopyAppendsOneOrAllPictures) {
    TRyGenelCmp g;
    FakeImageList source, dest;
    for (int i = 0; i < 3; ++i)
        source.images.push_back(Numbered(i));
    // One picture is there from the start, so copied pictures must be added after it: the first
    // copy gets index 1.
    dest.images.push_back(Numbered(9));
    EXPECT_EQ(g.ImageListCopy(&source, &dest, 2), 1);
    EXPECT_EQ(dest.Image(1).toImage().pixelColor(0, 0), Numbered(2).toImage().pixelColor(0, 0));
    // An index of -1 copies the whole list, and the result is -1 although three pictures were
    // added: 1 + 1 + 3 makes the 5 checked next.
    EXPECT_EQ(g.ImageListCopy(&source, &dest, -1), -1);
    ASSERT_EQ(dest.Count(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dest.Image(2 + i).toImage().pixelColor(0, 0), Numbered(i).toImage().pixelColor(0, 0));
    EXPECT_EQ(g.ImageListCopy(nullptr, &dest, 0), -1);
}

TEST(GeneralFormKit, FotoGoster32ScalesThePictureToTheWindow) {
    TRyGenelCmp g;
    vcl::TImage image;
    QPixmap picture(800, 200);
    picture.fill(Qt::red);
    image.SetPicture(picture);
    bool seen = false;
    // Takes the place of the modal loop while this object lives, so the viewer can be examined
    // without waiting for a user.
    ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
        auto* shown = f->findChild<vcl::TImage*>("Image1");
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->Stretch());
        EXPECT_TRUE(shown->Proportional());
        EXPECT_TRUE(shown->Center());
        // Proportions kept: the picture fills the width of the image control.
        const QRect r = shown->DestRect();
        // Multiplied crosswise to stay in whole numbers: a picture of 800 by 200 shown at 400 by
        // 100 gives 80000 on both sides.
        EXPECT_EQ(r.width() * 200, r.height() * 800);
        seen = true;
        f->SetModalResult(vcl::mrCancel);
    });
    g.FotoGoster32(&image);
    // The checks sit inside the replaced function, so without this the test would pass even if the
    // viewer never opened.
    EXPECT_TRUE(seen);
}

// The main form is the application's wherever the component sits: on a data module, forms are shown as children
// of the application's main form and the picture viewer takes its caption.
TEST(GeneralFormKit, TheMainFormIsTheApplicationsWhereverTheComponentSits) {
    TempProgramFolder home;
    MainWindow main(QSize(1000, 700));
    main.form.SetCaption("Mirlet Ön Muhasebe");
    // The component below belongs to a data module and has no form above it, so this setting is
    // what leads it to the main form.
    vcl::SetApplicationMainForm(&main.form);
    vcl::TObjectComponent dataModule;
    auto* onModule = new TRyGenelCmp(&dataModule);
    vcl::TForm* form = nullptr;
    onModule->FormGoster(general::TFormClass::Of<TListeF>(), form, true, false);
    ASSERT_NE(form, nullptr);
    QMdiSubWindow* sub = vcl::MDIChildWindow(form);
    EXPECT_TRUE(sub && main.client->subWindowList().contains(sub)) << "a child window of the main form";
    delete form;

    vcl::TImage image;
    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    image.SetPicture(picture);
    // A starting text that is no real caption, so a viewer that never opened is told apart from
    // one with an empty caption.
    QString caption = "<not shown>";
    ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
        caption = f->Caption();
        f->SetModalResult(vcl::mrCancel);
    });
    onModule->FotoGoster(&image);
    // The setting is shared by the program while the main form is a local here, so it is cleared
    // before the form is destroyed.
    vcl::SetApplicationMainForm(nullptr);
    EXPECT_EQ(caption, "Mirlet Ön Muhasebe");
}

#include "test_form_kit.moc"
