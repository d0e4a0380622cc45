#pragma once
// TRyGenelCmp: the family's facade component. One instance, owned by the host's main form, carries the state
// of the login and several hundred published operations. The implementation is split by topic
// (RyGenelU_Frame.cpp, RyGenelU_Messages.cpp, RyGenelU_Translation.cpp, RyGenelU_Folders.cpp, ...).

#include "general/RyGuarded.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <mutex>

// The classes of the published operations' parameters, complete for the meta-object system.
Q_MOC_INCLUDE("core/FileSearch.h")
Q_MOC_INCLUDE("core/UThreadStringList.h")
Q_MOC_INCLUDE("data/RYRXDBGrid.h")
Q_MOC_INCLUDE("data/RyAdConnection.h")
Q_MOC_INCLUDE("data/RyAdQuery.h")
Q_MOC_INCLUDE("data/RyIBQuery.h")
Q_MOC_INCLUDE("data/RyMemoryData.h")
Q_MOC_INCLUDE("platform/db/ADConnection.h")
Q_MOC_INCLUDE("platform/db/ADStoredProc.h")
Q_MOC_INCLUDE("platform/db/ADTransaction.h")
Q_MOC_INCLUDE("platform/db/Column.h")
Q_MOC_INCLUDE("platform/db/DBGrid.h")
Q_MOC_INCLUDE("platform/db/DBNavigator.h")
Q_MOC_INCLUDE("platform/db/DataSet.h")
Q_MOC_INCLUDE("platform/db/Fields.h")
Q_MOC_INCLUDE("platform/db/IBDataSet.h")
Q_MOC_INCLUDE("platform/db/IBDatabase.h")
Q_MOC_INCLUDE("platform/db/IBSQL.h")
Q_MOC_INCLUDE("platform/rtl/IniFile.h")
Q_MOC_INCLUDE("platform/rtl/StringList.h")
Q_MOC_INCLUDE("platform/vcl/ActnList.h")
Q_MOC_INCLUDE("platform/vcl/AppStorage.h")
Q_MOC_INCLUDE("platform/vcl/BalloonHint.h")
Q_MOC_INCLUDE("platform/vcl/ComCtrls.h")
Q_MOC_INCLUDE("platform/vcl/Control.h")
Q_MOC_INCLUDE("platform/vcl/ExtCtrls.h")
Q_MOC_INCLUDE("platform/vcl/Forms.h")
Q_MOC_INCLUDE("platform/vcl/Gauges.h")
Q_MOC_INCLUDE("platform/vcl/Menus.h")
Q_MOC_INCLUDE("platform/vcl/StdCtrls.h")
Q_MOC_INCLUDE(<QIODevice>)

// The family's data-access classes.
namespace data {
class TRyAdConnection;
class TRyIBQuery;
class TRyAdQuery;
class TRYRXDBGrid;
class TRyMemoryData;
} // namespace data

class QWidget;
class QDomDocument;
class QImage;

namespace rtl {
enum class TextEncoding;
class TStrings;
class TStringList;
class TMemIniFile;
} // namespace rtl

namespace pascal {
class TPSScript;
class TPSPascalCompiler;
class TPSExec;
} // namespace pascal

namespace vcl {
class TControl;
class TForm;
class TTimer;
class TJvBalloonHint;
class TAction;
class TActionList;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TTreeView;
class TPanel;
class TImage;
class TPageControl;
class TTabSheet;
class TStatusBar;
class TToolBar;
class TToolButton;
} // namespace vcl

namespace db {
class TADConnection;
class TADTransaction; // also the InterBase transaction
class TIBDatabase;
class TIBSQL;
class TIBDataSet;
class TDataSet;
class TField;
class TBlobField;
class TADStoredProc;
class TParam;
enum class TFieldType;
} // namespace db

namespace core {
class TFileSearch;
class TThreadStringList;
} // namespace core

using TJvBalloonHint = vcl::TJvBalloonHint;
using TActionList = vcl::TActionList;
using TAction = vcl::TAction;
class QIODevice;

namespace db {
class TDBNavigator;
}
namespace vcl {
class TGauge;
class TJvFormStorage;
} // namespace vcl
using TsDBNavigator = db::TDBNavigator;
namespace controls {
class TRyAdminUser;
}
using TRyAdminUser = controls::TRyAdminUser;

// Grid and combo box operations.
namespace vcl {
class TComboBox;
class TAction;
class TCheckBox;
} // namespace vcl
namespace db {
class TColumn;
class TDBGrid;
} // namespace db
class QPoint;

namespace general {

class TRyGenelCmp;
struct TFormClass;
struct TRyGraphic;

// Window messages of the hidden window.
constexpr unsigned WM_GENEL_CALLPROC = 5143;
// wParam: the handle (rtti::HandleOf) of a skin manager; its Customize opens the skin settings.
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

// Milliseconds since an arbitrary start (the system's tick count), wrapping at 2^32.
quint32 SystemTickCount();

// The program's main form: the application's; while none is set, the first form among the component's owners;
// null when there is none.
vcl::TForm* HostForm(const TRyGenelCmp* RyGenel);

// The two message forms of the controls kit, which builds on this unit; the program installs them at start-up.
// The custom-button dialog: shows it modally and answers the clicked button's result, or -1.
using TOzelDiyalogFunc = std::function<int(vcl::TMsgDlgType DlgType, const QString& Caption, const QString& Msg,
                                           const QStringList& Captions, const QList<int>& Results, int DefaultResult)>;
// The message that can be switched off: creates the form for the component, runs it and frees it.
using TDSAMesajFunc = std::function<void(TRyGenelCmp* RyGenel, const QString& Mesaj, const QString& DSAName,
                                         int KapanmaSuresi, bool OtoKapan)>;
// Each setter answers the former function.
TOzelDiyalogFunc SetOzelDiyalogFunc(TOzelDiyalogFunc fn);
TDSAMesajFunc SetDSAMesajFunc(TDSAMesajFunc fn);

// Ends the process at once with an exit code (tests replace it). The default writes nothing and exits.
using TTerminateProc = std::function<void(int exitCode)>;
TTerminateProc SetTerminateProc(TTerminateProc proc);

class TRyGenelCmp : public vcl::TObjectComponent {
    Q_OBJECT
    // The object parameters that scripts may pass nil to; nil anywhere else stops the call with an error the
    // script can catch.
    Q_CLASSINFO("ScriptNilArguments",
                "SetComponent.* PostCallProcData.Sender "
                "MesajBilgi.Control MesajBilgiB.Control MesajBilgiExit.Control MesajBilgiExitB.Control "
                "MesajBilgiExitDs.Control MesajBilgiExitF.Control CheckTCNoB.Control DataSetDeleteEditKontrol.Control "
                "SanalSantralCagri.HintCtrl HataMesajBul.RyMZK IlkCalistirmaDilAyarla.StoredComp "
                "GetDBEngineVersion.Connection GetMSSQLEngineVersionInt.aConnection "
                "GetMSSQLEngineVersion.aConnection GetServerDate.Connection GeneratorSetValueStr.aConnection "
                "TrsCommit.Connection TrsRollBack.Connection TrsCommitIB.Trs TrsRollbackIB.Trs "
                "TrsCommitB.MhConnection TrsCommitB.MhList QueryCreate.AOwner SQLCalistirScr.Connection "
                "SQLCalistirScrIB.Trs EmptyTempTable.Connection ReBuildIndexInFB.Connection "
                "DBIndexSetEnabled.ConnectionOrIBSQL "
                "NewKodu.Connection NewKoduFB.Connection NewKoduMSSQL.Connection NewKoduFBIB.DataBase "
                "NewKoduFBIB.Transaction NewKoduField.Connection NewKoduFieldIB.Transaction "
                "KayitSayisiAl1.Ds KayitSayisiAl2.Connection KayitSayisiAlIB1.Ds KayitSayisiAlIB2.IBSQL "
                "KayitSayisiAlIB3.Ds "
                "DsPriorNext.FilterDs DsPriorNext.Sender DsPriorNext.DsFirst DsPriorNext.DsLast DsPriorNext.DsPrior "
                "DsPriorNext.DsNext DsPriorNext.BtnPrior DsPriorNext.BtnNext DsKayitSil.ConDB2 DsKayitSil.SQLListDB2 "
                "DataSetClone.ATargetDS DataSetTimeStampToDate.FieldClass OzelAlanTanimCreate.Grid "
                "GDBFileLoad.Image MakeFileImageIcon.* ActionListEnabled.ActLst SetFocus.Comp "
                "FFormFiltreBasla.Form FFormFiltreBasla.ActList FFormFiltreBitir.Form FFormFiltreBitir.ActList "
                "CompFiltreKodu.AComp FFormSQLKodAktar.Ds FFormYetkiliDuzenle.TabSheet FFormYetkiliDuzenleA.TabSheet "
                "ComboVeriAktarBase.Values ComboVeriAktar.Values ComboVeriAktarIB.Values "
                "RunCHMFile.ActiveForm RunCHMFile.ChmFormList OtmMailGonder.AAttachments *.IdHttp")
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
    Q_PROPERTY(QString DBCharSet MEMBER DBCharSet)
    Q_PROPERTY(QString DBCollate MEMBER DBCollate)
    Q_PROPERTY(bool DBIsUnicode READ DBIsUnicode WRITE SetDBIsUnicode)
    Q_PROPERTY(QString DBServer MEMBER DBServer)
    Q_PROPERTY(core::TFileSearch* FileSearch READ FileSearch WRITE SetFileSearch)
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
    Q_INVOKABLE virtual void Assign(TRyGenelCmp* ARyGenel);
    // The host's wiring call. Arguments whose classes are not built yet are accepted as null.
    Q_INVOKABLE void SetComponent(TJvBalloonHint* BalloonHintA, core::TFileSearch* FileSearchA,
                                  TsDBNavigator* DBNavigator16A, TsDBNavigator* DBNavigator32A,
                                  vcl::TComponent* MasterDBA, vcl::TForm* AFiltreForm, data::TRyAdQuery* AOzelAlanQuery,
                                  int DBDateTypeA, TActionList* MainActionListA, TRyAdminUser* ARyAdminUser);
    // A component owned by this one, looked up by name, descending into owned components.
    Q_INVOKABLE QObject* _FindComponent(const QString& AName) const;

