// With a language file every window of the program and of the library speaks that language: each form, shown the
// way the program shows it, has no text left of the ones it shows in Turkish, and a translation with backup puts
// every text back when the language goes back.
#include "controls/CustomContextMenu.h"
#include "controls/DBGCustomize.h"
#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyAdminUserStoreListU.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyDualListDialog.h"
#include "controls/sSkinManagerRY.h"
#include "core/FileSearch.h"
#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "general/RYSurumKontrol.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "general/SurumKontrolU7.h"
#include "gridchart/RyGrafikU.h"
#include "gridchart/RyGridGrfRapor.h"
#include "installer/AboutU.h"
#include "installer/AnaFormU.h"
#include "installer/K_KontrolPanelBilgiU.h"
#include "installer/K_KurulumTipU.h"
#include "installer/YardimPopupU.h"
#include "installer/YardimU.h"
#include "platform/db/Column.h"
#include "platform/db/DBGridColumns.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include "support/HangGuard.h"
#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace language_forms {
namespace {

// A text a window shows, and where.
struct Shown {
    QString where;
    QString text;
    bool operator==(const Shown&) const = default;
};

void Note(QList<Shown>& out, const QString& where, const QString& text) {
    if (!text.trimmed().isEmpty()) out.append({where, text});
}

QString WhereOf(const QObject* o) {
    const QString name = o->objectName();
    return name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name;
}

void NoteActions(QList<Shown>& out, const QString& at, const QList<QAction*>& actions, QSet<const QObject*>& seen) {
    for (QAction* a : actions) {
        if (seen.contains(a)) continue;
        seen.insert(a);
        const QString where = at + QLatin1Char('/') + (a->text().isEmpty() ? WhereOf(a) : a->text());
        Note(out, where, a->text());
        Note(out, where + QStringLiteral(" tip"), a->toolTip());
        Note(out, where + QStringLiteral(" status"), a->statusTip());
        Note(out, where + QStringLiteral(" what"), a->whatsThis());
        if (QMenu* menu = a->menu(); menu && !seen.contains(menu)) {
            seen.insert(menu);
            Note(out, where + QStringLiteral(" title"), menu->title());
            NoteActions(out, where, menu->actions(), seen);
        }
    }
}

// Every text of a window: its title, and of every widget inside (hidden ones too) the texts Qt shows (labels,
// buttons, group boxes, place holders, tips, tabs, combo items, list and tree items, header sections, menus and
// actions), the texts the platform's controls paint themselves (captions, titles, status panels), and the menus
// given besides.
QList<Shown> TextsOf(QWidget* window, const QList<QMenu*>& menus = {}) {
    QList<Shown> out;
    QSet<const QObject*> seen;
    Note(out, QStringLiteral("title"), window->windowTitle());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        const QString at = WhereOf(w);
        if (w != window && w->isWindow()) Note(out, at + QStringLiteral(" title"), w->windowTitle());
        for (const char* name : {"Caption", "Title", "SimpleText", "TextHint"}) {
            const int i = w->metaObject()->indexOfProperty(name);
            if (i >= 0 && w->metaObject()->property(i).userType() == QMetaType::QString && w != window)
                Note(out, at + QLatin1Char('.') + QLatin1String(name), w->property(name).toString());
        }
        if (auto* l = qobject_cast<QLabel*>(w)) Note(out, at, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) Note(out, at, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) Note(out, at, g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w)) Note(out, at + QStringLiteral(" place"), e->placeholderText());
        Note(out, at + QStringLiteral(" tip"), w->toolTip());
        Note(out, at + QStringLiteral(" what"), w->whatsThis());
        Note(out, at + QStringLiteral(" status"), w->statusTip());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) {
                Note(out, at + QStringLiteral(" tab"), t->tabText(i));
                Note(out, at + QStringLiteral(" tab tip"), t->tabToolTip(i));
            }
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) {
                Note(out, at + QStringLiteral(" tab"), t->tabText(i));
                Note(out, at + QStringLiteral(" tab tip"), t->tabToolTip(i));
            }
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                Note(out, at + QStringLiteral(" item"), c->itemText(i));
        if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                Note(out, at + QStringLiteral(" section"), h->model()->headerData(i, h->orientation()).toString());
        if (auto* l = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < l->count(); ++i)
                Note(out, at + QStringLiteral(" item"), l->item(i)->text());
        if (auto* t = qobject_cast<QTreeWidget*>(w))
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                for (int c = 0; c < t->columnCount(); ++c)
                    Note(out, at + QStringLiteral(" node"), (*it)->text(c));
        if (auto* bar = dynamic_cast<vcl::TStatusBar*>(w))
            for (int i = 0; i < bar->PanelCount(); ++i)
                Note(out, at + QStringLiteral(" panel"), bar->Panels(i).Text);
        if (auto* m = qobject_cast<QMenu*>(w)) Note(out, at + QStringLiteral(" title"), m->title());
        NoteActions(out, at, w->actions(), seen);
    }
    for (QMenu* m : menus)
        NoteActions(out, WhereOf(m), m->actions(), seen);
    return out;
}

