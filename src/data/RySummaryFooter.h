#pragma once
// The summary footer of the family's grid: a strip inside the grid, under the last shown row, with one
// read-only box under each numeric column showing the sum, average, record count, maximum or minimum of the
// column over every record of the data set. The kind of each box is chosen from a list that opens from the
// box's button and is remembered per user, form, grid and field.

#include "data/RyGridGenel.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventLink.h"
#include "platform/vcl/ExtCtrls.h"

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <vector>

class QToolButton;
namespace data {

class TRYRXDBGrid;

} // namespace data

namespace rtl {
class TIniFile;
}

namespace data {

enum TMathType { mtnone, mttoplami, mtortlamasi, mtsayisi, mtmax, mtmin };

class TRy_SummaryFooterCollection;

// A designer's footer definition: a field that always gets a box, with its default kind.
class TRy_SummaryFooterCollectionItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(int MathType READ MathTypeValue WRITE SetMathTypeValue)
public:
    ~TRy_SummaryFooterCollectionItem() override;
    TRy_SummaryFooterCollection* Collection() const { return FCollection; }
    int Index() const;
    QString FieldName() const { return FName; }
    // A blank name stores the empty name; a name that any item has already (ignoring case) raises
    // `"<name>" adında item mevcuttur.`; otherwise the trimmed name is kept in upper case.
    void SetFieldName(const QString& value);
    TMathType MathType() const { return FMathType; }
    void SetMathType(TMathType value) { FMathType = value; }
    // "<.....>" for a blank name, else the name.
    QString DisplayName() const;

private:
    friend class TRy_SummaryFooterCollection;
    explicit TRy_SummaryFooterCollectionItem(TRy_SummaryFooterCollection* collection) : FCollection(collection) {}
    int MathTypeValue() const { return int(FMathType); }
    void SetMathTypeValue(int value) { FMathType = TMathType(value); }
    TRy_SummaryFooterCollection* FCollection;
    QString FName;
    TMathType FMathType = mtnone;
};

// A part of its grid: scripts cannot free it.
class TRy_SummaryFooterCollection : public QObject {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
public:
    explicit TRy_SummaryFooterCollection(TRYRXDBGrid* owner) : FOwner(owner) {}
    ~TRy_SummaryFooterCollection() override;
    TRYRXDBGrid* Owner() const { return FOwner; }
    int Count() const { return FItems.Count(); }
    TRy_SummaryFooterCollectionItem* Items(int index) const { return FItems.At(index); }
    TRy_SummaryFooterCollectionItem* Add();
    TRy_SummaryFooterCollectionItem* Insert(int Index);
    void Clear() { FItems.Clear(); }
    int IndexOf(const TRy_SummaryFooterCollectionItem* item) const;
    // Any item (the asking one included) whose name equals Name ignoring case.
    bool DoesNameExist(const QString& Name) const;
    // The last item whose name equals AItemName ignoring case; nullptr when none.
    TRy_SummaryFooterCollectionItem* FindItem(const QString& AItemName) const;

private:
    friend class TRy_SummaryFooterCollectionItem;
    TRYRXDBGrid* FOwner;
    TOwnedItems<TRy_SummaryFooterCollectionItem> FItems;
};

class TRySummaryFooter;

// One box of the footer: an edit with a side button that opens the kind list. A part of its footer: scripts
// cannot free it.
class TRyFooterCalcEdit : public QLineEdit, public vcl::TControl {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QObject* Field READ FieldObject)
    Q_PROPERTY(int MathType READ MathTypeValue WRITE SetMathTypeValue)
    Q_PROPERTY(double Value READ ValueDouble WRITE SetValueDouble)
