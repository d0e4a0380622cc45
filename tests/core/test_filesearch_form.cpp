/*
 * Checks that TFileSearch turns the Turkish texts of a form into those of a language file with
 * DilDosyasiYukle, and that ReLoadOrginal puts the originals back. The usual path is SetFilename,
 * build a form, take a snapshot map, translate with backup on, compare single texts, restore, then
 * compare a new snapshot with the first. Snapshot walks the component tree by owner, while QtTexts
 * walks the widget tree by parent, so texts that no component holds are covered too. The backup
 * lives in a TFormTrsObject component on the form itself, which Snapshot leaves out. The snapshot
 * has to come before the translation, and the controls must stay the same objects between two
 * snapshots that are compared.
 */
#include "core/FileSearch.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMetaProperty>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace core;

// Stand-ins for kinds the translator knows by class name.
namespace fakes {

// The text sits in Title and not in Caption, so this covers a control whose translatable property
// has a name of its own.
class TRYFormHeader : public vcl::TPanel {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
public:
    using vcl::TPanel::TPanel;
    QString Title;
};

class TColumnTitle : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QFont Font MEMBER Font)
public:
    QString Caption;
    QFont Font;
};

// A column is a plain QObject and no component, so a walk over a form's components does not meet
// it. It is reached through its owner's Columns property, and its heading through the nested Title
// object.
class TColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Title READ Title)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QFont Font MEMBER Font)
public:
    // Hands out the address of a member, so the title lives exactly as long as its column and must
    // not be deleted through this pointer.
    QObject* Title() { return &title; }
    TColumnTitle title;
    QString Caption;
    QFont Font;
};

class TColumnsOwner : public vcl::TPanel {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> Columns READ Columns)
public:
    using vcl::TPanel::TPanel;
    // Copies the pointers into a QList<QObject*>, since a QList<TColumn*> does not convert to the
    // type the property declares. The list is a fresh copy, but the columns in it are the real
    // ones, so changes made through them stick.
    QList<QObject*> Columns() const {
        QList<QObject*> r;
        for (auto* c : columns)
            r << c;
        return r;
    }
    TColumn* AddColumn(const QString& title, const QString& caption) {
        auto* c = new TColumn;
        // The QObject parent owns the column and deletes it together with the control; the columns
        // list only refers to it.
        c->setParent(this);
        c->title.Caption = title;
        c->Caption = caption;
        // Column and title start with the same known family, so a test can tell a replaced font
        // from one left alone.
        c->Font.setFamily(QStringLiteral("Liberation Mono"));
        c->title.Font = c->Font;
        columns << c;
        return c;
    }
    QList<TColumn*> columns;
};

class TRYRXDBGrid : public TColumnsOwner {
    Q_OBJECT
public:
    using TColumnsOwner::TColumnsOwner;
};

class TsListView : public TColumnsOwner {
    Q_OBJECT
public:
    using TColumnsOwner::TColumnsOwner;
};

class TBoundLabel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    QString Caption;
};

class TsEdit : public vcl::TEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* BoundLabel READ BoundLabel)
public:
    using vcl::TEdit::TEdit;
    // Like a column's title, the label is a member of the edit and is reached by pointer through
    // the property; the edit keeps ownership.
    QObject* BoundLabel() { return &bound; }
    TBoundLabel bound;
};

// Printable controls derive from TObjectComponent and are built with an owner but no parent
// widget. They are therefore found through the form's component list and not through its child
// widgets.
class TQRPrintable : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QFont Font MEMBER Font)
public:
    using vcl::TObjectComponent::TObjectComponent;
    QString Caption;
    QFont Font;
};

class TQRLabel : public TQRPrintable {
    Q_OBJECT
public:
    using TQRPrintable::TQRPrintable;
};

} // namespace fakes

namespace {

// The name is read as UTF-8 because one data file has non-ASCII letters in its name.
// MIRLET_TEST_DATA has to be a string literal, as it is joined to the "/" by the preprocessor's
// literal concatenation.
QString FormDataFile(const char* name) {
    return QStringLiteral(MIRLET_TEST_DATA "/") + QString::fromUtf8(name);
}
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Every text a translation may touch, keyed by object and property.
void SnapshotObject(QObject* o, const QString& path, QMap<QString, QString>& out) {
    // Reading through the meta-object picks up each string property a class declares, so a new
    // control type needs no code here. QFont properties match none of the conditions below, which
    // is why the tests compare font families on their own.
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QString key = path + QLatin1Char('.') + QLatin1String(p.name());
        if (p.userType() == QMetaType::QString) out[key] = p.read(o).toString();
        // The 0x1f separator keeps line borders visible: {"a", "b"} and {"ab"} give different
        // values, which a join without a separator would not.
        if (p.userType() == QMetaType::QStringList) out[key] = p.read(o).toStringList().join(QChar(0x1f));
        // These are not string properties but still belong to the state to restore: rewriting the
        // items of a list can move its selection, and a translation can switch on ShowHint or the
        // ellipsis.
        if (qstrcmp(p.name(), "ItemIndex") == 0 || qstrcmp(p.name(), "ShowHint") == 0 ||
            qstrcmp(p.name(), "EllipsisPosition") == 0)
            out[key] = p.read(o).toString();
    }
}