bool HasLetter(const QString& s) {
    for (QChar c : s)
        if (c.isLetter()) return true;
    return false;
}

const QString kMark = QStringLiteral("EN<");

// The texts that are still in the language of the forms: not marked (an accelerator may have been put into the
// mark), not a name that no language changes.
QStringList Untranslated(const QList<Shown>& texts, const QStringList& names) {
    QStringList out;
    for (const Shown& s : texts)
        if (HasLetter(s.text) && !QString(s.text).remove(u'&').contains(kMark) && !names.contains(s.text))
            out << s.where + QStringLiteral(": ") + s.text;
    return out;
}

// A language file that gives each text a marked English one, under every key form that the program's lookups use:
// the translator's (first "&" dropped, "^T", "^E"), the general component's (every "&" dropped, "^T") and the
// installer's (every "&" dropped, apostrophes as they are).
void WriteLanguageFile(const QString& path, const QStringList& texts) {
    QByteArray file = "English\r\n";
    QSet<QString> keys;
    for (const QString& text : texts) {
        QString lines = text;
        lines.replace(QLatin1String("\r\n"), QLatin1String("^M"));
        lines.replace(QLatin1Char('\r'), QLatin1String("^M"));
        lines.replace(QLatin1Char('\n'), QLatin1String("^M"));
        QString first = lines;
        if (const qsizetype amp = first.indexOf(QLatin1Char('&')); amp >= 0) first.remove(amp, 1);
        QString all = lines;
        all.remove(QLatin1Char('&'));
        const QString value = kMark + lines + QLatin1Char('>');
        for (QString key : {QString(first).replace(u'\'', QLatin1String("^T")).replace(u'=', QLatin1String("^E")),
                            QString(all).replace(u'\'', QLatin1String("^T")), all}) {
            if (key.isEmpty() || key.contains(QLatin1Char('=')) || keys.contains(key)) continue;
            keys.insert(key);
            file += (key + QLatin1Char('=') + value + QStringLiteral("\r\n")).toUtf8();
        }
    }
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
}

// Where a case opens its window: the library's general component, which has the translator while the language is
// not Turkish (the installer reads "language.lng" of the program folder itself).
struct Context {
    general::TRyGenelCmp& genel;
};

// The window to look at, and the menus it shows besides its widgets (asked anew each time: a menu is made as it opens).
using TMenus = std::function<QList<QMenu*>()>;
using TLook = std::function<void(QWidget* window, const TMenus& menus)>;

// The form of class T that the next ShowModal shows is looked at and closed; `others` runs for any other form.
template <class T> vcl::TShowModalFunc LookAtModal(const TLook& look, std::function<void(vcl::TForm*)> others = {}) {
    return vcl::SetShowModalFunc([look, others](vcl::TForm* form) {
        if (dynamic_cast<T*>(form))
            look(form, {});
        else if (others)
            others(form);
    });
}

