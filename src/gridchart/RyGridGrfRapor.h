#pragma once
// TRyGridGrfRapor: the chart report of a data grid. It groups the grid's data set by one field (or by a period,
// an hour or a weekday of a date field), adds up or counts value fields per group into a memory table and shows
// it in the chart form. Named report definitions are keys of the nameless section of an INI file. Over a query
// of the family the server groups through a generated statement; otherwise, or when that fails, the rows are
// grouped in memory, into the same table.

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"

#include <QCollator>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class TRYRXDBGrid;
class TRyMemoryData;
} // namespace data
class QWidget;

namespace rtl {
class TStrings;
}
namespace general {
class TRyGenelCmp;
}

namespace gridchart {

class TRyGrafikF;

// The fields of a report are guarded: a field that goes (a query closed and opened again makes its fields anew)
// reads as null, and a run looks the field up again by its name.
using TGrfField = QPointer<db::TField>;

struct TGrfStnList {
    QString Title;
    TGrfField Field;
    quint8 Islem_Turu = 1; // 1 sum, 2 count
    vcl::TColor Color = 255;
};

// One value field of a report.
class TVeri {
public:
    TGrfField SourceField;
    TGrfField DescField;
    QString FieldName;
    int Islem_Turu = 1; // 1 sum, any other value count
    int Color = 255;
};

class TGroupField {
public:
    TGrfField SourceField;
    TGrfField DescField;
    QString GrupFieldName;
    QString GrupFieldTitle;
};

class TRapor {
public:
    QString RaporAdi;
};

using TGraphForm = std::function<void(TRyGrafikF* RyGrafikF)>;

// ---- definitions ----

// A definition as the file holds it.
struct TGrfTanim {
    struct Deger {
        QString FieldName;
        int Islem_Turu = 1;
        int Color = 255;
    };
    QString GrupFieldName;
    int AnalizTipi = -1;
    std::vector<Deger> Degerler;
};

// Reads a definition value: the first item's second part is the group field; "[ANALIZGUN]=n" the kind (-1 when
// not a number); every other non-blank item "field=operation=colour" (1 and 255 when not numbers). Parts trimmed.
TGrfTanim ParseGrfTanim(const QString& value);
// The value the designer writes: "name=group," then "field=op=colour," per value, then ",[ANALIZGUN]=kind".
QString GrfTanimText(const QString& raporAdi, const TGrfTanim& tanim);

// Stores a definition under `newName` in the definition file, deleting the key `oldName` first (a rename).
void GrfTanimKaydet(const QString& iniFile, const QString& oldName, const QString& newName, const TGrfTanim& tanim);

// How group texts and report names are sorted: case-insensitively in the order of the program's locale.
QCollator GrfSiralama();

// The column name of a field name: the part after the first "." (the whole name without one).
QString GrfColumnName(const QString& fieldName);
// The source field of a name: the last field whose name equals the part of the name before the first "." or
// whose origin equals the whole name; null when none.
db::TField* GrfSourceField(db::TDataSet* dataSet, const QString& name);
// The name under which a field goes into a statement: its origin when the definition named it so, else its
// field name; empty when that is not a plain (optionally alias-qualified) identifier.
QString GrfSqlName(db::TField* field, const QString& definedName);

// ---- grouping ----

enum class TGrfSunucu { Firebird, SQLServer };

// The grouped statement over FROM part `from` (text after the first " FROM " of the source statement).
// `group` and the value names must be names from GrfSqlName.
QString GrfGroupStatement(int analizTipi, TGrfSunucu sunucu, const QString& group, const QString& aggregates,
                          const QString& from);
// "SUM(f) c" or "COUNT(f) c" per value, joined by ",".
QString GrfAggregateList(const std::vector<std::pair<QString, int>>& namesAndOps);

// The period key of a date for kinds 0 to 5, as the house function ANALIZGUNBUL gives it and the general
// component's AnalizGunBulDB reads it: kind digit, year, then month and day (0), week and month of the week's
// Thursday (1), month (2), quarter (3), half (4), nothing (5). Empty for a non-positive date or another kind.
QString GrfPeriodKey(int analizTipi, double tarih);
// Weekday number of the table (1 Monday to 7 Sunday) of a date, and of a server's weekday number (Firebird
// 0 Sunday to 6 Saturday, SQL Server 1 Sunday to 7 Saturday).
int GrfWeekday(double tarih);
int GrfServerWeekday(TGrfSunucu sunucu, int value);
// The label of an hour: "hh:00 - hh:59".
QString GrfHourLabel(int hour);
// The weekday names of the table's numbering (untranslated).
QString GrfWeekdayName(int weekday);

class TRyGridGrfRapor : public vcl::TObjectComponent {
    Q_OBJECT
public:
    explicit TRyGridGrfRapor(vcl::TComponent* AOwner = nullptr);
    ~TRyGridGrfRapor() override;

