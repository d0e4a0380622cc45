/*
 * Loads named chart definitions from an ini file and runs one: rows are grouped by one field, each
 * value is summed or counted per group, and the result reaches a chart form as a memory table.
 * SetComponent sets the data set and file that IniFileYukle reads; the longer Onizleme takes the
 * definition from its arguments instead. Filtrele calls SonucOlustur, which tries one statement on
 * the server and otherwise walks the rows in memory. Both ways fill the same Toplayici through
 * m_groups, and SonucTablosu turns it into the table FDescDs owns.
 */
#include "gridchart/RyGridGrfRapor.h"

#include "data/RYRXDBGrid.h"
#include "data/RyAdQuery.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrafikU.h"
#include "platform/db/ADQuery.h"
#include "platform/db/Column.h"
#include "platform/db/DBGridColumns.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/win/DriveMap.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace gridchart {

namespace {

bool IsDateField(const db::TField* f) {
    const db::TFieldType t = f->DataType();
    return t == db::TFieldType::ftDate || t == db::TFieldType::ftDateTime || t == db::TFieldType::ftTimeStamp;
}

bool IsIntegerField(const db::TField* f) {
    const db::TFieldType t = f->DataType();
    return t == db::TFieldType::ftSmallint || t == db::TFieldType::ftInteger || t == db::TFieldType::ftLargeint ||
           t == db::TFieldType::ftWord || t == db::TFieldType::ftAutoInc;
}

// A copy of a field for the result table: same class (a SQL timestamp becomes a date-and-time field), size,
// display-text handler and, for numbers, display format.
db::TField* CopyField(db::TField* source, const QString& name, db::TDataSet* target) {
    const QMetaObject* cls = source->DataType() == db::TFieldType::ftTimeStamp ? db::FieldClassOf<db::TDateTimeField>()
                                                                               : source->metaObject();
    db::TField* f = db::TField::Create(cls, target);
    // When no object of the class can be made, the column falls back to text; SonucTablosu has a
    // branch that writes its numbers as strings.
    if (!f) f = new db::TStringField(target);
    f->SetFieldName(name);
    f->SetSize(source->Size());
    f->SetScale(source->Scale());
    f->SetPrecision(source->Precision());
    // For a group taken as it is (AnalizTipi -1) this copied handler stays in force; SonucTablosu
    // sets its own only for kinds 0 to 7, whose columns are not made here.
    f->OnGetText = source->OnGetText;
    if (dynamic_cast<db::TNumericField*>(source)) f->SetDisplayFormat(source->DisplayFormat());
    f->SetDataSet(target);
    return f;
}

// The result column of a count.
db::TField* CountField(const QString& name, db::TDataSet* target) {
    auto* f = new db::TIntegerField(target);
    f->SetFieldName(name);
    f->SetDataSet(target);
    return f;
}

} // namespace

// The groups of a run in the order they were met, with a sum (or count) per value field.
struct TRyGridGrfRapor::Grup {
    QVariant Key;
    std::vector<double> Values;
    // Tells a real total of 0 from no value at all: 5 and -5 give 0 with Has true, while a group
    // of nulls gives 0 with Has false, and its sum is then left null in the result.
    std::vector<bool> Has;
};

class TRyGridGrfRapor::Toplayici {
public:
    explicit Toplayici(size_t values) : m_values(values) {}
    void Add(const QVariant& key, size_t index, double value) {
        auto& g = Row(key);
        g.Values[index] += value;
        g.Has[index] = true;
    }
    // Makes sure the group exists even when all its values are null.
    TRyGridGrfRapor::Grup& Row(const QVariant& key) {
        // Groups are matched by the text of the key. The leading character keeps a null key apart
        // from an empty text: null becomes \x01 alone, an empty text \x02 alone.
        const QString k = key.isNull() ? QStringLiteral("\x01") : QStringLiteral("\x02") + key.toString();
        auto it = m_index.find(k);
        // The reference points into m_rows, so it holds only until the next new group, when
        // push_back may move the vector. Use it at once, as Add does.
        if (it != m_index.end()) return m_rows[size_t(*it)];
        m_index.insert(k, int(m_rows.size()));
        m_rows.push_back({key, std::vector<double>(m_values, 0.0), std::vector<bool>(m_values, false)});
        return m_rows.back();
    }
    std::vector<TRyGridGrfRapor::Grup>& Rows() { return m_rows; }

private:
    size_t m_values;
    QHash<QString, int> m_index;
    std::vector<TRyGridGrfRapor::Grup> m_rows;
};

