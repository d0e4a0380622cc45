// The general component's form display on screen: smart tabs over an MDI client (the child windows show the
// program's icon, the stock card its own), four forms shown through
// FormGoster (the first lists an embedded Firebird table in the family's grid under a navigator that takes the
// host's pictures and captions, with the filter-options button on its status bar; one shows barcodes), the busy
// overlay over another. With the argument "admin" the administrator short cut is pressed after start-up and its
// settings list opens (the password prompt answered by the demo); with "filtre" the filter-options menu opens;
// with "sutun" a column of the list is dragged by its title and the stock card's header is double-clicked.
#include "controls/RYFormHeader.h"
#include "controls/RyAdminUserStoreListU.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/RyImageList.h"
#include "controls/RySmartTabs.h"
#include "core/SystemSettings.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/barcode/StBarCode.h"
#include "platform/db/DBNavigator.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "support/firebird/FirebirdFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace data;

namespace {

// The form is both owner and parent of the header. The fixed name matters, as the "sutun" run
// finds the header by it, and so does the height of 34: TBarkodF places its codes by hand from y =
// 46, 12 pixels below.
controls::TRYFormHeader* Header(vcl::TForm* form, const QString& title) {
    auto* header = new controls::TRYFormHeader(form, form);
    header->SetName(QStringLiteral("RyFormHeader1"));
    header->SetTitle(title);
    header->SetAlign(vcl::alTop);
    header->SetHeight(34);
    return header;
}

// Hands the connection to F_CariListeF, whose constructor takes just an owner. It points at a
// local of main(), so it must be set before the list is created, and the list must be gone before
// main() returns.
TRyAdConnection* DemoConnection = nullptr;

// The host's navigator pictures: first, prior, next, last, insert, delete, edit, post, cancel, refresh.
void DrawNavigatorPictures(controls::TImageList& list, int size) {
    // The index is the button's position in the navigator, so the cases below must keep the order
    // given above.
    for (int i = 0; i < db::NavigateButtonCount; ++i) {
        QPixmap p(size, size);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        const double s = size;
        // Blue for the four moves, red for delete and cancel, green for the rest.
        QPen pen(i < 4 ? QColor(30, 90, 170) : i == 5 || i == 8 ? QColor(190, 40, 40) : QColor(30, 130, 60));
        // An eighth of the size: 2 pixels wide at 16, 3 at 24.
        pen.setWidthF(s / 8);
        g.setPen(pen);
        g.setBrush(pen.color());
        // Draws an arrowhead from x to x + 0.35 s, its tip at x when it points left and at the far
        // end otherwise. With s = 24 and x = 0.3 s it covers 7.2 to 15.6.
        auto triangle = [&](double x, bool left) {
            QPainterPath path;
            path.moveTo(x + (left ? 0 : s * 0.35), s / 2);
            path.lineTo(x + (left ? s * 0.35 : 0), s * 0.2);
            path.lineTo(x + (left ? s * 0.35 : 0), s * 0.8);
            path.closeSubpath();
            g.drawPath(path);
        };
        switch (i) {
        case 0:
            g.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.2, s * 0.8));
            triangle(s * 0.3, true);
            break;
        case 1:
            triangle(s * 0.3, true);
            break;
        case 2:
            triangle(s * 0.35, false);
            break;
        case 3:
            triangle(s * 0.3, false);
            g.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.8, s * 0.8));
            break;
        // Insert is a plus: the upright is drawn here, and the fall-through adds the bar that
        // stands alone as delete's minus.
        case 4:
            g.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.8));
            [[fallthrough]];
        case 5:
            g.drawLine(QPointF(s * 0.2, s / 2), QPointF(s * 0.8, s / 2));
            break;
        case 6:
            g.drawLine(QPointF(s * 0.25, s * 0.75), QPointF(s * 0.75, s * 0.25));
            break;
        case 7:
            g.setBrush(Qt::NoBrush);
            g.drawPolyline(
                QPolygonF({QPointF(s * 0.2, s * 0.5), QPointF(s * 0.42, s * 0.75), QPointF(s * 0.8, s * 0.25)}));
            break;
        case 8:
            g.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
            g.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
            break;
        case 9:
            g.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // The arc runs from 30 to 320 degrees, which leaves a gap of 70 on the right.
            g.drawArc(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56), 30 * 16, 290 * 16);
            break;
        }
        list.Add(p);
    }
}

