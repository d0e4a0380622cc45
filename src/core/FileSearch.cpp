#include "core/FileSearch.h"

#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DBMemo.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DriveMap.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <functional>

namespace core {

namespace {

constexpr int kTableSize = 65536;
constexpr int kAbsent = 0x7fffffff;

// A-Z to a-z, every other code unit to itself. Made by the compiler: one read-only table for every searcher.
constexpr std::array<char16_t, kTableSize> MakeCaseBlindTable() {
    std::array<char16_t, kTableSize> t{};
    for (int i = 0; i < kTableSize; ++i)
        t[i] = (i >= u'A' && i <= u'Z') ? char16_t(i + (u'a' - u'A')) : char16_t(i);
    return t;
}
constexpr std::array<char16_t, kTableSize> kCaseBlindTable = MakeCaseBlindTable();
const QString kTrsObjectName = QStringLiteral("TranslatedObject1");

// Escaped form of a text as written in the language file; the first "&" is left out.
QString LangEscape(const QString& s) {
    QString r;
    r.reserve(s.size() + 8);
    bool ampDropped = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\r') {
            r += QLatin1String("^M");
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            r += QLatin1String("^M");
        } else if (c == u'\'') {
            r += QLatin1String("^T");
        } else if (c == u'=') {
            r += QLatin1String("^E");
        } else if (c == u'&' && !ampDropped) {
            ampDropped = true;
        } else {
            r += c;
        }
    }
    return r;
}

// "^M" to CR LF, "^T" to an apostrophe, "^E" to "=".
QString LangUnescape(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'^' && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            if (n == u'M') {
                r += QLatin1String("\r\n");
                ++i;
                continue;
            }
            if (n == u'T') {
                r += u'\'';
                ++i;
                continue;
            }
            if (n == u'E') {
                r += u'=';
                ++i;
                continue;
            }
        }
        r += s[i];
    }
    return r;
}

QLatin1StringView ShortClassName(const QMetaObject* mo) {
    QLatin1StringView n(mo->className());
    const qsizetype p = n.lastIndexOf(QLatin1StringView("::"));
    return p >= 0 ? n.sliced(p + 2) : n;
}

// True when the class of `o` or one of its bases is named `name` (or ends in it with `suffix`).
bool IsKind(const QObject* o, QLatin1StringView name, bool suffix = false) {
    for (const QMetaObject* mo = o->metaObject(); mo; mo = mo->superClass()) {
        const QLatin1StringView n = ShortClassName(mo);
        if (suffix ? n.endsWith(name) : n == name) return true;
    }
    return false;
}

QMetaProperty PublishedProperty(const QObject* o, const char* name, int typeId) {
    const QMetaObject* mo = o->metaObject();
    const int i = mo->indexOfProperty(name);
    if (i < 0) return {};
    QMetaProperty p = mo->property(i);
    if (p.userType() != typeId || !p.isReadable() || !p.isWritable()) return {};
    return p;
}

QObject* ObjectProperty(const QObject* o, const char* name) {
    const QVariant v = o->property(name);
    return v.isValid() && v.canConvert<QObject*>() ? v.value<QObject*>() : nullptr;
}

QList<QObject*> ObjectListProperty(const QObject* o, const char* name) {
    const QVariant v = o->property(name);
    if (!v.isValid()) return {};
    if (v.canConvert<QList<QObject*>>()) return v.value<QList<QObject*>>();
    return {};
}

// Writes a string list, keeping the owner's ItemIndex when it has one.
void WriteLinesKeepingIndex(QObject* o, const QMetaProperty& items, const QStringList& lines) {
    const QMetaProperty index = PublishedProperty(o, "ItemIndex", QMetaType::Int);
    const QVariant keep = index.isValid() ? index.read(o) : QVariant();
    items.write(o, lines);
    if (keep.isValid()) index.write(o, keep);
}

// The items whose texts the translation writes one by one: how many the holder has, one's text, writing it.
int ItemCount(QObject* o, TTrsItem kind) {
    switch (kind) {
    case TTrsItem::TabText:
    case TTrsItem::TabToolTip:
        if (auto* tabs = qobject_cast<QTabWidget*>(o)) return tabs->count();
        if (auto* bar = qobject_cast<QTabBar*>(o)) return bar->count();
        return 0;
    case TTrsItem::ComboItem:
        if (auto* combo = qobject_cast<QComboBox*>(o)) return combo->count();
        return 0;
    case TTrsItem::HeaderH:
    case TTrsItem::HeaderV:
        if (auto* header = qobject_cast<QHeaderView*>(o); header && header->model()) return header->count();
        return 0;
    case TTrsItem::GridTitle:
        return qobject_cast<db::TColumn*>(o) ? 1 : 0;
    case TTrsItem::None:
        break;
    }
    return 0;
}

Qt::Orientation HeaderOrientation(TTrsItem kind) {
    return kind == TTrsItem::HeaderH ? Qt::Horizontal : Qt::Vertical;
}

