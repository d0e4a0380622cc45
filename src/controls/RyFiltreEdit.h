#pragma once
// Filter controls placed beside a grid: each knows its field, the kind of comparison and its filter group, and
// gives the group's SQL condition (" AND ..." or nothing) in the house dialect, or the same as a criterion.
// What the user types reaches the SQL only as a quoted literal or as a number of a strict grammar.

#include "controls/RyEdit.h"
#include "controls/RyFiltreUtils.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/StdCtrls.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace controls {

enum TFilterType {
    ftEsit,
    ftKucuk,
    ftBuyuk,
    ftEsitDegil,
    ftKucukEsit,
    ftBuyukEsit,
    ftLike1,
    ftNotLike1,
    ftLike2,
    ftNotLike2,
    ftIsNull,
    ftIsNotNull,
    ftEmpty,
    ftSQLCode
};
enum TDateFilterType {
    dftEsit,
    dftKucuk,
    dftBuyuk,
    dftEsitDegil,
    dftKucukEsit,
    dftBuyukEsit,
    dftIsNull,
    dftIsNotNull,
    dftEmpty
};
enum TRYFSQLUpperType { sutYok, sutVT, sutSART, sutVTSART };
// dtTimeStamp: the field holds a date and time, compared by day; dtDateOrTime: compared as it is.
enum TFiltreDateType { dtTimeStamp, dtDateOrTime };

// Unit-wide lists that change a text piece before it is used (both empty by default): every text of the first
// list becomes "_"; on Microsoft SQL Server, in the LIKE kinds, every letter of an entry of the second list
// (letters separated by commas) becomes "[" entry "]".
QStringList& FiltreReplaceList();
QStringList& FiltreLikeCharList();

// True when the whole text is a plain decimal number: an optional sign, digits with an optional "." part.
bool TextIsNumber(const QString& Text);
// A text as a quoted SQL literal: apostrophes doubled, and the dialect's marker sequences ("#00", "!00")
// split by a concatenation so that the rewriting leaves the literal as typed.
QString FilterTextLiteral(const QString& Text);
// 5.Jan.2024
QString FilterDateLiteral(double Date);
// 13.5.9 (Firebird, DatabaseType 0) or 13:5:9 (1); empty for the empty time 1.
QString FilterTimeLiteral(double Time, int DatabaseType);
// General form with "." as the decimal separator.
QString FilterNumberLiteral(double Value);

// The condition of a text typed into a filter (several values split at Ayirac).
QString FiltreKodOlustur(const QString& Field, const QString& Text, QChar Ayirac, TRyFFieldType FieldType,
                         TFilterType FilterType, TRYFSQLUpperType UpperType, int DatabaseType);
// The same as a criterion; null when there is nothing.
std::unique_ptr<TRyFilterServiceCriteria> FiltreKodOlusturEx(const QString& Field, const QString& Text, QChar Ayirac,
                                                             TFilterType FilterType);
// The condition of a date (with a linked time when Time is not the empty time 1 and TimeLinked).
QString DateFilterCode(const QString& Field, TFiltreDateType FieldType, TDateFilterType FilterType, double Date,
                       bool TimeLinked, double Time, int DatabaseType);
// The condition of a time; empty when a date edit is linked (it gives the whole condition).
QString TimeFilterCode(const QString& Field, TFiltreDateType FieldType, TDateFilterType FilterType, double Time,
                       bool DateLinked, int DatabaseType);
// The condition of a number; nothing for 0.
QString CalcFilterCode(const QString& Field, TDateFilterType FilterType, double Value);
// The criterion of a date, time or number edit: its condition without " AND" as an SQL-code value.
std::unique_ptr<TRyFilterServiceCriteria> SqlCodeCriteria(const QString& Code);

class TRyFiltreTimeEdit;
class TRyFiltreDateEdit;

class TRyFiltreEdit : public TRyBtnEdit, public IRyFilterService {
    Q_OBJECT
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(short DatabaseType MEMBER DatabaseType)
    Q_PROPERTY(int F_FieldType READ FieldTypeInt WRITE SetFieldTypeInt)
    Q_PROPERTY(int F_FilterType READ FilterTypeInt WRITE SetFilterTypeInt)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QChar F_Ayirac MEMBER F_Ayirac)
    Q_PROPERTY(QObject* F_Label MEMBER F_Label)
    Q_PROPERTY(QString F_Collate MEMBER F_Collate)
    Q_PROPERTY(QString F_SQLCode MEMBER F_SQLCode)
    Q_PROPERTY(int F_UpperType READ UpperTypeInt WRITE SetUpperTypeInt)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QObject* SyncEdit READ SyncEditObject WRITE SetSyncEditObject)
