// controls_showcase: a main form with the smart tab strip (one pinned tab, enough tabs to scroll, the main-menu
// search box) over an MDI client with the family's forms. Prints where things are, so that a script can move
// the mouse there.
//   controls_showcase [--scroll] [--search TEXT] [--skin] [--style] [--bar smart|jv|chrome]
//     --style gives the forms' edit boxes the appearance menu (a scratch program folder).
//     --bar shows the forms in the JVCL-style bar or the browser-style strip instead of the smart tabs.
//     --search TEXT opens the search box and types TEXT after a moment.

#include "controls/CustomContextMenu.h"
#include "controls/RYFormHeader.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyImageList.h"
#include "controls/RyJvTabMenu.h"
#include "controls/RySmartTabs.h"
#include "controls/sSkinManagerRY.h"
#include "general/RyGenelU.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

// Builds a main form with one of three tab bars over an MDI area, fills it with child forms, and
// prints the screen positions of its controls to standard output for a mouse script. The icons
// drawn first go into one image list, which the menu, the tab bars that take images and the form
// headers share by index. Command line switches are read first, because they decide which bar is
// created, how many forms there are and whether a scratch home folder is set. The forms are then
// created and added to the chosen bar. Single-shot timers do the rest once the event loop runs:
// positions first, then the search typing or the skin dialog.
QPixmap Icon(QColor colour, QChar letter) {
    QPixmap p(16, 16);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the rounded
    // square stay transparent.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(colour);
    g.setPen(colour.darker(140));
    // The half pixel inset keeps the one pixel outline inside the picture: a line centred on 0.5
    // covers 0 to 1, and one centred on 15.5 covers 15 to 16.
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    g.setPen(Qt::white);
    QFont f = g.font();
    // Sized in pixels, not points, so the letter fits the 16 pixel square at any screen
    // resolution.
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    return p;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The family's captions stand alone: a display name would be added to every window title.
    QApplication::setApplicationName(QStringLiteral("Mirlet"));
    const QStringList args = app.arguments();
    const bool many = args.contains(QStringLiteral("--scroll"));
    const int searchAt = int(args.indexOf(QStringLiteral("--search")));
    // Position 0 is the program's own name, so a switch counts only from 1 on. With --search as
    // the last argument there is no text, and the search step below is skipped.
    const QString searchText = searchAt > 0 && searchAt + 1 < args.size() ? args[searchAt + 1] : QString();
    const int barAt = int(args.indexOf(QStringLiteral("--bar")));
    // Any value other than jv or chrome, or none at all, ends up with the smart tabs.
    const QString bar = barAt > 0 && barAt + 1 < args.size() ? args[barAt + 1] : QStringLiteral("smart");
    // Declared before genel, so it is destroyed after it: the folder outlasts the component that
    // was created with it as its home.
    QTemporaryDir home;
    std::unique_ptr<general::TRyGenelCmp> genel;
    if (args.contains(QStringLiteral("--style"))) {
        // The variable has to be set before the component is constructed on the next line, so that
        // it already sees the scratch folder.
        qputenv("MIRLET_HOME", home.path().toUtf8());
        genel = std::make_unique<general::TRyGenelCmp>();
    }

    vcl::TForm main;
    main.SetCaption(QStringLiteral("Mirlet Ticari - Ana Menü"));
    main.setGeometry(40, 40, 1100, 680);

    auto* images = new controls::TImageList(&main);
    const QList<QColor> colours = {QColor(0, 120, 215),  QColor(16, 137, 62), QColor(202, 80, 16),
                                   QColor(136, 23, 152), QColor(194, 57, 52), QColor(0, 153, 188)};
    const QString letters = QStringLiteral("FCSRKA");
    // Colours and letters pair up by position, so both need the same length, six here. Picture 5
    // is the one used for pinned tabs.
    for (int i = 0; i < colours.size(); ++i)
        images->Add(Icon(colours[i], letters[i]));

    // The main menu that the search box looks through.
    vcl::TMainMenu menu(&main);
    menu.SetImages(images);
    // Adds a menu item under the parent and returns it, so that it can be the parent of others.
    // The handler copies the caption, since the reference is gone by the time of a click. Top
    // level entries pass false and get no handler, as they only hold the items below them.
    auto item = [&](vcl::TMenuItem* parent, const QString& caption, int image, bool click = true) {
        auto* i = new vcl::TMenuItem(&main);
        i->SetCaption(caption);
        i->SetImageIndex(image);
        if (click) i->OnClick = [caption](QObject*) { QTextStream(stdout) << "ran: " << caption << Qt::endl; };
        parent->Add(i);
        return i;
    };
    vcl::TMenuItem* fatura = item(menu.Items(), QStringLiteral("&Fatura"), -1, false);
    item(fatura, QStringLiteral("Satış Faturası"), 0);
    item(fatura, QStringLiteral("Alış Faturası"), 0);
    item(fatura, QStringLiteral("Fatura Listesi"), 0);
    item(fatura, QStringLiteral("İade Faturası"), 0);
    vcl::TMenuItem* cari = item(menu.Items(), QStringLiteral("&Cari"), -1, false);
    item(cari, QStringLiteral("Cari Hesap Kartı"), 1);
    item(cari, QStringLiteral("Cari Hesap Hareketleri"), 1);
    item(cari, QStringLiteral("Cari Bakiye Listesi"), 1);
    vcl::TMenuItem* stok = item(menu.Items(), QStringLiteral("&Stok"), -1, false);
    item(stok, QStringLiteral("Stok Kartı"), 2);
    item(stok, QStringLiteral("Stok Hareket Listesi"), 2);
    item(stok, QStringLiteral("Depo Transfer Fişi"), 2);
    vcl::TMenuItem* rapor = item(menu.Items(), QStringLiteral("&Raporlar"), -1, false);
    item(rapor, QStringLiteral("Satış Raporu"), 3);
    item(rapor, QStringLiteral("KDV Listesi"), 3);
    item(rapor, QStringLiteral("Yaşlandırma Raporu"), 3);

    auto* strip = new controls::TRySmartTabs(&main, &main);
    controls::TRyJvTabMenu* jv = nullptr;
    controls::TRyChromeTabs* chrome = nullptr;
    if (bar == QLatin1String("jv")) {
        jv = new controls::TRyJvTabMenu(&main, &main);
        jv->SetImages(images);
        jv->SetAlign(vcl::alTop);
        jv->SetHeight(28);
        jv->SetActive(true);
    } else if (bar == QLatin1String("chrome")) {
        chrome = new controls::TRyChromeTabs(&main, &main);
        chrome->SetAlign(vcl::alTop);
        chrome->SetHeight(28);
        chrome->SetMainMenu(&menu);
    }
    // The smart strip is created and wired in every mode, because the timers below use it; with
    // another bar it is only hidden and gets no forms.
    if (jv || chrome) strip->SetVisible(false);
    strip->SetImages(images);
    strip->SetShowImages(true);
    strip->SetShowButton(true);
    // Pinned tabs show picture 5, the others cycle through 0 to 4: tab 6, for example, gets
    // picture 1.
    strip->OnGetImageIndex = [strip](QObject*, int tab, int& index) { index = strip->TabPinned(tab) ? 5 : tab % 5; };
    strip->SetRy_MainMenu(&menu);

    auto* area = new QMdiArea(&main);
    area->setBackground(QColor(171, 171, 171));
    area->setGeometry(0, 28, 1100, 652);
    // Keeps the area below the 28 pixel bar: a form 680 high leaves 652 for it, the same as the
    // starting size above.
    main.OnResize = [&](QObject*) { area->setGeometry(0, 28, main.width(), main.height() - 28); };
    main.FinishCreate();
    main.Show();

    QStringList titles = {QStringLiteral("Ana Sayfa"), QStringLiteral("Satış Faturası"),
                          QStringLiteral("Cari Hesap Kartı"), QStringLiteral("Stok Kartı"),
                          QStringLiteral("Cari Hesap Hareketleri")};
    // Eight more titles make thirteen forms.
    if (many)
        titles << QStringLiteral("Fatura Listesi") << QStringLiteral("Alış Faturası") << QStringLiteral("KDV Listesi")
               << QStringLiteral("Depo Transfer Fişi") << QStringLiteral("Satış Raporu")
               << QStringLiteral("Cari Bakiye Listesi") << QStringLiteral("Yaşlandırma Raporu")
               << QStringLiteral("İade Faturası");
    int n = 0;
    for (const QString& title : titles) {
        auto* form = new vcl::TForm(&main);
        form->SetName(QStringLiteral("Form%1").arg(++n));
        form->SetCaption(title);
        form->resize(520, 320);
        auto* header = new controls::TRYFormHeader(form, form);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(title);
        header->SetImageList(images);
        header->SetImageIndex(n % 5);
        auto* label = new vcl::TLabel(form, form);
        label->SetCaption(QStringLiteral("Kod:"));
        label->SetBounds(16, 52, 60, 20);
        auto* edit = new vcl::TEdit(form, form);
        edit->SetBounds(80, 48, 200, 24);
        // Closing a child frees the form instead of leaving it hidden or minimized.
        form->OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caFree; };
        // Cascades the children and starts over after eight: form 1 goes to 44, 32, form 7 to 188,
        // 152 and form 8 back to 20, 12.
        vcl::ShowMDIChild(area, form)->move(20 + 24 * (n % 8), 12 + 20 * (n % 8));
        if (jv)
            jv->MenuOlustur(form);
        else if (chrome)
            chrome->AddForm(form);
        else
            strip->AddForm(form);
        // Without --style genel is null and the edit boxes get no appearance menu.
        if (genel) controls::TCustomContextMenu::AddComponentContextMenu(form);
    }
    // Pinned only after the loop, since tab 0 must exist; the other bars leave this strip without
    // tabs.
    if (!jv && !chrome) strip->PinTab(0);
    // The strip follows the active form.
    if (auto* form = qobject_cast<QWidget*>(strip->TabObject(2))) area->setActiveSubWindow(vcl::MDIChildWindow(form));

    // The delay lets the windows be shown and laid out before they are measured. Capturing by
    // reference is sound here because the locals of main live until the event loop has returned.
    QTimer::singleShot(300, [&] {
        QTextStream out(stdout);
        const controls::smarttabs::TLayout l = strip->Layout();
        for (int i = 0; i < strip->TabCount(); ++i) {
            // The middle of the tab in screen coordinates: a tab starting at 100 and 80 wide gives
            // 140 within the strip, before mapping.
            const QPoint c = strip->mapToGlobal(
                QPoint(controls::smarttabs::TabLeft(l, i) + controls::smarttabs::TabWidth(l, i) / 2, 15));
            // Ending with endl flushes the line, so a script reading through a pipe gets it at
            // once.
            out << "tab " << i << " " << c.x() << " " << c.y() << " " << strip->GetTabName(i) << Qt::endl;
        }
        const QPoint box = strip->Ry_AramaBtnEdit()->mapToGlobal(QPoint(20, 10));
        out << "search " << box.x() << " " << box.y() << Qt::endl;
        out << "scroll " << (l.ScrollMode ? 1 : 0) << Qt::endl;
        // The edit line is left out when no child is active or the active one has no edit box.
        if (QMdiSubWindow* sub = area->activeSubWindow())
            if (auto* edit = sub->widget()->findChild<vcl::TEdit*>()) {
                const QPoint e = edit->mapToGlobal(QPoint(40, 10));
                out << "edit " << e.x() << " " << e.y() << Qt::endl;
            }
    });
    if (!searchText.isEmpty())
        QTimer::singleShot(800, [&] {
            strip->Ry_AramaBtnEdit()->setFocus();
            strip->AramaDurumAyarla(true);
            // Typing starts 600 ms after the box is opened, about 1.4 seconds into the run.
            QTimer::singleShot(600, [&] {
                for (QChar c : searchText) {
                    // The character travels in the event's text, not in its key code, so Turkish
                    // letters need no key mapping. sendEvent handles the event before it returns,
                    // which is why it may live on the stack.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(strip->Ry_AramaBtnEdit(), &press);
                }
            });
        });
    // --skin: the skin settings dialog, as the general component's message 5144 opens it.
    QTemporaryDir settings;
    // Declared after the settings folder, so it is destroyed while that folder still exists.
    controls::TsSkinManagerRY skins(&main);
    if (args.contains(QStringLiteral("--skin")))
        QTimer::singleShot(800, [&] {
            // The folder is set before the dialog opens, so the dialog starts out with the
            // temporary one.
            skins.SetIniDizini(settings.path());
            skins.SetHueOffset(72);
            skins.Customize();
        });
    const int result = app.exec();
    // Runs after the event loop but before the locals are destroyed, so the application object and
    // the main form still exist at this point.
    controls::TCustomContextMenu::Finalize();
    return result;
}
