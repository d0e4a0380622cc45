#pragma once
// TUtils: the core services' class of static helper functions.

#include "core/HelperRy_Routines.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <concepts>
#include <functional>
#include <optional>

namespace core {

class TUtils {
public:
    TUtils() = delete;

    // --- ciphers ---
    static QString AES128_Encrypt(const QString& value, const QString& password);
    static QString AES128_Decrypt(const QString& value, const QString& password);
    // Vigenere under the built-in key over the ANSI bytes of the text; "|^13|"/"|^10|" become CR/LF.
    // Any error gives "".
    static QString StrCipher1(const QString& value, bool encode, bool base64);
    // Enciphers or deciphers the whole buffer in place.
    static void StreamCipher(QByteArray& stream, bool encode);
    static QString MadSifrele(const QString& dataStr, const QString& passwordStr);
    static QString MadSifreCoz(const QString& dataStr, const QString& passwordStr);
    // The file's lines joined by CR LF with one after the last; "" for a missing or unreadable file.
    static QString FileToStr(const QString& fileName, bool cipher);
    // Writes UTF-8 with BOM, line breaks as CR LF, one after the last line; creates the folder.
    // Raises rtl::EInOutError when the folder or the file cannot be written.
    static void StrToFile(const QString& fileName, const QString& value, bool cipher);

    // --- customer web service ---
    // True when the test marker file exists beside the executable.
    static bool IsTestServer();

    // --- download and customer web-service calls (HelperRy_Net.cpp) ---
    // Progress: total bytes announced (0 when unknown), bytes received, percent.
    using TDownloadProc = std::function<void(qint64 total, qint64 count, quint8 percent)>;
    // Downloads `AUrl` into `ASaveFile` while the user interface stays alive; true when the file arrived whole.
    // A failed download keeps an existing `ASaveFile` as it was.
    static bool DownloadFile(const QString& AUrl, const QString& ASaveFile, const TDownloadProc& AProc);
    // Always waits, whatever `AWait` says.
    template <class B>
    requires std::same_as<B, bool>
    static bool DownloadFile(const QString& AUrl, const QString& ASaveFile, B AWait) {
        return DownloadFile(AUrl, ASaveFile, TDownloadProc());
    }
    // Sends the command object `json` (member KOMUT) to the customer web service and answers its reply
    // without "request_id" and "timestamp", or nothing. Writes REQUEST_ID (and PARAMS) into `json`.
    // `params` alternates member names and simple values.
    static std::optional<QJsonObject> MirletApiV1(QJsonObject& json);
    static std::optional<QJsonObject> MirletApiV1(QJsonObject& json, const QVariantList& params);
    // The reply body of a customer web-service call: decrypted with `password`, a JSON object whose
    // "request_id" must be `requestId` for a successful reply; nothing when it does not read.
    static std::optional<QJsonObject> DecodeApiReply(const QByteArray& body, const QString& password,
                                                     const QString& requestId);
    // The command VERSIYON_LISTESI; "data" of the reply is the array of products.
    static std::optional<QJsonObject> MirletApiAppVersiyonlar();

