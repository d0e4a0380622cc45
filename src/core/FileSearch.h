#pragma once
// The translator. TBaseSearch finds "LF + text + =" in a large UTF-16 text and answers what follows up to the
// next CR: a lookup goes through an index of the text's entries made once, the searches that continue from a
// position use Boyer-Moore-Horspool; TFileSearch loads a language file into it and translates the
// components of a form through their published string properties, keeping the originals when asked.
//
// Language file: UTF-8 (a byte-order mark is accepted), one "source=translation" entry per line. "^M" stands
// for a line break, "^T" for an apostrophe, "^E" for "="; the first line is never an entry.
//
// Kinds recognised by class name (the name after any namespace, on the class or one of its bases):
// "TRYFormHeader" (its `Title`), a class ending in "DBGrid" or "ListView" (its `Columns`), one ending in
// "DBNavigator" (its `Hints`), "TQRPrintable" (font rule). `Columns` is published as QList<QObject*>; a
// grid column publishes `Title` (a QObject with `Caption` and `Font`) and `Font`, a list-view column
// publishes `Caption`. The data grid of the platform (db::TDBGrid) is known by its class: its columns' titles.
//
// After the components, the Qt widgets of the form (its children, menus and actions) that hold texts no component
// property holds: labels, buttons, group boxes, menus and actions, tab texts and tips, items of plain combo boxes,
// header sections, tool tips, "what's this" and status texts, place holders and window titles.

#include "platform/vcl/Component.h"

#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QTreeWidgetItem;
class QWidget;

namespace rtl {
class TStrings;
class TStringList;
} // namespace rtl

namespace vcl {
class TControl;
class TForm;
} // namespace vcl

namespace core {

class TBaseSearch : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool CaseSensitive READ CaseSensitive WRITE SetCaseSensitive)
    Q_PROPERTY(QChar Ayirac READ Ayirac WRITE SetAyirac)
    Q_PROPERTY(QString DonusDegeri READ DonusDegeri WRITE SetDonusDegeri)
    Q_PROPERTY(int ActCapMaxLen READ ActCapMaxLen WRITE SetActCapMaxLen)
public:
    explicit TBaseSearch(vcl::TComponent* AOwner = nullptr);
    ~TBaseSearch() override;

    // The searched text, not copied: the caller keeps it alive. A null pointer or a length <= 0 clears it.
    virtual void SetData(const QChar* data, int length);
    int DataLength() const { return fDataLength; }

    QString Pattern() const { return fPattern; }
    // The pattern becomes LF + text + "=" (empty for an empty text).
    void SetPattern(const QString& text);

    bool CaseSensitive() const { return fCaseSensitive; }
    void SetCaseSensitive(bool value);
    QChar Ayirac() const { return FAyirac; }
    void SetAyirac(QChar value) { FAyirac = value; }
    QString DonusDegeri() const { return FDonusDegeri; }
    void SetDonusDegeri(const QString& value) { FDonusDegeri = value; }
    int ActCapMaxLen() const { return FActCapMaxLen; }
    void SetActCapMaxLen(int value) { FActCapMaxLen = value; }
    // In case-blind mode: the key as written in the data at the last match.
    QString BulunanKelime() const { return FBulunanKelime; }

    // Customer overrides ("translation=replacement" lines); the list is copied, nullptr or an empty list
    // removes them.
    const rtl::TStrings* SList_LangCust() const;
    void SetSList_LangCust(const rtl::TStrings* list);

    // The translation of `FindString` (already in escaped form), searched from the start of the data; when
    // nothing is found: `FindString` itself with `OrjMetniDondur`, else "". Customer overrides then apply.
    QString Find(const QString& FindString, bool OrjMetniDondur);
    // Continue the search from a code-unit position / from where the last one stopped; the 0-based position
    // of the match (its line break) or -1.
    int FindFrom(int StartPos);
    int FindNext();

protected:
    bool HasCustomerOverrides() const { return SList_LangCust_ != nullptr; }
    // The last Find matched a line of the data.
    bool LastFound() const { return fLastFound; }

private:
    int Search();
    // The match whose last character ("=") is at `hit`: the position moves past it, and the answer is read.
    int Matched(int hit);
    // Find's search from the start of the data: through the index of the data's entries, or, for a text with
    // a line feed, with Search.
    int FindFirst();
    void InitShiftTable();
    void BuildIndex(bool caseBlind);

    const QChar* fStart = nullptr;
    int fPos = 0;
    int fEnd = 0;
    int fDataLength = 0;
    QString fPattern;
    int fPatLen = 0;
    bool fPatInitialized = false;
    bool fCaseSensitive = true;
    int JumpShift = 0;
    std::unique_ptr<int[]> Shift;
    std::vector<char16_t> fTouched; // entries of Shift set by the current pattern
    const char16_t* CaseBlindTable; // shared, read-only
    QChar FAyirac = QLatin1Char('=');
    QString FDonusDegeri;
    bool fLastFound = false;
    QString FBulunanKelime;
    int FActCapMaxLen = 0;
    std::unique_ptr<rtl::TStringList> SList_LangCust_;
    // Every place a pattern "LF + text + =" can match, by its text (each text at its first place): the
    // position of its "=". Built on the first lookup after the data is set, one per case mode; the case-blind
    // one is keyed on a copy of the data with A-Z folded.
    QHash<QStringView, int> fIndex[2];
    bool fIndexed[2] = {false, false};
    QString fFolded;
};

// The text of an item that a recorded change wrote (none: a property, a tree node or a status panel).
enum class TTrsItem { None, TabText, TabToolTip, ComboItem, HeaderH, HeaderV, GridTitle };