    // Stores the component, data set, grid and definition file and loads the report names.
    void SetComponent(general::TRyGenelCmp* ARyGenel, db::TDataSet* ADataSet, data::TRYRXDBGrid* ARyGrid,
                      const QString& AIniFilename);
    // The report names (sorted).
    void RaporStringsYukle(rtl::TStrings* AStrings) const;
    QStringList RaporAdlari() const;
    // Deletes the definition's key from the file.
    void RaporSil(const QString& ARaporAdi);
    // Makes the report current and reads its definition.
    void IniFileYukle(const QString& ARaporAdi);
    // Runs the report: modally in the chart form without a parent control, embedded in AParentControl
    // otherwise (the caller then runs Filtrele).
    void Onizleme(QWidget* AParentControl);
    void Onizleme(const QString& ARaporAdi, int AAnalizTipi, QWidget* AParentControl,
                  const std::vector<TGrfStnList>& AColumns, const QString& AGrupTitle, db::TField* AGrupField);
    // Builds the result table and hands it to the chart form.
    void Filtrele();
    // Builds the result table only (server statement when possible, else in memory); null when the definition
    // names a field the data set does not have, and the last result is then kept. The table stays owned by the
    // report; a count is an integer column whatever field it counts.
    data::TRyMemoryData* SonucOlustur();

    general::TRyGenelCmp* RyGenel() const;
    data::TRyMemoryData* DescDs() const { return FDescDs.get(); }
    TRyGrafikF* GrafikForm() const { return RyGrafikF; }
    // The statement of the last server grouping (empty when it grouped in memory).
    const QString& SonSQL() const { return FSonSQL; }
    // Whether the last result came from the server.
    bool SunucuSonucu() const { return FSunucuSonucu; }
    // The definition file.
    const QString& IniFilename() const { return FIniFilename; }
    // The label column of the result (GRUPFIELD for kinds 6 and 7, else the group's column name).
    QString EtiketAlani() const;
    // The definition of the current report as the designer edits it.
    TGrfTanim Tanim() const;

    data::TRYRXDBGrid* RyGrid = nullptr;
    std::vector<TGrfStnList> FGrfSutunList;
    bool FParentKontrol = false;
    TGraphForm OnAfterGrfForm;
    general::TRyGenelCmp* SetRyGenel = nullptr;
    std::vector<std::unique_ptr<TVeri>> VerilerList;
    std::vector<std::unique_ptr<TRapor>> RaporlarList;
    TGroupField GroupField;
    QString RaporAdi;
    db::TDataSet* SourceDS = nullptr;
    int AnalizTipi = -1;
    bool GrfShowing = true;
    TRyGrafikF* RyGrafikF = nullptr;
    bool Sort = true;
    bool FooterShow = false;
    QStringList Values, Titles, VFormats;
    std::vector<vcl::TColor> AColor;
    // Database kind when no general component is set.
    TGrfSunucu Sunucu = TGrfSunucu::Firebird;

private:
    bool SunucudaGrupla();
    void BellekteGrupla();
    void SonucTablosu();
    // Binds the group and value fields to the source data set's fields of their names where they went or belong
    // elsewhere; true when every one is there.
    bool AlanlarVar();
    class Basliklar;
    QString Cevir(const QString& text) const;
    TGrfSunucu SunucuTuru() const;
    void SeriSirala();
    void FormHazirla();
    void Mesaj(const QString& text) const;

public:
    struct Grup;
    class Toplayici;

private:
    Toplayici* m_groups = nullptr;
    std::unique_ptr<data::TRyMemoryData> FDescDs;
    QString FIniFilename;
    // The field names of the FGrfSutunList entries as given, for their titles once the fields are made anew.
    QStringList FSutunAdlari;
    QString FSonSQL;
    bool FSunucuSonucu = false;
};

} // namespace gridchart