QString ItemText(QObject* o, TTrsItem kind, int i) {
    switch (kind) {
    case TTrsItem::TabText:
        if (auto* tabs = qobject_cast<QTabWidget*>(o)) return tabs->tabText(i);
        return static_cast<QTabBar*>(o)->tabText(i);
    case TTrsItem::TabToolTip:
        if (auto* tabs = qobject_cast<QTabWidget*>(o)) return tabs->tabToolTip(i);
        return static_cast<QTabBar*>(o)->tabToolTip(i);
    case TTrsItem::ComboItem:
        return static_cast<QComboBox*>(o)->itemText(i);
    case TTrsItem::HeaderH:
    case TTrsItem::HeaderV:
        return static_cast<QHeaderView*>(o)->model()->headerData(i, HeaderOrientation(kind)).toString();
    case TTrsItem::GridTitle:
        return static_cast<db::TColumn*>(o)->Title().Caption();
    case TTrsItem::None:
        break;
    }
    return QString();
}

bool SetItemText(QObject* o, TTrsItem kind, int i, const QString& text) {
    switch (kind) {
    case TTrsItem::TabText:
        if (auto* tabs = qobject_cast<QTabWidget*>(o))
            tabs->setTabText(i, text);
        else
            static_cast<QTabBar*>(o)->setTabText(i, text);
        return true;
    case TTrsItem::TabToolTip:
        if (auto* tabs = qobject_cast<QTabWidget*>(o))
            tabs->setTabToolTip(i, text);
        else
            static_cast<QTabBar*>(o)->setTabToolTip(i, text);
        return true;
    case TTrsItem::ComboItem:
        static_cast<QComboBox*>(o)->setItemText(i, text);
        return true;
    case TTrsItem::HeaderH:
    case TTrsItem::HeaderV:
        return static_cast<QHeaderView*>(o)->model()->setHeaderData(i, HeaderOrientation(kind), text);
    case TTrsItem::GridTitle:
        static_cast<db::TColumn*>(o)->Title().SetCaption(text);
        return true;
    case TTrsItem::None:
        break;
    }
    return false;
}

// Puts back a recorded item: at its place when it still shows the text written, else the first item that does.
void RestoreItem(QObject* o, const RTranslatedObject& entry) {
    const int count = ItemCount(o, entry.RefItem);
    int at = entry.RefItem == TTrsItem::GridTitle ? 0 : entry.RefIndex;
    if (at < 0 || at >= count || ItemText(o, entry.RefItem, at) != entry.RefNewValue) {
        at = -1;
        for (int i = 0; i < count && at < 0; ++i)
            if (ItemText(o, entry.RefItem, i) == entry.RefNewValue) at = i;
    }
    if (at >= 0) SetItemText(o, entry.RefItem, at, entry.RefPropValue);
}

// Records a change; a property changed again keeps its first original, so that a restore is exact.
void Record(TFormTrsObject* rec, RTranslatedObject entry) {
    if (!rec) return;
    if (!entry.RefIsStrings && rec->Recorded(entry)) return;
    rec->Add(std::move(entry));
}