// Recurses by ownership and builds keys such as "Panel1/PanelLabel.Caption", so equal names under
// different owners do not collide. The owner's own properties are left out, hence the form's
// caption is checked separately.
QMap<QString, QString> Snapshot(vcl::TComponent* owner, const QString& path = QString()) {
    QMap<QString, QString> out;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        vcl::TComponent* c = owner->Components(i);
        // A translation with backup adds this record to the form's components. Were it included, a
        // form restored correctly would still differ from the snapshot taken before.
        if (dynamic_cast<TFormTrsObject*>(c)) continue;
        QObject* o = c->AsObject();
        const QString name = path + c->Name();
        SnapshotObject(o, name, out);
        out.insert(Snapshot(c, name + QLatin1Char('/')));
        // Nodes are keyed by address, so two snapshots are equal only if the same node objects are
        // still there. A restore that rebuilt the tree with equal texts would not match.
        if (auto* tree = qobject_cast<vcl::TTreeView*>(o))
            for (auto* node : tree->Nodes())
                out[name + QStringLiteral(".node.") + QString::number(quintptr(node))] = node->text(0);
        if (auto* bar = qobject_cast<vcl::TStatusBar*>(o))
            for (int j = 0; j < bar->PanelCount(); ++j)
                out[name + QStringLiteral(".panel") + QString::number(j)] = bar->Panels(j).Text;
        // Columns and their titles are no components, so the loop above does not visit them. The
        // title needs a call of its own because the column's Title property is an object pointer,
        // not a string.
        if (auto* cols = dynamic_cast<fakes::TColumnsOwner*>(o))
            for (int j = 0; j < cols->columns.size(); ++j) {
                SnapshotObject(cols->columns[j], name + QStringLiteral(".col") + QString::number(j), out);
                SnapshotObject(&cols->columns[j]->title, name + QStringLiteral(".title") + QString::number(j), out);
            }
        if (auto* edit = dynamic_cast<fakes::TsEdit*>(o)) out[name + QStringLiteral(".bound")] = edit->bound.Caption;
    }
    return out;
}

// A form built of the controls, with Turkish texts.
struct TestForm {
    vcl::TForm form;
    vcl::TButton* button;
    vcl::TLabel* fixedLabel;
    vcl::TLabel* unknownLabel;
    vcl::TLabel* emptyLabel;
    vcl::TEdit* edit;
    vcl::TCheckBox* check;
    vcl::TRadioGroup* radio;
    vcl::TListBox* list;
    vcl::TComboBox* comboLang;
    vcl::TComboBox* combo;
    vcl::TMemo* memo;
    vcl::TTreeView* tree;
    vcl::TStatusBar* status;
    vcl::TTabSheet* sheet;
    vcl::TToolButton* tool;
    vcl::TPanel* panel;
    vcl::TLabel* panelOwned;
    vcl::TGroupBox* group;
    fakes::TRYFormHeader* header;
    fakes::TRYRXDBGrid* grid;
    fakes::TsListView* listView;
    fakes::TsEdit* boundEdit;
    fakes::TQRLabel* qrSerif;
    fakes::TQRLabel* qrSans;
    vcl::TFrame* frame;
    vcl::TLabel* frameLabel;

    // Without further arguments the form is both owner and parent. The two are separate on
    // purpose: the parent places the widget, while the owner decides in whose component list it
    // appears. "Sheet1" has the page control as parent but the form as owner; "PanelLabel" has the
    // panel as both.
    template <class T> T* Make(const char* name, QWidget* parent = nullptr, vcl::TComponent* owner = nullptr) {
        auto* c = new T(owner ? owner : &form, parent ? parent : &form);
        c->SetName(QString::fromLatin1(name));
        return c;
    }

