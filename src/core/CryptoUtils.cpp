/*
 * Turns text into encrypted text and back along two routes, and holds a byte-shifting cipher that
 * neither route uses. The AES route goes from UTF-16LE bytes through AesRun to Base64, with a hex
 * layer wrapped around that Base64 on request. The Blowfish route goes from cp1254 bytes through
 * BlowfishCbc to Base64. Nothing is kept between calls, so each result depends on the arguments
 * alone.
 */
#include "core/CryptoUtils.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace core {
namespace {

// Splits each code unit by arithmetic, so the bytes come out low first on any host: U+015F gives
// 5F 01. Surrogate pairs stay two units.
QByteArray Utf16Le(const QString& s) {
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}

QString FromUtf16Le(const QByteArray& b) {
    QString out;
    out.reserve(b.size() / 2);
    // The bound i + 1 stops before an odd last byte, which is dropped. The quint8 casts keep bytes
    // of 0x80 and above from sign-extending into the other half of the unit.
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        out.append(QChar(char16_t(quint8(b[i]) | (quint8(b[i + 1]) << 8))));
    return out;
}

QByteArray AesKey(const QString& password) {
    const QByteArray pw = Utf16Le(password);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(pw.constData()), size_t(pw.size()), digest);
    // Copies the first half of the 32-byte digest, so the key outlives the local array.
    return QByteArray(reinterpret_cast<const char*>(digest), 16);
}

void CheckPassword(const QString& password) {
    if (password.isEmpty()) throw rtl::EAssertionFailed(QStringLiteral("Şifre Boş Olamaz"));
}

QByteArray AesRun(const QByteArray& input, const QString& password, bool encrypt) {
    using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
    // The unique_ptr frees the context on the throwing paths too.
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const QByteArray key = AesKey(password);
    const unsigned char iv[16] = {};
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key.constData()), iv, encrypt ? 1 : 0) != 1)
        throw rtl::EOSError(QStringLiteral("AES şifreleme başlatılamadı"));
    // Padding adds 1 to 16 bytes when encrypting, so 32 spare bytes hold whatever the update and
    // final calls write; the real length is set by truncate below.
    QByteArray out(input.size() + 32, Qt::Uninitialized);
    int len1 = 0, len2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The final call writes right after the len1 bytes of the update. When decrypting, it also
    // checks the padding, so a wrong key or damaged data usually ends in this exception.
    if (EVP_CipherUpdate(ctx.get(), o, &len1, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + len1, &len2) != 1)
        throw rtl::EOSError(QStringLiteral("Geçersiz veri"));
    out.truncate(len1 + len2);
    return out;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

} // namespace

QString AES128Encrypt(const QString& value, const QString& password) {
    // Comes before the test for an empty value, so an empty password raises even when there is
    // nothing to encrypt.
    CheckPassword(password);
    // Without this return, an empty value would still give one whole block of padding.
    if (value.isEmpty()) return QString();
    return QString::fromLatin1(AesRun(Utf16Le(value), password, true).toBase64()).trimmed();
}

QString AES128Decrypt(const QString& value, const QString& password) {
    CheckPassword(password);
    if (value.isEmpty()) return QString();
    // Trimmed first because the strict decoding mode rejects white space around the Base64.
    const auto decoded =
        QByteArray::fromBase64Encoding(value.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw rtl::EOSError(QStringLiteral("Geçersiz veri"));
    return FromUtf16Le(AesRun(*decoded, password, false)).trimmed();
}

QString TextToHex(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text)
        out += QStringLiteral("%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString HexToText(const QString& hex) {
    QString out;
    out.reserve(hex.size() / 2 + 1);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        int v = 0;
        // The inner bound lets the last group hold one digit: "414" gives U+0041, then U+0004.
        for (qsizetype j = i; j < qMin(i + 2, hex.size()); ++j) {
            const int d = HexDigit(hex[j]);
            if (d < 0) throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(hex.mid(i, 2)));
            v = v * 16 + d;
        }
        out.append(QChar(char16_t(v)));
    }
    return out;
}

// Base64 is plain ASCII, so each character becomes exactly two digits, as HexToText expects: "abc"
// is 6 bytes, 16 after padding, 24 Base64 characters and 48 hex digits.
QString AESEncryptToHex(const QString& value, const QString& password) {
    return TextToHex(AES128Encrypt(value, password));
}

// The hex is decoded before the password is checked, so a bad digit raises rtl::EConvertError even
// with an empty password.
QString AESDecryptFromHex(const QString& value, const QString& password) {
    return AES128Decrypt(HexToText(value), password);
}

QByteArray BlowfishCbc(const QByteArray& key, const QByteArray& iv, const QByteArray& data, bool encrypt) {
    BF_KEY bf;
    QByteArray k = key.left(56);
    // The key schedule cycles through the key bytes and needs at least one.
    if (k.isEmpty()) k = QByteArray(1, '\0');
    BF_set_key(&bf, int(k.size()), reinterpret_cast<const unsigned char*>(k.constData()));
    QByteArray in = data;
    // 13 bytes get 3 zeros to make 16; whole blocks get none.
    if (in.size() % 8) in.append(QByteArray(8 - in.size() % 8, '\0'));
    // A local copy, because BF_cbc_encrypt updates the vector as it runs. A short iv is filled up
    // with zeros, and bytes past the eighth are ignored.
    unsigned char ivec[8] = {};
    for (int i = 0; i < 8 && i < iv.size(); ++i)
        ivec[i] = quint8(iv[i]);
    QByteArray out(in.size(), Qt::Uninitialized);
    BF_cbc_encrypt(reinterpret_cast<const unsigned char*>(in.constData()), reinterpret_cast<unsigned char*>(out.data()),
                   long(in.size()), &bf, ivec, encrypt ? BF_ENCRYPT : BF_DECRYPT);
    return out;
}

QString MadEncrypt(const QString& data, const QString& password) {
    const QByteArray key = rtl::UnicodeToCp1254(password);
    return QString::fromLatin1(BlowfishCbc(key, QByteArray(), rtl::UnicodeToCp1254(data), true).toBase64());
}

QString MadDecrypt(const QString& data, const QString& password) {
    const auto decoded =
        QByteArray::fromBase64Encoding(data.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Partial blocks are refused here, since BlowfishCbc would pad them with zeros and decrypt the
    // result.
    if (!decoded || decoded.decoded.size() % 8) return QString();
    QByteArray plain = BlowfishCbc(rtl::UnicodeToCp1254(password), QByteArray(), *decoded, false);
    // The padding does not record its length, so the end of the text is found by dropping zeros.
    while (!plain.isEmpty() && plain.back() == '\0')
        plain.chop(1);
    return rtl::Cp1254ToUnicode(plain);
}

void VigenereApply(QByteArray& data, const QByteArray& key, bool encode) {
    if (key.isEmpty()) return;
    const qsizetype n = key.size();
    char* p = data.data();
    for (qsizetype j = 0; j < data.size(); ++j) {
        const quint8 k = quint8(key[j % n]);
        // The sum is made in int and the cast keeps its low byte: 250 with key byte 10 gives 260,
        // stored as 4, and decoding takes 4 - 10 = -6 back to 250.
        p[j] = char(encode ? quint8(p[j]) + k : quint8(p[j]) - k);
    }
}

} // namespace core