template <class F> void IgnoringErrors(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TBaseSearch

TBaseSearch::TBaseSearch(vcl::TComponent* AOwner)
    : vcl::TObjectComponent(AOwner), CaseBlindTable(kCaseBlindTable.data()) {}

TBaseSearch::~TBaseSearch() = default;

void TBaseSearch::SetData(const QChar* data, int length) {
    if (!data || length <= 0) {
        fStart = nullptr;
        fDataLength = 0;
    } else {
        fStart = data;
        fDataLength = length;
    }
    fEnd = fDataLength;
    fPos = 0;
    for (int mode = 0; mode < 2; ++mode) {
        fIndex[mode].clear();
        fIndexed[mode] = false;
    }
    fFolded.clear();
}

// A pattern matches where a line feed is followed by its text and "=". For a text without "=" that "=" is the first
// one of the line (the text between two line feeds), so each line gives one entry: its text up to its first "=";
// the first line with a text is that text's match.
void TBaseSearch::BuildIndex(bool caseBlind) {
    QHash<QStringView, int>& index = fIndex[caseBlind];
    index.clear();
    const char16_t* data = reinterpret_cast<const char16_t*>(fStart);
    if (caseBlind) {
        fFolded.resize(fDataLength);
        char16_t* folded = reinterpret_cast<char16_t*>(fFolded.data());
        for (int i = 0; i < fDataLength; ++i)
            folded[i] = CaseBlindTable[data[i]];
        data = folded;
    }
    const QChar* keys = caseBlind ? fFolded.constData() : fStart;
    for (int i = 0; i < fDataLength; ++i) {
        if (data[i] != u'\n') continue;
        const int start = i + 1;
        int j = start;
        while (j < fDataLength && data[j] != u'\n' && data[j] != u'=')
            ++j;
        if (j < fDataLength && data[j] == u'=' && j > start) {
            const QStringView key(keys + start, j - start);
            if (!index.contains(key)) index.insert(key, j);
        }
        while (j < fDataLength && data[j] != u'\n')
            ++j;
        i = j - 1;
    }
    fIndexed[caseBlind] = true;
}

int TBaseSearch::FindFirst() {
    if (fPatLen == 0 || !fStart || fDataLength < fPatLen) return -1;
    const QStringView text = QStringView(fPattern).sliced(1, fPatLen - 2);
    // A text that spans lines or holds "=" is not in the index: such texts are searched.
    if (text.contains(u'\n') || text.contains(u'=')) return Search();
    const bool caseBlind = !fCaseSensitive;
    if (!fIndexed[caseBlind]) BuildIndex(caseBlind);
    QString folded;
    if (caseBlind) {
        folded = text.toString();
        for (QChar& c : folded)
            c = QChar(CaseBlindTable[c.unicode()]);
    }
    const auto it = fIndex[caseBlind].constFind(caseBlind ? QStringView(folded) : text);
    if (it == fIndex[caseBlind].constEnd()) {
        fPos = fEnd;
        return -1;
    }
    return Matched(it.value());
}

void TBaseSearch::SetPattern(const QString& text) {
    const QString pattern = text.isEmpty() ? QString() : QLatin1Char('\n') + text + QLatin1Char('=');
    if (pattern == fPattern) return;
    fPattern = pattern;
    fPatLen = int(fPattern.size());
    fPatInitialized = false;
}

void TBaseSearch::SetCaseSensitive(bool value) {
    if (value == fCaseSensitive) return;
    fCaseSensitive = value;
    fPatInitialized = false;
}

const rtl::TStrings* TBaseSearch::SList_LangCust() const {
    return SList_LangCust_.get();
}

void TBaseSearch::SetSList_LangCust(const rtl::TStrings* list) {
    if (!list || list->Count() == 0) {
        SList_LangCust_.reset();
        return;
    }
    if (!SList_LangCust_) SList_LangCust_ = std::make_unique<rtl::TStringList>();
    SList_LangCust_->Assign(*list);
}

// The table keeps the shifts of the pattern's characters only; every other entry holds kAbsent and counts
// as the pattern length (read through std::min), so a new pattern resets just the entries the last one set.
// In case-blind mode both cases of a letter get its entry, so the search reads the table without folding.
void TBaseSearch::InitShiftTable() {
    if (!Shift) { // made with the first search: a searcher that only looks up entries has no use for it
        Shift.reset(new int[kTableSize]);
        std::fill_n(Shift.get(), kTableSize, kAbsent);
    }
    int* shift = Shift.get();
    for (char16_t c : fTouched)
        shift[c] = kAbsent;
    fTouched.clear();
    const char16_t* pat = reinterpret_cast<const char16_t*>(fPattern.utf16());
    auto set = [&](char16_t c, int value) {
        const char16_t f = fCaseSensitive ? c : CaseBlindTable[c];
        shift[f] = value;
        fTouched.push_back(f);
        if (!fCaseSensitive && f >= u'a' && f <= u'z') {
            shift[f - (u'a' - u'A')] = value;
            fTouched.push_back(char16_t(f - (u'a' - u'A')));
        }
    };
    for (int j = 0; j < fPatLen - 1; ++j)
        set(pat[j], fPatLen - 1 - j);
    const char16_t last = pat[fPatLen - 1];
    JumpShift = std::min(shift[last], fPatLen);
    set(last, 0);
    fPatInitialized = true;
}

// Boyer-Moore-Horspool from fPos (the place of the pattern's last character). A long range is cut into eight
// strands searched side by side, so that the table reads of one strand overlap those of the others; each
// strand finds the first match that ends inside it, and the earliest strand with a match wins.
int TBaseSearch::Search() {
    if (fPatLen == 0 || !fStart || fDataLength < fPatLen) return -1;
    if (!fPatInitialized) InitShiftTable();
    if (fPos < fPatLen - 1) fPos = fPatLen - 1;
    const char16_t* data = reinterpret_cast<const char16_t*>(fStart);
    const char16_t* pat = reinterpret_cast<const char16_t*>(fPattern.utf16());
    const char16_t* fold = CaseBlindTable;
    const int* shift = Shift.get();
    const int patLen = fPatLen;
    const int cmpLen = patLen - 1;
    const int jump = JumpShift;
    const bool caseSensitive = fCaseSensitive;

    auto skipOf = [&](int p) { return std::min(shift[data[p]], patLen); };
    auto matchAt = [&](int p) {
        const char16_t* d = data + p - cmpLen;
        int j = 0;
        if (caseSensitive) {
            while (j < cmpLen && d[j] == pat[j])
                ++j;
        } else {
            while (j < cmpLen && fold[d[j]] == fold[pat[j]])
                ++j;
        }
        return j == cmpLen;
    };
    // One strand: the place of the last character of the first match ending before `e`, or -1.
    auto scan = [&](int p, int e) {
        while (p < e) {
            const int s = skipOf(p);
            if (s > 0) {
                p += s;
            } else if (matchAt(p)) {
                return p;
            } else {
                p += jump;
            }
        }
        return -1;
    };

    int hit = -1;
    const int count = fEnd - fPos;
    if (count < (1 << 16)) {
        hit = scan(fPos, fEnd);
    } else {
        constexpr int kStrands = 8;
        int p[kStrands], e[kStrands], found[kStrands];
        for (int k = 0; k < kStrands; ++k) {
            p[k] = fPos + int(qint64(count) * k / kStrands);
            found[k] = -1;
        }
        for (int k = 0; k < kStrands; ++k)
            e[k] = k + 1 < kStrands ? p[k + 1] : fEnd;
        // Side by side until every strand is done; a match parks its strand and the later ones.
        for (bool any = true; any;) {
            any = false;
            for (int k = 0; k < kStrands; ++k) {
                if (p[k] >= e[k]) continue;
                any = true;
                const int s = skipOf(p[k]);
                if (s > 0) {
                    p[k] += s;
                } else if (matchAt(p[k])) {
                    found[k] = p[k];
                    for (int j = k; j < kStrands; ++j)
                        e[j] = p[j];
                } else {
                    p[k] += jump;
                }
            }
        }
        for (int k = 0; k < kStrands && hit < 0; ++k)
            hit = found[k];
    }
    if (hit < 0) {
        fPos = fEnd;
        return -1;
    }
    return Matched(hit);
}

int TBaseSearch::Matched(int hit) {
    const char16_t* data = reinterpret_cast<const char16_t*>(fStart);
    const int found = hit - (fPatLen - 1);
    fPos = hit + 1;
    FBulunanKelime = fCaseSensitive ? QString() : QString(fStart + found + 1, fPatLen - 2);
    if (FAyirac != QChar(0)) {
        int e = fPos;
        while (e < fEnd && data[e] != u'\r')
            ++e;
        FDonusDegeri = QString(fStart + fPos, e - fPos);
    }
    return found;
}

QString TBaseSearch::Find(const QString& FindString, bool OrjMetniDondur) {
    SetPattern(FindString);
    FDonusDegeri.clear();
    fPos = 0;
    fLastFound = FindFirst() >= 0;
    if (!fLastFound && OrjMetniDondur) FDonusDegeri = FindString;
    if (SList_LangCust_ && !FDonusDegeri.isEmpty()) {
        const int i = SList_LangCust_->IndexOfName(FDonusDegeri);
        if (i >= 0) FDonusDegeri = SList_LangCust_->ValueFromIndex(i);
    }
    return FDonusDegeri;
}

int TBaseSearch::FindFrom(int StartPos) {
    fPos = std::max(StartPos, fPatLen - 1);
    return Search();
}

int TBaseSearch::FindNext() {
    return Search();
}

// ---------------------------------------------------------------------------------------------------------------
// TFormTrsObject

TFormTrsObject::TFormTrsObject(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TFormTrsObject::~TFormTrsObject() = default;

void TFormTrsObject::Clear() {
    FTranslatedList_.clear();
    FTargets.clear();
    TrsObject = nullptr;
}

TFormTrsObject::TTarget TFormTrsObject::TargetOf(const RTranslatedObject& entry) {
    return {entry.RefObject.data(), entry.RefPropInfo.propertyIndex(), entry.RefNode, entry.RefIndex, entry.RefItem};
}

RTranslatedObject* TFormTrsObject::Add(RTranslatedObject entry) {
    FTranslatedList_.push_back(std::make_unique<RTranslatedObject>(std::move(entry)));
    TrsObject = FTranslatedList_.back().get();
    if (!TrsObject->RefIsStrings && TrsObject->RefObject) FTargets.insert(TargetOf(*TrsObject), TrsObject);
    return TrsObject;
}

RTranslatedObject* TFormTrsObject::Recorded(const RTranslatedObject& entry) const {
    if (entry.RefIsStrings || !entry.RefObject) return nullptr;
    RTranslatedObject* found = FTargets.value(TargetOf(entry));
    // An object freed since has left its address to a new one: that entry records nothing of the new object.
    return found && found->RefObject == entry.RefObject ? found : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// TFileSearch

TFileSearch::TFileSearch(vcl::TComponent* AOwner) : TBaseSearch(AOwner) {}

TFileSearch::~TFileSearch() = default;

void TFileSearch::SetFilename(const QString& value) {
    fFilename = value;
    SetData(nullptr, 0);
    fText.clear();
    // The name as the family writes it: "\" between folders, a drive.
    const QString file = win::LocalPath(value);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    const QString text = rtl::DecodeTextAs(rtl::LoadBytesFromFile(file), rtl::TextEncoding::UTF8);
    QString data;
    data.reserve(text.size() + text.size() / 16);
    rtl::ForEachLine(text, [&](QStringView line, QStringView) {
        data += line;
        data += QLatin1String("\r\n");
    });
    fText = std::move(data);
    SetData(fText.constData(), int(fText.size()));
}

bool TFileSearch::IsBaseLanguage() const {
    const QString name = QFileInfo(win::LocalPath(fFilename)).fileName().normalized(QString::NormalizationForm_C);
    return rtl::LowerCase(name) == QStringLiteral("türkçe.lng");
}

void TFileSearch::SetFontsNameCharset(QObject* O) {
    if (!O || IsBaseLanguage()) return;
    const QString fontName = rtl::Trim(FLngFontName);
    if (fontName.isEmpty()) return; // Qt fonts carry no character set: LngFontCharSet has nothing to set
    const bool printable = IsKind(O, QLatin1StringView("TQRPrintable"));
    const QMetaObject* mo = O->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.userType() != QMetaType::QFont || !p.isReadable() || !p.isWritable()) continue;
        IgnoringErrors([&] {
            QFont f = p.read(O).value<QFont>();
            if (printable && !f.family().contains(QLatin1String("Serif"))) return;
            if (f.family() == fontName) return;
            f.setFamily(fontName);
            p.write(O, f);
        });
    }
}

TFormTrsObject* TFileSearch::CreateTranslatedObject(vcl::TForm* Form) {
    if (!Form) return nullptr;
    if (auto* existing = Form->FindComponentT<TFormTrsObject>(kTrsObjectName)) {
        existing->Clear();
        return existing;
    }
    auto* rec = new TFormTrsObject(Form);
    rec->SetName(kTrsObjectName);
    return rec;
}

void TFileSearch::DilDosyasiYukle(vcl::TControl* Control, bool BackupOriginal) {
    if (!Control) return;
    if (IsBaseLanguage() && !HasCustomerOverrides()) {
        for (int i = 0; i < Control->ComponentCount(); ++i) {
            QObject* o = Control->Components(i)->AsObject();
            if (!qobject_cast<QComboBox*>(o)) continue;
            const QMetaProperty items = PublishedProperty(o, "Items", QMetaType::QStringList);
            if (!items.isValid()) continue;
            QStringList lines = items.read(o).toStringList();
            for (QString& line : lines) {
                const QString answer = Find(line, true);
                if (!answer.isEmpty()) line = answer;
            }
            WriteLinesKeepingIndex(o, items, lines);
        }
        return;
    }
    TFormTrsObject* rec = nullptr;
    if (BackupOriginal)
        if (auto* form = dynamic_cast<vcl::TForm*>(Control)) rec = CreateTranslatedObject(form);
    TVisited visited{Control};
    TranslateComponents(Control, rec, visited);
    TranslateWidgets(Control->Widget(), rec, visited);
}

void TFileSearch::TranslateComponents(vcl::TComponent* owner, TFormTrsObject* rec, TVisited& visited) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        vcl::TComponent* c = owner->Components(i);
        if (c != rec) TranslateOwned(c, rec, visited);
    }
}