// A round badge with a letter: the demo program's icon and the stock card's own.
QIcon Badge(const QColor& color, QChar letter) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(color);
    g.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    QFont font = g.font();
    font.setBold(true);
    // A size in pixels keeps the letter in proportion to the 32-pixel badge whatever the screen's
    // resolution.
    font.setPixelSize(22);
    g.setFont(font);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString(letter));
    return QIcon(p);
}

// Grid and navigator share one data source over the query, so a move made in either shows in both.
// DemoConnection must already be open, because the constructor runs the query. The names given to
// the components are the ones main() looks them up by.
class F_CariListeF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit F_CariListeF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        SetName(QStringLiteral("F_CariListe"));
        Header(this, QStringLiteral("Cari Hesap Listesi"));
        query = new TRyAdQuery(this);
        query->SetConnection(DemoConnection);
        query->SQL().SetText(QStringLiteral("SELECT KODU, UNVANI, SEHIR, BAKIYE FROM CARI ORDER BY KODU"));
        source = new db::TDataSource(this);
        source->SetDataSet(query);
        query->Open();
        auto* grid = new TRYRXDBGrid(this, this);
        grid->SetName(QStringLiteral("RYRXDBGrid1"));
        grid->SetAlign(vcl::alClient);
        grid->SetDataSource(source);
        auto* nav = new db::TDBNavigator(this, this);
        nav->SetName(QStringLiteral("sDBNavigator1"));
        nav->SetAlign(vcl::alTop);
        nav->SetHeight(40);
        nav->SetDataSource(source);
        auto* status = new vcl::TStatusBar(this, this);
        status->SetSimplePanel(true);
        // Read after Open(), and once: nothing here updates the text when rows are added or
        // deleted.
        status->SetSimpleText(QStringLiteral("%1 kayıt").arg(query->RecordCount()));
        auto* shortCuts = new vcl::TActionList(this);
        shortCuts->SetName(QStringLiteral("ActionKS"));
        resize(960, 330);
        // The forms here call this last, when their controls and size are in place; main() does
        // the same for its own window.
        FinishCreate();
    }
    // The form is passed as owner to both components, so they are released with it and need no
    // delete here.
    TRyAdQuery* query;
    db::TDataSource* source;
};

// Three pages with the same label and edit box, enough to show a form with tabs of its own next to
// the smart tabs.
class TStokKartF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TStokKartF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        Header(this, QStringLiteral("Stok Kartı"));
        setWindowIcon(Badge(QColor(200, 110, 20), u'S'));
        auto* pages = new vcl::TPageControl(this, this);
        pages->SetAlign(vcl::alClient);
        for (const char* c : {"Genel", "Gelişmiş", "Ayarlar"}) {
            // The first argument is the owner, the second the parent: the form owns the sheet, the
            // page control displays it. The label and edit below are likewise owned by the form
            // but sit on the sheet.
            auto* sheet = new vcl::TTabSheet(this, pages);
            sheet->SetCaption(QString::fromUtf8(c));
            auto* label = new vcl::TLabel(this, sheet);
            label->SetCaption(QStringLiteral("Stok adı"));
            label->SetBounds(12, 16, 80, 20);
            auto* edit = new vcl::TEdit(this, sheet);
            edit->SetBounds(100, 12, 220, 24);
        }
        resize(420, 240);
        FinishCreate();
    }
};

// Places its barcodes at fixed coordinates, so a change to the header's height or to one rectangle
// has to be matched in the others and in the form's size.
class TBarkodF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TBarkodF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        Header(this, QStringLiteral("Ürün Etiketi"));
        using barcode::TStBarCode;
        // The EAN-13 number carries a valid check digit: the odd places add up to 33, the even
        // ones to 26, and 33 + 3 * 26 = 111 needs 9 to reach 120. Replace the number as a whole,
        // or work out its last digit again.
        const struct {
            TStBarCode::TStBarCodeType type;
            const char* code;
            QRect place;
            QColor bars;
        } codes[] = {
            {TStBarCode::bcEAN_13, "8690123456789", QRect(12, 46, 230, 110), Qt::black},
            {TStBarCode::bcCode128, "STK-2026/0042", QRect(12, 166, 230, 90), QColor(20, 40, 120)},
            {TStBarCode::bcQRCode, "Mirlet Ön Muhasebe - Stok 42 - 1.250,00 TL", QRect(256, 46, 150, 150), Qt::black},
        };
        for (const auto& c : codes) {
            auto* code = new TStBarCode(this, this);
            code->SetBarCodeType(c.type);
            code->SetCode(QString::fromUtf8(c.code));
            code->SetBarColor(c.bars);
            code->SetBounds(c.place.x(), c.place.y(), c.place.width(), c.place.height());
        }
        // Six characters with a letter among them are no EAN-13 number, so this one exercises the
        // control's handling of a code it cannot encode.
        auto* bad = new TStBarCode(this, this);
        bad->SetBarCodeType(TStBarCode::bcEAN_13);
        bad->SetCode(QStringLiteral("86901A"));
        bad->SetBounds(256, 200, 150, 60);
        // The lowest code ends at y = 260 and the rightmost at x = 406, so this size leaves a
        // small margin.
        resize(420, 270);
        FinishCreate();
    }
};