    TestForm() {
        form.SetCaption(U("Kapat"));
        button = Make<vcl::TButton>("Button1");
        button->SetCaption(U("&Kaydet"));
        button->SetHint(U("İpucu"));
        // A font family that differs from the language's one, so that the change to it can be
        // seen.
        QFont f = button->Font();
        f.setFamily(QStringLiteral("DejaVu Sans"));
        button->SetFont(f);
        fixedLabel = Make<vcl::TLabel>("LabelFixed");
        // With AutoSize off the label cannot grow with a longer translation, which is the
        // condition for the ellipsis and the hint expected later. The line break in its caption
        // also checks that a text of two lines is found and restored.
        fixedLabel->SetAutoSize(false);
        fixedLabel->SetCaption(U("Açıklama\r\nikinci satır"));
        unknownLabel = Make<vcl::TLabel>("LabelUnknown");
        unknownLabel->SetCaption(U("&Bilinmeyen"));
        emptyLabel = Make<vcl::TLabel>("LabelEmpty");
        emptyLabel->SetCaption(U("Boş"));
        edit = Make<vcl::TEdit>("Edit1");
        // "Evet" has a translation, as the radio group shows, yet the content of an edit is user
        // data and must stay. Only the hint text beside it is a text of the form.
        edit->SetText(U("Evet"));
        edit->SetTextHint(U("Adınızı yazınız"));
        check = Make<vcl::TCheckBox>("Check1");
        check->SetCaption(U("Ali'nin kaydı"));
        radio = Make<vcl::TRadioGroup>("Radio1");
        radio->SetCaption(U("Grup"));
        radio->SetItems({U("Evet"), U("Hayır"), U("Başka")});
        radio->SetItemIndex(1);
        list = Make<vcl::TListBox>("List1");
        list->SetItems({U("Müşteri"), U("Tutar")});
        list->SetItemIndex(0);
        // This combo box and "Combo2" differ in name and style. The items of this one are
        // translated, those of the other stay as they are.
        comboLang = Make<vcl::TComboBox>("ComboLANG");
        comboLang->SetStyle(vcl::csDropDownList);
        comboLang->SetItems({U("Türkçe"), U("İngilizce")});
        comboLang->SetItemIndex(1);
        combo = Make<vcl::TComboBox>("Combo2");
        combo->SetItems({U("Evet"), U("Hayır")});
        memo = Make<vcl::TMemo>("Memo1");
        memo->SetText(U("Not defteri"));
        tree = Make<vcl::TTreeView>("Tree1");
        QTreeWidgetItem* root = tree->AddChild(nullptr, U("Kök"));
        tree->AddChild(root, U("Dal"));
        tree->AddChild(root, U("Bilinmez"));
        status = Make<vcl::TStatusBar>("Status1");
        status->AddPanel(U("Hazır"), 80);
        status->AddPanel(U("x"), 80);
        auto* pages = Make<vcl::TPageControl>("Pages1");
        sheet = Make<vcl::TTabSheet>("Sheet1", pages);
        sheet->SetCaption(U("Sayfa"));
        auto* bar = Make<vcl::TToolBar>("ToolBar1");
        tool = Make<vcl::TToolButton>("Tool1", bar);
        tool->SetCaption(U("Uzun düğme metni"));
        panel = Make<vcl::TPanel>("Panel1");
        panel->SetCaption(U("Kapat"));
        // Owned by the panel and not by the form, so it is reached only by going down into the
        // components of components. "FrameLabel" does the same for a frame.
        panelOwned = Make<vcl::TLabel>("PanelLabel", panel, panel);
        panelOwned->SetCaption(U("İleri"));
        group = Make<vcl::TGroupBox>("Group1");
        group->SetCaption(U("Durum"));
        header = Make<fakes::TRYFormHeader>("Header1");
        header->Title = U("Başlık");
        grid = Make<fakes::TRYRXDBGrid>("Grid1");
        grid->AddColumn(U("Müşteri"), QString());
        grid->AddColumn(U("Xyz"), QString());
        listView = Make<fakes::TsListView>("ListView1");
        listView->AddColumn(QString(), U("Tutar"));
        boundEdit = Make<fakes::TsEdit>("BoundEdit");
        boundEdit->bound.Caption = U("Müşteri");
        // Made without Make, since a printable has no parent widget to pass. The serif and the
        // sans control differ in font family to show that only the first takes the language's
        // font.
        qrSerif = new fakes::TQRLabel(&form);
        qrSerif->SetName(QStringLiteral("QRSerif"));
        qrSerif->Caption = U("Tutar");
        qrSerif->Font.setFamily(QStringLiteral("DejaVu Serif"));
        qrSans = new fakes::TQRLabel(&form);
        qrSans->SetName(QStringLiteral("QRSans"));
        qrSans->Font.setFamily(QStringLiteral("DejaVu Sans"));
        frame = Make<vcl::TFrame>("Frame1");
        frameLabel = Make<vcl::TLabel>("FrameLabel", frame, frame);
        frameLabel->SetCaption(U("Evet"));
    }
};

} // namespace

