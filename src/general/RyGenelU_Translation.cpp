// Translation through the language-file translator, the language-file escapes, the first-start language
// choice and the conversion to plain Latin capitals.

#include "general/RyGenelU.h"

#include "general/RyGenelU_Forms.h"
#include "general/RyGenelU_Text.h"

#include "core/AppPaths.h"
#include "core/FileSearch.h"
#include "core/SystemSettings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/win/DriveMap.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace general {

QString TRyGenelCmp::EncodeLineBreak(const QString& Value, const QString& Seperator) const {
    return ops::ReplaceLineBreaks(Value, Seperator).remove(QLatin1Char('&'));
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
        // Without its INI storage the value has nowhere to go: the file waits for the next start.
        if (!storage->SetStoredValue(FieldName, value)) return;
        storage->SaveStoredValues();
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

namespace {

// Writes a file of the tool; false, with the user told in Turkish, when it cannot be written (a full disk, a
// folder without rights): the file then keeps its old content.
bool SaveToolFile(TRyGenelCmp* g, const rtl::TStrings& lines, const QString& path, const QString& shownName,
                  rtl::TextEncoding encoding) {
    QString reason;
    if (lines.TrySaveToFile(path, encoding, &reason)) return true;
    g->MesajBilgi(g->_(QStringLiteral("\"%1\" dosyası yazılamadı, dosya eski hâliyle bırakıldı.")).arg(shownName) +
                      QStringLiteral("\r\n") + reason,
                  1);
    return false;
}

// A language file as lines (UTF-8, as the translator reads it); whether it carries a byte-order mark (a new file
// does).
struct LanguageFile {
    LanguageFile(const QString& name, const QString& path) : name(name), path(path) {
        if (!QFileInfo(path).isFile()) return;
        const QByteArray bytes = rtl::LoadBytesFromFile(path);
        bom = bytes.startsWith("\xEF\xBB\xBF");
        lines.SetText(rtl::DecodeTextAs(bytes, rtl::TextEncoding::UTF8));
    }
    bool Save(TRyGenelCmp* g) {
        lines.SetWriteBOM(bom);
        return SaveToolFile(g, lines, path, name, rtl::TextEncoding::UTF8);
    }
    QString name; // as the caller gave it
    QString path;
    bool bom = true;
    rtl::TStringList lines;
};

const QString kResumeFile = QStringLiteral("c:\\dil_dosyasi_menuler.txt");

} // namespace

namespace {

// The texts of one form's sort list into the language file; false when the file could not be written.
bool CollectSortTexts(TRyGenelCmp* g, const QString& DosyaAdi, vcl::TForm* Form) {
    if (!Form || !QFileInfo::exists(win::LocalPath(core::settings::LanguageToolMarker()))) return true;
    vcl::TComponent* frame = Form->FindComponent(QStringLiteral("FR_FilterSort1"));
    vcl::TComponent* combo = (frame ? frame : Form)->FindComponent(QStringLiteral("ComboSIRA2"));
    if (!combo) return true;
    const QStringList values = combo->AsObject()->property("FieldList").toStringList();
    LanguageFile file(DosyaAdi, win::LocalPath(DosyaAdi));
    for (qsizetype i = 1; i < values.size(); ++i) {
        const qsizetype dot = values[i].indexOf(QLatin1Char('.'));
        for (const QString& text : {values[i], dot < 0 ? QString() : values[i].left(dot)}) {
            if (text.trimmed().isEmpty() || text.contains(QLatin1String("OZELALANTANIM_")) ||
                file.lines.IndexOfName(text) >= 0)
                continue;
            file.lines.Add(text + QStringLiteral("= "));
        }
    }
    return file.Save(g);
}

} // namespace

void TRyGenelCmp::VeritabaniDilDosyasiCikarTek(const QString& DosyaAdi, vcl::TForm* Form) {
    CollectSortTexts(this, DosyaAdi, Form);
}

void TRyGenelCmp::VeritabaniDilDosyasiCikarToplu(const QString& DosyaAdi) {
    vcl::TForm* main = HostForm(this);
    VeritabaniDilIslemi = true;
    const QString resume = win::LocalPath(kResumeFile);
    const QString target = win::LocalPath(DosyaAdi);
    rtl::TStringList work;
    // A file that cannot be written ends the run, the user told; its list stays for the next run to go on from.
    auto saveWork = [&] { return SaveToolFile(this, work, resume, kResumeFile, work.Encoding()); };
    auto stop = [this] { VeritabaniDilIslemi = false; };
    if (QFileInfo::exists(resume)) {
        work.LoadFromFile(resume);
    } else {
        // A fresh start: every menu item of the main form that does something.
        for (int i = 0; main && i < main->ComponentCount(); ++i) {
            auto* item = dynamic_cast<vcl::TMenuItem*>(main->Components(i));
            if (item && item->OnClick && !vcl::SameName(item->Name(), QStringLiteral("YYeniUretimYapParcalama1")))
                work.Add(item->Name());
        }
        if (!saveWork()) return stop();
        QFile::remove(target);
    }
    while (work.Count() > 0) {
        if (auto* item = main ? dynamic_cast<vcl::TMenuItem*>(main->FindComponent(work[0])) : nullptr;
            item && item->OnClick) {
            try {
                item->OnClick(item);
            } catch (...) {
                // A form that cannot open is passed over.
            }
        }
        QMdiArea* client = vcl::MDIClient(main);
        QMdiSubWindow* sub = client ? client->currentSubWindow() : nullptr;
        if (auto* child = sub && sub->isVisible() ? dynamic_cast<vcl::TForm*>(sub->widget()) : nullptr) {
            vcl::SendMessage(child, WM_FORM_HAZIR);
            const bool saved = CollectSortTexts(this, DosyaAdi, child);
            child->Close();
            vcl::ProcessMessages();
            if (!saved) return stop();
        }
        work.Delete(0);
        if (!saveWork()) return stop();
    }
    const QString extra = QFileInfo(target).absolutePath() + QStringLiteral("/Database_Ekler.lng");
    if (QFileInfo::exists(extra)) {
        LanguageFile file(DosyaAdi, target);
        const LanguageFile more(extra, extra);
        for (int i = 0; i < more.lines.Count(); ++i)
            file.lines.Add(more.lines[i]);
        if (!file.Save(this)) return stop();
    }
    VeritabaniDilIslemi = false;
    QFile::remove(resume);
    MesajBilgiB(_(QStringLiteral("İşlem tamamlandı.")));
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
