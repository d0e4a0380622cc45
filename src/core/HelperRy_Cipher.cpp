/*
 * Keeps four secrets AES-encrypted in an in-memory table and uses one of them as the key of the
 * Vigenere transform for streams, strings and text files. KeyStoreValue fills the table on demand
 * and decrypts one entry per call; the Vigenere callers reach it through VigenereKey. Files pass
 * through TStringsCipher, which deciphers raw bytes before decoding them as text and, on saving,
 * encodes first and enciphers last. FileToStr and StrToFile are wrappers around such a list, with
 * a flag that turns the cipher off for plain files.
 */
#include "core/AppPaths.h"
#include "core/Cache.h"
#include "core/CryptoUtils.h"
#include "core/HelperRy.h"
#include "core/SystemSettings.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <mutex>

namespace core {

// --- secret store -------------------------------------------------------------------------------

namespace {

// The run ID is random, so table keys and passwords differ in each run: entry 2 is stored under
// the ID followed by "002" and encrypted with the ID followed by "*002".
struct KeyStore {
    QString runId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    QString Key(int n) const { return runId + QString::asprintf("%.3d", n); }
    QString Password(int n) const { return runId + QString::asprintf("*%.3d", n); }
    // Fills the in-memory table; again after the table was released.
    void Fill() const {
        // Entry 0 stands for the whole table: if it is present, nothing is encrypted or added
        // again.
        if (KeyStoreCache()->ContainsKey(Key(0))) return;
        for (int n = 0; n <= 3; ++n)
            KeyStoreCache()->Add(Key(n), AESEncryptToHex(settings::Secret(n), Password(n)));
    }
};

// The table is filled at its first read (the first use of OpenSSL opens and sets it up, which the start-up of a
// program that reads no secret need not wait for); the lock keeps two first readers from filling it twice.
struct KeyStoreState {
    std::mutex lock;
    KeyStore store;
};

// A function-local static is built at the first call, and the language makes that construction
// thread-safe.
KeyStoreState& State() {
    static KeyStoreState state;
    return state;
}

const KeyStore& Store() {
    KeyStoreState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Runs on every access, because the table may have been released since the last one.
    s.store.Fill();
    return s.store;
}

QByteArray VigenereKey() {
    return rtl::UnicodeToAnsi(KeyStoreValue(3));
}

// Turns textual markers into real line breaks: "a|^13||^10|b" becomes a, CR, LF, b.
QString LineBreaks(QString s) {
    s.replace(QLatin1String("|^13|"), QLatin1String("\r"));
    s.replace(QLatin1String("|^10|"), QLatin1String("\n"));
    return s;
}

} // namespace

void CreateKeyStore() {
    KeyStoreCache();
    State();
}

QString KeyStoreValue(int index) {
    // -1 asks for the password of the server in use: entry 2 when the test marker exists,
    // otherwise entry 1.
    if (index == -1) index = TUtils::IsTestServer() ? 2 : 1;
    const KeyStore& store = Store();
    const QString stored = KeyStoreCache()->Get(store.Key(index)).toString();
    if (stored.isEmpty()) return QString();
    QString value = AESDecryptFromHex(stored, store.Password(index));
    // The table holds the Vigenere key without its tail, which is joined on only after decryption.
    if (index == 3) value.append(settings::CipherKeyTail());
    return value;
}

bool TUtils::IsTestServer() {
    return QFile::exists(ProgramFolder() + QLatin1Char('/') + settings::TestMarkerName());
}

// --- AES and Blowfish ---------------------------------------------------------------------------

QString TUtils::AES128_Encrypt(const QString& value, const QString& password) {
    return AES128Encrypt(value, password);
}
QString TUtils::AES128_Decrypt(const QString& value, const QString& password) {
    return AES128Decrypt(value, password);
}
QString TUtils::MadSifrele(const QString& dataStr, const QString& passwordStr) {
    return MadEncrypt(dataStr, passwordStr);
}
QString TUtils::MadSifreCoz(const QString& dataStr, const QString& passwordStr) {
    return MadDecrypt(dataStr, passwordStr);
}

// --- Vigenere -------------------------------------------------------------------------------------

void TUtils::StreamCipher(QByteArray& stream, bool encode) {
    VigenereApply(stream, VigenereKey(), encode);
}

// Encoding goes from text to ANSI bytes, Vigenere and optional Base64; decoding runs the other
// way. Any failure gives a null string instead of an exception.
QString TUtils::StrCipher1(const QString& value, bool encode, bool base64) {
    try {
        QByteArray bytes;
        if (!encode && base64) {
            const auto decoded =
                QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) return QString();
            bytes = *decoded;
        } else {
            bytes = rtl::UnicodeToAnsi(value);
        }
        VigenereApply(bytes, VigenereKey(), encode);
        if (encode && base64) return LineBreaks(QString::fromLatin1(bytes.toBase64()));
        return LineBreaks(rtl::AnsiToUnicode(bytes));
    } catch (...) {
        return QString();
    }
}