// The full round trip over every control of TestForm: translate, check each kind, restore,
// compare, and then the whole cycle once more.
TEST(FileSearchForm, TranslatesEveryKindAndRestoresExactly) {
    TFileSearch fs;
    fs.SetFilename(FormDataFile("form.lng"));
    // Limits a tool button's caption to 8 characters including the dots: "Long b.." is six
    // characters of text plus "..".
    fs.SetActCapMaxLen(8);
    TestForm t;
    const QMap<QString, QString> before = Snapshot(&t.form);

    fs.DilDosyasiYukle(&t.form, true);

    EXPECT_EQ(t.form.Caption(), U("Close")); // the window's title too
    EXPECT_EQ(t.button->Caption(), U("&Save"));
    EXPECT_EQ(t.button->Hint(), U("Tip"));
    EXPECT_EQ(t.fixedLabel->Caption(), U("Description\r\nsecond line"));
    EXPECT_TRUE(t.fixedLabel->ShowHint());
    EXPECT_EQ(t.fixedLabel->Hint(), t.fixedLabel->Caption());
    EXPECT_EQ(t.fixedLabel->EllipsisPosition(), vcl::epEndEllipsis); // a fixed size: a long text ends in "..."
    EXPECT_EQ(t.unknownLabel->EllipsisPosition(), vcl::epNone);
    // There is no line for this text, so it stays Turkish but loses its "&".
    EXPECT_EQ(t.unknownLabel->Caption(), U("Bilinmeyen"));
    EXPECT_EQ(t.emptyLabel->Caption(), QString()); // an empty translation is a translation
    EXPECT_EQ(t.edit->Text(), U("Evet"));
    EXPECT_EQ(t.edit->TextHint(), U("Type your name"));
    EXPECT_EQ(t.check->Caption(), U("Ali's record"));
    EXPECT_TRUE(t.check->ShowHint()); // a check box of fixed size shows its whole caption as a hint
    EXPECT_EQ(t.check->Hint(), U("Ali's record"));
    EXPECT_EQ(t.radio->Caption(), U("Group"));
    EXPECT_EQ(t.radio->Items(), QStringList({U("Yes"), U("No"), U("Başka")}));
    // The items were replaced one by one in meaning but the selection has to stay on the same row,
    // here "Hayır" and then "No".
    EXPECT_EQ(t.radio->ItemIndex(), 1);
    EXPECT_EQ(t.list->Items(), QStringList({U("Customer"), U("Amount")}));
    EXPECT_EQ(t.list->ItemIndex(), 0);
    EXPECT_EQ(t.comboLang->Items(), QStringList({U("Turkish"), U("English")}));
    EXPECT_EQ(t.comboLang->ItemIndex(), 1);
    EXPECT_EQ(t.combo->Items(), QStringList({U("Evet"), U("Hayır")}));
    EXPECT_EQ(t.memo->Lines(), QStringList({U("Notebook")}));
    const auto nodes = t.tree->Nodes();
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0]->text(0), U("Root"));
    EXPECT_EQ(nodes[1]->text(0), U("Branch"));
    EXPECT_EQ(nodes[2]->text(0), U("Bilinmez"));
    EXPECT_EQ(t.status->Panels(0).Text, U("Ready"));
    EXPECT_EQ(t.status->Panels(1).Text, U("x"));
    EXPECT_EQ(t.sheet->Caption(), U("Page"));
    EXPECT_EQ(t.tool->Caption(), U("Long b.."));
    EXPECT_EQ(t.panel->Caption(), U("Close"));
    EXPECT_EQ(t.panelOwned->Caption(), U("Next"));
    EXPECT_EQ(t.group->Caption(), U("Status"));
    EXPECT_EQ(t.header->Title, U("Heading"));
    EXPECT_EQ(t.grid->columns[0]->title.Caption, U("Customer"));
    EXPECT_EQ(t.grid->columns[1]->title.Caption, U("Xyz"));
    EXPECT_EQ(t.listView->columns[0]->Caption, U("Amount"));
    EXPECT_EQ(t.boundEdit->bound.Caption, U("Customer"));
    EXPECT_EQ(t.qrSerif->Caption, U("Amount"));
    EXPECT_EQ(t.frameLabel->Caption(), U("Yes"));

    // Fonts take the language's font name; printable report controls only when a serif font.
    EXPECT_EQ(t.button->Font().family(), U("Tahoma"));
    EXPECT_EQ(t.grid->columns[0]->Font.family(), U("Tahoma"));
    EXPECT_EQ(t.grid->columns[0]->title.Font.family(), U("Tahoma"));
    EXPECT_EQ(t.grid->columns[1]->Font.family(), U("Liberation Mono"));
    EXPECT_EQ(t.qrSerif->Font.family(), U("Tahoma"));
    EXPECT_EQ(t.qrSans->Font.family(), U("DejaVu Sans"));

    // Guards the comparison that follows: if the snapshot did not see the translation, finding it
    // equal after the restore would prove nothing.
    EXPECT_NE(Snapshot(&t.form), before);
    fs.ReLoadOrginal(&t.form);
    EXPECT_EQ(Snapshot(&t.form), before);
    EXPECT_EQ(t.fixedLabel->EllipsisPosition(), vcl::epNone);
    EXPECT_EQ(t.emptyLabel->Caption(), U("Boş"));
    // A frame's own components are recorded with the form's.
    EXPECT_EQ(t.frameLabel->Caption(), U("Evet"));

    // A second translation with backup reuses the one record.
    fs.DilDosyasiYukle(&t.form, true);
    fs.ReLoadOrginal(&t.form);
    EXPECT_EQ(Snapshot(&t.form), before);
    int records = 0;
    // Counts the records among the form's own components. Two translations with backup must leave
    // one; a second record made from a translated form would hold the wrong originals.
    for (int i = 0; i < t.form.ComponentCount(); ++i)
        records += dynamic_cast<TFormTrsObject*>(t.form.Components(i)) != nullptr;
    EXPECT_EQ(records, 1);
}