struct RestoreModal {
    vcl::TShowModalFunc old;
    ~RestoreModal() { vcl::SetShowModalFunc(old); }
};

// The installer's main window as the program makes it (it reads "language.lng" of the program folder), without the
// one-shot start of its road.
std::unique_ptr<installer::TAnaFormF> MainWindow() {
    auto ana = std::make_unique<installer::TAnaFormF>();
    ana->TimerProgramYukle->SetEnabled(false);
    return ana;
}

// The installer's help window, or the topic of class T that its button `durum` opens.
template <class T> auto HelpTopic(int durum) {
    return [durum](Context&, const TLook& look) {
        auto ana = MainWindow();
        RestoreModal r{LookAtModal<T>(look, [durum](vcl::TForm* popup) {
            if (auto* p = dynamic_cast<installer::TYardimPopup*>(popup)) p->Durum = durum;
        })};
        installer::YardimGoster(*ana);
    };
}

struct FormCase {
    const char* name;
    // Opens the window the way the program does and calls `look` while it is up.
    std::function<void(Context& c, const TLook& look)> open;
    // Texts the program puts together at run time, each piece through the translation.
    QStringList pieces = {};
    // Texts that no language changes (names of the maker and its products, version numbers).
    QStringList names = {};
};

// Sales of the branches: a text, an amount and a count, each field with its Turkish label.
struct Satislar {
    data::TRyMemoryData ds;
    db::TDataSource src;
    template <class F> void Alan(const char* name, const char* label) {
        auto* f = new F(&ds);
        f->SetFieldName(QString::fromLatin1(name));
        f->SetDisplayLabel(QString::fromUtf8(label));
        f->SetDataSet(&ds);
    }
    explicit Satislar(bool acik = true) {
        Alan<db::TStringField>("SUBE", "Şube");
        Alan<db::TFloatField>("TUTAR", "Tutar");
        Alan<db::TIntegerField>("ADET", "Adet");
        src.SetDataSet(&ds);
        if (acik) Ac();
    }
    void Ac() {
        ds.Open();
        const std::tuple<const char*, double, int> rows[] = {{"Ankara", 120, 3}, {"İzmir", 80, 5}, {"Bursa", 55, 4}};
        for (const auto& [sube, tutar, adet] : rows) {
            ds.Append();
            ds.FieldByName(QStringLiteral("SUBE"))->SetAsString(QString::fromUtf8(sube));
            ds.FieldByName(QStringLiteral("TUTAR"))->SetAsFloat(tutar);
            ds.FieldByName(QStringLiteral("ADET"))->SetAsInteger(adet);
            ds.Post();
        }
        ds.First();
    }
};

// The family's grid with everything its menu offers: its columns (one titled apart from its field's label), sums
// under the numbers, chart reports, several selection, its own tab order.
data::TRYRXDBGrid* Izgara(vcl::TComponent* owner, QWidget* parent, general::TRyGenelCmp& genel, Satislar& satis) {
    auto* grid = new data::TRYRXDBGrid(owner, parent);
    grid->SetName(QStringLiteral("Grid1"));
    grid->SetRyGenel1(&genel);
    grid->SetRy_Options(data::Export_Graphics);
    grid->SetF_FieldOrigin(QStringLiteral("S.SUBE"));
    grid->SetRy_CustomTabOrder(true);
    for (const char* field : {"SUBE", "TUTAR", "ADET"})
        grid->Columns().Add()->SetFieldName(QString::fromLatin1(field));
    grid->Columns().Items(1)->Title().SetCaption(QStringLiteral("Toplam Tutar"));
    grid->SetDataSource(&satis.src);
    grid->SetRy_SummaryFooter(true);
    grid->resize(600, 240);
    return grid;
}

