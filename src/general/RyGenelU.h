#pragma once
// TRyGenelCmp: the family's facade component. One instance, owned by the host's main form, carries the state
// of the login and several hundred published operations. The implementation is split by topic
// (RyGenelU_Frame.cpp, RyGenelU_Messages.cpp, RyGenelU_Translation.cpp, RyGenelU_Folders.cpp, ...).

#include "general/RyGuarded.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>

class QWidget;

namespace rtl {
class TStringList;
class TMemIniFile;
} // namespace rtl

namespace vcl {
class TControl;
class TForm;
} // namespace vcl

namespace db {
class TADConnection;
class TDataSet;
} // namespace db

namespace core {
class TFileSearch;
} // namespace core

// Classes of parts built later; only pointers to them live here.
class TJvBalloonHint;
class TsDBNavigator;
class TRyAdQuery;
class TActionList;
class TAction;
class TRyAdminUser;

namespace general {

class TRyGenelCmp;

// Window messages of the hidden window.
constexpr unsigned WM_GENEL_CALLPROC = 5143;
constexpr unsigned WM_GENEL_SKINCUSTOMIZE = 5144;
constexpr unsigned WM_GENEL_TOUCHMSGBOX = 5147;
constexpr unsigned WM_GENEL_CALLPROCDATA = 5152;

// The unit-wide default instance: the first one created; null once it is freed.
TRyGenelCmp* DefaultGenelCmp();

// Writes one step of the form-open timing log (the temporary table lives in the data-access layer, which
// installs the writer): database file, form class name, true for the start / false for the end, tick count.
using TFormCreateTimeWriter =
    std::function<void(const QString& dbFile, const QString& formName, bool start, qint64 tick)>;
TFormCreateTimeWriter SetFormCreateTimeWriter(TFormCreateTimeWriter writer);

// Ends the process at once with an exit code (tests replace it). The default writes nothing and exits.
using TTerminateProc = std::function<void(int exitCode)>;
TTerminateProc SetTerminateProc(TTerminateProc proc);

class TRyGenelCmp : public vcl::TObjectComponent {
    Q_OBJECT
public:
    enum TDatabaseType { dbtFirebird, dbtSQLServer };
    Q_ENUM(TDatabaseType)
    enum TRyFormGosterimTipi { rfgtNull, rfgtSigdirBaslikGizle, rfgtSigdir, rfgtOrjBoyut };
    Q_ENUM(TRyFormGosterimTipi)
    enum TMesajHookType { mhtMesajBilgi, mhtMesajBilgiExit, mhtMesajBilgiExitF, mhtMesajYesNo, mhtMesajOnay };
    Q_ENUM(TMesajHookType)
    enum TMesajGosterONAYTipi { mtKayitSil, mtFormClose };
    Q_ENUM(TMesajGosterONAYTipi)
    enum TStepState { ssBeforeCreate, ssAfterCreate, ssLoaded, ssCompleted };
    Q_ENUM(TStepState)

    using TMesajHook = std::function<void(bool& AAccept, TMesajHookType AMesajTuru, const QString& AMesajAciklama,
                                          int& ADialogResult)>;
    using TMirletFormYetkiKontrol = std::function<bool(const QMetaObject* Form, int FormDrmKodu)>;
    using TFormBoyut = std::function<void(vcl::TForm* Form, TRyFormGosterimTipi FormDurum, bool Maximized)>;
    using TStepStateEvent = std::function<void(vcl::TForm* AForm, TStepState AStepLine)>;

private:
    Q_PROPERTY(TDatabaseType DatabaseType MEMBER DatabaseType)
    Q_PROPERTY(QString DBUserName MEMBER DBUserName)
    Q_PROPERTY(QString DBPassword MEMBER DBPassword)
    Q_PROPERTY(QString DBCharSet MEMBER DBCharSet)
    Q_PROPERTY(QString DBCollate MEMBER DBCollate)
    Q_PROPERTY(bool DBIsUnicode READ DBIsUnicode WRITE SetDBIsUnicode)
    Q_PROPERTY(QString DBServer MEMBER DBServer)
    Q_PROPERTY(QObject* FileSearch READ FileSearchObject)
    Q_PROPERTY(bool Yetkili MEMBER Yetkili)
    Q_PROPERTY(bool YetkiliDuzeyi MEMBER YetkiliDuzeyi)
    Q_PROPERTY(int Cevap MEMBER Cevap)
    Q_PROPERTY(bool SoruSor MEMBER SoruSor)
    Q_PROPERTY(int MesajTipi MEMBER MesajTipi)
    Q_PROPERTY(bool Analyzer_Unique MEMBER Analyzer_Unique)
    Q_PROPERTY(bool Analyzer_Counter MEMBER Analyzer_Counter)

public:
    explicit TRyGenelCmp(vcl::TComponent* AOwner = nullptr);
    ~TRyGenelCmp() override;