// A frame's own components are recorded with the form's, so that a restore puts them back too.
void TFileSearch::TranslateOwned(vcl::TComponent* c, TFormTrsObject* rec, TVisited& visited) {
    if (visited.contains(c)) return;
    visited.insert(c);
    QObject* o = c->AsObject();
    SetFontsNameCharset(o);
    if (auto* frame = dynamic_cast<vcl::TFrame*>(c)) TranslateComponents(frame, rec, visited);
    TranslateComponent(o, rec);
}

void TFileSearch::TranslateWidgets(QWidget* root, TFormTrsObject* rec, TVisited& visited) {
    if (!root) return;
    // Children in tree order, the menus of the actions, and the actions; forms inside are translated on their own.
    QList<QPointer<QWidget>> widgets;
    QList<QPointer<QAction>> actions;
    const auto collect = [&] {
        widgets.clear();
        actions.clear();
        QSet<const QObject*> seen;
        std::function<void(QWidget*)> addWidget;
        const auto addAction = [&](QAction* a) {
            if (seen.contains(a)) return;
            seen.insert(a);
            actions << a;
            if (QMenu* menu = a->menu()) addWidget(menu);
        };
        addWidget = [&](QWidget* w) {
            if (seen.contains(w)) return;
            seen.insert(w);
            widgets << w;
            for (QAction* a : w->actions())
                addAction(a);
            for (QObject* child : w->children()) {
                if (auto* cw = qobject_cast<QWidget*>(child)) {
                    if (!dynamic_cast<vcl::TForm*>(cw)) addWidget(cw);
                } else if (auto* ca = qobject_cast<QAction*>(child)) {
                    addAction(ca);
                }
            }
        };
        addWidget(root);
    };

    // Components placed here by another owner, as the form's own (a control may make its children anew as its
    // texts change), but only where the file has a line: another form's texts were translated with that form, and
    // a translation's text is no key (its "&" would go); then what only Qt holds, by the same rule: the texts of a
    // widget inside a component of another owner change only where the file has a line.
    const TVisited own = visited;
    const auto foreign = [&](QObject* o) {
        for (; o && o != root; o = o->parent())
            if (vcl::TComponent* c = vcl::ComponentOf(o)) return !own.contains(c);
        return false;
    };
    collect();
    {
        const auto restore = qScopeGuard([this, was = fFoundOnly] { fFoundOnly = was; });
        fFoundOnly = true;
        for (const QPointer<QWidget>& w : widgets)
            if (vcl::TComponent* c = w ? vcl::ComponentOf(w) : nullptr) TranslateOwned(c, rec, visited);
    }
    collect();
    const auto restore = qScopeGuard([this, was = fFoundOnly] { fFoundOnly = was; });
    for (const QPointer<QWidget>& w : widgets) {
        if (!w) continue;
        fFoundOnly = foreign(w);
        IgnoringErrors([&] { TranslateWidgetTexts(w, w == root, rec); });
    }
    for (const QPointer<QAction>& a : actions) {
        if (!a) continue;
        fFoundOnly = foreign(a);
        IgnoringErrors([&] { TranslateActionTexts(a, rec); });
    }
}

