#pragma once
// Reads and writes cells of a spreadsheet through the automation of a headless LibreOffice Calc
// (platform/office). Both kinds of server are served by Calc: `MSExcel` files are the .xlsx and .xls
// files that Calc reads and writes. Cell values can be enciphered with a data password through the
// general component's text cipher.

#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"

#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace office {
class CalcOffice;
struct OfficeOptions;
} // namespace office

namespace data {

enum TExcelTuru { MSExcel, OOExcel };
enum THucreFormati { hfNone, hfMetin, hfTarih, hfPara, hfSayi, hfGenel };
enum THucreHiza { hhNone, hhLeft, hhCenter, hhRight };

struct THucreFontRec {
    QString Name;
    int Size = 0;
    vcl::TColor BackColor = 0;
    vcl::TColor Color = 0;
    int Style = 0; // vcl::TFontStyle bits: bold, italic, underline
};

struct THucreOzellikRec {
    THucreFormati Format = hfNone;
    THucreHiza Hiza = hhNone;
    THucreFontRec Font;
};

// Default cell properties. The font's colour, which QFont lacks, is FontColor.
class THucreOzellikClass : public QObject {
    Q_OBJECT
    Q_PROPERTY(int HucreFormati READ HucreFormati WRITE SetHucreFormati)
    Q_PROPERTY(int HucreHiza READ HucreHiza WRITE SetHucreHiza)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit THucreOzellikClass(QObject* parent = nullptr);

    int HucreFormati() const { return FHucreFormati; }
    void SetHucreFormati(int v) { FHucreFormati = THucreFormati(v); }
    int HucreHiza() const { return FHucreHiza; }
    void SetHucreHiza(int v) { FHucreHiza = THucreHiza(v); }
    QFont Font() const { return FFont; }
    void SetFont(const QFont& v) { FFont = v; }
    int FontColor() const { return FFontColor; }
    void SetFontColor(int v) { FFontColor = v; }
    int Color() const { return FColor; }
    void SetColor(int v) { FColor = v; }
    int FontStyle() const;

private:
    THucreFormati FHucreFormati = hfGenel;
    THucreHiza FHucreHiza = hhNone;
    QFont FFont;
    vcl::TColor FFontColor = 0;
    vcl::TColor FColor;
};

class TRyExcel : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(int ExcelTuru READ ExcelTuru WRITE SetExcelTuru)
    Q_PROPERTY(QString DosyaAdi READ DosyaAdi WRITE SetDosyaAdi)
    Q_PROPERTY(int SayfaNo READ SayfaNo WRITE SetSayfaNo)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString WorkSheet READ WorkSheet)
    Q_PROPERTY(int UsedRows READ UsedRows)
    Q_PROPERTY(int UsedColums READ UsedColums)
    Q_PROPERTY(QObject* HucreOzellik READ HucreOzellikObject)