public:
    explicit TRyFiltreEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyFiltreEdit() override;
    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}

    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const;
    std::unique_ptr<TRyFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;
    TRyFiltreEdit* SyncEdit() const { return FSyncEdit; }
    Q_INVOKABLE void SetSyncEdit(TRyFiltreEdit* value) { FSyncEdit = value; }

    QString F_FieldName;
    TRyFFieldType F_FieldType = FtString;
    TFilterType F_FilterType = ftEsit;
    bool F_Customized = false;
    QChar F_Ayirac = QLatin1Char(',');
    QObject* F_Label = nullptr;
    QString F_Collate;
    // A condition template: "%c" becomes " COLLATE " and F_Collate, "%v" the typed text; inside the template's
    // quotes as the inside of the literal, outside them as it is when it is numbers separated by commas, else as
    // one quoted literal.
    QString F_SQLCode;
    TRYFSQLUpperType F_UpperType = sutVTSART;
    QString F_FiltreGrubu;
    // 0 Firebird, 1 Microsoft SQL Server.
    short DatabaseType = 0;

protected:
    void KeyPress(QChar& Key) override;

private:
    int FieldTypeInt() const { return F_FieldType; }
    void SetFieldTypeInt(int v) { F_FieldType = TRyFFieldType(v); }
    int FilterTypeInt() const { return F_FilterType; }
    void SetFilterTypeInt(int v) { F_FilterType = TFilterType(v); }
    int UpperTypeInt() const { return F_UpperType; }
    void SetUpperTypeInt(int v) { F_UpperType = TRYFSQLUpperType(v); }
    QObject* SyncEditObject() const { return FSyncEdit; }
    void SetSyncEditObject(QObject* v) { FSyncEdit = qobject_cast<TRyFiltreEdit*>(v); }
    QPointer<TRyFiltreEdit> FSyncEdit;
};

class TRyFiltreComboBox : public vcl::TsComboBox, public IRyFilterService {
    Q_OBJECT
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(int F_FilterType READ FilterTypeInt WRITE SetFilterTypeInt)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QChar F_Ayirac MEMBER F_Ayirac)
    Q_PROPERTY(QObject* F_Label MEMBER F_Label)
    Q_PROPERTY(QString F_Collate MEMBER F_Collate)
    Q_PROPERTY(bool F_SQLCode MEMBER F_SQLCode)
    Q_PROPERTY(QStringList Values MEMBER Values)
    Q_PROPERTY(int F_UpperType READ UpperTypeInt WRITE SetUpperTypeInt)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    explicit TRyFiltreComboBox(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyFiltreComboBox() override;
    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}

    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const;
    std::unique_ptr<TRyFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;

    QString F_FieldName;
    TFilterType F_FilterType = ftEsit;
    bool F_Customized = false;
    QChar F_Ayirac = QLatin1Char(',');
    QObject* F_Label = nullptr;
    QString F_Collate;
    // The items carry condition texts: one entry of Values per item.
    bool F_SQLCode = false;
    QStringList Values;
    TRYFSQLUpperType F_UpperType = sutVTSART;
    QString F_FiltreGrubu;

private:
    int FilterTypeInt() const { return F_FilterType; }
    void SetFilterTypeInt(int v) { F_FilterType = TFilterType(v); }
    int UpperTypeInt() const { return F_UpperType; }
    void SetUpperTypeInt(int v) { F_UpperType = TRYFSQLUpperType(v); }
};

// A date edit; the date 0 is empty (shown blank). The date is the one typed (0 while the text is no date), also before
// the edit is left; leaving it or Enter refuses a date that does not exist with a message, and the edit then shows
// the date it last had again.
class TRyFiltreDateEdit : public TRyDateEdit, public IRyFilterService {
    Q_OBJECT
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(short DatabaseType MEMBER DatabaseType)
    Q_PROPERTY(int F_FilterType READ FilterTypeInt WRITE SetFilterTypeInt)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QObject* F_RyFltTimeEdit READ TimeEditObject WRITE SetTimeEditObject)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(int F_FieldType READ FieldTypeInt WRITE SetFieldTypeInt)
    Q_PROPERTY(QString F_RyRaporText MEMBER F_RyRaporText)
    Q_PROPERTY(double Date READ Date WRITE SetDate)
public:
    explicit TRyFiltreDateEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyFiltreDateEdit() override;
    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    double Date() const { return TRyDateEdit::Date(); }
    void SetDate(double value);

    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const;
    std::unique_ptr<TRyFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;
    TRyFiltreTimeEdit* F_RyFltTimeEdit() const;
    Q_INVOKABLE void SetF_RyFltTimeEdit(TRyFiltreTimeEdit* value);

    QString F_FieldName;
    TDateFilterType F_FilterType = dftEsit;
    bool F_Customized = false;
    QString F_FiltreGrubu;
    TFiltreDateType F_FieldType = dtTimeStamp;
    QString F_RyRaporText;
    short DatabaseType = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void DateChosen() override;
    // The typed text becomes the date when it is one (or blank); otherwise it is refused with a message and the edit
    // shows its date again (false). Leaving the edit and Enter do this; a date taken from the calendar is the date.
    bool AcceptTyped();