// One recorded change of a translation with backup.
struct RTranslatedObject {
    QPointer<QObject> RefObject;        // the object; for a tree node, a status panel or an item its holder
    QMetaProperty RefPropInfo;          // invalid for a tree node, a status panel or an item
    QTreeWidgetItem* RefNode = nullptr; // the tree node
    int RefIndex = -1;                  // the line of a list, the status panel, the item
    QString RefPropValue;               // the text put back
    QString RefNewValue;                // the text written (list lines, items)
    bool RefIsStrings = false;
    TTrsItem RefItem = TTrsItem::None;
};

// Kept on a translated form under the name "TranslatedObject1".
class TFormTrsObject : public vcl::TObjectComponent {
    Q_OBJECT
public:
    explicit TFormTrsObject(vcl::TComponent* AOwner = nullptr);
    ~TFormTrsObject() override;

    const std::vector<std::unique_ptr<RTranslatedObject>>& FTranslatedList() const { return FTranslatedList_; }
    void Clear();
    RTranslatedObject* Add(RTranslatedObject entry);
    // The entry that already records the text `entry` writes (a property, a node, an item; never a list line).
    RTranslatedObject* Recorded(const RTranslatedObject& entry) const;
    RTranslatedObject* TrsObject = nullptr;

private:
    std::vector<std::unique_ptr<RTranslatedObject>> FTranslatedList_;
    // The entries that are no list lines, by the place they write.
    struct TTarget {
        const QObject* Object;
        int Property;
        const QTreeWidgetItem* Node;
        int Index;
        TTrsItem Item;
        bool operator==(const TTarget&) const = default;
        friend size_t qHash(const TTarget& t, size_t seed = 0) {
            return qHashMulti(seed, t.Object, t.Property, t.Node, t.Index, int(t.Item));
        }
    };
    static TTarget TargetOf(const RTranslatedObject& entry);
    QHash<TTarget, RTranslatedObject*> FTargets;
};

class TFileSearch : public TBaseSearch {
    Q_OBJECT
    Q_PROPERTY(QString Filename READ Filename WRITE SetFilename)
    Q_PROPERTY(QString LngFontName READ LngFontName WRITE SetLngFontName)
    Q_PROPERTY(int LngFontCharSet READ LngFontCharSet WRITE SetLngFontCharSet)
    Q_PROPERTY(QString About READ About)
public:
    explicit TFileSearch(vcl::TComponent* AOwner = nullptr);
    ~TFileSearch() override;

    QString Filename() const { return fFilename; }
    // Loads the file (cleared when the name is empty or the file is missing). Raises EFOpenError when an
    // existing file cannot be read.
    void SetFilename(const QString& value);
    QString LngFontName() const { return FLngFontName; }
    void SetLngFontName(const QString& value) { FLngFontName = value; }
    int LngFontCharSet() const { return FLngFontCharSet; }
    void SetLngFontCharSet(int value) { FLngFontCharSet = value; }
    QString About() const { return QStringLiteral("s1.01"); }

    // True when the file is "türkçe.lng" (ASCII letters in any case): the base language.
    bool IsBaseLanguage() const;

    // Translates the components owned by `Control`; with `BackupOriginal` on a form, every change is recorded
    // in the form's "TranslatedObject1".
    virtual void DilDosyasiYukle(vcl::TControl* Control, bool BackupOriginal);
    // Sets the font name of every published font of `O` (not with the base language).
    void SetFontsNameCharset(QObject* O);
    // The form's "TranslatedObject1", emptied, or a new one owned by the form.
    TFormTrsObject* CreateTranslatedObject(vcl::TForm* Form);
    // Puts back every text recorded by the last translation with backup.
    void ReLoadOrginal(vcl::TForm* Form);

private:
    using TVisited = QSet<const vcl::TComponent*>;
    void TranslateComponents(vcl::TComponent* owner, TFormTrsObject* rec, TVisited& visited);
    void TranslateOwned(vcl::TComponent* c, TFormTrsObject* rec, TVisited& visited);
    void TranslateComponent(QObject* o, TFormTrsObject* rec);
    bool TranslateProp(QObject* o, const char* name, TFormTrsObject* rec);
    void TranslateList(QObject* o, const char* name, TFormTrsObject* rec);
    void TranslateColumns(QObject* o, bool gridColumns, TFormTrsObject* rec);
    void TranslateGrid(QObject* o, TFormTrsObject* rec);
    void TranslateTree(QObject* o, TFormTrsObject* rec);
    void TranslateStatusBar(QObject* o, TFormTrsObject* rec);
    // The Qt widgets and actions under `root` (other forms inside it left out).
    void TranslateWidgets(QWidget* root, TFormTrsObject* rec, TVisited& visited);
    void TranslateWidgetTexts(QWidget* w, bool root, TFormTrsObject* rec);
    void TranslateActionTexts(QAction* a, TFormTrsObject* rec);
    // `caption`: a text that stands where a component has its Caption (labels, buttons, group boxes, menus, actions,
    // tabs).
    bool Translation(const QString& text, QString& answer, bool caption = false);
    QString ToolButtonCaption(const QString& answer) const;
    // A Qt property or an item's text that is a line of the file, or a caption.
    bool TranslateFound(QObject* o, const char* name, TFormTrsObject* rec, bool caption = false);
    void TranslateItems(QObject* o, TTrsItem kind, TFormTrsObject* rec);

    QString fFilename;
    QString fText;
    // Components of another owner: only texts the file has a line for are changed.
    bool fFoundOnly = false;
    QString FLngFontName = QStringLiteral("Tahoma");
    int FLngFontCharSet = 1;
};

} // namespace core