// Without a record ReLoadOrginal has nothing to go back to and leaves the translation in place, so
// the button still reads "&Save" after it.
TEST(FileSearchForm, WithoutBackupNothingIsRecorded) {
    TFileSearch fs;
    fs.SetFilename(FormDataFile("form.lng"));
    TestForm t;
    fs.DilDosyasiYukle(&t.form, false);
    EXPECT_EQ(t.form.FindComponent(QStringLiteral("TranslatedObject1")), nullptr);
    fs.ReLoadOrginal(&t.form);
    EXPECT_EQ(t.button->Caption(), U("&Save"));
    // Translating a control (not a form) never records either.
    TestForm t2;
    // Backup is asked for here, but the target is a panel. Its label is translated all the same,
    // and no record appears on the form that holds it.
    fs.DilDosyasiYukle(t2.panel, true);
    EXPECT_EQ(t2.panelOwned->Caption(), U("Next"));
    EXPECT_EQ(t2.form.FindComponent(QStringLiteral("TranslatedObject1")), nullptr);
}

TEST(FileSearchForm, ListRestoreFindsTheWrittenLine) {
    // Two lines that translate to the same text go back to their own sources.
    TFileSearch fs;
    fs.SetFilename(FormDataFile("form.lng"));
    TestForm t;
    t.list->SetItems({U("Evet"), U("Hayır"), U("Tutar")});
    t.list->SetItemIndex(2);
    fs.DilDosyasiYukle(&t.form, true);
    EXPECT_EQ(t.list->Items(), QStringList({U("Yes"), U("No"), U("Amount")}));
    // Restoring by position would now give "Evet" for "Amount". The expected result, "Tutar",
    // needs each line to be matched by the text that was written.
    t.list->SetItems({U("Amount"), U("Yes"), U("No")}); // the list was reordered meanwhile
    t.list->SetItemIndex(0);
    fs.ReLoadOrginal(&t.form);
    EXPECT_EQ(t.list->Items(), QStringList({U("Tutar"), U("Evet"), U("Hayır")}));
    // The selection at the time of the restore is kept, row 0, and not row 2, which was selected
    // before the translation.
    EXPECT_EQ(t.list->ItemIndex(), 0);
}

TEST(FileSearchForm, RestoreSurvivesFreedControls) {
    TFileSearch fs;
    fs.SetFilename(FormDataFile("form.lng"));
    TestForm t;
    fs.DilDosyasiYukle(&t.form, true);
    // The record was made while these controls existed. The restore has to pass over the ones that
    // are gone and still handle the rest, such as the button. From here on t.panel, t.panelOwned
    // and t.tree must not be used.
    delete t.panel; // also frees the label it owns
    delete t.tree;
    fs.ReLoadOrginal(&t.form);
    EXPECT_EQ(t.button->Caption(), U("&Kaydet"));
}