private:
    int FilterTypeInt() const { return F_FilterType; }
    void SetFilterTypeInt(int v) { F_FilterType = TDateFilterType(v); }
    int FieldTypeInt() const { return F_FieldType; }
    void SetFieldTypeInt(int v) { F_FieldType = TFiltreDateType(v); }
    QObject* TimeEditObject() const;
    void SetTimeEditObject(QObject* v);
    // The date last taken: shown again when a typed one is refused.
    double FDate = 0;
    bool FRefusing = false;
    QPointer<QObject> FTimeEdit;
};

// A number edit: the value is typed in the user's number format; an empty or bad text is 0.
class TRyFiltreCalcEdit : public vcl::TJvCalcEdit, public IRyFilterService {
    Q_OBJECT
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(int F_FilterType READ FilterTypeInt WRITE SetFilterTypeInt)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TRyFiltreCalcEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyFiltreCalcEdit() override;
    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}

    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const;
    std::unique_ptr<TRyFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;

    QString F_FieldName;
    TDateFilterType F_FilterType = dftEsit;
    bool F_Customized = false;
    QString F_FiltreGrubu;

private:
    int FilterTypeInt() const { return F_FilterType; }
    void SetFilterTypeInt(int v) { F_FilterType = TDateFilterType(v); }
};

class TRyFiltreTimeEdit : public TRyTimeEdit, public IRyFilterService {
    Q_OBJECT
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(short DatabaseType MEMBER DatabaseType)
    Q_PROPERTY(int F_FilterType READ FilterTypeInt WRITE SetFilterTypeInt)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QObject* F_RyFltDateEdit READ DateEditObject WRITE SetDateEditObject)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(int F_FieldType READ FieldTypeInt WRITE SetFieldTypeInt)
    Q_PROPERTY(double Time READ TimeOrEmpty WRITE SetTime)
public:
    explicit TRyFiltreTimeEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyFiltreTimeEdit() override;
    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}

    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const;
    std::unique_ptr<TRyFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;
    TRyFiltreDateEdit* F_RyFltDateEdit() const { return FDateEdit; }
    Q_INVOKABLE void SetF_RyFltDateEdit(TRyFiltreDateEdit* value) { FDateEdit = value; }
    // The time typed; the empty time 1 for a blank or unreadable text.
    double TimeOrEmpty() const;

    QString F_FieldName;
    TDateFilterType F_FilterType = dftEsit;
    bool F_Customized = false;
    QString F_FiltreGrubu;
    TFiltreDateType F_FieldType = dtTimeStamp;
    short DatabaseType = 0;

private:
    int FilterTypeInt() const { return F_FilterType; }
    void SetFilterTypeInt(int v) { F_FilterType = TDateFilterType(v); }
    int FieldTypeInt() const { return F_FieldType; }
    void SetFieldTypeInt(int v) { F_FieldType = TFiltreDateType(v); }
    QObject* DateEditObject() const { return FDateEdit; }
    void SetDateEditObject(QObject* v) { FDateEdit = qobject_cast<TRyFiltreDateEdit*>(v); }
    QPointer<TRyFiltreDateEdit> FDateEdit;
};

// A filter whose condition comes from an event.
class TRyFiltreCustom : public vcl::TObjectComponent {
    Q_OBJECT
public:
    using TGetSqlEvent = std::function<void(const QString& AFiltreGrubu, QString& AResult)>;
    explicit TRyFiltreCustom(vcl::TComponent* AOwner = nullptr);
    ~TRyFiltreCustom() override;
    Q_INVOKABLE QString GetFilterCode(const QString& AFiltreGrubu) const;
    TGetSqlEvent FilterEvent;
};

// Filter controls of other kinds (outside this kit): each routine reads the control's published properties and
// gives nothing when its "F_FiltreGrubu" is not the group (exactly).
// An item control: "ItemIndex" and "Values", the condition text of each item.
QString GetItemFilterCode(const QObject* Control, const QString& FiltreGrubu);
// A check control: "Checked", and the conditions "F_CheckedSQL" and "F_UnCheckedSQL".
QString GetCheckFilterCode(const QObject* Control, const QString& FiltreGrubu);
// A combo of values: "F_FieldName", "ItemIndex", "Items", "Values" and the comparison "F_ValueKind".
enum TRyValueItemKind { vikIn, vikKucuk, vikBuyuk, vikEsitDegil, vikKucukEsit, vikBuyukEsit, vikIsNull, vikIsNotNull };
QString GetValueItemFilterCode(const QObject* Control, const QString& FieldName, const QString& FiltreGrubu);
// A check list: "F_FieldName", its own values text "CheckedValuesText", else the checked "SelectedValues", the
// mode "F_ListMode", "F_OrJoin" (" OR " between values, else " AND "), "F_NumberValues" (values not quoted)
// and "ItemCount".
enum TRyCheckListMode { clmIn, clmLike, clmEqual };
QString GetCheckListFilterCode(const QObject* Control, const QString& FieldName, const QString& FiltreGrubu);
// A text typed against several fields: "Text", "CheckedFields", "F_FilterType", "F_Ayirac", the name-value
// list "FieldSQL" (FIELD=template with %V for the field's condition) and "F_MultiLine" (one group per line).
QString GetMultiFieldFilterCode(const QObject* Control, const QString& FiltreGrubu);

} // namespace controls