void TFileSearch::TranslateWidgetTexts(QWidget* w, bool root, TFormTrsObject* rec) {
    // A text that a published property of a component shows went with that property.
    const bool caption = PublishedProperty(w, "Caption", QMetaType::QString).isValid();
    if (w->isWindow()) TranslateFound(w, caption ? "Caption" : "windowTitle", rec);
    if (root) return;
    auto* tool = qobject_cast<QToolButton*>(w);
    const bool byAction = tool && tool->defaultAction(); // its texts are the action's
    if (!caption) {
        // "&" marks an accelerator on a button, and on a label that has a buddy.
        auto* label = qobject_cast<QLabel*>(w);
        if (label || (qobject_cast<QAbstractButton*>(w) && !byAction))
            TranslateFound(w, "text", rec, !label || label->buddy());
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QMenu*>(w)) TranslateFound(w, "title", rec, true);
    }
    if (qobject_cast<QLineEdit*>(w) && !PublishedProperty(w, "TextHint", QMetaType::QString).isValid())
        TranslateFound(w, "placeholderText", rec);
    const QMetaProperty hint = PublishedProperty(w, "Hint", QMetaType::QString);
    if (!byAction && !(hint.isValid() && hint.read(w).toString() == w->toolTip())) TranslateFound(w, "toolTip", rec);
    TranslateFound(w, "whatsThis", rec);
    TranslateFound(w, "statusTip", rec);
    if (qobject_cast<QTabWidget*>(w) || qobject_cast<QTabBar*>(w)) {
        TranslateItems(w, TTrsItem::TabText, rec);
        TranslateItems(w, TTrsItem::TabToolTip, rec);
    }
    // The items of a combo box that is a component follow the rule of its kind.
    if (qobject_cast<QComboBox*>(w) && !vcl::ComponentOf(w)) TranslateItems(w, TTrsItem::ComboItem, rec);
    if (auto* header = qobject_cast<QHeaderView*>(w))
        TranslateItems(w, header->orientation() == Qt::Horizontal ? TTrsItem::HeaderH : TTrsItem::HeaderV, rec);
}