// When the file is that of the base language, the form's texts are already right, so only combo
// items such as "AD" are replaced, by "Adı". Captions and fonts stay and no record is made, even
// with backup on.
TEST(FileSearchForm, BaseLanguageTranslatesOnlyComboItems) {
    TFileSearch fs;
    fs.SetFilename(FormDataFile("türkçe.lng"));
    ASSERT_TRUE(fs.IsBaseLanguage());
    TestForm t;
    t.combo->SetItems({U("AD"), U("SOYAD"), U("X")});
    t.combo->SetItemIndex(1);
    t.panel->SetCaption(U("Kapat"));
    fs.DilDosyasiYukle(&t.form, true);
    EXPECT_EQ(t.combo->Items(), QStringList({U("Adı"), U("Soyadı"), U("X")}));
    EXPECT_EQ(t.combo->ItemIndex(), 1);
    // The same file does have another text for this caption, as "Kapat!" further down shows. That
    // it stays here proves the caption was not looked up.
    EXPECT_EQ(t.panel->Caption(), U("Kapat"));
    EXPECT_EQ(t.button->Font().family(), U("DejaVu Sans"));
    EXPECT_EQ(t.form.FindComponent(QStringLiteral("TranslatedObject1")), nullptr);

    // With customer overrides the whole form is translated, fonts still left alone.
    rtl::TStringList cust;
    // One entry is enough to switch to the full pass. Its key occurs nowhere on the form, so the
    // changes seen below do not come from the entry itself.
    cust.Add(QStringLiteral("Yok=Hiç"));
    fs.SetSList_LangCust(&cust);
    TestForm t2;
    fs.DilDosyasiYukle(&t2.form, true);
    EXPECT_EQ(t2.panel->Caption(), U("Kapat!"));
    EXPECT_EQ(t2.button->Caption(), U("Kaydet")); // not in the file: loses its "&"
    // "Combo2" now holds words that the base language file leaves as they are.
    EXPECT_EQ(t2.combo->Items(), QStringList({U("Evet"), U("Hayır")}));
    EXPECT_EQ(t2.button->Font().family(), U("DejaVu Sans"));
    fs.ReLoadOrginal(&t2.form);
    EXPECT_EQ(t2.panel->Caption(), U("Kapat"));
    EXPECT_EQ(t2.button->Caption(), U("&Kaydet"));
}

namespace {

// Every text a Qt widget, action, tab, combo item or header section of `root` holds, keyed by where it is.
QMap<QString, QString> QtTexts(QWidget* root) {
    QMap<QString, QString> out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren does not return the widget it is called on, so the root is added to cover its
    // window title and its actions.
    widgets.prepend(root);
    for (int n = 0; n < widgets.size(); ++n) {
        QWidget* w = widgets[n];
        const QString at = QString::number(n) + QLatin1Char(' ') + w->objectName();
        for (const char* name :
             {"text", "title", "windowTitle", "toolTip", "whatsThis", "statusTip", "placeholderText"})
            if (w->metaObject()->indexOfProperty(name) >= 0)
                out[at + QLatin1Char('.') + QLatin1String(name)] = w->property(name).toString();
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                out[at + QStringLiteral(".tab") + QString::number(i)] = tabs->tabText(i) + u'|' + tabs->tabToolTip(i);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                out[at + QStringLiteral(".item") + QString::number(i)] = combo->itemText(i);
            out[at + QStringLiteral(".current")] = QString::number(combo->currentIndex());
        }
        if (auto* header = qobject_cast<QHeaderView*>(w))
            for (int i = 0; i < header->count(); ++i)
                out[at + QStringLiteral(".section") + QString::number(i)] =
                    header->model()->headerData(i, header->orientation()).toString();
        // The cell's text is data that must come through unchanged. A table passed in here needs
        // an item at row 0, column 0, since item() returns null for a cell without one.
        if (auto* table = qobject_cast<QTableWidget*>(w)) out[at + QStringLiteral(".cell")] = table->item(0, 0)->text();
        // Text and tip are recorded together, so a tip that was left in the other language shows
        // up even when the text is right.
        for (int i = 0; i < w->actions().size(); ++i) {
            QAction* a = w->actions()[i];
            out[at + QStringLiteral(".action") + QString::number(i)] = a->text() + u'|' + a->toolTip();
        }
    }
    return out;
}

} // namespace