// Holds nothing but a memo, as the background for the busy display that main() starts on this form
// with FFormFiltreBasla and ends with FFormFiltreBitir.
class TFaturaF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TFaturaF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        Header(this, QStringLiteral("Satış Faturası"));
        auto* memo = new vcl::TMemo(this, this);
        memo->SetAlign(vcl::alClient);
        memo->SetText(QStringLiteral("Fatura satırları hesaplanıyor..."));
        resize(480, 300);
        FinishCreate();
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(Badge(QColor(30, 90, 170), u'M'));
    // The run time comes first and the mode second, so a mode needs both, as in "20 sutun". Text
    // that is no number gives 0, and the demo then quits as soon as the event loop starts.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8;
    controls::InstallFormDisplayServices();

    fbtest::prepareEmbeddedEngine();
    // Declared before the connection, so it is destroyed after it: the connection goes first, then
    // the folder with the database file.
    fbtest::FirebirdDatabase database;
    QStringList sql = {"CREATE TABLE CARI (KODU INTEGER NOT NULL PRIMARY KEY, UNVANI VARCHAR(60), SEHIR VARCHAR(30), "
                       "BAKIYE NUMERIC(15,2))"};
    const char* cities[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Eskişehir", "Çorum"};
    // The balances come out on both sides of zero: row 1 gets 137 - 1200 = -1063, row 36 gets 4932
    // - 1200 = 3732, and row 37 wraps round to 69 - 1200 = -1131. The cities repeat every six
    // rows, starting with Ankara.
    for (int i = 1; i <= 40; ++i)
        sql << QStringLiteral("INSERT INTO CARI VALUES (%1, 'Müşteri %1 Ltd. Şti.', '%2', %3)")
                   .arg(i)
                   .arg(QString::fromUtf8(cities[i % 6]))
                   .arg((i * 137) % 5000 - 1200);
    database.exec(sql);
    TRyAdConnection connection;
    database.open(connection);
    // Must come before the FormGoster calls, since the list's constructor queries through this
    // pointer.
    DemoConnection = &connection;

    vcl::TForm main;
    main.SetCaption(QStringLiteral("Mirlet Ön Muhasebe"));
    auto* layout = new QVBoxLayout(&main);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tabs = new controls::TRySmartTabs(&main, &main);
    // The box layout positions the tabs, so their own alignment is switched off to keep the two
    // from competing.
    tabs->SetAlign(vcl::alNone);
    layout->addWidget(tabs);
    auto* client = new QMdiArea(&main);
    layout->addWidget(client);
    main.resize(1560, 860);
    main.FinishCreate();
    // Closing it ends the demo, whatever else is open.
    vcl::SetApplicationMainForm(&main);
    main.show();
    auto* genel = new general::TRyGenelCmp(&main);

    // The host's template navigators and its administrator settings store.
    controls::TImageList pictures16(&main), pictures32(&main);
    pictures16.SetWidth(16);
    pictures16.SetHeight(16);
    // Despite the name, this set is 24 pixels in size; the pictures drawn into it below must
    // match.
    pictures32.SetWidth(24);
    pictures32.SetHeight(24);
    DrawNavigatorPictures(pictures16, 16);
    DrawNavigatorPictures(pictures32, 24);
    // These two have no parent and serve as carriers of the pictures. They go to SetComponent
    // before the first form is shown, as the list's own navigator is given no pictures in its
    // constructor.
    auto* nav16 = new db::TDBNavigator(&main, nullptr);
    nav16->SetImages(&pictures16);
    auto* nav32 = new db::TDBNavigator(&main, nullptr);
    nav32->SetImages(&pictures32);
    QTemporaryDir storeDir;
    auto* admin = new controls::TRyAdminUser(&main);
    genel->SetComponent(nullptr, nullptr, nav16, nav32, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    // The settings go into a temporary folder, so a run neither reads nor changes those of an
    // earlier one.
    admin->SetFileName(storeDir.path() + QStringLiteral("/AdminUser.ryf"));
    admin->Add(QStringLiteral("FORMCREATE_TIMESTEP"), QStringLiteral("Form Açılış Zamanlarını Hesapla"),
               &genel->AU_FormCreateTimeStep, controls::auVtBoolean, false);
    // The store is given the addresses of these locals, so the type tag passed with an address
    // must fit its variable: auVtInteger for the qint32, auVtExtended for the long double. They
    // stay in scope until main() returns, well past the event loop.
    QString note = QStringLiteral("Destek notu");
    qint32 limit = 250;
    long double rate = 18.5L;
    admin->Add(QStringLiteral("DESTEK_NOTU"), QStringLiteral("Destek ekibinin notu"), &note, controls::auVtString,
               true);
    // The "adminsayi" run finds this entry by its name, so the two must be changed together.
    admin->Add(QStringLiteral("KAYIT_LIMITI"), QStringLiteral("Listelerde en çok kayıt"), &limit, controls::auVtInteger,
               true);
    admin->Add(QStringLiteral("KDV_ORANI"), QStringLiteral("Varsayılan KDV oranı"), &rate, controls::auVtExtended,
               true);

    // The filter-options menu of list forms.
    vcl::TPopupMenu filterMenu(&main);
    filterMenu.SetName(QStringLiteral("FiltrePopup"));
    for (const char* caption : {"Kriterleri Kaydet", "Kayıtlı Kriteri Yükle", "Varsayılan Kriterler"}) {
        auto* item = new vcl::TMenuItem(&main);
        item->SetCaption(QString::fromUtf8(caption));
        filterMenu.Items()->Add(item);
    }

    // FormGoster fills these in; the code below uses the forms right after the calls.
    vcl::TForm* cari = nullptr;
    vcl::TForm* stok = nullptr;
    vcl::TForm* fatura = nullptr;
    vcl::TForm* barkod = nullptr;
    // The list is the one form that gets the tab strip and the filter menu; the other calls leave
    // those arguments at their defaults.
    genel->FormGoster(general::TFormClass::Of<F_CariListeF>(), cari, true, false, {}, {}, tabs, false, false,
                      &filterMenu);
    genel->FormGoster(general::TFormClass::Of<TStokKartF>(), stok, true, false);
    genel->FormGoster(general::TFormClass::Of<TFaturaF>(), fatura, true, false);
    genel->FormGoster(general::TFormClass::Of<TBarkodF>(), barkod, true, false);
    // The parent of a shown form is its frame in the MDI area, so the frame is what gets moved.
    // The positions follow from the form sizes: the list is 960 wide and starts at 10, so it ends
    // near 970 and the stock card starts at 1000; it is 330 high, so the second row starts at 370.
    if (auto* sub = cari->parentWidget()) sub->move(10, 10);
    if (auto* sub = stok->parentWidget()) sub->move(1000, 10);
    if (auto* sub = fatura->parentWidget()) sub->move(10, 370);
    if (auto* sub = barkod->parentWidget()) sub->move(520, 370);
    genel->FFormFiltreBasla(fatura, nullptr, QString());
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("filtre")) {
        // Waits until the event loop runs and the windows are up. The button is not made by
        // F_CariListeF itself; if the name is not found, the cast gives null and nothing is
        // clicked.
        QTimer::singleShot(1000, &main, [cari] {
            if (auto* sub = cari->parentWidget()) sub->raise();
            if (auto* button =
                    dynamic_cast<vcl::TSpeedButton*>(cari->FindComponent(QStringLiteral("Button_FiltreKaydet"))))
                button->click();
        });
    }

    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("sutun")) {
        // "sutun": the stock card loses its maximise button and its header is double-clicked (it stays as it is);
        // the user drags the list's SEHIR title to the left of UNVANI with the mouse, held over it for a while.
        genel->FormBoyutlandir(stok, general::rfgtOrjBoyut, false);
        // With the frame at its minimum size, any growth caused by the double-click would show.
        if (auto* sub = stok->parentWidget()) sub->setGeometry(QRect(QPoint(1000, 10), sub->minimumSize()));
        QTimer::singleShot(800, &main, [stok] {
            vcl::TComponent* header = stok->FindComponent(QStringLiteral("RyFormHeader1"));
            auto* w = header ? qobject_cast<QWidget*>(header->AsObject()) : nullptr;
            if (!w) return;
            // Qt wants the position both in the widget and on the screen. sendEvent delivers
            // before it returns, so the event can live on the stack.
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(60, 10), w->mapToGlobal(QPointF(60, 10)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        });
        auto* grid = dynamic_cast<TRYRXDBGrid*>(cari->FindComponent(QStringLiteral("RYRXDBGrid1")));
        // The function captures the pointer to itself, which keeps it alive between timer steps,
        // long after this block has been left.
        auto drag = std::make_shared<std::function<void(int)>>();
        *drag = [grid, drag](int step) {
            QHeaderView* h = grid->horizontalHeader();
            QWidget* vp = h->viewport();
            // The centre of a column's title in viewport coordinates, the ones the mouse events
            // below use.
            const auto middle = [h](int column) {
                return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
            };
            // Static because each step is a separate call: the points are worked out at step 0 and
            // must stay fixed while the titles move under the mouse.
            static QPoint start, end;
            if (step == 0) {
                start = middle(2);
                // A quarter of the width left of the middle puts the drop point in the left half
                // of UNVANI: in a title 200 wide it is 50 from the left edge.
                end = middle(1) - QPoint(h->sectionSize(1) / 4, 0);
            }
            // Steps 0 to 10 cover the way in tenths, steps 10 to 29 hold the mouse at the end
            // point, and step 30 releases it there.
            const QPoint at = start + (end - start) * std::min(step, 10) / 10;
            const QEvent::Type type = step == 0   ? QEvent::MouseButtonPress
                                      : step < 30 ? QEvent::MouseMove
                                                  : QEvent::MouseButtonRelease;
            // Follows Qt's convention: a move names no button of its own but reports the left one
            // as held, while a release names the left button and reports none held.
            QMouseEvent e(type, at, vp->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
            // The grid is the timer's context, so a pending step is dropped if the grid is
            // destroyed.
            if (step < 30) QTimer::singleShot(50, grid, [drag, step] { (*drag)(step + 1); });
        };
        // Begins at 1500 ms and takes 30 steps of 50 ms, so the release comes at about 3 seconds;
        // a shorter run time cuts the drag off.
        if (grid) QTimer::singleShot(1500, grid, [drag] { (*drag)(0); });
    }

    // This mode also takes the "admin" branch below, which opens the list after 500 ms, so at 1500
    // ms it is there as the active modal window.
    const bool badNumber = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("adminsayi");
    if (badNumber) {
        // "adminsayi": in the open list a text that is no whole number is typed into the record limit's editor.
        QTimer::singleShot(1500, &main, [] {
            auto* list = qobject_cast<controls::TK_AdminUserStoreListF*>(QApplication::activeModalWidget());
            if (!list || !list->Ayar_M->Locate(QStringLiteral("NAME"), QStringLiteral("KAYIT_LIMITI"), 0)) return;
            list->EditValue(QChar());
            list->JvCalcEditNumber->SetText(QStringLiteral("12,5 kayıt"));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(list->JvCalcEditNumber, &enter);
        });
    }
    if (argc > 2 && (QString::fromLocal8Bit(argv[2]) == QLatin1String("admin") || badNumber)) {
        // The password prompt is answered by the demo; the list stays open until the demo ends.
        vcl::SetInputQueryFunc([](const QString&, const QString&, QString& value) {
            value = core::settings::AdminUserPassword();
            return true;
        });
        QTimer::singleShot(500, &main, [&main] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
                            QStringLiteral("A"));
            // The key goes to the widget with the focus, as real typing would, and to the main
            // window when nothing has it.
            QWidget* target = QApplication::focusWidget();
            QApplication::sendEvent(target ? target : static_cast<QWidget*>(&main), &press);
        });
    }
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int rc = app.exec();
    // Ends the busy display while its form still exists; the deletes follow.
    genel->FFormFiltreBitir(fatura, nullptr);
    // The forms go before main() returns, while the connection used by the list's query is still
    // alive.
    delete cari;
    delete stok;
    delete fatura;
    delete barkod;
    return rc;
}

#include "main.moc"