void TFileSearch::TranslateActionTexts(QAction* a, TFormTrsObject* rec) {
    // Tips and icon texts that were never set follow the text and need nothing of their own.
    // A menu's own action shows the menu's title, which went with the menu.
    for (const char* name : {"text", "iconText", "toolTip", "statusTip", "whatsThis"})
        TranslateFound(a, name, rec, qstrcmp(name, "text") == 0 && !a->menu());
}

// A text the file has a line for: its translation, with its escapes undone. A caption the file has no line for
// loses its first "&", as a component's caption does (not where only found texts change); false for any other text.
bool TFileSearch::Translation(const QString& text, QString& answer, bool caption) {
    if (text.isEmpty()) return false;
    const QString key = LangEscape(text);
    answer = Find(key, true);
    if (!LastFound() && answer == key) {
        const qsizetype mark = text.indexOf(u'&');
        if (!caption || fFoundOnly || mark < 0) return false;
        answer = QString(text).remove(mark, 1);
        return true;
    }
    answer = LangUnescape(answer);
    return answer != text;
}

// A tool button's caption longer than ActCapMaxLen is cut to fit it.
QString TFileSearch::ToolButtonCaption(const QString& answer) const {
    if (ActCapMaxLen() <= 0 || answer.size() <= ActCapMaxLen()) return answer;
    return answer.left(std::max(0, ActCapMaxLen() - 2)) + QLatin1String("..");
}

bool TFileSearch::TranslateFound(QObject* o, const char* name, TFormTrsObject* rec, bool caption) {
    const QMetaProperty p = PublishedProperty(o, name, QMetaType::QString);
    if (!p.isValid()) return false;
    const QString text = p.read(o).toString();
    QString answer;
    if (!Translation(text, answer, caption)) return false;
    if (qstrcmp(name, "text") == 0 && qobject_cast<QToolButton*>(o)) answer = ToolButtonCaption(answer);
    Record(rec, {o, p, nullptr, -1, text, {}, false});
    p.write(o, answer);
    return true;
}

void TFileSearch::TranslateItems(QObject* o, TTrsItem kind, TFormTrsObject* rec) {
    const int count = ItemCount(o, kind);
    for (int i = 0; i < count; ++i) {
        const QString text = ItemText(o, kind, i);
        // The text of a page that is no component is its caption; other tab texts show texts of their own holders.
        auto* tabs = qobject_cast<QTabWidget*>(o);
        const bool caption = kind == TTrsItem::TabText && tabs && !vcl::ComponentOf(tabs->widget(i));
        QString answer;
        if (!Translation(text, answer, caption) || !SetItemText(o, kind, i, answer)) continue;
        Record(rec, {o, {}, nullptr, i, text, answer, false, kind});
    }
}

