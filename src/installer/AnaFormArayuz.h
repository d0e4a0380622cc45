#pragma once
// What the installer's small forms take from the main window: its caption, its translator, its settings
// store, the interface language, the about-box component and the way it shows an information message.
// The main window implements it; tests give their own.

#include <QString>

class QObject;
class QWidget;

namespace core {
class TFileSearch;
}
namespace vcl {
class TForm;
}

namespace installer {

class TRYAbout;

// The maker's name, the installer's own product title and the built-in version text.
QString UreticiAdi();
QString UrunAdi();
QString ProgramSurumMetni();

// The installer's settings keys (section "RyStored" of "settings.ini").
inline constexpr char AyarINSTALLTYPE[] = "INSTALLTYPE";
inline constexpr char AyarSURUCU[] = "SURUCU";
inline constexpr char AyarKPIP[] = "KPIP";
inline constexpr char AyarKPGUNCELLEMEPORT[] = "KPGUNCELLEMEPORT";

// The program folder with a trailing separator.
QString ProgramKlasoru();

// The knowledge-base site's address (setting MIRLET_KB_SITE), without a trailing "/".
QString BilgiBankasiSitesi();

// A drive letter as stored under SURUCU: one letter A-Z in either case, answered in upper case; empty for
// anything else (a colon, a path, two letters, blanks).
QString SurucuHarfi(const QString& AValue);

// The installer's translation: line breaks become "^M" and accelerator marks go, the text is looked up
// (the text itself when not found) and "^M" in the answer becomes CR LF. Without a translator, or with
// nothing loaded, the text comes back unchanged.
QString DilCevir(core::TFileSearch* AFileSearch, const QString& AText);

// " (Beta-xy)" with the last two characters of an 11-character version text; empty otherwise.
QString BetaEki(const QString& ASurumMetni);
// The main window's caption: maker, product, the first 8 characters of the version text and BetaEki.
QString AnaFormBasligi(const QString& ASurumMetni);

class TAnaFormArayuz {
public:
    virtual ~TAnaFormArayuz();

    virtual QString Caption() const = 0;
    // The translator (FileSearch1); null when there is none.
    virtual core::TFileSearch* FileSearch1() const = 0;
    virtual bool TurkceArayuz() const = 0;

    // The settings store (FsAyar): reading, writing in memory, saving to "settings.ini".
    virtual QString StoredValue(const QString& AName) const = 0;
    virtual void SetStoredValue(const QString& AName, const QString& AValue) = 0;
    virtual void SaveValues() = 0;

    // The about-box component (RYAbout1) and the general component handed to it (may be null).
    virtual TRYAbout* RYAbout1() = 0;
    virtual QObject* InstallerGenelCmp() const { return nullptr; }

    // Information message about a control: the general component's MesajBilgiExit (InstallerGenelCmp, else the
    // default one): its hook, the focus to the control, its message box; then a silent abort (rtl::EAbort), also
    // when a hook took the message. Without any general component a box with the same caption.
    virtual void MesajBilgiExit(const QString& AMesaj, QWidget* AControl);

    QString Cevir(const QString& AText) const { return DilCevir(FileSearch1(), AText); }
    // Translates a form's components with the translator (no backup); nothing without one.
    void FormCevir(vcl::TForm* AForm) const;
};

} // namespace installer