// A host program's list form, shown through the general component's form display.
class TSatisListesiF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    TSatisListesiF(vcl::TComponent* AOwner, general::TRyGenelCmp& genel, Satislar& satis)
        : general::TRyFormBaseF(AOwner) {
        SetName(QStringLiteral("SatisListesiF"));
        resize(640, 360);
        auto* header = new controls::TRYFormHeader(this, this);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(QStringLiteral("Şube Satışları"));
        header->SetAlign(vcl::alTop);
        Grid = Izgara(this, this, genel, satis);
        Grid->SetAlign(vcl::alClient);
        FinishCreate();
    }
    data::TRYRXDBGrid* Grid;
};

// A host program's filter form ("f_"): the sort page and the custom-field filters that the library builds.
class TFiltreF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    TFiltreF(vcl::TComponent* AOwner, general::TRyGenelCmp& genel) : general::TRyFormBaseF(AOwner) {
        SetName(QStringLiteral("f_SatisF"));
        resize(460, 420);
        auto* header = new controls::TRYFormHeader(this, this);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(QStringLiteral("Satış Filtresi"));
        header->SetAlign(vcl::alTop);
        auto* page = new vcl::TPageControl(this, this);
        page->SetName(QStringLiteral("PageControl1"));
        page->SetAlign(vcl::alClient);
        auto* tab = new vcl::TTabSheet(this, page);
        tab->SetName(QStringLiteral("TabOZEL"));
        tab->SetCaption(QStringLiteral("Özel Alanlar"));
        auto* scroll = new vcl::TScrollBox(this, tab);
        scroll->SetName(QStringLiteral("SCRL_OZEL"));
        scroll->SetAlign(vcl::alClient);
        genel.CreateFilterSortPage(page, -1, {});
        genel.FFormOzelFiltreCreate(genel._(QStringLiteral("Şube")), QStringLiteral("S.SUBE"), db::TFieldType::ftString,
                                    scroll, {}, QString());
        genel.FFormOzelFiltreCreate(genel._(QStringLiteral("Tutar")), QStringLiteral("S.TUTAR"),
                                    db::TFieldType::ftFloat, scroll, {}, QString());
        genel.FFormOzelFiltreCreate(genel._(QStringLiteral("Tarih")), QStringLiteral("S.TARIH"),
                                    db::TFieldType::ftDateTime, scroll, {}, QString());
        auto* status = new vcl::TStatusBar(this, this);
        status->SetName(QStringLiteral("StatusBar1"));
        status->SetAlign(vcl::alBottom);
        FinishCreate();
    }
};

// A form shown through the general component's form display, looked at and freed.
template <class F, class... A> void FormGosterileni(Context& c, const TLook& look, A&... args) {
    vcl::TForm* form = nullptr;
    general::TFormClass cls{&F::staticMetaObject,
                            [&](vcl::TComponent* owner) -> vcl::TForm* { return new F(owner, args...); }};
    c.genel.FormGoster(cls, form, true, false, {}, {});
    ASSERT_NE(form, nullptr);
    QPointer<vcl::TForm> guard(form);
    look(form, {});
    delete guard.data();
}

// The menu as a right click on `on` opens it (the one it opened before closed).
QList<QMenu*> ContextMenu(vcl::TPopupMenu* menu, QWidget* on) {
    if (QMenu* shown = menu->Shown()) shown->close();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(4, 4), on->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(on, &e);
    QMenu* shown = menu->Shown();
    return shown ? QList<QMenu*>{shown} : QList<QMenu*>();
}

// A host form with the grid menu's popup component and a grid on it.
struct MenuluIzgara {
    Satislar satis;
    vcl::TForm host;
    std::unique_ptr<controls::TRyRxDBGridPopup> popup;
    data::TRYRXDBGrid* grid;
    explicit MenuluIzgara(general::TRyGenelCmp& genel) {
        popup = std::make_unique<controls::TRyRxDBGridPopup>(&host);
        popup->SetComponent(&genel);
        grid = Izgara(&host, &host, genel, satis);
        host.resize(640, 300);
        // The host's form is translated as the form display does it.
        genel.ControlDilYukle(&host);
        form().PopupGrid->SetPopupComponent(grid);
    }
    controls::TK_RyRxDBGridGenelF& form() { return *controls::TK_RyRxDBGridGenelF::Shared(); }
    QList<QMenu*> Menu() { return ContextMenu(form().PopupGrid, grid->viewport()); }
};