// Texts that only Qt widgets and actions hold are translated and restored as the components' are; data stays.
TEST(FileSearchForm, TranslatesWhatOnlyQtHoldsAndRestoresIt) {
    TFileSearch fs;
    fs.SetFilename(FormDataFile("form.lng"));
    fs.SetActCapMaxLen(8);
    vcl::TForm form;
    form.SetCaption(U("Kapat"));
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel(U("Müşteri"));
    auto* save = new QPushButton(U("&Kaydet"));
    auto* unknown = new QPushButton(U("&Bilinmeyen"));
    auto* check = new QCheckBox(U("Evet"));
    check->setToolTip(U("İpucu"));
    auto* group = new QGroupBox(U("Durum"));
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, U("Sayfa"));
    tabs->setTabToolTip(0, U("İpucu"));
    auto* combo = new QComboBox;
    combo->addItems({U("Evet"), U("Hayır"), U("Xyz")});
    combo->setCurrentIndex(1);
    auto* table = new QTableWidget(1, 2);
    table->setHorizontalHeaderLabels({U("Müşteri"), U("Tutar")});
    table->setItem(0, 0, new QTableWidgetItem(U("Evet"))); // data, not a text of the form
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(U("Adınızı yazınız"));
    edit->setWhatsThis(U("Hazır"));
    auto* bar = new QToolBar;
    QAction* heading = bar->addAction(U("Başlık")); // its tip follows its text
    auto* tool = new QToolButton;
    tool->setText(U("Uzun düğme metni"));
    // Adding them to the form's layout also makes the form their parent. Without that they would
    // not be among its child widgets and nothing would reach them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{label, save, unknown, check, group, tabs, combo, table, edit, bar, tool})
        layout->addWidget(w);
    auto* menu = new QMenu(U("Grup"), &form);
    QAction* close = menu->addAction(U("Kapat"));
    close->setToolTip(U("İpucu"));
    menu->addSeparator();
    QMenu* sub = menu->addMenu(U("İleri"));
    QAction* yes = sub->addAction(U("Evet"));
    // Puts the menu's action among the form's own actions, so the menu can be met both as a child
    // widget and through this action.
    form.addAction(menu->menuAction());
    // A component of another owner placed on the form, and one whose tip was set past its Hint.
    vcl::TForm other;
    // Its owner is another form, so the component list of this form does not contain it; it can be
    // found only as a child widget.
    auto* guest = new vcl::TLabel(&other, &form);
    guest->SetCaption(U("İleri"));
    auto* tipped = new vcl::TButton(&form, &form);
    tipped->SetCaption(U("Evet"));
    tipped->setToolTip(U("İpucu"));
    // Another form inside this one is translated on its own.
    auto* inner = new vcl::TForm(nullptr, &form);
    // Turns the nested form from a window of its own into an ordinary embedded child. Its label
    // must still read "Evet" after the outer form is translated, although that word has a line in
    // the file.
    inner->setWindowFlags(Qt::Widget);
    auto* innerLabel = new QLabel(U("Evet"), inner);
    const QMap<QString, QString> before = QtTexts(&form);

    fs.DilDosyasiYukle(&form, true);

    EXPECT_EQ(form.Caption(), U("Close"));
    EXPECT_EQ(label->text(), U("Customer"));
    EXPECT_EQ(save->text(), U("&Save"));
    EXPECT_EQ(unknown->text(), U("Bilinmeyen")); // not in the file: a caption loses its first "&"
    EXPECT_EQ(check->text(), U("Yes"));
    EXPECT_EQ(check->toolTip(), U("Tip"));
    EXPECT_EQ(group->title(), U("Status"));
    EXPECT_EQ(tabs->tabText(0), U("Page"));
    EXPECT_EQ(tabs->tabToolTip(0), U("Tip"));
    EXPECT_EQ(combo->itemText(0), U("Yes"));
    EXPECT_EQ(combo->itemText(1), U("No"));
    EXPECT_EQ(combo->itemText(2), U("Xyz"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), U("Customer"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), U("Amount"));
    EXPECT_EQ(table->item(0, 0)->text(), U("Evet"));
    EXPECT_EQ(edit->placeholderText(), U("Type your name"));
    EXPECT_EQ(edit->whatsThis(), U("Ready"));
    EXPECT_EQ(heading->text(), U("Heading"));
    EXPECT_EQ(heading->toolTip(), U("Heading"));
    EXPECT_EQ(tool->text(), U("Long b..")); // a tool button's caption is cut to the length asked
    EXPECT_EQ(menu->title(), U("Group"));
    EXPECT_EQ(close->text(), U("Close"));
    EXPECT_EQ(close->toolTip(), U("Tip"));
    EXPECT_EQ(sub->title(), U("Next"));
    EXPECT_EQ(yes->text(), U("Yes"));
    EXPECT_EQ(guest->Caption(), U("Next"));
    EXPECT_EQ(tipped->Caption(), U("Yes"));
    EXPECT_EQ(tipped->toolTip(), U("Tip"));
    EXPECT_EQ(innerLabel->text(), U("Evet"));

    fs.ReLoadOrginal(&form);
    EXPECT_EQ(QtTexts(&form), before);
    EXPECT_EQ(guest->Caption(), U("İleri"));
    EXPECT_EQ(tipped->Caption(), U("Evet"));
}