public:
    using TOnSetValue =
        std::function<void(int aSutun, int aSatir, THucreOzellikRec& aHucreOzellik, QString& aValue, bool& aYazilsin)>;
    using TOnSetExtValue = std::function<void(int aSutun, int aSatir, THucreOzellikRec& aHucreOzellik,
                                              long double& aValue, bool& aYazilsin)>;

    explicit TRyExcel(vcl::TComponent* AOwner = nullptr);
    ~TRyExcel() override;

    int ExcelTuru() const { return FExcelTuru; }
    void SetExcelTuru(int v) { FExcelTuru = TExcelTuru(v); }
    QString DosyaAdi() const { return FDosyaAdi; }
    void SetDosyaAdi(const QString& v) { FDosyaAdi = v; }
    int SayfaNo() const { return FSayfaNo; }
    void SetSayfaNo(int v) { FSayfaNo = v; }
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The data password is never shown or logged: scripts set it as a field (the script host's field table) but
    // never read it back.
    QString VeriSifre() const { return FVeriSifre; }
    void SetVeriSifre(const QString& v) { FVeriSifre = v; }
    // The current sheet's name.
    QString WorkSheet() const;
    int UsedRows();
    int UsedColums();
    THucreOzellikClass* HucreOzellik() const { return FHucreOzellik; }
    QObject* HucreOzellikObject() const { return FHucreOzellik; }
    vcl::TComponent* RyGenel() const { return FRyGenel; }

    TOnSetValue OnSetValue;
    TOnSetExtValue OnSetExtValue;

    Q_INVOKABLE void OpenFile(const QString& FileName, const QString& DataPassword, int PageNumber,
                              vcl::TComponent* ARyGenel, int ExcelType);
    Q_INVOKABLE bool IsActive() const;

    // Reading (columns and rows are 1-based).
    Q_INVOKABLE QString GetStrValue(int Sutun, int Satir);
    Q_INVOKABLE int GetIntValue(int Sutun, int Satir);
    long double GetExtValue(int Sutun, int Satir);

    // Writing.
    Q_INVOKABLE void SetDeger2(int Sutun, int Satir, const QString& Value);
    Q_INVOKABLE void SetValueEncrypt(int Sutun, int Satir, const QString& Value);
    Q_INVOKABLE void SetDeger3(int Sutun, int Satir, const QString& Value);
    void SetDegerExt(int Sutun, int Satir, long double Value, const QString& DisplayFormat);
    void SetValue(int Sutun, int Satir, const QString& Value);
    void SetValue(int Sutun, int Satir, const QString& Value, const THucreOzellikRec& AHucreOzellik);
    void SetDeger(int Sutun, int Satir, const QString& Deger, THucreFormati HucreFormati, int FontSize,
                  const QString& FontName, vcl::TColor FontColor, vcl::TColor Backcolor, THucreHiza HucreHiza,
                  int FontBold, int FontItalic, int FontUnderline);

    // Cell formatting.
    void SetHucreFormati(int Sutun, int Satir, THucreFormati Value);
    void SetHucreHiza(int Sutun, int Satir, THucreHiza Value);
    Q_INVOKABLE void SetFontSize(int Sutun, int Satir, int Value);
    Q_INVOKABLE void SetFontName(int Sutun, int Satir, const QString& Value);
    Q_INVOKABLE void SetFontColor(int Sutun, int Satir, int Value);
    Q_INVOKABLE void SetBackColor(int Sutun, int Satir, int Value);
    Q_INVOKABLE void SetFontBold(int Sutun, int Satir, bool Value);
    Q_INVOKABLE void SetFontItalic(int Sutun, int Satir, bool Value);
    Q_INVOKABLE void SetFontUnderline(int Sutun, int Satir, bool Value);
    void SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikRec& Value);
    void SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikClass* Value);

    // Sheets and ranges. Sheet indexes are 1-based like SayfaNo.
    Q_INVOKABLE void SayfaSec(const QString& SayfaAdi);
    Q_INVOKABLE void AddSheet(const QString& SheetName);
    Q_INVOKABLE void DeleteSheet(int SheetIndex);
    Q_INVOKABLE void SelectRows(const QString& IlkSatir, const QString& Sonsatir);
    Q_INVOKABLE void SatirGruplandir(const QString& IlkSatir, const QString& Sonsatir);
    Q_INVOKABLE void SetHucreBirlestir(const QString& IlkHucre, const QString& SonHucre);

    // Sizes (pixels).
    Q_INVOKABLE void SetColumsWidth(int Sutun, int Boyut);
    Q_INVOKABLE void SetRowsHeight(int Satir, int Boyut);
    Q_INVOKABLE void SetColumsAutoWidth(int Sutun);
    Q_INVOKABLE void SetAutoWidth();

    Q_INVOKABLE void Save();
    Q_INVOKABLE void SaveAs(const QString& DosyaAdi);

    void AssignHucreOzellikleri(THucreOzellikRec& Dest) const;
    static void AssignHucreOzellikleri(const THucreOzellikClass* Source, THucreOzellikClass* Dest);
    static void AssignHucreOzellikleri(const THucreOzellikRec& Source, THucreOzellikClass* Dest);

    // Calc's width or height in hundredths of a millimetre for a size in pixels.
    static int CalcSize(int Boyut);
    // A file name as the URL the office loads: "\" becomes "/", drive paths go through the drive map.
    static QString FileUrl(const QString& FileName);

    // Ask the office of this program how a cell or a column or row looks (tests and diagnostics): the
    // property's value as the office gives it.
    QVariant CellProperty(int Sutun, int Satir, const QString& Name);
    QVariant ColumnProperty(int Sutun, const QString& Name);
    QVariant RowProperty(int Satir, const QString& Name);
    bool IsMerged(int IlkSutun, int IlkSatir, int SonSutun, int SonSatir);
    QStringList SheetNames();

private:
    void Open();
    void Close();
    void CheckActive() const;
    QJsonValue Call(QJsonObject request);
    QJsonValue CellCall(const char* op, const QString& target, int Sutun, int Satir, QJsonObject request);
    void SetCellProperty(int Sutun, int Satir, const QString& Name, const QJsonValue& Value);
    void Dispatch(const QString& Command, const QString& ArgName = QString(), const QJsonValue& ArgValue = {});
    void StoreFailed(const QString& message);
    QString Encipher(const QString& Value) const;
    QString Decipher(const QString& Value) const;
    QString Cipher(const char* method, const QString& Value) const;

    TExcelTuru FExcelTuru = MSExcel;
    QString FDosyaAdi;
    int FSayfaNo = 1;
    bool FActive = false;
    QString FVeriSifre;
    THucreOzellikClass* FHucreOzellik;
    vcl::TComponent* FRyGenel = nullptr;
    std::shared_ptr<office::CalcOffice> FOffice;
    int FDoc = 0;
    QString FSheetName;
};

} // namespace data