void TFileSearch::TranslateComponent(QObject* o, TFormTrsObject* rec) {
    // By kind.
    if (qobject_cast<QComboBox*>(o)) {
        if (vcl::SameName(vcl::ComponentOf(o)->Name(), QStringLiteral("ComboLANG"))) TranslateList(o, "Items", rec);
    } else if (IsKind(o, QLatin1StringView("TRYFormHeader"))) {
        TranslateProp(o, "Title", rec);
    } else if (dynamic_cast<db::TDBGrid*>(o)) {
        TranslateGrid(o, rec);
    } else if (IsKind(o, QLatin1StringView("DBGrid"), true)) {
        TranslateColumns(o, true, rec);
    } else if (IsKind(o, QLatin1StringView("DBNavigator"), true)) {
        TranslateList(o, "Hints", rec);
    } else if (qobject_cast<vcl::TTreeView*>(o)) {
        TranslateTree(o, rec);
    } else if (qobject_cast<vcl::TListBox*>(o) || qobject_cast<vcl::TRadioGroup*>(o)) {
        TranslateList(o, "Items", rec);
    } else if (qobject_cast<vcl::TMemo*>(o)) {
        // A data-aware memo shows a record's text: data, never a text of the form.
        if (!qobject_cast<db::TDBMemo*>(o)) TranslateProp(o, "Text", rec);
    } else if (IsKind(o, QLatin1StringView("ListView"), true)) {
        TranslateColumns(o, false, rec);
    } else if (qobject_cast<vcl::TStatusBar*>(o)) {
        TranslateStatusBar(o, rec);
    }

    // Every component.
    auto ownedCaptions = [&](const char* name) {
        if (vcl::TComponent* c = vcl::ComponentOf(o))
            for (int j = 0; j < c->ComponentCount(); ++j)
                IgnoringErrors([&] { TranslateProp(c->Components(j)->AsObject(), name, rec); });
    };
    IgnoringErrors([&] { TranslateProp(o, "Caption", rec); });
    IgnoringErrors([&] { TranslateProp(o, "TextHint", rec); });
    ownedCaptions("Caption");
    IgnoringErrors([&] {
        if (QObject* bound = ObjectProperty(o, "BoundLabel")) TranslateProp(bound, "Caption", rec);
    });
    IgnoringErrors([&] { TranslateProp(o, "Title", rec); });
    IgnoringErrors([&] { TranslateProp(o, "Hint", rec); });
    ownedCaptions("Hint");

    // A label or check box of fixed size shows its whole caption as a hint.
    const QMetaProperty autoSize = PublishedProperty(o, "AutoSize", QMetaType::Bool);
    if (autoSize.isValid() && !autoSize.read(o).toBool() &&
        (qobject_cast<vcl::TLabel*>(o) || qobject_cast<QCheckBox*>(o))) {
        IgnoringErrors([&] {
            const QMetaProperty showHint = PublishedProperty(o, "ShowHint", QMetaType::Bool);
            const QMetaProperty hint = PublishedProperty(o, "Hint", QMetaType::QString);
            const QMetaProperty caption = PublishedProperty(o, "Caption", QMetaType::QString);
            if (!showHint.isValid() || !hint.isValid() || !caption.isValid()) return;
            // A label's caption that does not fit ends in "...".
            if (auto* label = qobject_cast<vcl::TLabel*>(o)) {
                const QMetaProperty ellipsis =
                    o->metaObject()->property(o->metaObject()->indexOfProperty("EllipsisPosition"));
                Record(rec, {o, ellipsis, nullptr, -1, QString::number(int(label->EllipsisPosition())), {}, false});
                label->SetEllipsisPosition(vcl::epEndEllipsis);
            }
            Record(rec, {o, showHint, nullptr, -1, showHint.read(o).toString(), {}, false});
            Record(rec, {o, hint, nullptr, -1, hint.read(o).toString(), {}, false});
            showHint.write(o, true);
            hint.write(o, caption.read(o));
        });
    }
}

bool TFileSearch::TranslateProp(QObject* o, const char* name, TFormTrsObject* rec) {
    if (!o) return false;
    const QMetaProperty p = PublishedProperty(o, name, QMetaType::QString);
    if (!p.isValid()) return false;
    const QString text = p.read(o).toString();
    QString answer = Find(LangEscape(text), true);
    if (answer == text || (fFoundOnly && !LastFound())) return false; // also an empty text

    if (qstrcmp(name, "Caption") == 0 && qobject_cast<vcl::TToolButton*>(o)) answer = ToolButtonCaption(answer);
    Record(rec, {o, p, nullptr, -1, text, {}, false});
    p.write(o, LangUnescape(answer));
    return true;
}