// --- enciphered string list ---------------------------------------------------------------------

TStringsCipher::TStringsCipher(const QString& file, bool cipher) : m_cipher(cipher) {
    LoadFromFile(file);
}

void TStringsCipher::LoadFromStream(QIODevice& stream, std::optional<rtl::TextEncoding> encoding) {
    QByteArray bytes = ReadRest(stream);
    // Must precede decoding, since a byte order mark can be recognised only in deciphered bytes.
    if (m_cipher) VigenereApply(bytes, VigenereKey(), false);
    rtl::TextEncoding found = encoding.value_or(rtl::TextEncoding::Ansi);
    SetText(encoding ? rtl::DecodeTextAs(bytes, *encoding) : rtl::DecodeText(bytes, rtl::TextEncoding::Ansi, &found));
    m_encoding = found;
    DOEvent(true);
}

void TStringsCipher::SaveToStream(QIODevice& stream, rtl::TextEncoding encoding) const {
    const_cast<TStringsCipher*>(this)->DOEvent(false); // the descendants' hook may fill the list before it is saved
    // A byte order mark is enciphered along with the text, matching the order in LoadFromStream.
    QByteArray bytes = rtl::EncodeText(Text(), encoding, WriteBOM());
    if (m_cipher) VigenereApply(bytes, VigenereKey(), true);
    WriteAll(stream, bytes);
}

void TStringsCipher::LoadFromFile(const QString& fileName, rtl::TextEncoding encoding) {
    try {
        rtl::TStringList::LoadFromFile(fileName, encoding);
        // Reached only after a successful load, so a failed one leaves the path that Save writes
        // to unchanged.
        m_lastLoadFile = fileName;
    } catch (...) {
    }
}

// Without `create`, a vanished file is not recreated and a blank list never overwrites an existing
// one. Needs an earlier successful load and writes UTF-8 whatever encoding was read.
bool TStringsCipher::Save(bool create) {
    if (m_lastLoadFile.isEmpty()) return false;
    if (!create && (!QFile::exists(m_lastLoadFile) || Text().trimmed().isEmpty())) return false;
    try {
        SaveToFile(m_lastLoadFile, rtl::TextEncoding::UTF8);
        return true;
    } catch (...) {
        return false;
    }
}

bool TStringsCipher::LoadFile(const QString& fileName) {
    if (!QFile::exists(fileName)) return false;
    LoadFromFile(fileName);
    return true;
}

QString TUtils::FileToStr(const QString& fileName, bool cipher) {
    TStringsCipher list(cipher);
    list.LoadFromFile(fileName);
    return list.Text();
}

void TUtils::StrToFile(const QString& fileName, const QString& value, bool cipher) {
    const QFileInfo fi(fileName);
    // A name without "/" counts as having no folder and is rejected: "a.txt" throws, "./a.txt"
    // does not.
    const QString folder = fileName.contains(QLatin1Char('/')) ? fi.absolutePath() : QString();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw rtl::EInOutError(QStringLiteral("Unable to create directory"));
    TStringsCipher list(cipher);
    list.SetText(value);
    try {
        list.SaveToFile(fileName, rtl::TextEncoding::UTF8);
    } catch (const rtl::EFCreateError& e) {
        throw rtl::EInOutError(e.Message());
    }
}

} // namespace core
