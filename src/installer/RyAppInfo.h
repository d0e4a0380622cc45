#pragma once
// The built-in catalogue of the family's products, one product with its installed and offered versions,
// the product dictionary, and the optional lists of several offered versions per product.

#include "platform/rtl/StringList.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

namespace installer {

// A version as text, its download address and the number formed by the text's digits alone.
struct TVersiyonRec {
    QString FVersiyon;
    QString FURL;
    quint32 FVersiyonInt = 0;

    void Temizle();
    // Stores the text; the number is its digits read as a whole number (0 without digits or beyond Integer).
    void Ata(const QString& AVersiyon);
    void AtaURL(const QString& AVersiyon, const QString& AURL);
};

// The digits of a version text as a number; 0 when there are none or they exceed a 32-bit Integer.
quint32 VersiyonSayisi(const QString& AVersiyon);

// ---- catalogue ----

enum class TAppSinifi { Info, MUV, MAZ };

struct TKatalogSatiri {
    const char* Kod;       // matched without regard to case
    const char* KodFormat; // "%s" where the family digit goes
    const char* SetupAdi;  // null: none (the setup-name table then holds the code)
    TAppSinifi Sinif;
    const char* Ad;           // Turkish title (UTF-8)
    const char* AdENG;        // null: none
    const char* Klasor;       // install sub-folder
    const char* ExeFormat;    // null: none
    const char* RegKeyFormat; // null: none
};

constexpr int KatalogSayisi = 29;
const TKatalogSatiri& KatalogSatiri(int ARow);
// Row of a code (case-insensitive), or -1.
int KatalogBul(const QString& AKod);
// The setup-name table: the row's setup file name, or its code when it has none.
QString KatalogSetupAdi(int ARow);
// Row whose setup-name entry equals the name without regard to case, or -1.
int KatalogSetupBul(const QString& ASetupAdi);
// The first "%s" of a format replaced.
QString FormatKod(const QString& AFormat, int AMirVersiyon);

// Codes of the installer's own row and of the Control Panel product.
inline constexpr char KodKurulum[] = "MEV";
inline constexpr char KodKontrolPanel[] = "MUV";
inline constexpr char KodBulutOfis[] = "MYT";

class TAppInfoList;
class TVersiyonInfo;

// Several offered versions of one product: lines "version|address", newest first.
class TVersiyonList : public rtl::TStringList {
public:
    TVersiyonList();
    void AddVersiyon(const QString& AVersiyon, const QString& AUrl);
    TVersiyonRec GetVersiyon(int AIndex) const;
    TVersiyonRec MaxVersiyon() const { return GetVersiyon(0); }
    // Calls AProc with every line's record in order ("EOF" is taken by the C library).
    void Eof(const std::function<void(const TVersiyonRec&)>& AProc) const;
};

// One product of the family.
class TAppInfo {
public:
    TAppInfo(quint8 AMIRVersiyon, const QString& AKod, const QString& AName, const QString& AFolder,
             const QString& AExe, const QString& ARegKey, const QString& ANameENG);
    virtual ~TAppInfo();
    TAppInfo(const TAppInfo&) = delete;
    TAppInfo& operator=(const TAppInfo&) = delete;

    // A product of the catalogue row of AKod, or null for an unknown code.
    static std::unique_ptr<TAppInfo> New(const QString& AKod, quint8 AMIRVersiyon);
    // "MAR9": the digits are the family version (null below 1), the rest the code.
    static std::unique_ptr<TAppInfo> NewKod(const QString& AStr);

    bool IsInstallRegistry();
    bool IsInstall();
    bool IsLastVersiyon() const;
    // After a setup has run: IsInstallRegistry, and when the entry holds, the executable is the one in the
    // entry's folder from then on (so that IsInstall sees the product where the setup put it).
    bool KurulumSonrasiOku();
    virtual TAppInfo* Reload();
    // Hands the product to AList, which then owns it; answers the product, or null when AList already had
    // one under the same key (this product is then freed).
    static TAppInfo* AddList(std::unique_ptr<TAppInfo> AApp, TAppInfoList* AList);
    virtual bool Update();
    void UpdatePatch() {}
    QJsonObject ToJson() const;

    // 0 AppKodSaf, 1 AppKod, 2 AppRegKey.
    QString GetStr(int AIndex) const;
    QString AppKodSaf() const { return GetStr(0); }
    QString AppKod() const { return GetStr(1); }
    QString AppRegKey() const { return GetStr(2); }
    int MirVersiyon() const { return FMirVersiyon; }
    QString AppExeName() const { return FAppExeName; }
    // The product's row once built.
    QObject* TempObject() const { return FTempObject; }
    void SetTempObject(QObject* AObject) { FTempObject = AObject; }