    // --- general helpers (HelperRy_Utils.cpp, HelperRy_Files.cpp, HelperRy_Sockets.cpp) ---
    // Dates and times: serial days since 30.12.1899, the time of day as fraction.
    // The whole-day number as decimal text ("45000").
    static QString DateToStr(rtl::TDateTime ADate);
    // General floating format, up to 15 significant digits, "." as decimal separator whatever the locale.
    static QString DateTimeToStr(rtl::TDateTime ADateTime);
    // Inverse of DateTimeToStr; 0 when the text does not read.
    static rtl::TDateTime StrToDateTime(const QString& AStr);
    // Three numbers with any non-digits between them, day-month-year or year-month-day (the year must be
    // above 31); 0 otherwise. An impossible day or month raises rtl::EConvertError.
    static rtl::TDate StrToDateLocale(const QString& AStr);
    // Days since 1.1.0001 (that day is 1) x 86400000 + milliseconds since midnight.
    static qint64 DateTimeToMilliseconds(rtl::TDateTime ADateTime);
    // The fraction taken as positive, in milliseconds, halves to even.
    static int TimeToMilliSeconds(rtl::TTime ATime);
    static bool DateInRange(rtl::TDate ADate, rtl::TDate AStartDate, rtl::TDate AEndDate, bool AInclusive = true);
    static bool DateTimeInRange(rtl::TDateTime ADateTime, rtl::TDateTime AStartDateTime, rtl::TDateTime AEndDateTime,
                                bool aInclusive = true);
    // A range whose end is before its start runs over midnight.
    static bool TimeInRange(rtl::TTime ATime, rtl::TTime AStartTime, rtl::TTime AEndTime, bool AInclusive = true);
    // Local date and time from the SNTP servers of the setting; 0 when none answers with a day after 1.1.2024.
    static rtl::TDateTime GetInternetDate();

    // Strings and numbers.
    static QString BoolToStr(bool Bool, const QString& TrueStr, const QString& FalseStr);
    static QString MakeStr(QChar C, int Count);
    // The text after the last character that is one of ADelimiter's; the whole text when there is none.
    static QString ExtractLast(const QString& AStr, const QString& ADelimiter);
    static QString StrRemoveNonNumber(const QString& AStr);
    static QString StrRemoveNumber(const QString& AStr);
    // The digits of AStr as a number; ADefault when there are none or they do not read.
    static qint64 StrToNumber(const QString& AStr, int ADefault);
    static QString StringToHex(const QString& Value);
    // Raises rtl::EConvertError for a character that is no hex digit.
    static QString HexToString(const QString& Value);
    static QString BytesToHexStr(const QByteArray& AByteArray, const QString& ABefore, const QString& ASep);
    static QByteArray CombineBytes(std::initializer_list<QByteArray> arrays);
    // Line breaks become Seperator; then "&" accelerator marks are dropped ("&&" gives "&").
    static QString EncodeLineBreak(const QString& AStr, const QString& Seperator);
    static QString DecodeLineBreak(const QString& AStr, const QString& Seperator);
    // "1024 Byte(s)", "1 KB", "1,00 MB"... (decimals from MB on, in the default format settings).
    static QString FormatBytes(qint64 aBytes, bool Spaced);
    // Percent, halves to even; ASize 0 raises rtl::EZeroDivide.
    static qint64 ProgresCalc(long double ASize, long double APosition);
    // MD5 of the value's text in the ANSI code page, 32 upper-case hex digits.
    static QString MD5(const QVariant& AValue);

    // Files, folders, registry and processes.
    // 0 the program folder, 1 its parent, 2 parent + "COMMONDATA", 3 parent + "Utils"; with a trailing "/".
    static QString ExeRelativeFolder(int Kind);
    // A string of the file's version stamp ("ProductVersion"), trimmed; "" when there is none.
    static QString ExeVersion(const QString& FileName, const QString& AValue);
    // "DisplayVersion" of the product's uninstall entry when its "InstallLocation" folder exists; else "".
    static QString ExeVersionRegistry(const QString& AInstallerName);
    // Opens AKey read-only in the 32-bit view; when it opens, calls AProc with it and answers true.
    static bool GetRegistry(win::HKEY ARootKey, const QString& AKey, const std::function<void(win::TRegistry&)>& AProc);
    static bool FireBirdIsInstall();
    // Starts a program (or opens a document, folder or address) without waiting; %VARIABLES% expanded.
    static bool ShellExecEx(const QString& FileName, const QString& Parameters = QString(),
                            const QString& Verb = QString(), int CmdShow = 1);
    // True when the file can be opened for reading and writing, i.e. nobody holds it and it exists.
    static bool IsFileInUse(const QString& aFileName);
    // False when the archive is missing. An archive with an entry that is absolute, holds "..", would land
    // outside AFolder or is a symbolic link raises EZipError before anything is written; read errors raise it
    // when met. AExtractType: wildcard patterns split at commas and blanks, "quoted" when they hold one.
    // APassword opens encrypted entries (traditional or AES).
    static bool ZipUnpack(const QString& AZipFile, const QString& AFolder,
                          TZMExtrOpts AOpt = ExtrDirNames | ExtrOverWrite | ExtrForceDirs,
                          const QString& AExtractType = QStringLiteral("*.*"), const QString& APassword = QString());

