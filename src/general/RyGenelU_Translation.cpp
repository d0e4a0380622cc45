// Translation through the language-file translator, the language-file escapes, the first-start language
// choice and the conversion to plain Latin capitals.

#include "general/RyGenelU.h"

#include "core/AppPaths.h"
#include "core/FileSearch.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/Control.h"

#include <QFile>
#include <QFileInfo>

namespace general {

QString TRyGenelCmp::EncodeLineBreak(const QString& Value, const QString& Seperator) const {
    QString s = Value;
    s.replace(QStringLiteral("\r\n"), Seperator);
    s.replace(QLatin1Char('\r'), Seperator);
    s.replace(QLatin1Char('\n'), Seperator);
    s.remove(QLatin1Char('&'));
    return s;
}

QString TRyGenelCmp::DecodeLineBreak(const QString& Value, const QString& Seperator) const {
    if (Seperator.isEmpty()) return Value;
    QString s = Value;
    return s.replace(Seperator, QStringLiteral("\r\n"));
}

QString TRyGenelCmp::LangStrEncode(const QString& Value) const {
    return EncodeLineBreak(Value, QStringLiteral("^M")).replace(QLatin1Char('\''), QStringLiteral("^T"));
}

QString TRyGenelCmp::LangStrDecode(const QString& Value) const {
    return DecodeLineBreak(Value, QStringLiteral("^M")).replace(QStringLiteral("^T"), QStringLiteral("'"));
}

QString TRyGenelCmp::_(const QString& Value) const {
    core::TFileSearch* fs = FileSearch();
    if (!fs) return LangStrDecode(Value);
    // The answer is the translation found, or the encoded text itself when no line matched.
    const QString found = fs->Find(LangStrEncode(Value), true);
    return LangStrDecode(found.isEmpty() ? Value : found);
}

void TRyGenelCmp::ControlDilYukle(vcl::TControl* Control) {
    if (core::TFileSearch* fs = FileSearch(); fs && Control) fs->DilDosyasiYukle(Control, false);
}

namespace {

const QString kSelectedLang = QStringLiteral("SelectedLang.Ini");

// The language file chosen at setup, or a null string when the file is not there.
QString TakeSelectedLanguage(QString* path) {
    *path = core::ProgramFolder() + QLatin1Char('/') + kSelectedLang;
    if (!QFileInfo::exists(*path)) return QString();
    rtl::TStringList lines;
    lines.LoadFromFile(*path);
    const QString value = lines.Values(QStringLiteral("LANGUAGEFILE"));
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

void TRyGenelCmp::IlkCalistirmaDilAyarla(QObject* StoredComp, const QString& FieldName) {
    QString path;
    const QString value = TakeSelectedLanguage(&path);
    if (value.isNull()) return;
    // The named-value store of the controls kit, reached through its published operations.
    if (StoredComp && StoredComp->inherits("controls::TRyStorage")) {
        QMetaObject::invokeMethod(StoredComp, "SetStoredValue", Q_ARG(QString, FieldName),
                                  Q_ARG(QVariant, QVariant(value)));
        QMetaObject::invokeMethod(StoredComp, "SaveValues");
    } else if (auto* storage = qobject_cast<vcl::TJvFormStorage*>(StoredComp)) {
        // A form storage keeps its stored values under its path in its INI storage.
        if (vcl::TJvAppIniFileStorage* ini = storage->AppStorage()) {
            ini->WriteString(storage->AppStoragePath() + FieldName, value);
            ini->Flush();
        }
    }
    QFile::remove(path);
}

void TRyGenelCmp::IlkCalistirmaDilAyarla(rtl::TMemIniFile* StoredComp, const QString& FieldName) {
    QString path;
    const QString value = TakeSelectedLanguage(&path);
    if (value.isNull()) return;
    if (StoredComp) {
        StoredComp->WriteString(QString(), FieldName, value);
        StoredComp->UpdateFile();
    }
    QFile::remove(path);
}

bool TRyGenelCmp::TurkceAraYuz() const {
    core::TFileSearch* fs = FileSearch();
    if (!fs || fs->Filename().isEmpty()) return true;
    const QString name = QFileInfo(fs->Filename()).fileName().toLower();
    return name == QStringLiteral("türkçe.lng") || name == QLatin1String("turkce.lng");
}

QChar TRyGenelCmp::CharFUpEng(QChar AStr) {
    const char16_t c = AStr.unicode();
    if (c >= u'a' && c <= u'z') return QChar(char16_t(c - u'a' + u'A'));
    switch (c) {
    case u'Ç':
    case u'ç':
        return QLatin1Char('C');
    case u'Ö':
    case u'ö':
        return QLatin1Char('O');
    case u'Ü':
    case u'ü':
        return QLatin1Char('U');
    case u'Ğ':
    case u'ğ':
        return QLatin1Char('G');
    case u'İ':
    case u'ı':
        return QLatin1Char('I');
    case u'Ş':
    case u'ş':
        return QLatin1Char('S');
    case u'\'':
        return QChar(0);
    default:
        return AStr;
    }
}

QString TRyGenelCmp::FUPEng(const QString& AStr) const {
    QString s = AStr;
    for (QChar& c : s)
        c = CharFUpEng(c);
    return s;
}

} // namespace general