namespace {

bool KeyLess(const QCollator& collator, const QVariant& a, const QVariant& b) {
    // Null sorts before every other key, and two nulls count as equal, which the strict ordering
    // needed by the sort requires.
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    // One text key is enough to compare both as text in language order; otherwise both are
    // compared as numbers, so hour 9 comes before hour 14.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return collator.compare(a.toString(), b.toString()) < 0;
    return a.toDouble() < b.toDouble();
}

} // namespace

TRyGridGrfRapor::TRyGridGrfRapor(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TRyGridGrfRapor::~TRyGridGrfRapor() {
    // The form goes before FDescDs is released, because it may still be showing that table.
    if (RyGrafikF) {
        RyGrafikF->CloseEvent();
        delete RyGrafikF;
        RyGrafikF = nullptr;
    }
    FDescDs.reset();
}

general::TRyGenelCmp* TRyGridGrfRapor::RyGenel() const {
    // Can still be null when there is no default component either. Callers test for it: Cevir then
    // returns the text untranslated and Mesaj shows nothing.
    return SetRyGenel ? SetRyGenel : general::DefaultGenelCmp();
}

QString TRyGridGrfRapor::Cevir(const QString& text) const {
    general::TRyGenelCmp* g = RyGenel();
    return g ? g->_(text) : text;
}

void TRyGridGrfRapor::Mesaj(const QString& text) const {
    if (general::TRyGenelCmp* g = RyGenel()) g->MesajBilgi(text);
}

TGrfSunucu TRyGridGrfRapor::SunucuTuru() const {
    // The component's database type wins over the Sunucu member, which counts only when there is
    // no component. Whatever is not SQL Server is handled as Firebird.
    if (general::TRyGenelCmp* g = RyGenel())
        return g->DatabaseType == general::dbtSQLServer ? TGrfSunucu::SQLServer : TGrfSunucu::Firebird;
    return Sunucu;
}

// ---- definitions ----

void TRyGridGrfRapor::SetComponent(general::TRyGenelCmp* ARyGenel, db::TDataSet* ADataSet, data::TRYRXDBGrid* ARyGrid,
                                   const QString& AIniFilename) {
    SetRyGenel = ARyGenel;
    RyGrid = ARyGrid;
    SourceDS = ADataSet;
    // RaporSil passes FIniFilename itself as the argument, so AIniFilename must not be expected to
    // keep its old value after this assignment.
    FIniFilename = win::LocalPath(AIniFilename);
    RaporlarList.clear();
    if (FIniFilename.isEmpty() || !QFileInfo::exists(FIniFilename)) return;
    rtl::TMemIniFile ini(FIniFilename);
    rtl::TStringList keys;
    ini.ReadSection(QString(), keys);
    for (int i = 0; i < keys.Count(); ++i) {
        const QString key = keys.Strings(i).trimmed();
        // A key with a blank value holds no definition and is not listed as a report. Only names
        // are kept here; the definition is parsed later by IniFileYukle.
        if (key.isEmpty() || ini.ReadString(QString(), keys.Strings(i), QString()).trimmed().isEmpty()) continue;
        auto r = std::make_unique<TRapor>();
        r->RaporAdi = key;
        RaporlarList.push_back(std::move(r));
    }
}

QStringList TRyGridGrfRapor::RaporAdlari() const {
    QStringList names;
    for (const auto& r : RaporlarList)
        names << r->RaporAdi;
    // Sorts a copy by the language's collation; RaporlarList itself stays in the order of the
    // file.
    std::stable_sort(names.begin(), names.end(), [collator = GrfSiralama()](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

void TRyGridGrfRapor::RaporStringsYukle(rtl::TStrings* AStrings) const {
    if (!AStrings) return;
    rtl::TStringsUpdate update(*AStrings);
    AStrings->Clear();
    for (const QString& n : RaporAdlari())
        AStrings->Add(n);
}

void TRyGridGrfRapor::RaporSil(const QString& ARaporAdi) {
    if (FIniFilename.isEmpty()) return;
    rtl::TIniFile ini(FIniFilename);
    ini.DeleteKey(QString(), ARaporAdi);
    // Reads the file again with the same settings, so that RaporlarList no longer holds the
    // deleted name.
    SetComponent(SetRyGenel, SourceDS, RyGrid, FIniFilename);
}

void TRyGridGrfRapor::IniFileYukle(const QString& ARaporAdi) {
    RaporAdi = ARaporAdi;
    VerilerList.clear();
    if (FIniFilename.isEmpty() || !QFileInfo::exists(FIniFilename)) return;
    const QString value = rtl::TMemIniFile(FIniFilename).ReadString(QString(), ARaporAdi, QString());
    if (value.trimmed().isEmpty()) return;
    const TGrfTanim t = ParseGrfTanim(value);
    GroupField.GrupFieldName = t.GrupFieldName;
    // The field may come back null if the data set lacks it. That is not an error yet: AlanlarVar
    // looks again before a run and refuses the report then.
    GroupField.SourceField = GrfSourceField(SourceDS, t.GrupFieldName);
    AnalizTipi = t.AnalizTipi;
    for (const auto& d : t.Degerler) {
        auto v = std::make_unique<TVeri>();
        v->FieldName = d.FieldName;
        v->Islem_Turu = d.Islem_Turu;
        v->Color = d.Color;
        v->SourceField = GrfSourceField(SourceDS, d.FieldName);
        VerilerList.push_back(std::move(v));
    }
}

TGrfTanim TRyGridGrfRapor::Tanim() const {
    TGrfTanim t;
    t.GrupFieldName = GroupField.GrupFieldName;
    t.AnalizTipi = AnalizTipi;
    for (const auto& v : VerilerList)
        t.Degerler.push_back({v->FieldName, v->Islem_Turu, v->Color});
    return t;
}

// ---- running ----

bool TRyGridGrfRapor::AlanlarVar() {
    if (!SourceDS) return false;
    auto bind = [this](TGrfField& field, const QString& name) {
        // Looks the field up again when the pointer is null or belongs to another data set, as can
        // happen when fields are recreated or SourceDS changes after the definition was loaded.
        if (!field || field->DataSet() != SourceDS) field = GrfSourceField(SourceDS, name);
        return !field.isNull();
    };
    bool all = bind(GroupField.SourceField, GroupField.GrupFieldName);
    // bind stands before && so that it runs for each value even after an earlier one failed; the
    // other way round, the fields after the first missing one would stay unbound.
    for (const auto& v : VerilerList)
        all = bind(v->SourceField, v->FieldName) && all;
    return all;
}

// Captions of fields, looked up once per run: a field's caption is the title of the first grid column bound to it,
// else its translated name; a value's caption is the title of the last column given for its field (the second
// Onizleme), else its field's caption.
class TRyGridGrfRapor::Basliklar {
public:
    explicit Basliklar(const TRyGridGrfRapor& r) : m_r(r) {
        if (r.RyGrid)
            for (int i = 0; i < r.RyGrid->Columns().Count(); ++i) {
                db::TColumn* c = r.RyGrid->Columns().Items(i);
                // The contains test makes the first column win, since insert would replace the
                // title. With two columns over one field titled A and B, the caption is A.
                if (db::TField* f = c->Field(); f && !m_grid.contains(f)) m_grid.insert(f, c->Title().Caption());
            }
        for (int i = 0; i < int(r.FGrfSutunList.size()); ++i) {
            const TGrfStnList& s = r.FGrfSutunList[size_t(i)];
            // The name noted by the longer Onizleme at the same index serves when the field
            // pointer is null by now, so the given title still finds its value. Both lists must
            // therefore be filled together. Here insert does replace, which makes the last title
            // win.
            const QString name = s.Field ? s.Field->FieldName() : r.FSutunAdlari.value(i);
            if (!name.isEmpty() && !s.Title.isEmpty()) m_titles.insert(rtl::CaseInsensitiveKey(name), s.Title);
        }
    }
    QString Alan(db::TField* field) const {
        if (!field) return QString();
        const auto it = m_grid.constFind(field);
        return it != m_grid.constEnd() ? *it : m_r.Cevir(field->FieldName());
    }
    QString Deger(db::TField* field) const {
        const auto it = field ? m_titles.constFind(rtl::CaseInsensitiveKey(field->FieldName())) : m_titles.constEnd();
        return it != m_titles.constEnd() ? *it : Alan(field);
    }

private:
    const TRyGridGrfRapor& m_r;
    QHash<db::TField*, QString> m_grid;
    QHash<QString, QString> m_titles; // under the field names' keys
};

QString TRyGridGrfRapor::EtiketAlani() const {
    // Has to agree with the name SonucTablosu gives the group column: kinds 6 and 7 use the fixed
    // name, the others one derived from the group field. Otherwise the form would be told of a
    // label column the table does not have.
    return AnalizTipi == 6 || AnalizTipi == 7 ? QStringLiteral("GRUPFIELD") : GrfColumnName(GroupField.GrupFieldName);
}

void TRyGridGrfRapor::SeriSirala() {
    // These four lists run parallel: index n in each describes the same series. Add to or clear
    // them together.
    Values.clear();
    Titles.clear();
    VFormats.clear();
    AColor.clear();
    const Basliklar basliklar(*this);
    // Pairs each field caption with its index in VerilerList, so the sort leaves VerilerList
    // itself in definition order. Captions Tutar (0) and Adet (1) give the order 1, 0, and the
    // series lists follow it. The title shown can differ from the caption sorted by, as it comes
    // from Deger.
    std::vector<std::pair<QString, size_t>> order;
    for (size_t i = 0; i < VerilerList.size(); ++i)
        order.emplace_back(basliklar.Alan(VerilerList[i]->SourceField), i);
    // In the order of the program's language, as group texts are.
    std::stable_sort(order.begin(), order.end(), [collator = GrfSiralama()](const auto& a, const auto& b) {
        return collator.compare(a.first, b.first) < 0;
    });
    for (const auto& [caption, i] : order) {
        const TVeri& v = *VerilerList[i];
        Values << GrfColumnName(v.FieldName);
        Titles << basliklar.Deger(v.SourceField);
        // A count is a plain number, whatever its field's format.
        VFormats << (v.SourceField && v.Islem_Turu == 1 ? v.SourceField->DisplayFormat() : QString());
        AColor.push_back(v.Color);
    }
}

void TRyGridGrfRapor::Onizleme(const QString& ARaporAdi, int AAnalizTipi, QWidget* AParentControl,
                               const std::vector<TGrfStnList>& AColumns, const QString& AGrupTitle,
                               db::TField* AGrupField) {
    FParentKontrol = AParentControl != nullptr;
    RaporAdi = ARaporAdi;
    // Without a group field there is no data set. The other overload then stops at its record
    // check, or, with a parent control, in its error branch.
    SourceDS = AGrupField ? AGrupField->DataSet() : nullptr;
    AnalizTipi = AAnalizTipi;
    GroupField.GrupFieldName = AGrupField ? AGrupField->FieldName() : QString();
    GroupField.SourceField = AGrupField;
    GroupField.GrupFieldTitle = AGrupTitle;
    VerilerList.clear();
    FGrfSutunList.clear();
    FSutunAdlari.clear();
    // Fills VerilerList, FSutunAdlari and FGrfSutunList in step, one entry each per column, a
    // column without a field included, because Basliklar pairs the last two by index.
    for (const TGrfStnList& c : AColumns) {
        auto v = std::make_unique<TVeri>();
        v->FieldName = c.Field ? c.Field->FieldName() : QString();
        v->SourceField = c.Field;
        v->Color = c.Color;
        v->Islem_Turu = c.Islem_Turu;
        FSutunAdlari << v->FieldName;
        VerilerList.push_back(std::move(v));
        FGrfSutunList.push_back(c);
    }
    Onizleme(AParentControl);
}

void TRyGridGrfRapor::Onizleme(QWidget* AParentControl) {
    // The parent control decides the mode. With one, the form's panel is placed in it and the form
    // stays; no grouping is done here, so the chart gets its data only from a call of Filtrele.
    // Without one, the report is run, shown modally and torn down before returning.
    FParentKontrol = AParentControl != nullptr;
    general::TRyGenelCmp* g = RyGenel();
    vcl::TForm* gridForm = RyGrid ? dynamic_cast<vcl::TForm*>(RyGrid->ParentFormWidget()) : nullptr;
    bool busy = false;
    // The busy flag makes this harmless to call again, so the normal path and each catch can call
    // it without ending the wait display twice.
    auto endBusy = [&] {
        if (busy && g) g->FFormFiltreBitir(gridForm, nullptr);
        busy = false;
    };
    try {
        if (!FParentKontrol && (!SourceDS || !SourceDS->Active() || SourceDS->IsEmpty())) {
            if (GrfShowing) Mesaj(Cevir(QStringLiteral("Listelenmiş kayıt bulunamadı.")));
            return;
        }
        // A definition naming a field the data set no longer has is not run.
        if (!AlanlarVar()) throw rtl::Exception(QStringLiteral("Grafik raporunun alanları veri setinde yok."));
        if (RyGrid && !FParentKontrol && g) {
            g->FFormFiltreBasla(gridForm, nullptr, QString());
            busy = true;
        }
        // After an embedded run the form still exists and is used again; a modal run deletes it at
        // the end and so makes a new one each time.
        if (!RyGrafikF) {
            RyGrafikF = new TRyGrafikF(this);
            if (g) g->ControlDilYukle(RyGrafikF);
        }
        RyGrafikF->FooterShow = FooterShow;
        // Has to come before Filtrele, which hands the four series lists to the form.
        SeriSirala();
        if (!FParentKontrol) {
            RyGrafikF->setWindowState(Qt::WindowMaximized);
            RyGrafikF->StorageKontrolAyarla(RaporAdi, RyGrid);
            Filtrele();
            // The wait display ends before ShowModal, which returns only when the user closes the
            // chart.
            endBusy();
            if (GrfShowing) RyGrafikF->ShowModal();
        }
        // In modal mode this runs after the chart has been closed but before it is deleted; in
        // embedded mode it runs before the panel is placed in its parent.
        if (OnAfterGrfForm) OnAfterGrfForm(RyGrafikF);
        if (FParentKontrol) {
            RyGrafikF->ParentKontrolAyarla(AParentControl);
            // The main panel fills the control from now on.
            QLayout* layout = AParentControl->layout();
            if (!layout) {
                layout = new QVBoxLayout(AParentControl);
                layout->setContentsMargins(0, 0, 0, 0);
            }
            layout->addWidget(RyGrafikF->MainPanel);
            RyGrafikF->MainPanel->show();
        }
    } catch (const rtl::EAbort&) {
        // An abort ends the run quietly. This handler has to stand before the general one, which
        // would otherwise report it as an error.
        endBusy();
    } catch (const std::exception&) {
        endBusy();
        if (GrfShowing) Mesaj(Cevir(QStringLiteral("Programda bir hatayla karşılaşıldı!..")));
    }
    if (!FParentKontrol) {
        // Form first, table second: the form may still refer to the table in FDescDs.
        if (RyGrafikF) {
            RyGrafikF->CloseEvent();
            delete RyGrafikF;
            RyGrafikF = nullptr;
        }
        FDescDs.reset();
        endBusy();
    }
}

void TRyGridGrfRapor::Filtrele() {
    data::TRyMemoryData* t = SonucOlustur();
    // Reached only when a field is missing. Called from Onizleme, the exception ends as its
    // general error message; a direct caller has to catch it.
    if (!t) throw rtl::Exception(QStringLiteral("Grafik raporunun alanları veri setinde yok."));
    if (!RyGrafikF) return;
    RyGrafikF->GrafikAyarla(t, EtiketAlani(), RaporAdi, AColor, VFormats, Titles, Values);
    // Every column of the form's grid named (ignoring case) like a value takes the caption of the last such value;
    // the group's column takes the group's caption.
    const Basliklar basliklar(*this);
    // The key narrows the search to a few names and the comparison in setCaption decides, so names
    // that merely share a key keep captions of their own.
    QHash<QString, std::vector<std::pair<QString, QString>>> captions; // names and captions under their keys
    auto setCaption = [&captions](const QString& fieldName, const QString& caption) {
        auto& same = captions[rtl::CaseInsensitiveKey(fieldName)];
        for (auto& [name, c] : same)
            if (name.compare(fieldName, Qt::CaseInsensitive) == 0) {
                c = caption;
                return;
            }
        same.emplace_back(fieldName, caption);
    };
    for (const auto& v : VerilerList)
        if (v->DescField) setCaption(v->DescField->FieldName(), basliklar.Deger(v->SourceField));
    // Set after the values, so the group's caption wins if a value column has the same name. A
    // title given by the caller comes before the looked-up one.
    if (GroupField.DescField)
        setCaption(GroupField.DescField->FieldName(), GroupField.GrupFieldTitle.isEmpty()
                                                          ? basliklar.Alan(GroupField.SourceField)
                                                          : GroupField.GrupFieldTitle);
    db::TDBGridColumns& cols = RyGrafikF->RYRXDBGrid1->Columns();
    cols.BeginUpdate();
    for (int i = 0; i < cols.Count(); ++i) {
        const QString name = cols.Items(i)->FieldName();
        const auto it = captions.constFind(rtl::CaseInsensitiveKey(name));
        if (it == captions.constEnd()) continue;
        for (const auto& [n, c] : *it)
            if (n.compare(name, Qt::CaseInsensitive) == 0) cols.Items(i)->Title().SetCaption(c);
    }
    cols.EndUpdate();
}

// ---- result ----

data::TRyMemoryData* TRyGridGrfRapor::SonucOlustur() {
    FSonSQL.clear();
    FSunucuSonucu = false;
    // The last result stays until a new one replaces it: the chart form may be showing it.
    if (!AlanlarVar()) return nullptr;
    Toplayici groups(VerilerList.size());
    // Points at a local object, so it must be reset on each way out, the throwing one included.
    // The grouping methods and SonucTablosu may run only while it is set.
    m_groups = &groups;
    try {
        FSunucuSonucu = SunucudaGrupla();
        if (!FSunucuSonucu) {
            // The server attempt may have failed halfway through its rows. Starting with an empty
            // collector keeps those partial totals from being counted twice.
            groups = Toplayici(VerilerList.size());
            BellekteGrupla();
        }
        SonucTablosu();
    } catch (...) {
        m_groups = nullptr;
        throw;
    }
    m_groups = nullptr;
    return FDescDs.get();
}

bool TRyGridGrfRapor::SunucudaGrupla() {
    auto* source = dynamic_cast<db::TADQuery*>(SourceDS);
    // Each return of false here means that the server cannot do this grouping, and SonucOlustur
    // then groups in memory; it is not shown as an error.
    if (!source || !source->Connection()) return false;
    const QString group = GrfSqlName(GroupField.SourceField, GroupField.GrupFieldName);
    if (group.isEmpty()) return false;
    std::vector<std::pair<QString, int>> aggregates;
    for (const auto& v : VerilerList) {
        const QString name = GrfSqlName(v->SourceField, v->FieldName);
        if (name.isEmpty()) return false;
        // Item type 1 is a sum and anything else a count, the same split as in BellekteGrupla and
        // SonucTablosu. Change it in all three or the two ways will differ.
        aggregates.emplace_back(name, v->Islem_Turu == 1 ? 1 : 2);
    }
    general::TRyGenelCmp* g = RyGenel();
    rtl::TStringList sql;
    sql.Assign(source->SQL());
    const QString text = g ? g->QueryMathAyarlaBase(&sql) : sql.Text();
    static const QRegularExpression fromWord(QStringLiteral("\\sFROM\\s"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = fromWord.match(text);
    if (!m.hasMatch()) return false;
    // Keeps what follows the first FROM and drops the select list: SELECT A, B FROM T WHERE C = 1
    // leaves T WHERE C = 1, to which the grouping statement is fitted.
    const QString from = text.mid(m.capturedEnd()).trimmed();
    QString statement = GrfGroupStatement(AnalizTipi, SunucuTuru(), group, GrfAggregateList(aggregates), from);
    // Applies the source query's alias pairs to the new statement as well: with the pair X=Y, each
    // "X." becomes "Y.".
    if (auto* ry = dynamic_cast<data::TRyAdQuery*>(source); ry && ry->AliasList)
        for (int i = 0; i < ry->AliasList->Count(); ++i) {
            const QString name = ry->AliasList->Names(i);
            if (!name.isEmpty())
                statement.replace(name + QLatin1Char('.'), ry->AliasList->ValueFromIndex(i) + QLatin1Char('.'));
        }
    try {
        // With a general component the query comes with its connection; a plain one is given the
        // source's connection and transaction below, so it reads in the same transaction.
        std::unique_ptr<data::TRyAdQuery> q(g ? g->QueryCreate(source->Connection(), QString(), false, nullptr)
                                              : new data::TRyAdQuery(nullptr));
        if (!g) {
            q->SetConnection(source->Connection());
            q->SetTransaction(source->Connection()->Transaction());
        }
        q->SQL().SetText(statement);
        // The kept part of the SQL can contain the source's parameters, so their values are taken
        // over after the text is set and before the query opens.
        q->Params().AssignValues(source->Params());
        q->Open();
        q->SetTag(1);
        // Column 0 is the group and value i is column i + 1, so two values need three columns.
        // Another count would shift the values, so the result is refused.
        if (q->FieldCount() != int(VerilerList.size()) + 1) return false;
        const TGrfSunucu sunucu = SunucuTuru();
        const bool dateGroup = IsDateField(GroupField.SourceField);
        for (q->First(); !q->Eof(); q->Next()) {
            db::TField* k = q->Fields()[0];
            QVariant key;
            // Keys must have the same form as those of BellekteGrupla. Weekdays are converted from
            // the server's own numbering, since GrfWeekdayName later reads one numbering whichever
            // way the rows were grouped.
            if (!k->IsNull()) {
                if (AnalizTipi == 6)
                    key = k->AsInteger();
                else if (AnalizTipi == 7)
                    key = GrfServerWeekday(sunucu, k->AsInteger());
                else if (AnalizTipi >= 0)
                    key = k->AsString();
                else if (dateGroup)
                    key = rtl::DateOf(k->AsDateTime());
                else
                    key = k->Value();
            }
            m_groups->Row(key);
            for (size_t i = 0; i < VerilerList.size(); ++i) {
                db::TField* f = q->Fields()[int(i) + 1];
                if (!f->IsNull()) m_groups->Add(key, i, f->AsFloat());
            }
        }
        FSonSQL = statement;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TRyGridGrfRapor::BellekteGrupla() {
    general::TRyGenelCmp* g = RyGenel();
    db::TDataSet* ds = SourceDS;
    // The walk visits each row, so the scroll handler is taken off and the controls are disabled
    // meanwhile; both have to be restored on the normal and the throwing path.
    const db::TDataSetNotifyEvent afterScroll = ds->AfterScroll;
    ds->AfterScroll = nullptr;
    ds->DisableControls();
    const bool showProgress = g && !FParentKontrol && g->K_FiltreForm && GrfShowing;
    // At least 1, so the percentage never divides by zero. Row 50 of 200 shows 25.
    const int total = std::max(1, ds->RecordCount());
    const QString wait = Cevir(QStringLiteral("Lütfen Bekleyiniz..."));
    db::TField* src = GroupField.SourceField;
    const bool dateGroup = IsDateField(src);
    try {
        int row = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QVariant key;
            if (!src->IsNull()) {
                switch (AnalizTipi) {
                case -1:
                    key = dateGroup ? QVariant(rtl::DateOf(src->AsDateTime())) : src->Value();
                    break;
                case 6:
                    key = rtl::HourOf(src->AsDateTime());
                    break;
                case 7:
                    key = GrfWeekday(src->AsDateTime());
                    break;
                default: {
                    // An empty period text leaves the key null, so such rows join those whose
                    // group field is null.
                    const QString k = GrfPeriodKey(AnalizTipi, src->AsDateTime());
                    if (!k.isEmpty()) key = k;
                }
                }
            }
            m_groups->Row(key);
            // Example for hours (kind 6): rows at 09:10 with 5, 09:50 with 7 and 14:00 with null
            // give group 9 the sum 12 and group 14 a null sum; as counts they give 2 and 1.
            for (size_t i = 0; i < VerilerList.size(); ++i) {
                db::TField* f = VerilerList[i]->SourceField;
                // A sum adds the values that are there; a count adds 1 for every row.
                if (VerilerList[i]->Islem_Turu != 1)
                    m_groups->Add(key, i, 1.0);
                else if (!f->IsNull())
                    m_groups->Add(key, i, f->AsFloat());
            }
            ++row;
            if (showProgress) {
                g->FFormFiltreBasla(nullptr, nullptr,
                                    wait + QStringLiteral("\r\n\r\n%") + QString::number(qRound(row * 100.0 / total)));
            }
        }
    } catch (...) {
        ds->AfterScroll = afterScroll;
        ds->First();
        ds->EnableControls();
        throw;
    }
    // The handler is put back before First, so it is in place for the final move. The data set
    // ends on its first record, not on the one that was current before the run.
    ds->AfterScroll = afterScroll;
    ds->First();
    ds->EnableControls();
}

void TRyGridGrfRapor::SonucTablosu() {
    general::TRyGenelCmp* g = RyGenel();
    auto table = std::make_unique<data::TRyMemoryData>(nullptr);
    db::TField* groupField = nullptr;
    const QString column = GrfColumnName(GroupField.GrupFieldName);
    // Hours and weekdays are stored as plain integers, which lets them sort by number; their
    // readable text comes from the OnGetText handler set further down.
    if (AnalizTipi == 6 || AnalizTipi == 7) {
        groupField = new db::TIntegerField(table.get());
        groupField->SetFieldName(QStringLiteral("GRUPFIELD"));
        groupField->SetDisplayLabel(QStringLiteral("Gruplama"));
        groupField->SetDataSet(table.get());
    } else if (AnalizTipi >= 0) {
        groupField = new db::TStringField(table.get());
        groupField->SetFieldName(column);
        groupField->SetSize(30);
        groupField->SetDataSet(table.get());
    } else {
        groupField = CopyField(GroupField.SourceField, column, table.get());
    }
    // A count is a number whatever it counts.
    std::vector<db::TField*> valueFields;
    for (const auto& v : VerilerList)
        valueFields.push_back(v->Islem_Turu == 1 ? CopyField(v->SourceField, GrfColumnName(v->FieldName), table.get())
                                                 : CountField(GrfColumnName(v->FieldName), table.get()));

    std::vector<Grup>& rows = m_groups->Rows();
    // Hours and weekdays are sorted whatever Sort says; other groups keep the order in which they
    // were met unless Sort is set. Sorting moves the rows under the collector's index, so nothing
    // may be added to it from here on.
    if (Sort || AnalizTipi == 6 || AnalizTipi == 7)
        std::stable_sort(rows.begin(), rows.end(), [collator = GrfSiralama()](const Grup& a, const Grup& b) {
            return KeyLess(collator, a.Key, b.Key);
        });

    table->Open();
    table->DisableControls();
    for (const Grup& r : rows) {
        table->Append();
        // A null key leaves the group column null, and rows without a group value still get their
        // own row in the result.
        if (!r.Key.isNull()) {
            if (IsDateField(groupField))
                groupField->SetAsDateTime(r.Key.toDouble());
            else
                groupField->SetValue(r.Key);
        }
        for (size_t i = 0; i < VerilerList.size(); ++i) {
            // A count of a group without values is 0, as the server counts.
            if (!r.Has[i] && VerilerList[i]->Islem_Turu == 1) continue;
            db::TField* f = valueFields[i];
            // Integer columns are tested before the general numeric case. Totals are gathered as
            // double and rounded to the nearest whole number: 2.5 is stored as 3.
            if (IsIntegerField(f))
                f->SetAsLargeInt(std::llround(r.Values[i]));
            else if (dynamic_cast<db::TNumericField*>(f))
                f->SetAsFloat(r.Values[i]);
            else
                f->SetAsString(QString::number(r.Values[i], 'g', 15));
        }
        table->Post();
    }
    table->First();
    table->EnableControls();

    // Group labels.
    const int kind = AnalizTipi;
    // The handler lives as long as the result column and may outlast the component. The guarded
    // pointer turns null when the component is destroyed, and labels then stay untranslated.
    QPointer<general::TRyGenelCmp> genel(g);
    if (kind >= 0 && kind <= 7)
        groupField->OnGetText = [kind, genel](db::TField* Sender, QString& Text, bool) {
            Text.clear();
            if (Sender->IsNull()) return;
            if (kind == 6) {
                Text = GrfHourLabel(Sender->AsInteger());
            } else if (kind == 7) {
                const QString name = GrfWeekdayName(Sender->AsInteger());
                Text = genel ? genel->_(name) : name;
            } else if (IsDateField(Sender)) {
                double sira = 0;
                Text = genel ? genel->AnalizGunBul(kind, Sender->AsDateTime(), sira) : Sender->AsString();
            } else {
                Text = Sender->AsString();
                // A text that AnalizGunBulDB cannot convert is shown as stored; an exception here
                // would otherwise escape while a cell or label is being drawn.
                if (genel) try {
                        Text = genel->AnalizGunBulDB(Text);
                    } catch (const std::exception&) {
                        Text = Sender->AsString();
                    }
            }
        };
    // Filtrele uses these pointers to find the columns to caption. They belong to the new table
    // and stay valid after the move, which passes on the table without copying it.
    GroupField.DescField = groupField;
    for (size_t i = 0; i < VerilerList.size(); ++i)
        VerilerList[i]->DescField = valueFields[i];
    // Frees the previous result and its fields, so the form must be given the new table straight
    // away, as Filtrele does with GrafikAyarla. An exception before this point leaves the old
    // result in place.
    FDescDs = std::move(table);
}

} // namespace gridchart