public:
    explicit TRyFooterCalcEdit(TRySummaryFooter* AOwner);
    ~TRyFooterCalcEdit() override;

    db::TField* Field() const { return FField; }
    void SetField(db::TField* F);
    TMathType MathType() const { return FMathType; }
    void SetMathType(TMathType value);
    long double Value() const { return FValue; }
    // With a field: keeps the value and shows it in the field's display format.
    void SetValue(long double x);
    // The whole value in the field's display format. The box shows it whole where it fits; where it does not, it
    // shows its beginning ended by "…" (never a part that reads as another number), and its hint holds it whole.
    QString ValueText() const { return FValueText; }
    // The default kind of the field (from the footer definitions of the grid).
    TMathType VRSMathType() const { return VRSMathTypeValue; }
    QToolButton* Button() const { return FButton; }
    // Index in the summary-type images: 5 none, 0 sum, 1 average, 2 count, 3 maximum, 4 minimum.
    int ImageIndex() const;
    // The kind file of the box; empty while it has none.
    QString TypeFileName() const;

    // The running calculation (read by the footer).
    bool MinHesaplama = false;
    // A maximum has been taken in the running calculation (empty values take no part, as for the minimum).
    bool MaxHesaplama = false;
    long double Toplam = 0, Sayisi = 0, Max = 0, Min = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TRySummaryFooter;
    class Link;
    // Shows ValueText as far as the box's text area takes it.
    void ShowValueText();
    int TextAreaWidth() const;
    TMathType DefaultMathType(const QString& FieldName) const;
    void DataLinkChange();
    QObject* FieldObject() const;
    int MathTypeValue() const { return int(FMathType); }
    void SetMathTypeValue(int value) { SetMathType(TMathType(value)); }
    double ValueDouble() const { return double(FValue); }
    void SetValueDouble(double value) { SetValue(value); }

    TRYRXDBGrid* FRYRXDBGrid = nullptr;
    QPointer<db::TField> FField;
    TMathType FMathType = mtnone;
    TMathType VRSMathTypeValue = mtnone;
    std::unique_ptr<rtl::TIniFile> FIniFile;
    QString FDisplayFormat;
    std::unique_ptr<Link> FDataLink;
    long double FValue = 0;
    QString FValueText;
    // The hint without the value (the column's title).
    QString FTitleHint;
    QToolButton* FButton;
};

// The grid's footer, a part of its grid: scripts cannot free it.
class TRySummaryFooter : public vcl::TPanel {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
public:
    explicit TRySummaryFooter(TRYRXDBGrid* AOwner);
    ~TRySummaryFooter() override;

    TRYRXDBGrid* Grid() const { return FRYRXDBGrid; }
    db::TDataSet* HookedDataSet() const { return DataSet; }
    // Frees the boxes (the data set is closing).
    void CloseDataSet();
    // Builds the missing boxes and places every box under its column.
    void SetPositionRefresh();
    // Computes the values over every record (when they are not current) and shows them.
    void Calc();
    void HookDataSet();
    void UnhookDataSet();
    int CalcEditCount() const { return int(CalcEditList.size()); }
    TRyFooterCalcEdit* CalcEdits(int index) const { return CalcEditList.at(size_t(index)); }
    // The values are those of the current record count.
    bool ValuesCurrent() const { return YHesapalam; }
    // Opens the kind list of a box.
    void SummaryButtonClick(TRyFooterCalcEdit* box);
    // A kind chosen from the list: the box takes it and the values are computed again.
    void ChooseMathType(TRyFooterCalcEdit* box, TMathType type);

private:
    // The footer's handler of a data set event: the kept handler, then (`Invalidates`: the values are stale)
    // the calculation.
    void DataSetEvent(db::TDataSet* DataSet, const db::TDataSetNotifyEvent& Kept, bool Invalidates);
    void ResetValues();
    void ShowValues();
    void PlaceEdit(TRyFooterCalcEdit* box);
    bool IsFieldSummed(const QString& FieldName) const;

    TRYRXDBGrid* FRYRXDBGrid;
    QPointer<db::TDataSet> DataSet;
    bool YHesapalam = false;
    // The footer's links in the data set's events; each keeps the handler it found.
    db::TEventLink<db::TDataSet*> OldAfterOpen, OldAfterPost, OldAfterDelete, OldAfterClose, OldAfterRefresh;
    bool ControlsDisabled = false;
    int RecordCount = 0;
    std::vector<TRyFooterCalcEdit*> CalcEditList;
};

// The kind list's items ("Hiçbiri", "Toplamı", ...), in the order of TMathType.
QStringList SummaryTypeNames();

} // namespace data
