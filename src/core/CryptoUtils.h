#pragma once
// AES-128 text encryption (Base64 and hexadecimal forms), Blowfish with Base64, and the
// byte-wise Vigenere cipher of the core services.

#include <QByteArray>
#include <QString>

namespace core {

// AES-128-CBC, key = first 16 bytes of SHA-256 over the UTF-16LE password, IV = 16 zero bytes,
// PKCS #7 padding; the plain text travels as UTF-16LE. Result in Base64, trimmed.
// An empty password raises rtl::EAssertionFailed("Şifre Boş Olamaz"); an empty value gives "".
QString AES128Encrypt(const QString& value, const QString& password);
// Inverse of AES128Encrypt; the plain text is trimmed. Undecryptable input raises rtl::EOSError.
QString AES128Decrypt(const QString& value, const QString& password);

QString AESEncryptToHex(const QString& value, const QString& password);
QString AESDecryptFromHex(const QString& value, const QString& password);

// Every UTF-16 code unit as upper-case hex with at least two digits.
QString TextToHex(const QString& text);
// Pairs of hex digits to characters; a lone last digit counts as a pair. Raises rtl::EConvertError.
QString HexToText(const QString& hex);

// Blowfish in CBC mode with a zero IV, the key being the password's cp1254 bytes (at most 56 used),
// data padded with zero bytes to whole 8-byte blocks. Exposed for the published test vectors.
QByteArray BlowfishCbc(const QByteArray& key, const QByteArray& iv, const QByteArray& data, bool encrypt);

// Blowfish of the cp1254 bytes of `data` under `password`, as Base64 text.
QString MadEncrypt(const QString& data, const QString& password);
// Inverse of MadEncrypt; trailing zero padding bytes are dropped. Bad Base64 gives "".
QString MadDecrypt(const QString& data, const QString& password);

// Byte j becomes (byte j +/- key byte (j mod key length)) mod 256, in place. Empty key: unchanged.
void VigenereApply(QByteArray& data, const QByteArray& key, bool encode);

} // namespace core