    TAppInfoList* AppList = nullptr;
    QString AppName, AppNameENG;
    QString AppFolder;
    QString AppSetupName;
    qint16 AppDurum = 0;
    QVariant AppVarData;
    TVersiyonRec Versiyon;     // installed
    TVersiyonRec VersiyonLast; // newest from the customer web service
    TVersiyonRec VersiyonKP;   // newest offered by the Control Panel server
    TVersiyonList Versiyonlar;

protected:
    // Called by AddList once the list owns the product.
    virtual void Eklendi(TAppInfoList* AList);

    int FMirVersiyon;
    QString FAppExeName;
    QString FAppKod;
    QString FAppFolder;
    QString FAppRegKey;
    QPointer<QObject> FTempObject;
};

// The Control Panel product.
class TAppMUV : public TAppInfo {
public:
    TAppMUV(quint8 AMIRVersiyon, const QString& AKod, const QString& AName, const QString& AFolder, const QString& AExe,
            const QString& ARegKey, const QString& ANameENG);
    ~TAppMUV() override;
    TVersiyonInfo* VersiyonInfo() const { return FVersiyonInfo.get(); }

protected:
    void Eklendi(TAppInfoList* AList) override;

private:
    std::unique_ptr<TVersiyonInfo> FVersiyonInfo;
};

// The updater product.
class TAppMAZ : public TAppInfo {
public:
    using TAppInfo::TAppInfo;
};

// Products by AppKod, owning them, with the order in which they were added.
class TAppInfoList {
public:
    TAppInfoList();
    TAppInfoList(const QStringList& AKodlar, quint8 AMIRVersiyon);
    virtual ~TAppInfoList();
    TAppInfoList(const TAppInfoList&) = delete;
    TAppInfoList& operator=(const TAppInfoList&) = delete;

    void LoadList(const QStringList& AKodlar, bool AClear, quint8 AMIRVersiyon);
    virtual void _Clear();
    TAppInfo* Find(const QString& AKod) const;
    bool ContainsKey(const QString& AKod) const { return FItems.count(AKod) != 0; }
    int Count() const { return int(FItems.size()); }
    // Removes the product without freeing it.
    std::unique_ptr<TAppInfo> Extract(const QString& AKod);
    void UpdateAll();

    TAppMUV* KPInfo = nullptr;
    QStringList LastList;

private:
    friend class TAppInfo;
    std::map<QString, std::unique_ptr<TAppInfo>> FItems;
};

// Offered versions of every product, with its enciphered cache file.
class TVersiyonInfo {
public:
    explicit TVersiyonInfo(TAppMUV* AppMUV);
    ~TVersiyonInfo();
    TVersiyonInfo(const TVersiyonInfo&) = delete;
    TVersiyonInfo& operator=(const TVersiyonInfo&) = delete;

    void Clear();
    TVersiyonRec MaxVersiyon(const QString& AKod, const TVersiyonRec& AVarsayilan = TVersiyonRec()) const;
    bool VersiyonKontrol(const QString& AKod, const QString& AVersiyon) const;
    void EOFProg(const QString& AKod, const std::function<void(const TVersiyonRec&)>& AProc) const;
    void ToVersiyonlar(TAppInfoList* AList) const;
    void ToAppList1(TAppInfoList* AList) const;
    // Fills the object from the JSON text; false when it is no JSON object.
    bool LoadJson(const QString& AJson);
    // Reads an enciphered cache file; false when it is missing or does not read.
    bool LoadFile(const QString& AFileName);
    void Save();
    void SaveFile(const QString& AFileName) const;
    QJsonObject ToJson() const;

    QString Json() const { return FJson; }
    int FileVersiyon() const { return FFileVersiyon; }
    QString LastFile() const { return FLastFile; }
    void SetLastFile(const QString& AFile) { FLastFile = AFile; }
    TAppMUV* AppMUV() const { return FAppMUV; }
    const TVersiyonList* Liste(const QString& AKod) const;
    QStringList Kodlar() const;

    bool IsLoad = false;

private:
    QString FJson;
    int FFileVersiyon = 0;
    QString FLastFile;
    TAppMUV* FAppMUV;
    std::map<QString, std::unique_ptr<TVersiyonList>> Programlar;
};

// ---- paths ----

// Joins a folder and a name with the folder's own separator ("\" for drive paths, else "/").
QString KlasorEkle(const QString& AKlasor, const QString& AAd);
// AKlasor with a trailing separator of its own kind.
QString SonAyrac(const QString& AKlasor);
// The part after the last "\" or "/".
QString DosyaAdiKismi(const QString& APath);
// Whether a file exists; drive paths go through the drive map.
bool DosyaVar(const QString& APath);

} // namespace installer