// A caption that the language file has no line for loses its first "&", whether a component or only Qt holds it
// (a button, a label with a buddy, a group box, a menu, an action, the tab of a page that is no component). A
// label without a buddy shows "&" as it is; a text a component's Caption already gave is not looked up again; in a
// component of another owner only texts the file has a line for change. All of it is put back.
TEST(FileSearchForm, CaptionsWithoutALineLoseTheirAccelerator) {
    TFileSearch fs;
    fs.SetFilename(FormDataFile("form.lng"));
    vcl::TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* options = new QWidget;
    auto* rows = new QFormLayout(options);
    auto* rotation = new QWidget;
    // addRow makes the label itself and does not return it, which is why it is fetched with
    // labelForField later on.
    rows->addRow(U("&Rota"), rotation); // a label with the field as its buddy
    auto* table = new QCheckBox(U("& Dağılım Tablosunu Göster"));
    rows->addRow(table);
    auto* plain = new QLabel(U("Ali & Veli"));
    auto* group = new QGroupBox(U("&Seçenekler"));
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, U("&Alanlar"));
    auto* pages = new vcl::TPageControl(&form, &form);
    auto* sheet = new vcl::TTabSheet(&form, pages);
    // The sheet's caption also shows as the tab's text. After the component pass has made it
    // "&Save", a second look-up would find no line for "&Save" and strip it to "Save".
    sheet->SetCaption(U("&Kaydet"));
    auto* component = new vcl::TCheckBox(&form, &form);
    component->SetCaption(U("&Göster"));
    vcl::TForm other;
    auto* guestPanel = new vcl::TPanel(&other, &form);
    auto* guestCheck = new QCheckBox(U("&Başka"), guestPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{options, plain, group, tabs, pages, component, guestPanel})
        layout->addWidget(w);
    auto* menu = new QMenu(U("&Dosya"), &form);
    QAction* print = menu->addAction(U("&Yazdır"));
    print->setToolTip(U("&Yazdır"));
    form.addAction(menu->menuAction());
    // A menu's title and the text of its action are one and the same text in Qt. It must be
    // handled once, or "&Save" would lose its "&" on the second visit.
    auto* saveMenu = new QMenu(U("Kaydet"), &form); // its action shows the translation
    form.addAction(saveMenu->menuAction());
    auto* buddyLabel = qobject_cast<QLabel*>(rows->labelForField(rotation));
    // Stops the test at once, as the pointer is used below and the cast gives null for anything
    // but a QLabel.
    ASSERT_NE(buddyLabel, nullptr);
    const QMap<QString, QString> before = QtTexts(&form);

    fs.DilDosyasiYukle(&form, true);

    EXPECT_EQ(buddyLabel->text(), U("Rota"));
    // Just the "&" is taken out; the space after it stays, so the text now begins with a blank.
    EXPECT_EQ(table->text(), U(" Dağılım Tablosunu Göster"));
    EXPECT_EQ(plain->text(), U("Ali & Veli"));
    EXPECT_EQ(group->title(), U("Seçenekler"));
    EXPECT_EQ(tabs->tabText(0), U("Alanlar"));
    EXPECT_EQ(sheet->Caption(), U("&Save"));
    EXPECT_EQ(pages->tabText(0), U("&Save"));
    EXPECT_EQ(component->Caption(), U("Göster"));
    // "Başka" has no line in the file, and the check box sits in a panel of another owner, so even
    // its "&" is kept.
    EXPECT_EQ(guestCheck->text(), U("&Başka"));
    EXPECT_EQ(menu->title(), U("Dosya"));
    EXPECT_EQ(print->text(), U("Yazdır"));
    EXPECT_EQ(print->toolTip(), U("&Yazdır")); // a tip is no caption
    EXPECT_EQ(saveMenu->title(), U("&Save"));
    EXPECT_EQ(saveMenu->menuAction()->text(), U("&Save"));

    fs.ReLoadOrginal(&form);
    EXPECT_EQ(QtTexts(&form), before);
    EXPECT_EQ(component->Caption(), U("&Göster"));
}

#include "test_filesearch_form.moc"