    // ---- Frame ----
    // Copies the login state of another instance (no wiring, hook or translator).
    virtual void Assign(TRyGenelCmp* ARyGenel);
    // The host's wiring call. Arguments whose classes are not built yet are accepted as null.
    void SetComponent(TJvBalloonHint* BalloonHintA, core::TFileSearch* FileSearchA, TsDBNavigator* DBNavigator16A,
                      TsDBNavigator* DBNavigator32A, vcl::TComponent* MasterDBA, vcl::TForm* AFiltreForm,
                      TRyAdQuery* AOzelAlanQuery, int DBDateTypeA, TActionList* MainActionListA,
                      TRyAdminUser* ARyAdminUser);
    // A component owned by this one, looked up by name, descending into owned components.
    Q_INVOKABLE QObject* _FindComponent(const QString& AName) const;

    // The hidden window: messages posted to it run on the thread that created the component.
    QObject* Handle() const { return const_cast<TRyGenelCmp*>(this); }
    // 5143: runs `Method` later on the main thread with the component as Sender. A call still pending when
    // the component is freed is dropped.
    void PostCallProc(vcl::TNotifyEvent Method);
    // 5152: the same with a Sender of the poster's choice (null means the component). A call whose Sender is
    // freed before it runs is dropped.
    void PostCallProcData(vcl::TNotifyEvent Method, QObject* Sender);

    // Form-open timing log: one step for a form class, when AU_FormCreateTimeStep is on.
    void FormCreateTimeStep(const QString& FormName, bool Start);

    // Setting it also switches the dialect's Unicode rewriting (DialectIsUnicode) for the whole process.
    bool DBIsUnicode() const { return FDBIsUnicode; }
    void SetDBIsUnicode(bool value);
    core::TFileSearch* FileSearch() const;
    void SetFileSearch(core::TFileSearch* value);
    QObject* FileSearchObject() const;