    // Environment.
    static bool IsConsole();
    static bool HasConsoleOutput();
    static bool IsService();
    static bool IsDebug();

    // Network.
    // HTTP GET; the body trimmed, "" on any error (plain http only).
    static QString StrGetHttp(const QString& AUrl);
    // One enciphered line to a family server and its enciphered answer; "" when nothing came back.
    static QString SocketMsg(const QString& AMsg, quint8 AWait, const QString& AIPAdr, const QString& APort);

    // JSON and XML walking.
    static void SuperObjFor(const JsonValue& AObj, const std::function<void(const TSuperObjectIter&)>& AProc);
    static std::vector<TSuperObjectIter> SuperObjArg(const JsonValue& AObj);
    // Path of names split at "\"; each part the first child of that name (case-sensitive).
    static bool XmlFindNode(const QDomDocument& XMLDoc, const QString& APath, QDomNode& ANode);
    // The found node, then every second following sibling (a leaf node alone); false when not found.
    static bool XmlForEach(const QDomDocument& XMLDoc, const QString& APath,
                           const std::function<void(const QDomNode&)>& AProc);
    // Loads the file keeping white-space text nodes; raises EXMLDocError when it does not read.
    static bool XmlForEach(const QString& XmlFile, const QString& APath,
                           const std::function<void(const QDomNode&)>& AProc);
};

// Makes the built-in secret store (the unit's initialisation); its first read fills it.
void CreateKeyStore();
// Secret of the built-in store by index (-1: the password of the current web-service endpoint).
// Empty for an index without entry.
QString KeyStoreValue(int index);

// A string list whose file form may be Vigenere-enciphered (byte-order mark included). Every load and save of the
// list, the inherited ones included, goes through the cipher when Cipher is on.
class TStringsCipher : public rtl::TStringList {
public:
    explicit TStringsCipher(bool cipher = false) : m_cipher(cipher) {}
    TStringsCipher(const QString& file, bool cipher);
    ~TStringsCipher() override = default;

    bool Cipher() const { return m_cipher; }
    void SetCipher(bool on) { m_cipher = on; }
    QString LastLoadFile() const { return m_lastLoadFile; }

    // Errors are swallowed: the list and LastLoadFile then stay as they were.
    void LoadFromFile(const QString& fileName, rtl::TextEncoding encoding = rtl::TextEncoding::UTF8);
    using rtl::TStringList::LoadFromStream;
    using rtl::TStringList::SaveToStream;
    // The stream's rest, deciphered first when Cipher is on.
    void LoadFromStream(QIODevice& stream, std::optional<rtl::TextEncoding> encoding) override;
    // The text with the encoding's byte-order mark, enciphered (mark included) when Cipher is on.
    void SaveToStream(QIODevice& stream, rtl::TextEncoding encoding) const override;
    // Writes to LastLoadFile as UTF-8; see the class notes for when it writes. False when it did not write,
    // the old file then kept.
    bool Save(bool create);
    // False when the file does not exist; otherwise loads it as UTF-8 and answers true.
    bool LoadFile(const QString& fileName);

protected:
    // Hook for descendants: after every load (true) and before every save (false).
    virtual void DOEvent(bool isLoad) {}

private:
    bool m_cipher = false;
    QString m_lastLoadFile;
};

} // namespace core
