// Filter forms: conditions and clearing of the filter controls, the sort page and its record file, custom-field
// filters, per-control comparisons and named criteria sets.

#include "general/RyGenelU_FilterForms.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysError.h"
#include "platform/rtl/TextFile.h"
#include "platform/rtti/Rtti.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Seams.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DriveMap.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>
#include <array>
#include <cerrno>

using namespace data;

namespace general {

namespace {

// One shared set of hooks, built on first use. SetFilterFormServices swaps it and the seam checks
// below read it when they run, so their answer follows the set in force at that moment.
TFilterFormServices& Services() {
    static TFilterFormServices services;
    return services;
}

const vcl::TSeam kFilterFormSeams[] = {
    {"filter forms: sort frame", [] { return bool(Services().CreateSortFrame); }},
    {"filter forms: field filters", [] { return bool(Services().CreateFieldFilter); }},
    {"filter forms: key presses", [] { return bool(Services().SetKeyPress); }},
};

// Classes of the filter controls (the controls kit), told by name.
constexpr const char* kFiltreEdit = "controls::TRyFiltreEdit";
constexpr const char* kFiltreCombo = "controls::TRyFiltreComboBox";
constexpr const char* kFiltreDate = "controls::TRyFiltreDateEdit";
constexpr const char* kFiltreCalc = "controls::TRyFiltreCalcEdit";
constexpr const char* kFiltreTime = "controls::TRyFiltreTimeEdit";
constexpr const char* kFiltreCustom = "controls::TRyFiltreCustom";
constexpr const char* kSortFrame = "controls::TFR_FiltreSiralama";

// Derived classes count too, because inherits walks up the class chain. A null object is of no
// class, so callers need not test for it.
bool Is(const QObject* o, const char* cls) {
    return o && o->inherits(cls);
}
bool IsTextFilter(const QObject* o) {
    return Is(o, kFiltreEdit) || Is(o, kFiltreCombo);
}
bool IsValueFilter(const QObject* o) {
    return Is(o, kFiltreDate) || Is(o, kFiltreCalc) || Is(o, kFiltreTime);
}
bool IsFilterControl(const QObject* o) {
    return IsTextFilter(o) || IsValueFilter(o);
}
// The controls whose comparisons the comparison files keep: the filter controls and the event filters.
bool KeepsComparison(const QObject* o) {
    return IsFilterControl(o) || Is(o, kFiltreCustom);
}

// A control is of the wanted group when that is blank, when it is an exact event filter, or when its group
// property equals it exactly.
bool InGroup(const QObject* o, const QString& group) {
    if (group.isEmpty()) return true;
    // Compares the exact class name, not inherits: a class derived from the event filter has to
    // pass the property test below like the other controls.
    if (QByteArray(o->metaObject()->className()) == kFiltreCustom) return true;
    // The second property is read only when the first does not exist at all; a first one that
    // exists but is blank still decides. A control with neither belongs to no named group.
    QVariant v = o->property("F_FiltreGrubu");
    if (!v.isValid()) v = o->property("F_FilterGroup");
    return v.isValid() && v.toString() == group;
}

// Every component owned by root, descending into frames.
void Walk(vcl::TComponent* root, const std::function<void(QObject*)>& fn) {
    if (!root) return;
    // A frame is handed to fn before its own components. The count is read anew on each round, so
    // fn must not create or delete components of the root, or the index would skip or repeat some.
    for (int i = 0; i < root->ComponentCount(); ++i) {
        vcl::TComponent* c = root->Components(i);
        fn(c->AsObject());
        if (dynamic_cast<vcl::TFrame*>(c)) Walk(c, fn);
    }
}

QString FormClassName(const vcl::TComponent* form) {
    return form ? rtti::ClassName(form->AsObject()->metaObject()) : QString();
}

// The form that holds a component: the first form among its owners.
vcl::TComponent* OwnerForm(vcl::TComponent* c) {
    // The search starts at the component itself, so a form gives itself. Without a form in the
    // chain the direct owner is returned, which may be null.
    for (vcl::TComponent* p = c; p; p = p->Owner())
        if (dynamic_cast<vcl::TForm*>(p)) return p;
    return c ? c->Owner() : nullptr;
}

// The hidden values of a sort combo: "Values" of a filter combo, else "FieldList".
const char* HiddenProperty(const vcl::TComboBox* combo) {
    return Is(combo, kFiltreCombo) ? "Values" : "FieldList";
}
QStringList Hidden(const vcl::TComboBox* combo) {
    return combo->property(HiddenProperty(combo)).toStringList();
}
QString ChosenHidden(const vcl::TComboBox* combo) {
    // Items and hidden values are parallel lists. No selection (-1), or a hidden list shorter than
    // the items, gives a blank instead of an index out of range.
    const QStringList values = Hidden(combo);
    const int i = combo->ItemIndex();
    return i >= 0 && i < values.size() ? values[i] : QString();
}

// The sort controls live either in the frame that CreateFilterSortPage names FR_FilterSort1 or
// directly on the form. Saving, loading and building the SQL go through here so that they look in
// the same place.
vcl::TComponent* SortContainer(vcl::TComponent* form) {
    vcl::TComponent* frame = form ? form->FindComponent(QStringLiteral("FR_FilterSort1")) : nullptr;
    return frame ? frame : form;
}

template <class T> T* Find(vcl::TComponent* owner, const QString& name) {
    return owner ? dynamic_cast<T*>(owner->FindComponent(name)) : nullptr;
}

// The five sort combos and check boxes of a container (null where missing).
struct SortControls {
    // A missing control is stored as null rather than left out, so list position i - 1 stays tied
    // to control number i. The record in the sort file relies on that pairing.
    explicit SortControls(vcl::TComponent* container) {
        for (int i = 1; i <= 5; ++i) {
            combos << Find<vcl::TComboBox>(container, QStringLiteral("ComboSIRA%1").arg(i));
            checks << Find<vcl::TCheckBox>(container, QStringLiteral("CheckTERS%1").arg(i));
        }
    }
    QList<vcl::TComboBox*> combos;
    QList<vcl::TCheckBox*> checks;
};

// ---- "FilterSort.Ini" ----
constexpr int kKeyLen = 30, kValueLen = 100, kRecord = 541, kFlags = 536;

// Writes a length byte and then at most maxLen bytes, so a field takes maxLen + 1 bytes of the
// record. The limit is applied after the ANSI conversion because it counts bytes, and it keeps a
// long text from running into the next field.
void PutShortString(QByteArray& rec, int at, int maxLen, const QString& text) {
    const QByteArray bytes = rtl::UnicodeToAnsi(text).left(maxLen);
    rec[at] = char(bytes.size());
    for (int i = 0; i < bytes.size(); ++i)
        rec[at + 1 + i] = bytes[i];
}
QString GetShortString(const QByteArray& rec, int at, int maxLen) {
    // The length byte is read unsigned and capped at the size of the field, so a damaged record
    // cannot make the text reach into its neighbour.
    const int len = std::min(int(quint8(rec[at])), maxLen);
    return rtl::AnsiToUnicode(rec.mid(at + 1, len));
}

QString SortKey(vcl::TComponent* container, const QString& prefix) {
    // The sort frame has the same class on whichever form it sits, so its own name would give
    // those forms one common record. The class of the form holding it is used instead: prefix P on
    // a form of class TFrm gives the key PTFrm.
    vcl::TComponent* named = Is(container->AsObject(), kSortFrame) ? OwnerForm(container) : container;
    return prefix + FormClassName(named);
}

// Opens the file (created empty when missing) and finds the record of the key: its position, and the record
// when found.
qint64 FindSortRecord(QFile& file, const QString& key, QByteArray* found) {
    if (const QString error = rtl::OpenFileError(file, QIODevice::ReadWrite); !error.isEmpty())
        throw rtl::EInOutError(error);
    qint64 pos = 0;
    for (;;) {
        const QByteArray rec = file.read(kRecord);
        // Less than a full record means the end of the file: the position returned is where a new
        // record goes, and found stays as the caller passed it. An empty array therefore tells the
        // caller that nothing was saved yet. Positions are multiples of 541, so the third record
        // starts at 1082.
        if (rec.size() < kRecord) return pos;
        if (GetShortString(rec, 0, kKeyLen) == key) {
            *found = rec;
            return pos;
        }
        pos += kRecord;
    }
}

// Calls the control through its meta-object, so this unit needs no header of the controls kit. The
// arguments must match the signature of the invokable method: the plain filter controls take a
// field name (passed blank here) and the group, the event filter the group alone. A failed call
// counts as no condition. The connection is direct because the result is needed at once.
QString FilterKodu(QObject* o, const char* method, const QString& group, bool withField) {
    QString result;
    const bool ok = withField
                        ? QMetaObject::invokeMethod(o, method, Qt::DirectConnection, Q_RETURN_ARG(QString, result),
                                                    Q_ARG(QString, QString()), Q_ARG(QString, group))
                        : QMetaObject::invokeMethod(o, method, Qt::DirectConnection, Q_RETURN_ARG(QString, result),
                                                    Q_ARG(QString, group));
    return ok ? result : QString();
}

bool ListOnly(const vcl::TComboBox* combo) {
    return combo->Style() == vcl::csDropDownList;
}

// The "today" marker of a saved date: 11.11.1111.
bool IsTodayMarker(double date) {
    return date == rtl::EncodeDate(1111, 11, 11);
}

} // namespace

// Hands back the set that was in force before, so a caller can put it back later by passing it in
// again.
TFilterFormServices SetFilterFormServices(TFilterFormServices services) {
    std::swap(Services(), services);
    return services;
}

const TFilterFormServices& FilterFormServices() {
    return Services();
}

// The dot of a qualified name becomes an underscore so that the result can serve as a component
// name: T.TUTAR gives RyFiltre_T_TUTAR for a string field and RyFiltreCalc_T_TUTAR_1 for a float.
// A type without a filter control gives a blank, and FFormOzelFiltreCreate then skips its check
// for an existing filter.
QString FieldFilterControlName(const QString& FieldName, db::TFieldType FieldTyp) {
    const QString name = QString(FieldName).replace(QLatin1Char('.'), QLatin1Char('_'));
    switch (FieldTyp) {
    case db::TFieldType::ftString:
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftWideString:
        return QStringLiteral("RyFiltre_") + name;
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftLargeint:
        return QStringLiteral("RyFiltreCalc_") + name + QStringLiteral("_1");
    case db::TFieldType::ftDate:
    case db::TFieldType::ftTimeStamp:
        return QStringLiteral("RyFiltreD_") + name + QStringLiteral("_1");
    case db::TFieldType::ftTime:
        return QStringLiteral("RyFiltreT_") + name + QStringLiteral("_1");
    default:
        return {};
    }
}

// ---- Filter code and clearing ----

QString TRyGenelCmp::CompFiltreKodu(QObject* AComp, const QString& AFiltreGrubu) const {
    // A component that is neither a filter nor a grid gives a blank, so FFormSQLKodAktar can offer
    // everything it walks over without sorting it out first.
    if (IsFilterControl(AComp)) return FilterKodu(AComp, "GetFilterCode", AFiltreGrubu, true);
    if (Is(AComp, kFiltreCustom)) return FilterKodu(AComp, "GetFilterCode", AFiltreGrubu, false);
    if (auto* grid = qobject_cast<TRYRXDBGrid*>(AComp)) return grid->GetSelectedFilterCode(AFiltreGrubu);
    return {};
}

QString TRyGenelCmp::FFormSQLKodAktar(db::TDataSet* Ds, vcl::TComponent* Form, const QString& FiltreGrubu) const {
    QStringList lines;
    Walk(Form, [&](QObject* o) {
        if (!InGroup(o, FiltreGrubu)) return;
        const QString code = CompFiltreKodu(o, FiltreGrubu);
        if (!code.trimmed().isEmpty()) lines << code;
    });
    // The data set decides where the conditions go. Without one they are returned as text joined
    // by line breaks; with one of the two query classes they are appended to its SQL, one line
    // each, and the result is blank.
    rtl::TStringList* sql = nullptr;
    if (auto* q = dynamic_cast<TRyAdQuery*>(Ds)) sql = &q->SQL();
    if (auto* q = dynamic_cast<TRyIBQuery*>(Ds)) sql = &q->SQL();
    if (!Ds) return lines.join(QStringLiteral("\r\n"));
    if (sql)
        for (const QString& line : lines)
            sql->Add(line);
    return {};
}

void TRyGenelCmp::FFormTemizle(vcl::TComponent* Form, const QString& FiltreGrubu) const {
    Walk(Form, [&](QObject* o) {
        if (!IsFilterControl(o) || !InGroup(o, FiltreGrubu)) return;
        auto* w = qobject_cast<QWidget*>(o);
        // A disabled filter keeps its value, so a condition the form has fixed by disabling its
        // control survives the clearing.
        if (w && !w->isEnabled()) return;
        if (Is(o, kFiltreEdit)) {
            o->setProperty("Text", QString());
        } else if (auto* combo = qobject_cast<vcl::TComboBox*>(o)) {
            // A combo that accepts typing gets a single blank, which the saving of criteria sets
            // treats as empty because it trims the text. Other styles go back to their first item.
            if (combo->Style() == vcl::csDropDown)
                combo->SetText(QStringLiteral(" "));
            else
                combo->SetItemIndex(0);
        } else if (Is(o, kFiltreDate)) {
            o->setProperty("Date", 0.0);
        } else if (Is(o, kFiltreTime)) {
            o->setProperty("Time", 1.0);
        } else if (Is(o, kFiltreCalc)) {
            o->setProperty("Value", 0.0);
        }
    });
}

void TRyGenelCmp::FFormFiltreFree(vcl::TComponent* Form) const {
    if (!Form) return;
    // Runs from the end because deleting a box takes it out of the list being walked. The box may
    // take further components of the form with it, so the index is checked against the current
    // count before each use.
    for (int i = Form->ComponentCount() - 1; i >= 0; --i) {
        if (i >= Form->ComponentCount()) continue;
        vcl::TComponent* c = Form->Components(i);
        // The tag is what tells these boxes from the form's own group boxes; FFormOzelFiltreCreate
        // sets it on each box it makes.
        if (dynamic_cast<vcl::TGroupBox*>(c) && c->Tag() == FilterFieldBoxTag) delete c->AsObject();
    }
}

bool TRyGenelCmp::RyFiltreCompCustomized(QObject* Control) const {
    // A control without the property, like a null one, counts as not customized.
    const QVariant v = Control ? Control->property("F_Customized") : QVariant();
    return v.isValid() && v.toBool();
}

namespace {
const QStringList kAuditFields{QStringLiteral("KAYDEDEN"), QStringLiteral("KAYIT_TARIHI"), QStringLiteral("DEGISTIREN"),
                               QStringLiteral("DEGISTIRME_TARIHI")};

// The controls are looked up by name on the form that holds the tab, and names the form does not
// have are passed over.
void ShowRightControls(vcl::TTabSheet* tab, bool visible) {
    vcl::TComponent* form = OwnerForm(tab);
    for (const char* name : {"CheckSHOWDELETE", "RyBtnYET1", "RyBtnYET2"})
        if (auto* c = dynamic_cast<vcl::TControl*>(form ? form->FindComponent(QString::fromLatin1(name)) : nullptr))
            c->SetVisible(visible);
}
} // namespace

// Two separate rights are at work: Yetki_KaydDegs decides on the tab and the audit columns,
// Yetki_VT_Islem on the three controls found by name. Without a tab those controls are left alone,
// since the form is reached through it. Columns are only taken away here; holding the right does
// not bring them back.
void TRyGenelCmp::FFormYetkiliDuzenle(vcl::TTabSheet* TabSheet, TRYRXDBGrid* Grid) const {
    if (TabSheet) TabSheet->SetTabVisible(Yetki_KaydDegs);
    if (!Yetki_KaydDegs && Grid) GriddeAlanSaklaA(Grid, kAuditFields, false);
    if (TabSheet) ShowRightControls(TabSheet, Yetki_VT_Islem);
}

void TRyGenelCmp::FFormYetkiliDuzenleA(vcl::TTabSheet* TabSheet, TRYRXDBGrid* Grid) const {
    if (TabSheet) TabSheet->SetTabVisible(Yetki_KaydDegs);
    // The one difference from FFormYetkiliDuzenle: the audit columns go through GriddeAlanSil
    // instead of GriddeAlanSaklaA.
    if (!Yetki_KaydDegs && Grid) GriddeAlanSil(Grid, kAuditFields);
    if (TabSheet) ShowRightControls(TabSheet, Yetki_VT_Islem);
}

void TRyGenelCmp::FFormRasgeleVeriDoldur(vcl::TComponent* AForm) const {
    QRandomGenerator* random = QRandomGenerator::global();
    Walk(AForm, [&](QObject* o) {
        if (Is(o, kFiltreEdit)) {
            o->setProperty("Text", QStringLiteral("123"));
        } else if (auto* combo = Is(o, kFiltreCombo) ? qobject_cast<vcl::TComboBox*>(o) : nullptr) {
            combo->SetText(QStringLiteral("123"));
            // A list-only combo is set by index, and 1 picks its second entry.
            if (ListOnly(combo)) combo->SetItemIndex(1);
        } else if (Is(o, kFiltreCalc)) {
            // The upper bound of bounded is exclusive: values run from 1 to 99 here, and the dates
            // below lie 1 to 100 days back.
            o->setProperty("Value", double(random->bounded(1, 100)));
        } else if (Is(o, kFiltreDate)) {
            o->setProperty("Date", rtl::Date() - double(random->bounded(1, 101)));
        }
    });
}

// ---- Sorting ----

vcl::TTabSheet* TRyGenelCmp::CreateFilterSortPage(vcl::TPageControl* Page, int PageIndex,
                                                  const TKeyPressEvent& KeyPress) {
    if (!Page) return nullptr;
    // The tab and the frame are given the owner of the page control, not the page control itself.
    // SortContainer searches the components of the form, so the frame is found only if the form
    // owns it.
    auto* tab = new vcl::TTabSheet(Page->Owner(), Page);
    tab->SetName(QStringLiteral("TabSIRA"));
    tab->SetCaption(_(QStringLiteral("Sıralama")));
    if (PageIndex != -1) tab->SetPageIndex(PageIndex);
    const TFilterFormServices& services = Services();
    // Without a registered sort frame the caller still gets the captioned tab, just empty.
    if (!services.CreateSortFrame) return tab;
    vcl::TFrame* frame = services.CreateSortFrame(Page->Owner(), tab);
    frame->SetName(QStringLiteral("FR_FilterSort1"));
    frame->SetAlign(vcl::alTop);
    for (int i = 1; i <= 5; ++i) {
        // Searched in the frame, which owns its combos and check boxes; the form's own component
        // list does not hold them.
        if (auto* combo = Find<vcl::TComboBox>(frame, QStringLiteral("ComboSIRA%1").arg(i))) {
            combo->OnDropDown = GuardedHandler(this, &TRyGenelCmp::ComboDropDown); // the form may outlive us
            if (KeyPress && services.SetKeyPress) services.SetKeyPress(combo, KeyPress);
        }
        if (auto* check = Find<vcl::TCheckBox>(frame, QStringLiteral("CheckTERS%1").arg(i)))
            if (KeyPress && services.SetKeyPress) services.SetKeyPress(check, KeyPress);
    }
    return tab;
}

void TRyGenelCmp::FFormSiralamaComboAktar(db::TDataSet* Ds, const QList<vcl::TComboBox*>& Combos) const {
    // Emptied before the checks below, so a missing data set leaves blank combos rather than the
    // columns of an earlier one.
    for (vcl::TComboBox* combo : Combos)
        if (combo) {
            combo->setProperty(HiddenProperty(combo), QStringList());
            combo->SetItems({});
        }
    if (!Ds || Combos.isEmpty() || !Combos[0]) return;
    // A first pass counts the tables behind the fields, since the captions depend on it: with one
    // table a column shows its translated name alone, with two or more the table follows in
    // brackets, as in "Adı (CARI)".
    QStringList tables;
    for (db::TField* f : Ds->Fields()) {
        const QString origin = GetOrigin(f->Origin());
        if (origin.trimmed().isEmpty()) continue;
        const QString table = origin.section(QLatin1Char('.'), 0, 0);
        if (!tables.contains(table)) tables << table;
    }
    QStringList items, values;
    for (db::TField* f : Ds->Fields()) {
        const QString origin = GetOrigin(f->Origin());
        // The origin is what later stands in ORDER BY, so a field without one cannot be offered.
        // Blob and memo fields are left out as well.
        if (origin.trimmed().isEmpty() || f->IsBlob()) continue;
        const db::TFieldType t = f->DataType();
        if (t == db::TFieldType::ftMemo || t == db::TFieldType::ftWideMemo) continue;
        QString caption = _(origin);
        if (tables.size() >= 2) caption += QStringLiteral(" (") + _(origin.section(QLatin1Char('.'), 0, 0)) + ')';
        if (caption.contains(QLatin1String("OZELALANTANIM_")) && OzelAlanQuery) {
            // The code is everything after the first underscore of the field name: ALAN_12 gives
            // 12, which is looked up in BLKODU. The translated caption stays when the query is
            // closed or has no such row. Locate moves the current row of OzelAlanQuery.
            const QString code = f->FieldName().section(QLatin1Char('_'), 1);
            if (OzelAlanQuery->Active() && OzelAlanQuery->Locate(QStringLiteral("BLKODU"), code))
                if (db::TField* title = OzelAlanQuery->FindField(QStringLiteral("BASLIK"))) caption = title->AsString();
        }
        items << caption;
        values << origin;
    }
    // The first combo doubles as the workplace for sorting; its sorted lists are read back and
    // copied to all five. "Yok" goes in front only after the sort, so that it is sure to be entry
    // 0 with a blank hidden value. FFormSiralamaSQLAktar and FFormOzelKriterYukle count on that
    // position.
    vcl::TComboBox* first = Combos[0];
    first->SetItems(items);
    first->setProperty(HiddenProperty(first), values);
    FFormSiraComboSirala(first);
    items = first->Items();
    values = Hidden(first);
    items.prepend(_(QStringLiteral("Yok")));
    values.prepend(QString());
    for (vcl::TComboBox* combo : Combos)
        if (combo) {
            combo->SetItems(items);
            combo->setProperty(HiddenProperty(combo), values);
        }
}

void TRyGenelCmp::FFormSiraComboSirala(vcl::TComboBox* Combo) const {
    if (!Combo) return;
    const QStringList items = Combo->Items();
    const QStringList values = Hidden(Combo);
    rtl::TStringList joined;
    for (int i = 0; i < items.size(); ++i)
        joined.Add(items[i] + QStringLiteral("/*") + (i < values.size() ? values[i] : QString()));
    joined.Sort();
    QStringList sortedItems, sortedValues;
    for (int i = 0; i < joined.Count(); ++i) {
        const QString& s = joined[i];
        const qsizetype at = s.indexOf(QLatin1String("/*"));
        sortedItems << s.left(at);
        sortedValues << s.mid(at + 2);
    }
    Combo->SetItems(sortedItems);
    Combo->setProperty(HiddenProperty(Combo), sortedValues);
}

void TRyGenelCmp::FFormSiralamaKaydet(vcl::TComponent* Container, const QList<vcl::TComboBox*>& Combos,
                                      const QString& Prefix, const QList<vcl::TCheckBox*>& Checks) const {
    if (!Container) return;
    const QString key = SortKey(Container, Prefix);
    QFile file(IniDizini() + QStringLiteral("FilterSort.Ini"));
    QByteArray found;
    const qint64 pos = FindSortRecord(file, key, &found);
    // Layout of the 541 bytes: the key at 0 (length byte and 30), five values of 101 bytes each at
    // 31, 132, 233, 334 and 435, then five flag bytes from 536. Changing a size or an offset makes
    // the existing files unreadable, since the reader uses the same numbers.
    QByteArray rec(kRecord, '\0');
    PutShortString(rec, 0, kKeyLen, key);
    for (int i = 0; i < 5; ++i) {
        const vcl::TComboBox* combo = i < Combos.size() ? Combos[i] : nullptr;
        // A missing combo is stored as a blank value and a missing check box as 0, so the record
        // has its full size whatever controls the form has.
        PutShortString(rec, 31 + 101 * i, kValueLen, combo ? ChosenHidden(combo) : QString());
        const vcl::TCheckBox* check = i < Checks.size() ? Checks[i] : nullptr;
        rec[kFlags + i] = char(check && check->Checked() ? 1 : 0);
    }
    // Cleared first so that the code reported below stems from this write and not from an earlier
    // call.
    errno = 0;
    // The write is buffered, so an error such as a full disk may show only at the flush; it has to
    // be part of the test.
    if (!file.seek(pos) || file.write(rec) != kRecord || !file.flush()) {
        const int error = errno;
        throw rtl::EInOutError(rtl::WriteErrorText(file.fileName(), rtl::FileErrorMessage(file, error)));
    }
}

void TRyGenelCmp::FFormSiralamaYukle(vcl::TComponent* Container, const QList<vcl::TComboBox*>& Combos,
                                     const QString& Prefix, const QList<vcl::TCheckBox*>& Checks) const {
    if (!Container) return;
    QFile file(IniDizini() + QStringLiteral("FilterSort.Ini"));
    QByteArray rec;
    // Leaves rec empty when nothing was saved for this key. The call also creates the file when it
    // is missing, so even loading needs write access to the folder.
    FindSortRecord(file, SortKey(Container, Prefix), &rec);
    for (int i = 0; i < 5; ++i) {
        vcl::TComboBox* combo = i < Combos.size() ? Combos[i] : nullptr;
        vcl::TCheckBox* check = i < Checks.size() ? Checks[i] : nullptr;
        // The hidden lists must be filled by then, so FFormSiralamaComboAktar comes first. No
        // record selects entry 0, "Yok", and so does a blank saved value, because the hidden value
        // of "Yok" is blank. A column no longer offered gives -1, no selection.
        if (combo)
            combo->SetItemIndex(
                rec.isEmpty() ? 0 : int(Hidden(combo).indexOf(GetShortString(rec, 31 + 101 * i, kValueLen))));
        if (check) check->SetChecked(!rec.isEmpty() && rec[kFlags + i] != 0);
    }
}

// Here the prefix is part of the control names, while FFormSiralamaKaydet and FFormSiralamaYukle
// put it in the record key. The clause is returned and, for the two query classes, also appended
// to the SQL.
QString TRyGenelCmp::FFormSiralamaSQLAktar(vcl::TComponent* Form, db::TDataSet* Ds, const QString& Prefix) const {
    vcl::TComponent* container = SortContainer(Form);
    if (!Find<vcl::TComboBox>(container, Prefix + QStringLiteral("ComboSIRA1"))) return {};
    QString text;
    for (int i = 1; i <= 5; ++i) {
        auto* combo = Find<vcl::TComboBox>(container, Prefix + QStringLiteral("ComboSIRA%1").arg(i));
        // Entry 0 is "Yok" and -1 is no selection; neither sorts. A gap does no harm, as the later
        // combos are still read.
        if (!combo || combo->ItemIndex() <= 0) continue;
        const QString v = ChosenHidden(combo);
        // Passes over a column chosen in an earlier combo, so the first choice and its direction
        // count. Each column in the text is followed by a comma or, before DESC, by a blank, hence
        // the two tests.
        if (text.contains(v + ',') || text.contains(v + ' ')) continue;
        text += ' ' + v;
        auto* check = Find<vcl::TCheckBox>(container, Prefix + QStringLiteral("CheckTERS%1").arg(i));
        if (check && check->Checked()) text += QStringLiteral(" DESC");
        text += ',';
    }
    // Drops the comma after the last column: CARI.ADI descending, then CARI.KOD has built "
    // CARI.ADI DESC, CARI.KOD,". With nothing chosen the text is empty and chop leaves it so.
    text.chop(1);
    if (text.trimmed().isEmpty()) return {};
    const QString result = QStringLiteral("ORDER BY ") + text;
    if (auto* q = dynamic_cast<TRyAdQuery*>(Ds)) q->SQL().Add(result);
    if (auto* q = dynamic_cast<TRyIBQuery*>(Ds)) q->SQL().Add(result);
    return result;
}

// ---- Custom-field filters and comparisons ----

void TRyGenelCmp::FFormOzelFiltreCreate(const QString& GoruntuAdi, const QString& FieldName, db::TFieldType FieldTyp,
                                        vcl::TControl* ParentC, const TKeyPressEvent& KeyPress,
                                        const QString& FiltreGrubu) {
    if (!ParentC) return;
    vcl::TComponent* owner = ParentC->Owner();
    const QString represent = FieldFilterControlName(FieldName, FieldTyp);
    // Keeps a field from getting a second filter when settings are loaded again. This works only
    // if the controls made by the field-filter service carry the name FieldFilterControlName
    // gives.
    if (owner && !represent.isEmpty() && owner->FindComponent(represent)) return;
    QWidget* parent = ParentC->ClientContainer();
    auto* box = new vcl::TGroupBox(owner, parent);
    box->SetAlign(vcl::alTop);
    // A top far below the other children puts the box last among those aligned to the top;
    // AlignChildren then moves it to its real place.
    box->SetTop(1 << 20);
    box->SetHeight(45);
    box->SetCaption(GoruntuAdi);
    QFont font = box->Font();
    font.setBold(true);
    box->SetFont(font);
    box->setStyleSheet(QStringLiteral("QGroupBox { color: navy; }"));
    box->SetTag(FilterFieldBoxTag);
    box->SetVisible(true);
    const TFilterFormServices& services = Services();
    const QString name = QString(FieldName).replace(QLatin1Char('.'), QLatin1Char('_'));
    if (services.CreateFieldFilter) {
        // The service fills the box and returns the height it needs. Zero or less keeps the 45 set
        // above.
        const int height =
            services.CreateFieldFilter(this, box, name, FieldName, FieldTyp, ParentC->Width(), KeyPress, FiltreGrubu);
        if (height > 0) box->SetHeight(height);
    }
    ParentC->AlignChildren();
    if (auto* scroll = dynamic_cast<vcl::TScrollBox*>(ParentC)) {
        // Moving to 1 and back makes the position change for certain, so the scroll box takes in
        // its new content, and leaves the view at the top.
        scroll->SetVertScrollPosition(1);
        scroll->SetVertScrollPosition(0);
        scroll->update();
    }
}

void TRyGenelCmp::FFormOzelKriterKaydet(vcl::TComponent* Form) const {
    if (!Form) return;
    const QString cls = FormClassName(Form);
    // A form has one of two layouts: the scroll box SCRL_OZEL holding any number of added filters,
    // or the combo ComboOZEL choosing a single field. The scroll box wins when both exist, and
    // each layout has its own file.
    if (Form->FindComponent(QStringLiteral("SCRL_OZEL"))) {
        rtl::TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustField.ini"));
        // The section is written from scratch, otherwise fields whose filters have since been
        // removed would come back at the next load.
        ini.EraseSection(cls);
        for (int i = 0; i < Form->ComponentCount(); ++i) {
            vcl::TComponent* c = Form->Components(i);
            const QVariant field = c->AsObject()->property("F_FieldName");
            // The control tag differs in use from the box tag: it picks the controls inside the
            // boxes, which know their field, and not the boxes around them.
            if (c->Tag() == FilterFieldControlTag && field.isValid()) ini.WriteString(cls, c->Name(), field.toString());
        }
        ini.UpdateFile();
    } else if (auto* combo = Find<vcl::TComboBox>(Form, QStringLiteral("ComboOZEL"))) {
        // With nothing chosen this method writes nothing.
        if (combo->ItemIndex() < 0) return;
        rtl::TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter.ini"));
        ini.WriteString(cls, QStringLiteral("Value"), ChosenHidden(combo));
        ini.UpdateFile();
    }
}

void TRyGenelCmp::FFormOzelKriterYukle(vcl::TComponent* Form, vcl::TComboBox* FirstSortCombo, const QStringList& Tables,
                                       const QStringList& Groups, const TKeyPressEvent& KeyPress, db::TDataSet* Ds) {
    if (!Form) return;
    const QString cls = FormClassName(Form);
    if (auto* scroll = Find<vcl::TControl>(Form, QStringLiteral("SCRL_OZEL"))) {
        const rtl::TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustField.ini"));
        rtl::TStringList lines;
        ini.ReadSectionValues(cls, lines);
        for (int i = 0; i < lines.Count(); ++i) {
            // Lines read "control=TABLE.FIELD"; everything after the first equals sign is the
            // origin, and its part before the dot the table.
            const QString origin = lines[i].section(QLatin1Char('='), 1);
            const QString table = origin.section(QLatin1Char('.'), 0, 0);
            // Tables and Groups are parallel lists: the place of the table gives the filter group.
            // An unknown table or a shorter group list gives a blank group.
            const qsizetype t = Tables.indexOf(table);
            const QString group = t >= 0 && t < Groups.size() ? Groups[t] : QString();
            db::TField* column = nullptr;
            if (Ds)
                for (db::TField* f : Ds->Fields())
                    if (GetOrigin(f->Origin()).compare(origin, Qt::CaseInsensitive) == 0) {
                        column = f;
                        break;
                    }
            // The first sort combo supplies the caption, so it must be filled before this runs. A
            // saved field is skipped when the data set no longer has it or the combo does not
            // offer it; the column itself is needed for its data type.
            const qsizetype at = FirstSortCombo ? Hidden(FirstSortCombo).indexOf(origin) : -1;
            if (!column || at < 0) continue;
            FFormOzelFiltreCreate(FirstSortCombo->Items().value(at), origin, column->DataType(), scroll, KeyPress,
                                  group);
        }
    } else if (auto* combo = Find<vcl::TComboBox>(Form, QStringLiteral("ComboOZEL"))) {
        // A failure in this block, including one raised by the OnChange handler, is swallowed, so
        // the form's remaining settings can still be loaded.
        try {
            QStringList items = FirstSortCombo ? FirstSortCombo->Items() : QStringList();
            QStringList values = FirstSortCombo ? Hidden(FirstSortCombo) : QStringList();
            // Drops "Yok" from both lists at once; taking it from one alone would pair each
            // caption with the wrong column.
            if (!items.isEmpty()) items.removeFirst();
            if (!values.isEmpty()) values.removeFirst();
            combo->SetItems(items);
            combo->setProperty(HiddenProperty(combo), values);
            const rtl::TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter.ini"));
            // A setting that is missing or names a column no longer offered gives -1. OnChange is
            // then called by hand so that the form reacts to the outcome in either case.
            combo->SetItemIndex(int(values.indexOf(ini.ReadString(cls, QStringLiteral("Value"), QString()))));
            if (combo->OnChange) combo->OnChange(Form->AsObject());
        } catch (...) {
        }
    }
}

void TRyGenelCmp::FFormOzellestirmeKaydet(vcl::TComponent* Form, const QString& FileEkParam) const {
    // FFormPopupKriteriYukle sets this property on the form. From then on the comparisons may come
    // from a criteria set, and this stops them from being saved over the stored ones.
    if (!Form || Form->AsObject()->property("NesneOzellestirmeYuklendi").toBool()) return;
    const QString cls = FormClassName(Form);
    const QString sepSection = cls + QStringLiteral("_Ayirac");
    rtl::TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter") + FileEkParam + QStringLiteral(".ini"));
    // Both sections are emptied first, so a control set back to its standard comparison leaves no
    // old entry behind.
    ini.EraseSection(cls);
    ini.EraseSection(sepSection);
    Walk(Form, [&](QObject* o) {
        if (!KeepsComparison(o)) return;
        const QString name = o->property("Name").toString();
        if (RyFiltreCompCustomized(o)) ini.WriteInteger(cls, name, o->property("F_FilterType").toInt());
        const QVariant sep = o->property("F_Ayirac");
        // The separator is kept as its character code, a semicolon as 59, because a bare blank or
        // punctuation mark would be fragile in an ini file. A null character means none is set.
        if (sep.isValid() && !sep.toChar().isNull()) ini.WriteInteger(sepSection, name, sep.toChar().unicode());
    });
    ini.UpdateFile();
}

void TRyGenelCmp::FFormOzellestirmeYukle(vcl::TComponent* Form, const QString& FileEkParam) const {
    if (!Form) return;
    const QString cls = FormClassName(Form);
    const QString sepSection = cls + QStringLiteral("_Ayirac");
    const rtl::TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter") + FileEkParam + QStringLiteral(".ini"));
    if (!ini.SectionExists(cls)) return;
    Walk(Form, [&](QObject* o) {
        if (!KeepsComparison(o) || !RyFiltreCompCustomized(o)) return;
        // Guards each control by itself: a bad entry costs that control its setting, while the
        // walk goes on to the others.
        try {
            const QString name = o->property("Name").toString();
            if (ini.ValueExists(cls, name)) {
                int kind = ini.ReadInteger(cls, name, 0);
                if (IsTextFilter(o)) {
                    // Kinds 10 to 12 are not taken over for text filters, which then keep the
                    // comparison they have; for value filters the same holds for 6 to 8.
                    if (kind < 10 || kind > 12) {
                        // Without the right Yetki_SQLLikeYY a saved 8 is applied as 6 and a 9 as
                        // 7, so a file written under wider rights does not bring those two kinds
                        // back.
                        if (!Yetki_SQLLikeYY && kind == 8) kind = 6;
                        if (!Yetki_SQLLikeYY && kind == 9) kind = 7;
                        o->setProperty("F_FilterType", kind);
                    }
                } else if (!IsValueFilter(o) || kind < 6 || kind > 8) {
                    o->setProperty("F_FilterType", kind);
                }
            }
            // Setting a property the class does not declare would only attach a dynamic one to the
            // object, so controls other than text filters are asked for it first.
            const bool separated = IsTextFilter(o) || o->metaObject()->indexOfProperty("F_Ayirac") >= 0;
            if (separated && ini.ValueExists(sepSection, name))
                o->setProperty("F_Ayirac", QChar(char16_t(ini.ReadInteger(sepSection, name, ','))));
        } catch (...) {
        }
    });
}

// ---- Named criteria sets ----

namespace {

// The section a criteria set is kept under: its name on one line, a line break (pasted into the name) as a blank.
QString CriteriaSection(QString name) {
    return name.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

void TRyGenelCmp::FFormPopupKriteriKaydet(vcl::TComponent* Form, const QString& IniFileName,
                                          const QString& SectionName) {
    if (!Form) return;
    QString section = SectionName;
    // A given section means overwriting an existing set, which needs a yes from the user. A blank
    // one means a new set, whose name is asked for.
    if (!section.isEmpty()) {
        if (MesajYESNO(_(QStringLiteral("Seçilen kayıt değiştirilsin mi?")), 0, 32) != vcl::IDYES) return;
    } else {
        vcl::TForm* main = HostForm(this);
        QString name;
        if (!vcl::InputQuery(main ? main->Caption() : QString(), _(QStringLiteral("Kayıt Adı")), name)) return;
        if (name.trimmed().isEmpty()) {
            MesajBilgi(_(QStringLiteral("Geçersiz kayıt adı.")), 1);
            // Raises an exception, so the caller's following steps are skipped too. Cancelling the
            // input box, in contrast, simply returns.
            rtl::Abort();
        }
        // Class, form prefix, bar and name: TFrm with prefix P and the name Ocak gives
        // "TFrmP|Ocak". FFormAyarYukle recognizes the sets of a form by the part up to the bar, so
        // the two must be changed together.
        section = FormClassName(Form) + Form->AsObject()->property("FormPrefix").toString() + '|' + name;
    }
    section = CriteriaSection(section);
    rtl::TMemIniFile ini(win::LocalPath(IniFileName));
    ini.EraseSection(section);
    Walk(Form, [&](QObject* o) {
        const QString name = o->property("Name").toString();
        if (Is(o, kFiltreEdit)) {
            const QString text = o->property("Text").toString();
            // Blank values are not written: loading clears the form first, so a missing key
            // already means empty.
            if (!text.trimmed().isEmpty()) ini.WriteString(section, name, text);
        } else if (auto* combo = Is(o, kFiltreCombo) ? qobject_cast<vcl::TComboBox*>(o) : nullptr) {
            // A list-only combo is saved by index, even -1, and the others by their text. The load
            // makes the same distinction, so changing a combo's style changes how its old entries
            // are read.
            if (ListOnly(combo))
                ini.WriteInteger(section, name, combo->ItemIndex());
            else if (!combo->Text().trimmed().isEmpty())
                ini.WriteString(section, name, combo->Text());
        } else if (Is(o, kFiltreCalc)) {
            const double value = o->property("Value").toDouble();
            // Written with SQLSayiCevir and read back with SQLdenSayiCevir; the two must stay a
            // pair. Zero is the cleared value and is not written.
            if (value > 0) ini.WriteString(section, name, SQLSayiCevir(value));
        } else if (Is(o, kFiltreDate)) {
            const double date = o->property("Date").toDouble();
            // The marker date is stored as the word Date, which the load turns into the current
            // day. Such a set moves along with the calendar, while other dates are kept as fixed
            // numbers.
            if (IsTodayMarker(date))
                ini.WriteString(section, name, QStringLiteral("Date"));
            else
                ini.WriteFloat(section, name, date);
        }
    });
    ini.UpdateFile();
    // The comparisons go to a file of their own, FilterCustCriter2.ini, with one section per form
    // class and not per set.
    FFormOzellestirmeKaydet(Form, QStringLiteral("2"));
}

void TRyGenelCmp::FFormPopupKriteriYukle(vcl::TComponent* Form, const QString& IniFileName,
                                         const QString& SectionName) {
    if (!Form) return;
    // Runs the form's own clear action first, because the set holds no keys for empty filters and
    // old values would otherwise stay in them.
    if (auto* clear = Find<vcl::TAction>(Form, QStringLiteral("TemizleA")))
        if (clear->OnExecute) clear->OnExecute(clear);
    const rtl::TMemIniFile ini(win::LocalPath(IniFileName));
    const QString section = CriteriaSection(SectionName);
    rtl::TStringList keys;
    ini.ReadSection(section, keys);
    for (int i = 0; i < keys.Count(); ++i) {
        vcl::TComponent* c = FindComponent(Form, keys[i]);
        QObject* o = c ? c->AsObject() : nullptr;
        // Keys without a control are passed over. That covers controls since removed and entries
        // that are no filter values, such as DefaultChecked.
        if (!o) continue;
        const QString value = ini.ReadString(section, keys[i], QString());
        if (Is(o, kFiltreEdit)) {
            o->setProperty("Text", value);
        } else if (auto* combo = Is(o, kFiltreCombo) ? qobject_cast<vcl::TComboBox*>(o) : nullptr) {
            if (ListOnly(combo))
                combo->SetItemIndex(ini.ReadInteger(section, keys[i], -1));
            else
                combo->SetText(value);
        } else if (Is(o, kFiltreCalc)) {
            o->setProperty("Value", SQLdenSayiCevir(value, 0));
        } else if (Is(o, kFiltreDate)) {
            o->setProperty("Date", value == QLatin1String("Date") ? rtl::Date() : ini.ReadFloat(section, keys[i], 0));
        }
    }
    FFormOzellestirmeYukle(Form, QStringLiteral("2"));
    // Tells FFormOzellestirmeKaydet to save no comparisons for this form from now on. It has to
    // come after the load, and nothing here resets it.
    Form->AsObject()->setProperty("NesneOzellestirmeYuklendi", true);
}

void TRyGenelCmp::FFormAyarKaydet(vcl::TComponent* Form, const QString& Prefix) {
    if (!Form) return;
    vcl::TComponent* container = SortContainer(Form);
    if (Find<vcl::TComboBox>(container, QStringLiteral("ComboSIRA1"))) {
        const SortControls sort(container);
        FFormSiralamaKaydet(container, sort.combos, Prefix, sort.checks);
    }
    // The order matters. With a blank prefix this and the next call share FilterCustCriter.ini and
    // the section of the form; this one erases the section, so it must run before the chosen field
    // is written there.
    FFormOzellestirmeKaydet(Form, Prefix);
    FFormOzelKriterKaydet(Form);
    // Has to be last: the calls above read the comparisons and field names from the very controls
    // that are deleted with their boxes here.
    FFormFiltreFree(Form);
}

void TRyGenelCmp::FFormAyarYukle(vcl::TComponent* Form, const QString& Prefix, db::TDataSet* Ds,
                                 const TKeyPressEvent& KeyPress, const QStringList& Tables, const QStringList& Groups) {
    if (!Form) return;
    vcl::TComponent* container = SortContainer(Form);
    auto* first = Find<vcl::TComboBox>(container, QStringLiteral("ComboSIRA1"));
    if (first) {
        const SortControls sort(container);
        // The combos are filled first because the saved choice is looked up in their hidden lists,
        // and the custom filters below take their captions from the first one.
        FFormSiralamaComboAktar(Ds, sort.combos);
        FFormSiralamaYukle(container, sort.combos, Prefix, sort.checks);
    }
    FFormOzelKriterYukle(Form, first, Tables, Groups, KeyPress, Ds);
    // Follows the creation of the custom filters so that these get their saved comparisons too.
    // Criteria sets come last and so override what was loaded before them.
    FFormOzellestirmeYukle(Form, Prefix);
    if (!FRyFFormExtPopup) return;
    const QString file =
        IniDizini() + QStringLiteral("FFormKriter_") + FRyFFormExtPopup->Name() + QStringLiteral(".ini");
    const QString mark = FormClassName(Form) + Form->AsObject()->property("FormPrefix").toString() + '|';
    rtl::TStringList sections;
    {
        const rtl::TMemIniFile ini(file);
        ini.ReadSections(sections);
        // Keeps just the sets of this form that are marked with DefaultChecked = 1. Going
        // backwards leaves the indexes still to be visited unchanged when an entry is deleted.
        for (int i = sections.Count() - 1; i >= 0; --i)
            if (!sections[i].contains(mark) || ini.ReadInteger(sections[i], QStringLiteral("DefaultChecked"), 0) != 1)
                sections.Delete(i);
    }
    for (int i = 0; i < sections.Count(); ++i)
        FFormPopupKriteriYukle(Form, file, sections[i]);
}

void TRyGenelCmp::RyAbort(vcl::TForm* Form, TActionList* ActionList, TRyAdQuery* Ds) {
    if (Form) FFormFiltreBitir(Form, ActionList);
    if (Ds)
        while (Ds->ControlsDisabled())
            Ds->EnableControls();
    // Leaves by exception, so this must follow the cleanup above and code after a call to RyAbort
    // does not run.
    rtl::Abort();
}

} // namespace general