    // The hidden window: messages posted to it run on the thread that created the component.
    Q_INVOKABLE QObject* Handle() const { return const_cast<TRyGenelCmp*>(this); }
    // 5143: runs `Method` later on the main thread with the component as Sender. A call still pending when
    // the component is freed is dropped.
    Q_INVOKABLE void PostCallProc(vcl::TNotifyEvent Method);
    // 5152: the same with a Sender of the poster's choice (null means the component). A call whose Sender is
    // freed before it runs is dropped.
    Q_INVOKABLE void PostCallProcData(vcl::TNotifyEvent Method, QObject* Sender);

    // Form-open timing log: one step for a form class, when AU_FormCreateTimeStep is on.
    Q_INVOKABLE void FormCreateTimeStep(const QString& FormName, bool Start);

    // Published properties, which scripts read and write as such. Setting DBIsUnicode also switches the dialect's
    // Unicode rewriting (DialectIsUnicode) for the whole process.
    bool DBIsUnicode() const { return FDBIsUnicode; }
    void SetDBIsUnicode(bool value);
    core::TFileSearch* FileSearch() const;
    void SetFileSearch(core::TFileSearch* value);

    // ---- Messages ----
    Q_INVOKABLE void MesajBilgi(const QString& Mesaj, int MesajTipiA = 0, QObject* Control = nullptr);
    Q_INVOKABLE void MesajBilgiB(const QString& Mesaj, QObject* Control = nullptr);
    // Raises rtl::EAbort after the message when Sart holds (unless the hook accepts).
    Q_INVOKABLE void MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA = 0, QObject* Control = nullptr);
    Q_INVOKABLE void MesajBilgiExitB(bool Sart, const QString& Mesaj, QObject* Control = nullptr);
    Q_INVOKABLE void MesajBilgiExitDs(db::TDataSet* Ds, bool Sart, const QString& Mesaj, int MesajTipi,
                                      QObject* Control);
    // Shows the message and answers False when Sart holds; never aborts.
    Q_INVOKABLE bool MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA = 0, QObject* Control = nullptr);
    Q_INVOKABLE int MesajYESNO(const QString& Mesaj, int Pos, int Iconx);
    Q_INVOKABLE int MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState);
    // A dialog with the caller's button captions and results; a blank caption becomes the application title and
    // "Soru". Answers the clicked button's result, or -1 when the dialog was closed without one. No hook.
    Q_INVOKABLE int OzelDiyalog(vcl::TMsgDlgType ADlgType, const QString& ABaslik, const QString& AMesaj,
                                const QStringList& ABtnCaption, const QList<int>& AButtons, int ADefaultButton);
    // The message that the user can switch off (kept per name in "DSA.ini"); with aOtoKapan it closes itself
    // after aKapanmaSuresi seconds. No hook.
    Q_INVOKABLE void DSAMesajGoster(const QString& AMesaj, const QString& aDSAName, bool aOtoKapan, int aKapanmaSuresi);
    // One line "dd.mm.yyyy hh:nn : text" appended to "Error.Log" in IniDizini; never raises.
    Q_INVOKABLE void AddError(const QString& Error);
    Q_INVOKABLE QString HataMesajBul(db::TADConnection* MasterDB, vcl::TComponent* RyMZK, const QString& Mesaj);
    Q_INVOKABLE QString UNIQUEMesajBul(db::TADConnection* MasterDB, const QString& Mesaj);
    // True when the error means a lost connection; then the user is told, the settings cache is written and
    // the process ends with exit code 1.
    Q_INVOKABLE bool ConnectionLost(db::TADConnection* Connection, const QString& ErrorMsg);
    Q_INVOKABLE void ControlExitMessage();
    Q_INVOKABLE void TabMesaj(vcl::TForm* Form, QChar& Key);
    Q_INVOKABLE void ApplicationRestart();
    Q_INVOKABLE void ApplicationTerminate();

    // ---- Translation ----
    Q_INVOKABLE QString _(const QString& Value) const;
    Q_INVOKABLE QString LangStrEncode(const QString& Value) const;
    Q_INVOKABLE QString LangStrDecode(const QString& Value) const;
    Q_INVOKABLE QString EncodeLineBreak(const QString& Value, const QString& Seperator) const;
    Q_INVOKABLE QString DecodeLineBreak(const QString& Value, const QString& Seperator) const;
    Q_INVOKABLE void ControlDilYukle(vcl::TControl* Control);
    // Takes over the language chosen at setup from "SelectedLang.Ini" into a named-value store.
    Q_INVOKABLE void IlkCalistirmaDilAyarla(QObject* StoredComp, const QString& FieldName);
    Q_INVOKABLE void IlkCalistirmaDilAyarla(rtl::TMemIniFile* StoredComp, const QString& FieldName);
    Q_INVOKABLE bool TurkceAraYuz() const;
    // Developer tools: the texts of a form's database sort list go into the language file DosyaAdi (only while
    // the developer's marker file exists); the bulk run opens every form of the main menu for it, resumably.
    Q_INVOKABLE void VeritabaniDilDosyasiCikarTek(const QString& DosyaAdi, vcl::TForm* Form);
    Q_INVOKABLE void VeritabaniDilDosyasiCikarToplu(const QString& DosyaAdi);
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
    Q_INVOKABLE void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2) const;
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
    Q_INVOKABLE void KeyPressKontrol(vcl::TForm* Form, QChar& Key);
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
    // Scripts hand the font as a TFont (a control's or a canvas's).
    Q_INVOKABLE QString GetEllipsisString(const QFont& Font, const QString& Text, int Width) const;
    // Empties the 100 slots first when Clear; each value goes into the first empty slot (dropped when none).
    Q_INVOKABLE void SetStringArrayYuz(std::array<QString, 100>& Target, const QStringList& Values, bool Clear) const;
    // The bytes decoded with the encoding.
    Q_INVOKABLE QString BytesToString(const QByteArray& AValue, rtl::TextEncoding AByteEncoding) const;
    Q_INVOKABLE QString ColorToHTML(quint32 aColor) const;
    Q_INVOKABLE QString GenerateRandomString() const;
    Q_INVOKABLE void OutputString(const QString& AValue) const;
    Q_INVOKABLE QString StringGetPart(const QString& Value, const QString& BlockName) const;
    Q_INVOKABLE QString StringDeletePart(const QString& Value, const QString& BlockName) const;
    Q_INVOKABLE QString StringSetPart(const QString& OldValue, const QString& BlockName,
                                      const QString& BlockValue) const;
    Q_INVOKABLE void StringListExtendedSort(rtl::TStringList* SList) const;
    Q_INVOKABLE double StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr) const;
    Q_INVOKABLE void StringSearchScoreList(rtl::TStringList* aSourceList, rtl::TStringList* aDestList,
                                           const QString& aSearchSt, double aMinScore, int aFirstLine) const;
    Q_INVOKABLE QString HttpEncode(const QString& Text) const;
    Q_INVOKABLE QString HttpDecode(const QString& Text) const;
    Q_INVOKABLE QString UrlEncode(const QString& Text) const;
    Q_INVOKABLE QString UrlDecode(const QString& Text) const;
    // AStream: a QIODevice, read from its position.
    Q_INVOKABLE QString StreamToBase64(QObject* AStream) const;
    // The barcode control (a barcode::TStBarCode) painted into a picture of its client size, as PNG in base64
    // (lines of 76 characters separated by CR LF); raises for a code its symbology cannot carry.
    Q_INVOKABLE QString StBarCodeToBase64(QObject* AStBarCode) const;
    // A new QIODevice at position 0; the caller frees it.
    Q_INVOKABLE QObject* Base64ToDecodeStream(const QByteArray& Base64) const;
    Q_INVOKABLE void Base64ToDecodeFile(const QByteArray& Base64, const QString& AFileName) const;
    Q_INVOKABLE QString EnDeCrypt(const QString& Value) const;
    Q_INVOKABLE QString MadSifrele(const QString& DataStr, const QString& PasswordStr) const;
    Q_INVOKABLE QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr) const;
    Q_INVOKABLE QString JsonValue(const QString& AJsonValue, const QString& AName) const;
    // A new list; the caller frees it.
    Q_INVOKABLE rtl::TStringList* ParseSimpleJson(const QString& JsonStr) const;
    Q_INVOKABLE void RyDelay(int MSec) const;
    // Arithmetic typed into a number field (RyGenelU_Engines.cpp, which ties the component to the script engine).
    Q_INVOKABLE double ExecuteMathScript(const QString& AScript, double ADefault);
    Q_INVOKABLE void MathScriptSonuc(double AValue) { MathScriptDeger = AValue; }
    // The import handlers of the script that evaluates: MathScriptSonuc and the math functions declared, then bound.
    void PSScriptCompImport(pascal::TPSScript& Sender, pascal::TPSPascalCompiler& x);
    void PSScriptExecImport(pascal::TPSScript& Sender, pascal::TPSExec& se);

    // ---- Database connection, transactions and server time (RyGenelU_Connection.cpp) ----
    // Engine generations of SQL Server; from 2012 on the key counters are server sequences.
    enum TMSSQLDBEnginge {
        msDBEngVrsOther,
        msDBEngVrs2005,
        msDBEngVrs2008,
        msDBEngVrs2012,
        msDBEngVrs2014,
        msDBEngVrs2016,
        msDBEngVrs2017,
        msDBEngVrs2017Over
    };
    Q_ENUM(TMSSQLDBEnginge)
    // DestDB takes SourceDB's parameters and driver with another database and connects (or disconnects); a
    // failed connect raises "Veritabanı : <name> Bağlantısı Başarısız!" (translated), a line break and the
    // server's message. A connected DestDB has its transaction started.
    Q_INVOKABLE void ConnectDatabase(db::TADConnection* SourceDB, db::TADConnection* DestDB,
                                     const QString& DatabaseName, bool Connected);
    // The same for a worker thread, from locked lists (the parameter text, and "DriverName" in StrParams),
    // under ThreadCriticalSec; a failed connect passes on unchanged.
    Q_INVOKABLE void ConnectDatabaseT(core::TThreadStringList* SourceDBParams, core::TThreadStringList* StrParams,
                                      db::TADConnection* DestDB, const QString& DatabaseName, bool Connected);
    // A read-committed, no-wait transaction on the database, owned by the database's owner.
    Q_INVOKABLE db::TADTransaction* CreateTransactionIB(db::TIBDatabase* aConnection);
    // The family connection's cached engine version; a Firebird database's asked from the server; else "".
    Q_INVOKABLE QString GetDBEngineVersion(vcl::TComponent* Connection);
    // The major number before the first "."; 0 when there is none.
    Q_INVOKABLE int GetMSSQLEngineVersionInt(vcl::TComponent* aConnection);
    Q_INVOKABLE TMSSQLDBEnginge GetMSSQLEngineVersion(vcl::TComponent* aConnection);
    // "" on Firebird; "_" and the user number on SQL Server (the user's own working tables).
    Q_INVOKABLE QString GetTableSuffix(qint64 UserId) const;
    // With an active transaction: Firebird commits retaining the context, SQL Server commits.
    Q_INVOKABLE void TrsCommit(db::TADConnection* Connection);
    // With an active transaction: rolls back retaining the context.
    Q_INVOKABLE void TrsRollBack(db::TADConnection* Connection);
    Q_INVOKABLE void TrsCommitIB(db::TADTransaction* Trs);
    Q_INVOKABLE void TrsRollbackIB(db::TADTransaction* Trs);
    // Saves the queries' cached edits and runs the SQL lists (emptied) in one transaction; on any error rolls
    // back, puts the first query (with edits still pending) into edit state and raises the message again.
    Q_INVOKABLE void TrsCommitA(db::TADConnection* Connection, const QList<data::TRyAdQuery*>& Query,
                                const QList<rtl::TStringList*>& SQLList, bool CursorChange, bool Commit);
    // TrsCommitA, then frees the lists, also when the save fails.
    Q_INVOKABLE void TrsCommitA1(db::TADConnection* Connection, const QList<data::TRyAdQuery*>& Query,
                                 const QList<rtl::TStringList*>& SQLList, bool CursorChange, bool Commit);
    // The same over two connections: both are committed, or on any error both are rolled back.
    Q_INVOKABLE void TrsCommitB(db::TADConnection* Connection, const QList<data::TRyAdQuery*>& Query,
                                const QList<rtl::TStringList*>& SQLList, db::TADConnection* MhConnection,
                                rtl::TStringList* MhList);
    // Cancels the cached edits of every open query.
    Q_INVOKABLE void TrsRollbackA(const QList<data::TRyAdQuery*>& Query);
    // The server's time, 0 when it cannot be read.
    Q_INVOKABLE double GetServerDate(vcl::TComponent* Connection);
    // Starts the server clock: reads ServerDate from Master_DB and lets ServerTimer run it on each second.
    Q_INVOKABLE void ServerTarihCreate();
    Q_INVOKABLE void ServerTarihSet(double ADateTime);
    Q_INVOKABLE double GetDate(double Tarih) const;
    Q_INVOKABLE double GetTime(double Tarih) const;
    // 23:59:59 and 59 ms.
    Q_INVOKABLE double GetLastTime() const;
    // The clock's tick: ServerDate runs on by the ticks elapsed; a tick count that did not move or wrapped
    // around reads the server again. Nothing while Master_DB is not set.
    Q_INVOKABLE void ServerTimerTimer();

    // ---- Query creation and direct SQL execution (RyGenelU_Sql.cpp) ----
    // A new query on the connection and its transaction, opened unless Sql is blank. Owner: none for the
    // component itself and for null, else AOwner. The caller frees it.
    Q_INVOKABLE data::TRyAdQuery* QueryCreate(db::TADConnection* Connection, const QString& Sql, bool UniDirectional,
                                              vcl::TComponent* AOwner);
    // QueryCreate without owner, under ThreadCriticalSec.
    Q_INVOKABLE data::TRyAdQuery* QueryCreateT(db::TADConnection* Connection, const QString& Sql, bool UniDirectional);
    Q_INVOKABLE data::TRyIBQuery* QueryCreateIB(db::TIBDatabase* Connection, const QString& Sql, bool UniDirectional);
    // Runs one statement (executes insert, update and delete texts and AExecSQL, opens texts that mention
    // "select") and commits; the first column of the first row, else DefaultValue. ShowException false drops
    // the statement's error.
    Q_INVOKABLE QVariant SQLCalistir1(db::TADConnection* Connection, const QString& SQLStr,
                                      const QVariant& DefaultValue, bool ShowException, bool AExecSQL);
    Q_INVOKABLE bool SQLCalistir2(data::TRyAdQuery* Query, const QString& SQLStr);
    // Errors of the statement are dropped: DefaultValue.
    Q_INVOKABLE QVariant SQLCalistirIB1(db::TIBSQL* IBSQL, const QString& SQLStr, const QVariant& DefaultValue,
                                        bool SonucuKapat, bool Commit);
    Q_INVOKABLE bool SQLCalistirIB2(data::TRyIBQuery* Query, const QString& SQLStr);
    Q_INVOKABLE QVariant SQLCalistirIB3(db::TADTransaction* Trs, const QString& SQLStr, const QVariant& DefaultValue,
                                        bool Commit);
    Q_INVOKABLE bool SQLCalistirIB4(db::TIBDataSet* DataSet, const QString& SQLStr);
    // Runs the lines of the lists (each followed by CommandEndChar, the lists emptied) as one script in the
    // connection's transaction, rewritten for the server, stopping at the first error, which is raised with
    // its place (nothing rolled back). False, with the lists untouched, when not connected or without lists.
    Q_INVOKABLE bool SQLCalistirScr(db::TADConnection* Connection, const QList<rtl::TStringList*>& List, bool Commit,
                                    const QString& CommandEndChar, bool CursorChange);
    // The InterBase twin: no rewriting; with Commit an error rolls back (retaining) before it is raised.
    Q_INVOKABLE bool SQLCalistirScrIB(db::TADTransaction* Trs, const QList<rtl::TStringList*>& List, bool Commit,
                                      const QString& CommandEndChar, bool CursorChange);
    // Executes the query in the transaction (started when needed); commits only on SQL Server.
    Q_INVOKABLE void ExecProc(data::TRyAdQuery* Query);
    // The stored procedure's parameter of that name ("@" put before it on SQL Server); raises when the
    // procedure has none.
    db::TParam& ParamByName(db::TADStoredProc* Proc, const QString& ParamName);
    // Drops the user's own table (SQL Server) or deletes the user's rows (Firebird); silent on failure.
    Q_INVOKABLE void EmptyTempTable(db::TADConnection* Connection, const QString& TableName, qint64 UserId);
    // A row limit: " FIRST ", " SKIP " or " TOP " (blanks on both sides), or "ROWS ".
    Q_INVOKABLE bool IsSQLFirst(const QString& SQLStr) const;
    // Prepares a grid statement for an aggregate over its rows: without a row limit the ORDER BY and GROUP BY
    // lines and the first ordering line with DESC go; with one the statement is wrapped. Answers the text.
    Q_INVOKABLE QString QueryMathAyarlaBase(rtl::TStrings* SQLList) const;
    Q_INVOKABLE void QueryMathAyarla(data::TRyAdQuery* Query) const;
    Q_INVOKABLE void QueryMathAyarlaIB(data::TRyIBQuery* Query) const;
    Q_INVOKABLE void SQLSUM(data::TRyAdQuery* SumQ, data::TRyAdQuery* FilterQ, const QString& SelectSQL,
                            const QString& EkSQL);
    Q_INVOKABLE void SQLSUMIB(data::TRyIBQuery* SumQ, data::TRyIBQuery* FilterQ, const QString& SelectSQL,
                              const QString& EkSQL);
    // "T.A,T.B AS C": the data fields' origins, aliased where the column differs from the field name.
    Q_INVOKABLE QString GetQuerySelectSQL(data::TRyAdQuery* aQuery) const;
    // Fills the lists column by column from a query (the n-th list the n-th field), cleared first, with an
    // empty first line when BosSatir.
    Q_INVOKABLE void StringsVeriAktar(vcl::TComponent* Connection, const QString& SqlStr,
                                      const QList<rtl::TStrings*>& Strings, bool BosSatir);

    // ---- SQL literals and condition builders (RyGenelU_SqlText.cpp) ----
    enum TRyGenelDateType { adtDefault, adtTimeStamp, adtDateOrTime };
    Q_ENUM(TRyGenelDateType)
    enum TSQLFilterTypeA {
        sftEsitA,
        sftKucukA,
        sftBuyukA,
        sftEsitDegilA,
        sftKucukEsitA,
        sftBuyukEsitA,
        sftLike1A,
        sftNotLike1A,
        sftLike2A,
        sftNotLike2A,
        sftIsNullA,
        sftIsNotNullA
    };
    Q_ENUM(TSQLFilterTypeA)
    // "5.Jan.2024", with the time " 13.5.9" (Firebird) or " 13:5:9" (SQL Server); NullValue for 0 and below.
    Q_INVOKABLE QString SQLTarihCevir(double Tarih, const QString& NullValue, TRyGenelDateType FilterType) const;
    // NULL or the quoted literal.
    Q_INVOKABLE QString SQLTarihCevirQ(double Tarih, TRyGenelDateType FilterType) const;
    // "13.5.9" / "13:5:9"; "" for exactly 1.0 (24:00, no time).
    Q_INVOKABLE QString SQLSaatCevir1(double Saat) const;
    Q_INVOKABLE QString SQLSaatCevir2(db::TField* Field) const;
    Q_INVOKABLE QString SQLSaatCevirIns1(db::TField* Field) const;
    Q_INVOKABLE QString SQLSaatCevirIns2(double Saat) const;
    // The general decimal text with "." whatever the user's decimal separator.
    Q_INVOKABLE QString SQLSayiCevir(double Value) const;
    Q_INVOKABLE QString SQLSayiCevirIns(double Value, const QString& DefaultValue) const;
    Q_INVOKABLE double SQLdenSayiCevir(const QString& Value, double DefaultValue) const;
    // Reads a date literal back; raises EConvertError for a text that does not convert.
    Q_INVOKABLE double SQLDateStrToDate(const QString& Tarih) const;
    Q_INVOKABLE QString SQLGetStr(const QString& Value, bool TirnakEkle, const QString& DefaultValue) const;
    // Quoted items joined by ","; two apostrophes for a blank text.
    Q_INVOKABLE QString SQLInOlustur(const QString& AValue, QChar ASeperator) const;
    // The operator and quoted value of a condition ("='x'", " LIKE 'x%'", " IS NULL"...).
    Q_INVOKABLE QString SQLFiltreKodOlustur(const QString& Value, TSQLFilterTypeA SQLT) const;
    // Adds "INSERT INTO T(A,B) VALUES(v1,v2);" with the values as given (literals built here).
    Q_INVOKABLE void SQLInsertEkle(rtl::TStringList* SList, const QString& Table, const QStringList& Field,
                                   const QStringList& Value) const;
    Q_INVOKABLE QString SQLSubStr(const QString& SQLCode, int Start, int Count, bool AddQuoted) const;
    // Puts the condition line before the last GROUP BY (else ORDER BY) line, or at the end.
    Q_INVOKABLE void SqlSartEkle(rtl::TStrings* ASList, const QString& ASart) const;
    // The distinct values of a column (at most 1300) as an IN list; -1 when none.
    Q_INVOKABLE QString RySQLListFunc(db::TDataSet* Ds, const QString& FieldName, bool AddQuoted) const;
    // A Firebird DDL script adapted for the connected server.
    Q_INVOKABLE QString UpdateSQLReplaceStr(const QString& ASql) const;
    Q_INVOKABLE QString AliasReplaceStr(const QString& SQLStr, const QStringList& TableName,
                                        const QStringList& AliasName) const;
    Q_INVOKABLE void AliasReplace(db::TDataSet* Ds, const QStringList& TableName, const QStringList& AliasName) const;
    // The label of the analysis period (0 day .. 5 year) of Tarih; YilSira the period's last day.
    Q_INVOKABLE QString AnalizGunBul(int Analiz, double Tarih, double& YilSira) const;
    Q_INVOKABLE QString AnalizGunBulDB(const QString& Value) const;

    // ---- Codes, generators and record counts (RyGenelU_Codes.cpp) ----
    // The next key of a generator, -1 when none can be drawn; never raises.
    Q_INVOKABLE qint64 NewKodu(db::TADConnection* Connection, const QString& GeneratorName, int Step);
    Q_INVOKABLE int NewKoduFB(db::TADConnection* Connection, int Step, const QString& GenName);
    // SQL Server's key: the family's counter procedure. A derived component may draw keys its own way.
    Q_INVOKABLE virtual int NewKoduMSSQL(db::TADConnection* Connection, int Step, const QString& GenName);
    Q_INVOKABLE int NewKoduFBIB(db::TIBDatabase* DataBase, db::TADTransaction* Transaction, int Step,
                                const QString& GenName);
    // A key into the field when it is null.
    Q_INVOKABLE void NewKoduField(db::TADConnection* Connection, db::TField* Field, const QString& GeneratorName);
    Q_INVOKABLE void NewKoduFieldIB(db::TADTransaction* Transaction, db::TField* Field, const QString& GeneratorName);
    // The number's text, left-padded with "0" to BasSay characters.
    Q_INVOKABLE QString NumaraUret(double Numara, int BasSay) const;
    // The counter's value; the server's error is raised.
    Q_INVOKABLE int GeneratorGetValue(db::TADConnection* aConnection, const QString& aGenName);
    // Sets the counter; aNewValue must be a whole number (EConvertError before any statement otherwise).
    Q_INVOKABLE void GeneratorSetValue(db::TADConnection* aConnection, const QString& aGenName,
                                       const QString& aNewValue);
    // The statement that sets the counter to the highest key (SQL Server before 2012), else "".
    Q_INVOKABLE QString GeneratorSetValueStr(data::TRyAdConnection* aConnection, const QString& aTable,
                                             const QString& aBlKodu, const QString& aGenName);
    // Rows of a query counted on a copy (its row limit kept); -1 on failure.
    Q_INVOKABLE int KayitSayisiAl1(data::TRyAdQuery* Ds, const QString& TableName, const QString& Kod);
    // Rows of a table under a condition; ResultDefault on failure.
    Q_INVOKABLE int KayitSayisiAl2(db::TADConnection* Connection, const QString& TableName, const QString& BlKoduName,
                                   const QString& Sart, int ResultDefault);
    Q_INVOKABLE int KayitSayisiAlIB1(db::TDataSet* Ds, const QString& TableName, const QString& Kod);
    Q_INVOKABLE int KayitSayisiAlIB2(db::TIBSQL* IBSQL, const QString& TableName, const QString& BlKoduName,
                                     const QString& Sart, int ResultDefault);
    // The count statement of a select over its key column; "" for an empty text.
    Q_INVOKABLE QString KayitSayisiAlBase(const QString& SQLText, const QString& BlKoduField) const;
    Q_INVOKABLE qint64 KayitSayisiAlIB3(db::TDataSet* Ds, const QString& BlKodu);

    // ---- Data set operations (RyGenelU_DataSets.cpp) ----
    enum TDsKontrolStateA { dksEditInsert, dksEdit, dksInsert };
    Q_ENUM(TDsKontrolStateA)
    using TDataSetCloneAfterCopy = std::function<void(db::TDataSet* Target)>;
    using TDataSetCloneAccept = std::function<void(bool& Accept, db::TDataSet* Source)>;
    // Reopens the query with its parameters set by position; true when it has records.
    Q_INVOKABLE bool DataSetAcInt(db::TDataSet* Ds, const QVariantList& ParamValue);
    // DataSetAcInt unless (without ForceOpen) the open data set already shows the key ParamValue[0].
    Q_INVOKABLE bool DataSetAcIntA(db::TDataSet* Ds, const QVariantList& ParamValue, bool ForceOpen);
    Q_INVOKABLE bool DataSetAcIntIB(db::TDataSet* Ds, const QVariantList& ParamValue);
    Q_INVOKABLE void DataSetYenile(db::TDataSet* UniDataSet);
    // Locates with the after-scroll event held back, then calls it once.
    Q_INVOKABLE bool DsLocate(db::TDataSet* Ds, const QString& FieldName, const QVariantList& Value,
                              bool DataSetYenile);
    Q_INVOKABLE void DataSetFirstBasla(db::TDataSet* Ds, bool IsNilAfterScroll);
    Q_INVOKABLE void DataSetFirstBitir(db::TDataSet* Ds, const std::function<void(db::TDataSet*)>& OnAfterScroll,
                                       bool CallAfterScroll);
    // Moves an entry form's record (Ds, reopened by key) to the first, last, previous or next key: through
    // FilterDs (a list with an owner) or by a key search in Table.
    Q_INVOKABLE void DsPriorNext(db::TDataSet* FilterDs, db::TDataSet* Ds, vcl::TComponent* Sender,
                                 vcl::TComponent* DsFirst, vcl::TComponent* DsLast, vcl::TComponent* DsPrior,
                                 vcl::TComponent* DsNext, vcl::TControl* BtnPrior, vcl::TControl* BtnNext,
                                 const QString& Table, const QString& BlKodu, const QString& EkSart);
    Q_INVOKABLE bool DsKontrol(db::TDataSet* DataSet, TDsKontrolStateA KontrolDrm) const;
    Q_INVOKABLE void DsPost(db::TDataSet* Ds) const;
    Q_INVOKABLE void DsCancel(db::TDataSet* Ds) const;
    // False, with "Öncelikle kaydı tamamlayınız.", while Ds is being edited.
    Q_INVOKABLE bool DataSetDeleteEditKontrol(db::TDataSet* Ds, vcl::TControl* Control);
    Q_INVOKABLE void DetayDsTemizle(db::TDataSet* Ds, bool SoruSorChange);
    // Runs the delete statements on one or two connections and commits both, or rolls both back and raises.
    Q_INVOKABLE void DsKayitSil(data::TRyAdQuery* Ds, db::TADConnection* ConDB1, db::TADConnection* ConDB2,
                                rtl::TStringList* SQLListDB1, rtl::TStringList* SQLListDB2);
    // Into a record being edited or inserted: every source field not named, by name.
    Q_INVOKABLE void AssignDsRecord(db::TDataSet* SourceDs, db::TDataSet* DestDs,
                                    const QStringList& NotFieldName) const;
    Q_INVOKABLE void DuplicateDsRecord(db::TDataSet* Ds, const QStringList& NotFieldName) const;
    Q_INVOKABLE void ActiveAssignDsRecord(vcl::TComponent* Connection, data::TRyAdQuery* SourceDs,
                                          const QString& DestSql, const QStringList& NotFieldName);
    // Copies every (accepted) record, or the current one, into the target; a null target becomes a new memory
    // table with copies of the source's fields, which the caller frees.
    Q_INVOKABLE db::TDataSet* DataSetClone(db::TDataSet* ASourceDS, db::TDataSet* ATargetDS, bool AllRecord,
                                           bool AutoPost, const QStringList& ANotFields,
                                           const TDataSetCloneAfterCopy& AOnAfterCopy = {},
                                           const TDataSetCloneAccept& AOnAccept = {});
    // Copies the named properties of ASource to each destination; the first error ends it (shown when asked).
    Q_INVOKABLE void AssignObject(QObject* ASource, const QList<QObject*>& ADest, const QStringList& APropNames,
                                  bool AShowError);
    Q_INVOKABLE void FieldHassAyarla(const QList<db::TField*>& Field, const QString& DisplayFormat,
                                     const QString& EditFormat) const;
    // ",0.00;-,0.00" and "0.00;-0.00" for two places (at most ten).
    Q_INVOKABLE void HassasiyetBul(QString& DispVar, QString& EditVar, qint16& DecimalVar, int BasamakSayisi) const;
    Q_INVOKABLE void HassasiyetKopyala(db::TDataSet* SourceDs, db::TDataSet* DestDs) const;
    Q_INVOKABLE int FieldOldValueInt(db::TField* Field, int Default) const;
    // Text and memo fields of the form's queries and empty memory data sets become wide fields (when
    // DBIsUnicode or forced).
    Q_INVOKABLE void FieldToUnicode(vcl::TComponent* Form, bool ForceChange);
    Q_INVOKABLE void FieldToUnicodeA(vcl::TComponent* AForm, db::TField* aSourceField, bool aForceChange);
    // Replaces every time-stamp field of the (closed) data set by a field of FieldClass.
    Q_INVOKABLE void DataSetTimeStampToDate(db::TDataSet* Ds, const QMetaObject* FieldClass);
    // The field class of that name (case-insensitive); null for any other text.
    static const QMetaObject* StrToFieldClass(const QString& FieldClass);
    Q_INVOKABLE QVariant DBDateValueAktar(double Date) const;
    Q_INVOKABLE void DBDateValueAktar2(db::TField* Field, double Date) const;
    // Adds the module's custom fields to the (closed) data set, and to the grid (when given) a column for each new
    // field: title, width, pick list. Fields and columns already there are not added again.
    Q_INVOKABLE void OzelAlanTanimCreate(data::TRyAdConnection* Connection, db::TDataSet* FDataset,
                                         const QString& Modul, data::TRYRXDBGrid* Grid);
    // AValue word-wrapped at MaxSize (0: the field's size) after the break characters; one record per line.
    Q_INVOKABLE void StringToDataSet(db::TDataSet* aDs, const QString& aFieldName, const QString& AValue,
                                     const QString& aBreakChar, int MaxSize);
    // Fills "[FIELD]" and "[#format;FIELD]" placeholders from the current record.
    Q_INVOKABLE QString StringToDataSetReplace(const QString& AText, db::TDataSet* ADataSet) const;

    // Milliseconds of the system's tick count, wrapping at 2^32; the server clock reads it (tests put their
    // own in place).
    std::function<quint32()> TickCount = SystemTickCount;
    // ---- Files, shell and system information (RyGenelU_Files.cpp, RyGenelU_System.cpp) ----
    // Windows generations in order; ProgramOSControl compares their ordinals.
    enum TWindowsVersion {
        wvOlder,
        wvNT40,
        wvWin95,
        wvWin98,
        wvWinME,
        wvServer2000,
        wvWinXP,
        wvServer2003,
        wvWinXP64,
        wvServer2008,
        wvVista,
        wvServer2008R2,
        wvWindows7,
        wvServer2012,
        wvWindows8,
        wvServer2012R2,
        wvWindows81,
        wvServer2019,
        wvWindows10,
        wvNewer
    };
    Q_ENUM(TWindowsVersion)
    enum TRyFileHeader { fhUnknown, fhUTF8, fhUTF8_BI, fhUTF8_LI, fhAscii };
    Q_ENUM(TRyFileHeader)
    // Shell "open" of a document, folder, address or program (with Params as its arguments).
    Q_INVOKABLE bool ShellExec(const QString& FileName, const QString& Params);
    // Sends a ready print file to a printer queue (empty: the default one); 0, else the failed step's code.
    Q_INVOKABLE int SpoolFile(const QString& FileName, const QString& PrinterName);
    // Opens the help file in the help viewer (a setting), at the topic of the active form's class when a form is
    // given and the list names one; true when the viewer started.
    Q_INVOKABLE bool RunCHMFile(const QString& ChmFile, vcl::TForm* ActiveForm, rtl::TStrings* ChmFormList);
    Q_INVOKABLE QString GetFileDefaultApp(const QString& Extension);
    Q_INVOKABLE QString GetAssociation(const QString& DocFileName);
    // Raises rtl::EInOutError when the file cannot be read.
    Q_INVOKABLE TRyFileHeader GetFileHeader(const QString& FileName);
    Q_INVOKABLE bool FileIsPicture(const QString& FileName) const;
    Q_INVOKABLE QString FileLoadToString(const QString& IniFile, const QString& ValueKey);
    Q_INVOKABLE void StringSaveToFile(const QString& Str, const QString& FileName);
    // Refuses the root, the home and program folders, folders holding them and paths through links.
    Q_INVOKABLE bool DeleteFolder(const QString& AFolder);
    // Zip results: 0 when done, else one of TZipResult.
    // zrNameClash: two different files would be stored under one name (nothing is written).
    enum TZipResult {
        zrOK,
        zrNotFound,
        zrNothingToAdd,
        zrArchiveError,
        zrUnsafeEntry,
        zrWrongPassword,
        zrWriteError,
        zrNameClash
    };
    Q_ENUM(TZipResult)
    Q_INVOKABLE int ZipFiles(const rtl::TStrings* AFilesList, const QString& AOutputFileName, const QString& APassword,
                             bool ADizinleriEkle);
    Q_INVOKABLE int ZipFiles(const QStringList& AFilesList, const QString& AOutputFileName, const QString& APassword,
                             bool ADizinleriEkle);
    Q_INVOKABLE int ZipFileExtr(const QString& AZipFile, const QString& AOutpuFileDir, const QString& APassword,
                                bool ADizinleriEkle);
    Q_INVOKABLE bool Is64BitOS();
    Q_INVOKABLE bool IsOSNT();
    Q_INVOKABLE TWindowsVersion GetWindowsVersion();
    Q_INVOKABLE bool ProgramOSControl(TWindowsVersion MaxVers, const QString& ProgramAdi);
    Q_INVOKABLE QString GetWindowsCurrentUser();
    // The items of a system table (each a map of property names to values); empty when unknown.
    Q_INVOKABLE QVariantList GetWIN32_WBEM(const QString& aTable);
    Q_INVOKABLE QVariantList GetWIN32_WBEM_Windows();
    Q_INVOKABLE QVariantList GetWIN32_WBEM_DiskDrive();
    Q_INVOKABLE QString GetWindowsInstallDate();
    Q_INVOKABLE QString GetWindowsSerialNumber();
    Q_INVOKABLE QString GetDiskSerialNumber(int aDiskNo);
    Q_INVOKABLE QString GetMachine();
    Q_INVOKABLE QString BiosDate();
    Q_INVOKABLE int CalisanProgramSay(const QString& ExeName);
    Q_INVOKABLE int GetTerServExeCount();
    Q_INVOKABLE QString GetLocalIP();
    Q_INVOKABLE QString GetMACAddress();
    // Lists the SQL Server instances that answer the browser request.
    Q_INVOKABLE void FindSQLServers(rtl::TStrings* aList, bool OnlyLocalMachine);
    Q_INVOKABLE QStringList FindSQLServers(bool OnlyLocalMachine);
    Q_INVOKABLE void WebTo(const QString& Adress);
    Q_INVOKABLE void MailTo(const QString& Adress);

    // ---- Firebird and database server maintenance (RyGenelU_Firebird.cpp) ----
    Q_INVOKABLE bool FirebirdSurumKontrol();
    // The check for a given client version (the message and the set-up note when it is not supported).
    Q_INVOKABLE bool FirebirdSurumKontrol(const QString& ClientVersion);
    // The local server's installation folder, with a trailing separator; raises the service's error.
    Q_INVOKABLE QString GetFirebirdPath(const QString& FBPassword);
    Q_INVOKABLE bool WaitForFirebird(const QString& FBPassword, int MaxTryNumber, int TryDelayMSec, bool ShowError);
    Q_INVOKABLE void FirebirdUDFKopyala(const QStringList& AFiles, const QString& FBPassword);
    Q_INVOKABLE bool ReBuildIndexInFB(db::TADConnection* Connection);
    // ConnectionOrIBSQL: a connection (the statement runs on it) or an InterBase statement (db::TIBSQL or another
    // InterBase query: the Firebird block runs in its transaction, not committed); any other object runs nothing.
    Q_INVOKABLE void DBIndexSetEnabled(QObject* ConnectionOrIBSQL, bool IndexEnabled);
    Q_INVOKABLE void CreateAuditConstsOnDB(db::TADConnection* aConnection);
    Q_INVOKABLE QString EnDeCryptDB(db::TADConnection* Connection, const QString& Value, int Index);

    // ---- Record files and XML exchange of data sets (RyGenelU_RecordFiles.cpp) ----
    Q_INVOKABLE QString JvMemorySaveToFile(db::TDataSet* MemT, const QString& FileName, bool AllRecords);
    Q_INVOKABLE void JvMemoryLoadFromFile(db::TDataSet* MemT, const QString& FileName, const QString& Value,
                                          bool AEmptyTable);
    Q_INVOKABLE bool DataSetToXml(db::TDataSet* ADataSet, rtl::TStringList* AXmlList, TDatabaseType ADatabaseType);
    // Raises rtl::Exception only when the file is missing.
    Q_INVOKABLE void CreateXMLToDataSet(QDomDocument* XMLDoc, const QString& XMLName, data::TRyMemoryData* DataSet,
                                        const QString& ParentNodeName, const QString& NodeName, QString& LastXMLFile);

    // ---- Files kept in the database (RyGenelU_DbFiles.cpp) ----
    Q_INVOKABLE void GDBAddEditFile(const QString& FileName, const QString& BagKodu, db::TBlobField* Field,
                                    bool AddEdit, int KapasiteSiniri, bool DosyayiZiple, const QString& DosyaBoyutFIELD,
                                    int ImageMaxWidth, bool ASetDosyaAdi);
    // Image: a vcl::TImage or a db::TBlobField (others are left alone).
    Q_INVOKABLE void GDBFileLoad(const QString& FileName, QObject* Image, db::TBlobField* Field, bool SaveAfterLoad,
                                 bool Open, const QString& ShellCommand);
    Q_INVOKABLE void GDBFileSaveAs(const QString& FileName, db::TBlobField* Field, const QString& SaveFileName);
    Q_INVOKABLE QString BlobGetPart(db::TBlobField* BlobField, const QString& BlockName);
    Q_INVOKABLE void BlobSetPart(db::TBlobField* BlobField, const QString& BlockName, const QString& Value);
    // RyDBDosya: whatever holds the attachments' connection (a connection, a query, or a component with a
    // "Connection" property). aAction: an object with an "ImageIndex" property; aImageList: an image list
    // with the invokable Image(index) and Add(picture).
    Q_INVOKABLE void MakeFileImageIcon(QObject* RyDBDosya, const QString& BagKodu, QObject* aAction,
                                       QObject* aImageList, int aDefaultIndex, int aRecordCount);

    // ---- Forms: display, short cuts, base form, rights, panels and busy overlay, control operations, pictures
    // (RyGenelU_Forms.h; RyGenelU_FormShow.cpp, RyGenelU_ShortCuts.cpp, RyGenelU_Panels.cpp,
    // RyGenelU_ControlOps.cpp, RyGenelU_Pictures.cpp) ----
    // Shows a form of FClass: an open instance is brought forward (5121), else one is created as an MDI child of
    // the main form, translated, wired, registered with the tab bar and told it is ready (5120 sent, 5142
    // posted). Form: in the known instance or null, out the instance shown (unchanged when refused).
    Q_INVOKABLE void FormGoster(const TFormClass& FClass, vcl::TForm*& Form, bool Showing, bool MultiCreate,
                                const TMirletFormYetkiKontrol& FormYetkiKontrol = {},
                                const vcl::TNotifyEvent& AssignFormHeader = {}, QObject* RyTabMenu = nullptr,
                                bool Performans_KSY = false, bool Performans_VKEND = false,
                                vcl::TComponent* RyExtPopup = nullptr, qint16 MultiCreateDurumKodu = -1,
                                bool SinirsizMultiForm = false, vcl::TComponent* FormOwner = nullptr,
                                const TStepStateEvent& AStepState = {});
    Q_INVOKABLE vcl::TForm* FindFormClass(const QMetaObject* FClass, int FormDurumKodu) const;
    Q_INVOKABLE void FormBoyutlandir(vcl::TForm* Form, TRyFormGosterimTipi FormDurum, bool Maximized);
    Q_INVOKABLE void FormBoyutlandirA(vcl::TForm* Form);
    Q_INVOKABLE void FormMinimizeMaximize(QObject* Sender);
    // Ctrl+Tab in a child form moves the page control of its active control to the next page, Ctrl+Shift+Tab to the
    // previous one; true when taken.
    Q_INVOKABLE bool FormShortCut(int Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE bool FormClose_DsKontrol(db::TDataSet* Ds);
    Q_INVOKABLE bool FormClose_DsKontrolArray(const QList<db::TDataSet*>& Ds);
    Q_INVOKABLE bool ChildFormClose(vcl::TForm* AForm);
    Q_INVOKABLE void ChildFormCloseB(vcl::TForm* AForm, const QStringList& ExceptClassNames);
    // The "&" of tab-sheet captions: Used holds the letters taken so far on one form.
    static QString TabSheetAccelCaption(const QString& Caption, QString& Used);

    Q_INVOKABLE void KisayolAktarAnamenu(vcl::TMainMenu* MainMenu);
    Q_INVOKABLE void KisayolAktarForm(TActionList* Action);
    Q_INVOKABLE void KisayolAktarNavigator(TActionList* ActList);
    // FsAyar: a named-value store with the invokable StoredValue1(name), SetStoredValue(name, value) and
    // SaveValues() (the controls kit's TRyStorage).
    Q_INVOKABLE void KisayolMenuCaptionAyarla(QObject* FsAyar, vcl::TMenuItem* KisayolMenuItem,
                                              const QString& FieldName);
    // RyPKF: any object whose invokable CloseForms() closes its forms (null: none).
    Q_INVOKABLE void KisayolCubuguDegistir(QObject* FsAyar, QObject* RyPKF, vcl::TMenuItem* KisayolClickItem,
                                           vcl::TMenuItem* MenuDegistirItem, const QString& FieldName);
    Q_INVOKABLE bool MenuItemParentKontrol(vcl::TMenuItem* MenuItem) const;
    Q_INVOKABLE void MenuTreeViewAktar(vcl::TMainMenu* Menu, vcl::TTreeView* TreeView, int ImageIndex, int StateIndex);
    Q_INVOKABLE int MenuItemChildVisibleCount(vcl::TMenuItem* AMenuItems, vcl::TMenuItem* AItem) const;
    Q_INVOKABLE vcl::TMenuItem* AddMenuItem(vcl::TMenuItem* AMenuItem, const QString& ACaption, int AImageIndex);
    Q_INVOKABLE QString AccellTemizle(const QString& MenuCaption) const;
    Q_INVOKABLE void ActionListEnabled(TActionList* ActLst, bool Enabled);
    Q_INVOKABLE void ActionVsbEnb(TAction* Act, bool Value);

    Q_INVOKABLE bool YetkilimiFunc() const { return Yetkili || YetkiliDuzeyi; }
    // Whether a named right is granted: an empty name is; with AllRightsIfYetkili an authorised user has every
    // right; otherwise only a name in YetkiListesi. A name that is not listed is denied.
    Q_INVOKABLE bool YetkiKontrol(const QString& YetkiAdi, bool AllRightsIfYetkili) const;
    // The granted rights of a derived component (one name per line); a plain component grants none by name.
    Q_INVOKABLE virtual QStringList YetkiListesi() const { return {}; }

    Q_INVOKABLE int PanelFormGoster(vcl::TPanel* Panel, const QString& Title, bool OldWH, bool FormHeaderVisible,
                                    bool AInvaliDate);
    Q_INVOKABLE void PanelPopupGoster(vcl::TPanel* Panel, vcl::TControl* PositionComp, const QString& Title,
                                      bool ShowTitle, bool ActivateForm);
    Q_INVOKABLE void PanelBackground(const QList<vcl::TPanel*>& Panels);
    Q_INVOKABLE void FFormFiltreBasla(vcl::TForm* Form, TActionList* ActList, const QString& Mesaj);
    Q_INVOKABLE void FFormFiltreBitir(vcl::TForm* Form, TActionList* ActList);

    Q_INVOKABLE void SetFocus(vcl::TControl* Comp);
    Q_INVOKABLE void ControlsEnabled(vcl::TControl* ParentControl, bool Enabled);
    Q_INVOKABLE void ThemeControlRefresh(vcl::TComponent* Control);
    Q_INVOKABLE void TabSheetOnShow(QObject* Sender);
    Q_INVOKABLE void PageControlChange(QObject* Sender, bool& AllowChange);
    Q_INVOKABLE void PageControlHideAllTabs(vcl::TPageControl* PageCnt, vcl::TTabSheet* ActiveTab);
    Q_INVOKABLE void ComboDropDown(QObject* Sender);
    Q_INVOKABLE vcl::TComponent* FindComponent(vcl::TComponent* Control, const QString& ComponentName) const;
    Q_INVOKABLE vcl::TComponent* ComponentParentBulClass(vcl::TComponent* ActiveComp,
                                                         const QMetaObject* CompClass) const;
    Q_INVOKABLE bool ComponentParentBulComp(vcl::TComponent* ActiveComp, vcl::TComponent* ParentComponent) const;
    Q_INVOKABLE int GetTextWidth(vcl::TForm* Form, const QString& Str) const;
    Q_INVOKABLE int ControlGetTopStart(vcl::TControl* Control) const;
    Q_INVOKABLE void SetToolBarWidth(vcl::TToolBar* aToolBar);
    Q_INVOKABLE void ShowPopupMenu(vcl::TPopupMenu* aPopup, vcl::TControl* aControl);

    Q_INVOKABLE void FotoGoster(vcl::TImage* Image);
    // Loads a picture file into JPG (any readable picture; the extension chooses which are accepted).
    Q_INVOKABLE void ConvertToJPG(const QString& ResYolu, QImage& JPG);
    Q_INVOKABLE void ConvertToJPG2(const QString& OrgFile, const QString& DestFile);
    // OutputGraphic: a vcl::TImage that takes the scaled picture, or null; OutputPicture, when given, takes it too.
    Q_INVOKABLE bool SaveScaledImage(int aMaxWidth, int aMaxHeight, const QString& InputFile, const QString& OutputFile,
                                     QObject* OutputGraphic, bool ShowException, QImage* OutputPicture = nullptr);
    // The picture in the stream whatever its format (from its bytes); the unit keeps one object per format
    // (reused by the next call); null when nothing reads it.
    Q_INVOKABLE TRyGraphic* GraphicFromStream(QIODevice* Stream);
    // ---- Mail, SMS and telephony (RyGenelU_Mail.cpp) ----
    // One e-mail over SMTP (SSL: TLS from the first byte on port 465, else STARTTLS, required). Empty on
    // success, else "Hata : <time> <reason>".
    Q_INVOKABLE QString OtmMailGonder(const QString& MailSunucu, const QString& GoruntuAdi, const QString& MailAdresi,
                                      const QString& KullaniciAdi, const QString& KullaniciPwd, const QString& Alici,
                                      const QString& Konu, const QString& Mesaj, int Port, bool SSL,
                                      const rtl::TStrings* AAttachments);
    Q_INVOKABLE QString OtmMailGonder(const QString& MailSunucu, const QString& GoruntuAdi, const QString& MailAdresi,
                                      const QString& KullaniciAdi, const QString& KullaniciPwd, const QString& Alici,
                                      const QString& Konu, const QString& Mesaj, int Port, bool SSL,
                                      const QStringList& AAttachments);
    // One SMS through the sender program in SMSAppFolder (its exchange folder "SMS"); empty on success.
    Q_INVOKABLE QString OtomatikSMSGonder(const QString& SMSAppFolder, const QString& Alici, const QString& Mesaj);
    Q_INVOKABLE bool UzunSmsAktif();
    Q_INVOKABLE QString SmsMemoLabelCaption(const QString& SmsMesaji, bool IzinLinkiGonder);
    // Fills "<Start>TABLE.FIELD<End>" placeholders from the data set of that table name (the n-th name, the
    // n-th data set). ARaise: unknown tables and fields raise rtl::Exception instead of giving "".
    Q_INVOKABLE QString MakeMailSMSSablon(const QString& ASablon, const QStringList& ATableNames,
                                          const QList<db::TDataSet*>& ADataSets, bool ARaise, QChar AStart, QChar AEnd);
    // Starts a call through a virtual PBX web API; the call's identifier, or "".
    Q_INVOKABLE QString SanalSantralCagri(const QString& ApiUrl, const QString& Numara, QObject* HintCtrl);
    // The waits of the SMS poll, in milliseconds (tests put their own in place). Blocks the thread.
    std::function<void(int)> SmsSleep;

    // ---- HTTP requests and the accounting data service (RyGenelU_DataService.cpp) ----
    enum TMessageType { HTTP_POST, HTTP_GET };
    Q_ENUM(TMessageType)
    // IdHttp: the caller's QNetworkAccessManager (any other object or null: one for the call). Each gives
    // the decoded reply, "" when the request fails.
    Q_INVOKABLE QString SDK_Login(QObject* IdHttp);
    Q_INVOKABLE QString SDK_Logout(QObject* IdHttp, const QString& ATrsfPass);
    Q_INVOKABLE QString SDK_FaturaKaydet(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                         const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_FaturaIptal(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                        const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_SiparisKaydet(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                          const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_StokKaydet(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                       const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_IrsaliyeKaydet(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                           const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_IrsaliyeIptal(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                          const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_CariKaydet(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                       const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_CariHrKaydet(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                         const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_CariHrkIptal(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                         const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_TeklifKaydet(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,
                                         const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString SDK_CariBakiyeleri(QObject* IdHttp, const QString& ATrsfPass, const QString& AAktifSirketKodu,
                                           const QString& AAktifCalismaYili, const QString& AEkSart,
                                           const QString& AField);
    // Sends one message (base64 of the UTF-8 text) and answers the decoded reply; "" on any failure.
    Q_INVOKABLE QString _SDK_HttpMessage(QObject* IdHttp, const QString& AData, TMessageType AMessageType,
                                         int ATimeOut);
    Q_INVOKABLE QString _SDK_GetLinkOrj(TMessageType AMessageType);
    // The command texts. Values are placed as they are; one holding "&" (which would split the command) raises
    // rtl::Exception, except the XML document, the last value, which may hold it.
    Q_INVOKABLE QString _SDK_GetLoginUrl();
    Q_INVOKABLE QString _SDK_GetLogoutUrl(const QString& ATrsfPass);
    Q_INVOKABLE QString _SDK_GetFaturaUrl(const QString& ATrsfPass, const QString& AXML,
                                          const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_GetFaturaIptalUrl(const QString& ATrsfPass, const QString& AXML,
                                               const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_GetSiparisUrl(const QString& ATrsfPass, const QString& AXML,
                                           const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_StokUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                     const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_GetIrsaliyeUrl(const QString& ATrsfPass, const QString& AXML,
                                            const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_GetIrsaliyeIptalUrl(const QString& ATrsfPass, const QString& AXML,
                                                 const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_CariUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                     const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_CariHrUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                       const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_CariHrIptalUrl(const QString& ATrsfPass, const QString& AXML,
                                            const QString& AAktifSirketKodu, const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_TeklifUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                       const QString& AAktifCalismaYili);
    Q_INVOKABLE QString _SDK_CariBakiyeUrl(const QString& ATrsfPass, const QString& AAktifSirketKodu,
                                           const QString& AAktifCalismaYili, const QString& AEkSart,
                                           const QString& AField);
    // ATimeOut in milliseconds; raise rtl::Exception on any failure.
    Q_INVOKABLE QString HTTPPostData(const QString& AUrl, const QString& ABody, bool ASSL, int ATimeOut);
    Q_INVOKABLE QString HTTPGetData(const QString& AUrl, bool ASSL, int ATimeOut);
    // Entries "name=value"; a name containing "file_" sends the file named by the value. A failure gives
    // "CONNECTIONERROR" and the reason.
    Q_INVOKABLE QString PostDataToServer(const QString& AUrl, const QStringList& AFields, bool ASSL);
    Q_INVOKABLE QString EDevletEntegratorStr(int AIntegratorIndex);
    Q_INVOKABLE int GetMirletVersion();
    // The web version check: true when an update is due (RYSurumKontrol.cpp).
    Q_INVOKABLE bool WebdeSurumKontrol(const QString& aProgKodu, const QString& aProgAdi, const QString& aVersiyon);
    // ---- Grid and combo box operations (RyGenelU_GridOps.cpp) ----
    // Columns are matched by their field name, exactly.
    Q_INVOKABLE db::TColumn* GriddeAlanBulCol(data::TRYRXDBGrid* Grid, const QString& FieldName) const;
    // -1 when none (with VisibleControl: no visible one).
    Q_INVOKABLE int GriddeAlanBulIndex(data::TRYRXDBGrid* Grid, const QString& FieldName, bool VisibleControl) const;
    Q_INVOKABLE void GriddeAlanSakla(data::TRYRXDBGrid* Grid, const QString& Alan, bool Vsb) const;
    Q_INVOKABLE void GriddeAlanSaklaA(data::TRYRXDBGrid* Grid, const QStringList& Alan, bool Vsb) const;
    // Frees every column of the fields, from the last column to the first.
    Q_INVOKABLE void GriddeAlanSil(data::TRYRXDBGrid* Grid, const QStringList& Alan) const;
    // Spreadsheet letters of a 1-based column number (1 "A", 27 "AA"); empty below 1.
    Q_INVOKABLE QString GridCollNameBul(int ACollIndex) const;
    // Sizes the grid, or its parent, to show every row (capped by MaxHeight when above 0).
    Q_INVOKABLE void GridParentYukseklikAyarla(data::TRYRXDBGrid* Grid, bool ParentVar, int EkDeger,
                                               int MaxHeight) const;
    // The point just below the current cell, on the screen or in the grid's parent.
    QPoint GridXY(db::TDBGrid* Grid, bool ScreenPosition) const;
    // Starts editing the focused grid cell of the form and opens its drop-down list.
    Q_INVOKABLE void GridPickListAutoPopup(vcl::TForm* Form) const;
    // Shows the grid in the full-screen view, modally.
    Q_INVOKABLE void GridTamEkran(data::TRYRXDBGrid* Grid);
    // Combo: a combo box with a "FieldList" property (the origins of its items); Filtrele: the search action.
    Q_INVOKABLE void GridTitleClick(db::TDataSet* DataSet, vcl::TComboBox* Combo, db::TField* Field,
                                    vcl::TAction* Filtrele) const;
    // Fills the combo boxes from the rest of the data set (first field; the second into Values) and closes it.
    Q_INVOKABLE void ComboVeriAktarBase(db::TDataSet* Ds, const QList<vcl::TComboBox*>& Combo, bool BosSatir,
                                        rtl::TStrings* Values) const;
    Q_INVOKABLE void ComboVeriAktar(db::TADConnection* Connection, const QString& SqlStr,
                                    const QList<vcl::TComboBox*>& Combo, bool BosSatir, rtl::TStrings* Values);
    Q_INVOKABLE void ComboVeriAktarIB(db::TIBDatabase* Connection, const QString& SqlStr,
                                      const QList<vcl::TComboBox*>& Combo, bool BosSatir, rtl::TStrings* Values);
    // Value combo boxes: combo boxes with a "Values" property (the parallel values of the items).
    Q_INVOKABLE void ComboVeriAktarB(db::TADConnection* Connection, const QString& SqlStr,
                                     const QList<vcl::TComboBox*>& Combo);
    Q_INVOKABLE void ComboVeriAktarC(vcl::TComponent* Connection, const QString& SqlStr,
                                     const QList<vcl::TComboBox*>& Combo, bool BosSatir);
    Q_INVOKABLE void PickListVeriAktar(db::TADConnection* Connection, const QString& SQLStr, db::TColumn* Column);
    Q_INVOKABLE void PickListVeriAktarIB(db::TIBDatabase* Connection, const QString& SQLStr, db::TColumn* Column);
    // The user pickers get the server's user list (skinned ones a blank first) and the own user at position 1.
    Q_INVOKABLE void PersonelComboYukle(const QList<vcl::TComboBox*>& Combo) const;
    // The drop-down list as wide as the widest item plus 40 (0: the combo box's own width).
    Q_INVOKABLE void ComboBoxAutoDropDownWidht(QObject* Sender) const;
    // The calculator edits among them get both.
    Q_INVOKABLE void JvCalcHassAyarla(const QList<QObject*>& JvCalc, const QString& DisplayFormat,
                                      int DecimalPlaces) const;

    // ---- Navigators, status bars, tool-bar menus, form placement, chosen lists and image lists
    // (RyGenelU_ControlKit.cpp; the viewer in RyGenelU_Pictures.cpp) ----
    // DestNav takes the pictures, hints and captions of DBNavigator32 (higher than 32 pixels) or DBNavigator16,
    // and shows its buttons' captions while they are wider than 82 pixels.
    Q_INVOKABLE void NavigatorResimAktar(TsDBNavigator* DestNav);
    // The picture viewer for a picture that is scaled to fit the window, proportions kept, smoothly resampled.
    Q_INVOKABLE void FotoGoster32(vcl::TImage* Image);
    // Shows the first panel's text again (nothing more for a bar without panels).
    Q_INVOKABLE void StatusBarRefresh(vcl::TStatusBar* StBar);
    // Puts the gauge into the status bar from Left to its right edge, blue, empty, with the statement text.
    Q_INVOKABLE void SBarProgressOlst(vcl::TGauge* RyPBar, vcl::TStatusBar* StBar, int Left, const QString& Statement);
    // Opens the drop-down menu of a visible, enabled tool button (queued, as a posted notification would).
    Q_INVOKABLE void SendDropdownMsg(vcl::TToolButton* Button);
    // The control the menu was opened on; on a tool bar the visible button at the popup point, else its last
    // button (null for a bar without buttons).
    Q_INVOKABLE vcl::TComponent* PopupMenuToPopupComponent(vcl::TPopupMenu* APopupMenu) const;
    // Gives the form placement store an INI file in FormAyarDizini named after the form's class and restores
    // the placement.
    Q_INVOKABLE void CreateJvStorage(vcl::TForm* Form, vcl::TJvFormStorage* AJvFormStorage);
    // Lets the user choose items of SourceList for the field (or its block BlockName), kept "|"-separated.
    Q_INVOKABLE void DualListAyarla(rtl::TStrings* SourceList, db::TBlobField* DBField, const QString& BlockName,
                                    const QString& Title, const QString& SourceCaption, const QString& DestCaption);
    // Image lists: objects with the invokable QPixmap Image(int), int Add(QPixmap) and the property Count.
    // Copies picture AImageIndex to the end of DestImageList and answers its index; -1 copies all (answer -1).
    Q_INVOKABLE int ImageListCopy(QObject* SourceImageList, QObject* DestImageList, int AImageIndex);
    // ---- Field information (RyGenelU_FieldInfo.cpp) ----
    // The field name of the active data control of the owner form's active MDI child goes to the clipboard and
    // is shown on that control; the handler of the Ctrl+Alt+F9 action that SetComponent makes.
    Q_INVOKABLE void GetActiveDBField();
    // Makes that action on MainActionList (nothing without the list).
    Q_INVOKABLE void CreateFieldInfoAction();
    // ---- Filter forms (RyGenelU_FilterForms.cpp; the controls come from the kit, RyGenelU_FilterForms.h) ----
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
    // The condition of one filter control (or a grid's marked rows) for a group; empty for anything else.
    Q_INVOKABLE QString CompFiltreKodu(QObject* AComp, const QString& AFiltreGrubu) const;
    // The conditions of the group's controls (frames included): added as lines to the SQL of Ds (answering
    // ""), or without Ds answered as lines joined by line breaks.
    Q_INVOKABLE QString FFormSQLKodAktar(db::TDataSet* Ds, vcl::TComponent* Form, const QString& FiltreGrubu) const;
    Q_INVOKABLE void FFormTemizle(vcl::TComponent* Form, const QString& FiltreGrubu) const;
    // Frees the custom-field filter boxes (tag 1111) owned by the form.
    Q_INVOKABLE void FFormFiltreFree(vcl::TComponent* Form) const;
    Q_INVOKABLE bool RyFiltreCompCustomized(QObject* Control) const;
    Q_INVOKABLE void FFormYetkiliDuzenle(vcl::TTabSheet* TabSheet, data::TRYRXDBGrid* Grid) const;
    Q_INVOKABLE void FFormYetkiliDuzenleA(vcl::TTabSheet* TabSheet, data::TRYRXDBGrid* Grid) const;
    Q_INVOKABLE void FFormRasgeleVeriDoldur(vcl::TComponent* AForm) const;
    // The page "TabSIRA" with the sort frame "FR_FilterSort1".
    Q_INVOKABLE vcl::TTabSheet* CreateFilterSortPage(vcl::TPageControl* Page, int PageIndex,
                                                     const TKeyPressEvent& KeyPress);
    // Fills the sort combos with the columns of Ds (item 0 "Yok" with an empty value).
    Q_INVOKABLE void FFormSiralamaComboAktar(db::TDataSet* Ds, const QList<vcl::TComboBox*>& Combos) const;
    // Sorts a combo's items together with their hidden values.
    Q_INVOKABLE void FFormSiraComboSirala(vcl::TComboBox* Combo) const;
    // The record of the sort in "FilterSort.Ini" (fixed 541-byte records); file errors raise rtl::EInOutError.
    Q_INVOKABLE void FFormSiralamaKaydet(vcl::TComponent* Container, const QList<vcl::TComboBox*>& Combos,
                                         const QString& Prefix, const QList<vcl::TCheckBox*>& Checks) const;
    Q_INVOKABLE void FFormSiralamaYukle(vcl::TComponent* Container, const QList<vcl::TComboBox*>& Combos,
                                        const QString& Prefix, const QList<vcl::TCheckBox*>& Checks) const;
    // "ORDER BY " and the chosen fields of the sort controls, also added to the SQL of Ds; "" when none.
    Q_INVOKABLE QString FFormSiralamaSQLAktar(vcl::TComponent* Form, db::TDataSet* Ds, const QString& Prefix) const;
    // ParentC: the scroll box that takes the filter's group box.
    Q_INVOKABLE void FFormOzelFiltreCreate(const QString& GoruntuAdi, const QString& FieldName, db::TFieldType FieldTyp,
                                           vcl::TControl* ParentC, const TKeyPressEvent& KeyPress,
                                           const QString& FiltreGrubu);
    Q_INVOKABLE void FFormOzelKriterKaydet(vcl::TComponent* Form) const;
    Q_INVOKABLE void FFormOzelKriterYukle(vcl::TComponent* Form, vcl::TComboBox* FirstSortCombo,
                                          const QStringList& Tables, const QStringList& Groups,
                                          const TKeyPressEvent& KeyPress, db::TDataSet* Ds);
    Q_INVOKABLE void FFormOzellestirmeKaydet(vcl::TComponent* Form, const QString& FileEkParam) const;
    Q_INVOKABLE void FFormOzellestirmeYukle(vcl::TComponent* Form, const QString& FileEkParam) const;
    // Named criteria sets: the section "<class><FormPrefix>|<name>" of IniFileName.
    Q_INVOKABLE void FFormPopupKriteriKaydet(vcl::TComponent* Form, const QString& IniFileName,
                                             const QString& SectionName);
    Q_INVOKABLE void FFormPopupKriteriYukle(vcl::TComponent* Form, const QString& IniFileName,
                                            const QString& SectionName);
    Q_INVOKABLE void FFormAyarKaydet(vcl::TComponent* Form, const QString& Prefix);
    Q_INVOKABLE void FFormAyarYukle(vcl::TComponent* Form, const QString& Prefix, db::TDataSet* Ds,
                                    const TKeyPressEvent& KeyPress, const QStringList& Tables,
                                    const QStringList& Groups);
    // Ends a busy state (the form's overlay, the data set's disabled controls) and raises rtl::EAbort.
    [[noreturn]] void RyAbort(vcl::TForm* Form, TActionList* ActionList, data::TRyAdQuery* Ds);

    // ---- Published state (read and written directly by hosts; scripts reach it through the field table of the
    // script host, RyPascalScriptU_EventTables.cpp) ----
    TDatabaseType DatabaseType = dbtFirebird;
    // DBPassword and LoginUserPass are never logged or shown; scripts set them but cannot read them back.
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
    TGuarded<vcl::TTimer> ServerTimer; // owned; made by ServerTarihCreate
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
    TGuarded<data::TRyAdQuery> OzelAlanQuery;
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
    Q_INVOKABLE void SetOnMessageHook(TMesajHook hook) { FOnMessageHook = std::move(hook); }

protected:
    // Ctrl+Tab of the forms that FormGoster gave the page-control short cut.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The hook dispatcher: accepted and dialog result as the hook left them.
    bool CallMessageHook(TMesajHookType kind, const QString& text, int& dialogResult);
    // 5147: enlarges the message box on screen for touch screens.
    void TouchMsgBox();
    // 5144: opens the settings dialog of the skin manager with this handle.
    static void SkinCustomize(qint64 skinManagerHandle);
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
using TMSSQLDBEnginge = TRyGenelCmp::TMSSQLDBEnginge;
using TRyGenelDateType = TRyGenelCmp::TRyGenelDateType;
using TSQLFilterTypeA = TRyGenelCmp::TSQLFilterTypeA;
using TDsKontrolStateA = TRyGenelCmp::TDsKontrolStateA;
using enum TRyGenelCmp::TDatabaseType;
using enum TRyGenelCmp::TRyFormGosterimTipi;
using enum TRyGenelCmp::TMesajHookType;
using enum TRyGenelCmp::TMesajGosterONAYTipi;
using enum TRyGenelCmp::TStepState;
using enum TRyGenelCmp::TMSSQLDBEnginge;
using enum TRyGenelCmp::TRyGenelDateType;
using enum TRyGenelCmp::TSQLFilterTypeA;
using enum TRyGenelCmp::TDsKontrolStateA;
using TWindowsVersion = TRyGenelCmp::TWindowsVersion;
using TRyFileHeader = TRyGenelCmp::TRyFileHeader;
using TMessageType = TRyGenelCmp::TMessageType;
using enum TRyGenelCmp::TMessageType;
using enum TRyGenelCmp::TWindowsVersion;
using enum TRyGenelCmp::TRyFileHeader;

} // namespace general