    // ---- Messages ----
    Q_INVOKABLE void MesajBilgi(const QString& Mesaj, int MesajTipiA = 0, QObject* Control = nullptr);
    Q_INVOKABLE void MesajBilgiB(const QString& Mesaj, QObject* Control = nullptr);
    // Raises rtl::EAbort after the message when Sart holds (unless the hook accepts).
    Q_INVOKABLE void MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA = 0, QObject* Control = nullptr);
    Q_INVOKABLE void MesajBilgiExitB(bool Sart, const QString& Mesaj, QObject* Control = nullptr);
    void MesajBilgiExitDs(db::TDataSet* Ds, bool Sart, const QString& Mesaj, int MesajTipi, QObject* Control);
    // Shows the message and answers False when Sart holds; never aborts.
    Q_INVOKABLE bool MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA = 0, QObject* Control = nullptr);
    Q_INVOKABLE int MesajYESNO(const QString& Mesaj, int Pos, int Iconx);
    Q_INVOKABLE int MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState);
    // One line "dd.mm.yyyy hh:nn : text" appended to "Error.Log" in IniDizini; never raises.
    Q_INVOKABLE void AddError(const QString& Error);
    QString HataMesajBul(db::TADConnection* MasterDB, vcl::TComponent* RyMZK, const QString& Mesaj);
    QString UNIQUEMesajBul(db::TADConnection* MasterDB, const QString& Mesaj);
    // True when the error means a lost connection; then the user is told, the settings cache is written and
    // the process ends with exit code 1.
    bool ConnectionLost(db::TADConnection* Connection, const QString& ErrorMsg);
    Q_INVOKABLE void ControlExitMessage();
    void TabMesaj(vcl::TForm* Form, QChar& Key);
    Q_INVOKABLE void ApplicationRestart();
    Q_INVOKABLE void ApplicationTerminate();

    // ---- Translation ----
    Q_INVOKABLE QString _(const QString& Value) const;
    Q_INVOKABLE QString LangStrEncode(const QString& Value) const;
    Q_INVOKABLE QString LangStrDecode(const QString& Value) const;
    Q_INVOKABLE QString EncodeLineBreak(const QString& Value, const QString& Seperator) const;
    Q_INVOKABLE QString DecodeLineBreak(const QString& Value, const QString& Seperator) const;
    void ControlDilYukle(vcl::TControl* Control);
    // Takes over the language chosen at setup from "SelectedLang.Ini" into a named-value store.
    Q_INVOKABLE void IlkCalistirmaDilAyarla(QObject* StoredComp, const QString& FieldName);
    void IlkCalistirmaDilAyarla(rtl::TMemIniFile* StoredComp, const QString& FieldName);
    Q_INVOKABLE bool TurkceAraYuz() const;
    Q_INVOKABLE QString FUPEng(const QString& AStr) const;
    static QChar CharFUpEng(QChar AStr);

    // ---- Folders (each ends in a separator) ----
    Q_INVOKABLE QString ProgramDizini() const;
    Q_INVOKABLE QString DataDizini() const;
    Q_INVOKABLE QString IniDizini() const;
    Q_INVOKABLE QString FormAyarDizini() const;
    Q_INVOKABLE QString GridDizini() const;
    Q_INVOKABLE QString KisayolDizini() const;
    Q_INVOKABLE QString RaporIniDizini() const;
    Q_INVOKABLE QString RaporDizini() const;
    Q_INVOKABLE QString DefDizaynDizini() const;
    Q_INVOKABLE QString TempDizini() const;
    Q_INVOKABLE QString TempFileDizini() const;
    Q_INVOKABLE QString CommonDataDizini() const;
    Q_INVOKABLE QString UtilsDizini() const;
    Q_INVOKABLE QString WindowsTempDizini() const;
    Q_INVOKABLE QString KPServer() const;
    Q_INVOKABLE QString GetOrigin(const QString& Origin) const;

    // ---- Amounts in words, numbers and validation, text and encodings (RyGenelU_OpsMembers.cpp over the
    // functions of general::ops; amounts are doubles here, general::ops keeps Extended precision) ----
    enum TSayiYuvarlaDrmA { sydOtomatik, sydAsagi, sydYukari };
    Q_ENUM(TSayiYuvarlaDrmA)
    Q_INVOKABLE QString SayiyiYaziyaCevir(double Sayi, int ParaOran, const QString& ParaSimge,
                                          const QString& KurusSimge) const;
    Q_INVOKABLE QString SayiyiYaziyaCevirAzr(double Sayi, int ParaOran, const QString& ParaSimge,
                                             const QString& KurusSimge) const;
    Q_INVOKABLE QString SayiyiYaziyaCevirEng(double Sayi, int ParaOran, const QString& ParaSimge,
                                             const QString& KurusSimge) const;
    Q_INVOKABLE QString SureyiYaziyaCevir(int aSaniye) const;
    Q_INVOKABLE double SayiYuvarla(double GelSayi, double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru) const;
    Q_INVOKABLE double KDVTutariHesapla(double Matrah, double KDVOrani, int Ondalik) const;
    Q_INVOKABLE double TevkifatHesaplaAlis(double KDVTutari, int Tev1, int Tev2, int Ondalik) const;
    Q_INVOKABLE double TevkifatHesaplaSatis(double KDVTutari, int Tev1, int Tev2, int Ondalik) const;
    void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2) const;
    Q_INVOKABLE QString BorcAlacakHesapla(double Deg1, double Deg2, int Ondalik, const QString& BorcStr,
                                          const QString& AlacakStr, const QString& SifirStr) const;
    Q_INVOKABLE double RyABS(double Value, int Ondalik) const;
    Q_INVOKABLE double RyFrac(double Value) const;
    Q_INVOKABLE double RyMin(double Value1, double Value2, bool ZeroCnt) const;
    Q_INVOKABLE double KesisenSureExt(double Baslangic1, double Bitis1, double Baslangic2, double Bitis2) const;
    Q_INVOKABLE int KesisenSureInt(double Baslangic1, double Bitis1, double Baslangic2, double Bitis2) const;
    Q_INVOKABLE QString CepTelHarfDuzelt(const QString& AStr) const;
    Q_INVOKABLE QString CepTelKontrol(const QString& CepTel) const;
    Q_INVOKABLE QString CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu) const;
    Q_INVOKABLE bool CheckTCNoA(const QString& TCNo) const;
    // Tells the user (Turkish interface only) when a typed identity number fails the check; never aborts.
    Q_INVOKABLE void CheckTCNoB(const QString& TCNo, QObject* Control = nullptr);
    Q_INVOKABLE bool ValidateEMail(const QString& aMail) const;
    Q_INVOKABLE bool IsNumeric(const QString& AValue) const;
    // Key-press filter of forms: swallows apostrophes; Enter moves on unless a combo box list is open.
    void KeyPressKontrol(vcl::TForm* Form, QChar& Key);
    Q_INVOKABLE QString BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr) const;
    Q_INVOKABLE bool StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr,
                                  bool Default) const;
    Q_INVOKABLE int BooleanToInt(bool Bool, int TrueValue, int FalseValue) const;
    Q_INVOKABLE bool IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default) const;
    Q_INVOKABLE double VarToFloat(const QVariant& Value, double Default) const;
    Q_INVOKABLE int VarToInteger(const QVariant& Value, int Default) const;
    Q_INVOKABLE qint64 VarToLargeint(const QVariant& Value, qint64 Default) const;
    Q_INVOKABLE QVariant RyIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse) const;
    Q_INVOKABLE bool RyIn(const QString& Value, const QStringList& InValue) const;
    Q_INVOKABLE QString RyUpperCase(const QString& Value) const;
    Q_INVOKABLE QString RyLowerCase(const QString& Value) const;
    Q_INVOKABLE bool StringEmpty(const QString& Text) const;
    Q_INVOKABLE QStringList SplitString(const QString& S, const QString& Delimiters) const;
    Q_INVOKABLE QString GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac) const;
    Q_INVOKABLE QString AdSoyadAyir(const QString& Str, int DonusTipi) const;
    // Font: a QFont in a variant (a control's Font property).
    Q_INVOKABLE QString GetEllipsisString(const QVariant& Font, const QString& Text, int Width) const;
    Q_INVOKABLE QString ColorToHTML(quint32 aColor) const;
    Q_INVOKABLE QString GenerateRandomString() const;
    Q_INVOKABLE void OutputString(const QString& AValue) const;
    Q_INVOKABLE QString StringGetPart(const QString& Value, const QString& BlockName) const;
    Q_INVOKABLE QString StringDeletePart(const QString& Value, const QString& BlockName) const;
    Q_INVOKABLE QString StringSetPart(const QString& OldValue, const QString& BlockName,
                                      const QString& BlockValue) const;
    void StringListExtendedSort(rtl::TStringList* SList) const;
    Q_INVOKABLE double StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr) const;
    void StringSearchScoreList(rtl::TStringList* aSourceList, rtl::TStringList* aDestList, const QString& aSearchSt,
                               double aMinScore, int aFirstLine) const;
    Q_INVOKABLE QString HttpEncode(const QString& Text) const;
    Q_INVOKABLE QString HttpDecode(const QString& Text) const;
    Q_INVOKABLE QString UrlEncode(const QString& Text) const;
    Q_INVOKABLE QString UrlDecode(const QString& Text) const;
    // AStream: a QIODevice, read from its position.
    Q_INVOKABLE QString StreamToBase64(QObject* AStream) const;
    // A new QIODevice at position 0; the caller frees it.
    QObject* Base64ToDecodeStream(const QByteArray& Base64) const;
    Q_INVOKABLE void Base64ToDecodeFile(const QByteArray& Base64, const QString& AFileName) const;
    Q_INVOKABLE QString EnDeCrypt(const QString& Value) const;
    Q_INVOKABLE QString MadSifrele(const QString& DataStr, const QString& PasswordStr) const;
    Q_INVOKABLE QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr) const;
    Q_INVOKABLE QString JsonValue(const QString& AJsonValue, const QString& AName) const;
    // A new list; the caller frees it.
    rtl::TStringList* ParseSimpleJson(const QString& JsonStr) const;
    Q_INVOKABLE void RyDelay(int MSec) const;
    // Arithmetic typed into a number field (RyGenelU_Engines.cpp, which ties the component to the script engine).
    double ExecuteMathScript(const QString& AScript, double ADefault);
    Q_INVOKABLE void MathScriptSonuc(double AValue) { MathScriptDeger = AValue; }

    // ---- Published state (read and written directly by hosts) ----
    TDatabaseType DatabaseType = dbtFirebird;
    // DBPassword and LoginUserPass are never logged or shown.
    QString DBUserName, DBPassword, DBCharSet, DBCollate, DBServer;
    bool Yetkili = false, YetkiliDuzeyi = false;
    int Cevap = 0;
    bool SoruSor = true;
    int MesajTipi = 0;
    bool Analyzer_Unique = false, Analyzer_Counter = false;
    TGuarded<TJvBalloonHint> BalloonHint;
    TGuarded<TsDBNavigator> DBNavigator16, DBNavigator32;
    vcl::TNotifyEvent AfterFormCreateTrigger;
    vcl::TNotifyEvent AfterFormComponentCreateTrigger;

    // Login
    QString LoginUserName, LoginUserPass, PersonelAdi, PersonelSoyadi, PersonelDahili, PersonelBlKodu;
    QString DBPath, DBInstance;
    bool DBOSAuthent = false;
    QString Server_IP, Server_Port, Server_ExeSurum, ProgramTuru, Server_UpdatePort;
    quint32 ProgramSurum = 0;
    bool IsSetupFileExists = false;
    rtl::TStringList* Server_UserList = nullptr;       // supplied by the host
    rtl::TStringList* Server_ActiveUserList = nullptr; // supplied by the host
    // Server clock
    double ServerDate = 0;
    quint32 BaslangicSure = 0;
    // Rights
    bool Yetki_SQLLikeYY = true, Yetki_KaydDegs = false, Yetki_VT_Islem = false;
    // Display
    bool TouchScreen = false;
    TRyFormGosterimTipi FormGosterimTipi = rfgtNull;
    bool FormMaximized = false;
    TFormBoyut OnFormBoyutlandir;
    QPointer<QObject> TabMenu; // the host's tab bar
    bool VeritabaniDilIslemi = false;
    // Wiring (SetComponent)
    TGuarded<vcl::TComponent> Master_DB;
    TGuarded<vcl::TForm> K_FiltreForm;
    TGuarded<TRyAdQuery> OzelAlanQuery;
    int DBDateType = 0; // TFiltreDateType of the filter edits
    TGuarded<TActionList> MainActionList;
    TGuarded<TRyAdminUser> RyAdminUser;
    // Owned
    std::recursive_mutex ThreadCriticalSec; // held by the thread-safe twins (names ending in "T")
    std::unique_ptr<rtl::TStringList> FileImageIconList;
    TGuarded<TAction> ActionDBFieldStr;
    // Other state
    TMesajHook FOnMessageHook;
    TMesajHook FOnMessageHookTemp;
    QString FUpdateError;
    long double MathScriptDeger = 0;
    bool FCustomContextMenuInitalize = false;
    TGuarded<vcl::TComponent> FRyFFormExtPopup;
    bool AU_FormCreateTimeStep = false;
    bool ProgramiKapat = false;
    bool FilterForm_PSRC = false;

    // The hook as a property of the host's choice.
    void SetOnMessageHook(TMesajHook hook) { FOnMessageHook = std::move(hook); }