void TFileSearch::TranslateList(QObject* o, const char* name, TFormTrsObject* rec) {
    const QMetaProperty items = PublishedProperty(o, name, QMetaType::QStringList);
    if (!items.isValid()) return;
    QStringList lines = items.read(o).toStringList();
    bool changed = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString answer = Find(LangEscape(lines[i]), true);
        if (answer.isEmpty() || (fFoundOnly && !LastFound())) continue;
        const QString written = LangUnescape(answer);
        if (written == lines[i]) continue;
        Record(rec, {o, items, nullptr, i, lines[i], written, true});
        lines[i] = written;
        changed = true;
    }
    if (changed) WriteLinesKeepingIndex(o, items, lines);
}

void TFileSearch::TranslateColumns(QObject* o, bool gridColumns, TFormTrsObject* rec) {
    for (QObject* column : ObjectListProperty(o, "Columns")) {
        if (!column) continue;
        IgnoringErrors([&] {
            if (!gridColumns) {
                TranslateProp(column, "Caption", rec);
                return;
            }
            QObject* title = ObjectProperty(column, "Title");
            if (title && TranslateProp(title, "Caption", rec)) {
                SetFontsNameCharset(column);
                SetFontsNameCharset(title);
            }
        });
    }
}

// Each column whose title has a translation: the title, and the fonts of the column and of its title.
void TFileSearch::TranslateGrid(QObject* o, TFormTrsObject* rec) {
    auto* grid = dynamic_cast<db::TDBGrid*>(o);
    const QString family = IsBaseLanguage() ? QString() : rtl::Trim(FLngFontName);
    const auto withFamily = [&](db::TGridFont f, const auto& set) {
        if (family.isEmpty() || f.Font.family() == family) return;
        f.Font.setFamily(family);
        set(f);
    };
    for (db::TColumn* column : grid->Columns()) {
        IgnoringErrors([&] {
            const QString text = column->Title().Caption();
            QString answer;
            if (!Translation(text, answer)) return;
            Record(rec, {column, {}, nullptr, column->Index(), text, answer, false, TTrsItem::GridTitle});
            column->Title().SetCaption(answer);
            withFamily(column->Font(), [&](const db::TGridFont& f) { column->SetFont(f); });
            withFamily(column->Title().Font(), [&](const db::TGridFont& f) { column->Title().SetFont(f); });
        });
    }
}

void TFileSearch::TranslateTree(QObject* o, TFormTrsObject* rec) {
    auto* tree = qobject_cast<vcl::TTreeView*>(o);
    for (QTreeWidgetItem* node : tree->Nodes()) {
        const QString text = node->text(0);
        const QString answer = Find(text, true); // the text itself when it is not found
        if (answer == text) continue;
        Record(rec, {o, {}, node, -1, text, {}, false});
        node->setText(0, LangUnescape(answer));
    }
}

void TFileSearch::TranslateStatusBar(QObject* o, TFormTrsObject* rec) {
    auto* bar = qobject_cast<vcl::TStatusBar*>(o);
    if (bar->SimplePanel()) TranslateProp(o, "SimpleText", rec);
    for (int i = 0; i < bar->PanelCount(); ++i) {
        const QString text = bar->Panels(i).Text;
        const QString key = LangEscape(text);
        const QString answer = Find(key, true); // the key itself when it is not found
        if (answer == key || answer == text) continue;
        Record(rec, {o, {}, nullptr, i, text, {}, false});
        bar->SetPanelText(i, LangUnescape(answer));
    }
}

void TFileSearch::ReLoadOrginal(vcl::TForm* Form) {
    if (!Form) return;
    auto* rec = Form->FindComponentT<TFormTrsObject>(kTrsObjectName);
    if (!rec) return;
    for (const auto& entry : rec->FTranslatedList()) {
        IgnoringErrors([&] {
            QObject* o = entry->RefObject.data();
            if (!o) return;
            if (entry->RefIsStrings) {
                QStringList lines = entry->RefPropInfo.read(o).toStringList();
                int at = entry->RefIndex;
                if (at < 0 || at >= lines.size() || lines[at] != entry->RefNewValue)
                    at = int(lines.indexOf(entry->RefNewValue));
                if (at < 0) return;
                lines[at] = entry->RefPropValue;
                WriteLinesKeepingIndex(o, entry->RefPropInfo, lines);
            } else if (entry->RefItem != TTrsItem::None) {
                RestoreItem(o, *entry);
            } else if (entry->RefNode) {
                auto* tree = qobject_cast<vcl::TTreeView*>(o);
                if (tree && tree->Nodes().contains(entry->RefNode)) entry->RefNode->setText(0, entry->RefPropValue);
            } else if (entry->RefPropInfo.isValid()) {
                entry->RefPropInfo.write(o, entry->RefPropValue);
            } else if (auto* bar = qobject_cast<vcl::TStatusBar*>(o)) {
                if (entry->RefIndex >= 0 && entry->RefIndex < bar->PanelCount())
                    bar->SetPanelText(entry->RefIndex, entry->RefPropValue);
            }
        });
    }
}

} // namespace core