// The message box that `show` opens is looked at and closed.
void MesajKutusu(const TLook& look, const std::function<void()>& show) {
    QTimer::singleShot(0, [look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        look(box, {});
        box->close();
    });
    show();
}

// Texts of Qt's own message boxes: they follow the Qt translations that the start-up loads (Turkish ones only for
// a Turkish interface).
const QStringList kQtButtons{QStringLiteral("Tamam"), QStringLiteral("&Evet"), QStringLiteral("&Hayır"),
                             QStringLiteral("İptal")};

const QStringList kProductNames{QStringLiteral("Mirlet Kurulum"), QStringLiteral("KORVENTA Mirlet Kurulum s9.02.04"),
                                QStringLiteral("KORVENTA Mirlet Kurulum")};

} // namespace

TEST(LanguageFile, EveryFormSpeaksItAndGoesBack) {
    HangGuard guard("forms in English", 300);
    const FormCase cases[] = {
        {"installer main window",
         [](Context&, const TLook& look) {
             auto ana = MainWindow();
             look(ana.get(), {});
         },
         {QStringLiteral("Kurulumu")},
         kProductNames},
        {"installation type",
         [](Context&, const TLook& look) {
             auto ana = MainWindow();
             RestoreModal r{LookAtModal<installer::TK_KurulumTipF>(look)};
             ana->ButtonInstallTypeClick(ana->ButtonInstallType);
         },
         {},
         kProductNames},
        {"control panel address",
         [](Context&, const TLook& look) {
             auto ana = MainWindow();
             // A client installation asks for the address.
             RestoreModal r{LookAtModal<installer::TK_KontrolPanelBilgiF>(look, [](vcl::TForm* form) {
                 if (auto* type = dynamic_cast<installer::TK_KurulumTipF*>(form)) {
                     type->InstallRes = 2;
                     type->SelectedDrive = QStringLiteral("C");
                 }
             })};
             ana->ButtonInstallTypeClick(ana->ButtonInstallType);
         },
         {},
         kProductNames},
        {"help topics", HelpTopic<installer::TYardimPopup>(-1), {}, kProductNames},
        {"help", HelpTopic<installer::TYardimF>(1), {}, kProductNames},
        {"about", HelpTopic<installer::TAboutF>(5), {}, kProductNames + QStringList{QStringLiteral("s9.02.04")}},
        {"list form with the data grid",
         [](Context& c, const TLook& look) {
             // The data comes once the form is up; the sums under the numbers come with it.
             Satislar satis(false);
             FormGosterileni<TSatisListesiF>(
                 c,
                 [&](QWidget* form, const TMenus& menus) {
                     satis.Ac();
                     look(form, menus);
                 },
                 c.genel, satis);
         },
         {},
         {QStringLiteral("Σ")}}, // the sum buttons' mark while the grid menu's pictures are not there
        {"filter form",
         [](Context& c, const TLook& look) { FormGosterileni<TFiltreF>(c, look, c.genel); },
         {QStringLiteral("Şube"), QStringLiteral("Tutar"), QStringLiteral("Tarih")}},
        {"grid menu",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             look(&m.form(), [&m] { return m.Menu(); });
         }},
        {"spreadsheet import",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             m.form().ExceldenAktar1Click(m.form().ExceldenAktar1);
         }},
        {"chart designer",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             controls::GridMenuServices().ChartReport(m.grid, QStringLiteral("GrfEkle"));
         }},
        {"full-screen view",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             c.genel.GridTamEkran(m.grid);
         }},
        {"chart",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             gridchart::TRyGridGrfRapor r;
             r.SetRyGenel = &c.genel;
             r.RyGrid = m.grid;
             r.SourceDS = &m.satis.ds;
             r.GroupField.GrupFieldName = QStringLiteral("SUBE");
             r.GroupField.SourceField = m.satis.ds.FieldByName(QStringLiteral("SUBE"));
             for (const char* name : {"TUTAR", "ADET"}) {
                 auto v = std::make_unique<gridchart::TVeri>();
                 v->FieldName = QString::fromLatin1(name);
                 v->SourceField = m.satis.ds.FieldByName(v->FieldName);
                 v->Islem_Turu = 1;
                 r.VerilerList.push_back(std::move(v));
             }
             RestoreModal modal{LookAtModal<gridchart::TRyGrafikF>(look)};
             r.Onizleme(nullptr);
         }},
        {"selected output",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             m.grid->SeciliCikti();
         },
         {},
         // the main window's title (the program's name) and the fields to choose from
         {QCoreApplication::applicationName(), QStringLiteral("SUBE"), QStringLiteral("TUTAR"),
          QStringLiteral("ADET")}},
        {"grid customising",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             m.grid->Customize();
         }},
        {"tab order",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             m.grid->ExecuteTabOrderDialog();
         },
         {},
         // the fields to order
         {QStringLiteral("SUBE"), QStringLiteral("TUTAR"), QStringLiteral("ADET")}},
        {"text search in the grid",
         [](Context& c, const TLook& look) {
             MenuluIzgara m(c.genel);
             m.grid->ExecuteFindDialog();
             QPointer<controls::TRYDG_FindDialogF> find = controls::TRYDG_FindDialogF::Existing();
             ASSERT_TRUE(find);
             look(find, {});
             delete find.data();
         }},
        {"two lists",
         [](Context& c, const TLook& look) {
             controls::TRyDualListDialog d;
             d.RyGenel = &c.genel;
             d.FTitle = QStringLiteral("Şubeler");
             d.FLabel1Caption = QStringLiteral("Tüm şubeler");
             d.FLabel2Caption = QStringLiteral("Seçilenler");
             d.FList1 = QStringList{QStringLiteral("Ankara"), QStringLiteral("İzmir")};
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             d.Execute();
         },
         {},
         {QStringLiteral("Ankara"), QStringLiteral("İzmir")}},
        {"skin settings",
         [](Context& c, const TLook& look) {
             controls::TsSkinManagerRY skins;
             skins.SetRyGenel1(&c.genel);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             skins.Customize();
         },
         {},
         {QStringLiteral("Topaz (internal)"), QStringLiteral("Office2013 (internal)"),
          QStringLiteral("Windows 10 (internal)")}}, // the skins' names
        {"edit box menu",
         [](Context& c, const TLook& look) {
             // The menu of the edit boxes follows the default general component's language each time it opens.
             ASSERT_EQ(general::DefaultGenelCmp(), &c.genel);
             controls::TCustomContextMenu::Initalize();
             controls::TF_CCMenuF* menu = controls::TCustomContextMenu::Form();
             ASSERT_NE(menu, nullptr);
             vcl::TForm host;
             auto* edit = new vcl::TEdit(&host, &host);
             edit->SetName(QStringLiteral("EditADI"));
             controls::TCustomContextMenu::AddComponentContextMenu(&host);
             look(menu, [menu, edit] { return ContextMenu(menu->CustomPopupMenu, edit); });
             controls::TCustomContextMenu::Finalize();
         }},
        {"administrator settings",
         [](Context&, const TLook& look) {
             controls::TRyAdminUser admin;
             bool ekran = false;
             admin.Add(QStringLiteral("EKRAN"), QStringLiteral("Ekran ayarı"), &ekran, controls::auVtBoolean, false);
             controls::TK_AdminUserStoreListF list(&admin);
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             list.ShowModal();
         },
         {},
         {QStringLiteral("True"), QStringLiteral("False")}},
        {"version check",
         [](Context& c, const TLook& look) {
             general::TRYSurumKontrol check;
             check.RyGenel = &c.genel;
             check.ProgName = QStringLiteral("Mirlet Kurulum");
             check.ProgKod = QStringLiteral("MIRKUR");
             check.ProgVers = QStringLiteral("9.02.04");
             check.OtoKontrol = true;
             RestoreModal r{LookAtModal<general::TSurumKontrolF>(look)};
             check.Execute(false);
         },
         {},
         {QStringLiteral("MIRKUR"), QStringLiteral("Mirlet Kurulum"), QStringLiteral("9.02.04")}},
        {"information message",
         [](Context& c, const TLook& look) {
             MesajKutusu(look, [&] { c.genel.MesajBilgi(c.genel._(QStringLiteral("İşlem tamamlandı.")), 1); });
         },
         {QStringLiteral("Bilgi"), QStringLiteral("İşlem tamamlandı.")},
         kQtButtons},
        {"confirmation",
         [](Context& c, const TLook& look) {
             MesajKutusu(look, [&] { c.genel.MesajGosterONAY(general::mtKayitSil, 0); });
         },
         {},
         kQtButtons},
        {"dialog with its own buttons",
         [](Context& c, const TLook& look) {
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             c.genel.OzelDiyalog(vcl::mtConfirmation, QString(), c.genel._(QStringLiteral("Kayıt silinsin mi?")),
                                 {c.genel._(QStringLiteral("Sil")), c.genel._(QStringLiteral("Vazgeç"))}, {1, 2}, 1);
         },
         {QStringLiteral("Soru"), QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Sil"),
          QStringLiteral("Vazgeç")}},
        {"message that can be switched off",
         [](Context& c, const TLook& look) {
             RestoreModal r{LookAtModal<vcl::TForm>(look)};
             c.genel.DSAMesajGoster(c.genel._(QStringLiteral("Yedekleme tamamlandı.")), QStringLiteral("YEDEK"), true,
                                    30);
         },
         {QStringLiteral("Yedekleme tamamlandı.")}},
    };

    for (const FormCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        TempProgramFolder folder;
        QDir().mkpath(folder.home());
        const QString language = folder.home() + QStringLiteral("language.lng");
        general::TRyGenelCmp genel;
        Context c{genel};

        // In Turkish: the texts the form shows; a translation with backup, then back.
        QList<Shown> turkish;
        bool seen = false;
        fc.open(c, [&](QWidget* window, const TMenus& menus) {
            seen = true;
            const auto texts = [&] { return TextsOf(window, menus ? menus() : QList<QMenu*>()); };
            turkish = texts();
            QStringList lines = fc.pieces;
            for (const Shown& s : turkish)
                if (HasLetter(s.text) && !fc.names.contains(s.text)) lines << s.text;
            WriteLanguageFile(language, lines);
            // A message box is made of translated texts; the translator has no part in it.
            auto* form = dynamic_cast<vcl::TForm*>(window);
            if (!form) return;
            // The language changes while the form is open: the general component gets the translator too.
            core::TFileSearch fs;
            fs.SetFilename(language);
            genel.SetFileSearch(&fs);
            fs.DilDosyasiYukle(form, true);
            EXPECT_EQ(Untranslated(texts(), fc.names), QStringList()) << "translated with backup";
            fs.ReLoadOrginal(form);
            genel.SetFileSearch(nullptr);
            EXPECT_EQ(texts(), turkish) << "back in Turkish";
        });
        ASSERT_TRUE(seen);
        ASSERT_FALSE(turkish.isEmpty());

        // With the language file: the program translates the form as it shows it.
        core::TFileSearch fs;
        fs.SetFilename(language);
        genel.SetFileSearch(&fs);
        seen = false;
        fc.open(c, [&](QWidget* window, const TMenus& menus) {
            seen = true;
            EXPECT_EQ(Untranslated(TextsOf(window, menus ? menus() : QList<QMenu*>()), fc.names), QStringList())
                << "as the program shows it";
        });
        EXPECT_TRUE(seen);
        genel.SetFileSearch(nullptr);
    }
}

} // namespace language_forms

#include "test_language_forms.moc"