protected:
    // The hook dispatcher: accepted and dialog result as the hook left them.
    bool CallMessageHook(TMesajHookType kind, const QString& text, int& dialogResult);
    // 5147: enlarges the message box on screen for touch screens.
    void TouchMsgBox();
    // Moves the focus to a control before a validation message.
    void FocusControl(QObject* Control);
    // Title of the application for message-box captions.
    static QString ApplicationTitle();

private:
    TGuarded<core::TFileSearch> FFileSearch;
    bool FDBIsUnicode = false;
};

// Unit-wide aliases of the types declared with the component.
using TDatabaseType = TRyGenelCmp::TDatabaseType;
using TRyFormGosterimTipi = TRyGenelCmp::TRyFormGosterimTipi;
using TMesajHookType = TRyGenelCmp::TMesajHookType;
using TMesajGosterONAYTipi = TRyGenelCmp::TMesajGosterONAYTipi;
using TStepState = TRyGenelCmp::TStepState;
using TMesajHook = TRyGenelCmp::TMesajHook;
using TMirletFormYetkiKontrol = TRyGenelCmp::TMirletFormYetkiKontrol;
using TFormBoyut = TRyGenelCmp::TFormBoyut;
using TStepStateEvent = TRyGenelCmp::TStepStateEvent;
using enum TRyGenelCmp::TDatabaseType;
using enum TRyGenelCmp::TRyFormGosterimTipi;
using enum TRyGenelCmp::TMesajHookType;
using enum TRyGenelCmp::TMesajGosterONAYTipi;
using enum TRyGenelCmp::TStepState;

} // namespace general
