/*
 * Tests how the component translates texts and forms, stores the language chosen at first start,
 * and collects database field names into a language file. A text is escaped, looked up in the
 * attached TFileSearch and decoded again; without a translator just the decoding remains. The
 * first-start tests place a SelectedLang.Ini in the program folder and check that it disappears
 * once the choice is stored. The language tool works on a drive C laid over a temporary folder,
 * needs a marker file there, and keeps its progress in a list file that a later run picks up.
 */
#include "GeneralTestSupport.h"

#include "FormsTestSupport.h"
#include "core/FileSearch.h"
#include "general/RyGenelU.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {
// The build supplies the data folder as a string literal, which the compiler joins with the file
// name.
const QString kEnglish = QStringLiteral(MIRLET_TEST_DATA "/english.lng");
}

TEST(GeneralTranslation, LooksUpTheEscapedTextAndDecodesTheAnswer) {
    core::TFileSearch fs;
    fs.SetFilename(kEnglish);
    TRyGenelCmp g;
    g.SetFileSearch(&fs);
    struct Case {
        QString in, out;
    };
    // Both CR LF and a lone LF find the same entry, and the answer uses CR LF. Texts without an
    // entry still go through the escapes: "^M" becomes a line break, and the "&" of "Olmayan &
    // metin" is dropped, leaving two spaces.
    const Case cases[] = {
        {"Bilgi", "Information"},
        {"&Kaydet", "Save"},                                // the accelerator takes no part and comes back without
        {"Satır bir\r\nSatır iki", "Line one\r\nLine two"}, // line breaks as "^M"
        {"Satır bir\nSatır iki", "Line one\r\nLine two"},
        {"Müşteri'nin adı", "The customer's name"}, // apostrophes as "^T"
        {"Bulunmayan^Mmetin", "Bulunmayan\r\nmetin"},
        {"Olmayan & metin", "Olmayan  metin"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g._(c.in), c.out) << c.in;
    // The file's first line is never an entry.
    EXPECT_EQ(g._("; first line is never an entry"), "; first line is never an entry");
}

TEST(GeneralTranslation, WithoutATranslatorOnlyEscapesAreDecoded) {
    TRyGenelCmp g;
    EXPECT_EQ(g._("A^MB"), "A\r\nB");
    EXPECT_EQ(g._("Müşteri^Tnin"), "Müşteri'nin");
    EXPECT_EQ(g._("&Kaydet"), "&Kaydet"); // only a lookup drops the accelerator
    EXPECT_EQ(g._(""), "");
    // A freed translator is no translator.
    auto fs = std::make_unique<core::TFileSearch>();
    fs->SetFilename(kEnglish);
    g.SetFileSearch(fs.get());
    EXPECT_EQ(g._("Bilgi"), "Information");
    // The component does not own the translator and must notice its deletion: FileSearch() turns
    // null, and the next lookup must not touch the freed object.
    fs.reset();
    EXPECT_EQ(g.FileSearch(), nullptr);
    EXPECT_EQ(g._("Bilgi"), "Bilgi");
}

TEST(GeneralTranslation, LineBreakEscapes) {
    TRyGenelCmp g;
    // CR LF counts as one break, not two.
    EXPECT_EQ(g.EncodeLineBreak("a\rb\nc\r\nd", "|"), "a|b|c|d");
    // The accelerator signs are dropped, a doubled one included, so two spaces remain between the
    // words.
    EXPECT_EQ(g.EncodeLineBreak("&Dosya && Kayıt", "|"), "Dosya  Kayıt");
    // Decoding writes CR LF whichever break the text had before encoding.
    EXPECT_EQ(g.DecodeLineBreak("a|b", "|"), "a\r\nb");
    EXPECT_EQ(g.LangStrEncode("O'nun\r\nadı"), "O^Tnun^Madı");
    EXPECT_EQ(g.LangStrDecode("O^Tnun^Madı"), "O'nun\r\nadı");
}

TEST(GeneralTranslation, PlainLatinCapitals) {
    // Letters outside the Turkish set such as é stay unchanged, and the apostrophe gives the zero
    // character.
    const std::pair<QChar, QChar> cases[] = {
        {u'ı', u'I'}, {u'i', u'I'}, {u'İ', u'I'}, {u'I', u'I'}, {u'ç', u'C'},
        {u'Ç', u'C'}, {u'ö', u'O'}, {u'ü', u'U'}, {u'ğ', u'G'}, {u'ş', u'S'},
        {u'Ş', u'S'}, {u'z', u'Z'}, {u'5', u'5'}, {u'é', u'é'}, {u'\'', QChar(0)},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(TRyGenelCmp::CharFUpEng(in), out) << QString(in).toStdString();
    TRyGenelCmp g;
    EXPECT_EQ(g.FUPEng("Şişli Çarşı"), "SISLI CARSI");
}

TEST(GeneralTranslation, TurkishInterfaceByTheLanguageFileName) {
    QTemporaryDir dir;
    // EXPECT is used because the lambda returns a value, and ASSERT works in void functions only.
    // The file is flushed and closed when f goes out of scope.
    auto write = [&](const QString& name) {
        QFile f(dir.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\nA=B\r\n");
        return f.fileName();
    };
    TRyGenelCmp g;
    // Turkish is the starting assumption: without a translator or a file name there is nothing to
    // translate into.
    EXPECT_TRUE(g.TurkceAraYuz()); // no translator
    core::TFileSearch fs;
    g.SetFileSearch(&fs);
    EXPECT_TRUE(g.TurkceAraYuz()); // no file name
    fs.SetFilename(kEnglish);
    EXPECT_FALSE(g.TurkceAraYuz());
    // The name is recognized in capitals without Turkish letters as well as in its Turkish
    // spelling.
    fs.SetFilename(write("TURKCE.LNG"));
    EXPECT_TRUE(g.TurkceAraYuz());
    fs.SetFilename(write("Türkçe.lng"));
    EXPECT_TRUE(g.TurkceAraYuz());
}

TEST(GeneralTranslation, ControlDilYukleTranslatesAFormOfPlatformControls) {
    core::TFileSearch fs;
    fs.SetFilename(kEnglish);
    TRyGenelCmp g;
    vcl::TForm form;
    // The form is owner and parent at once, so it frees the controls at the end of the test.
    auto* label = new vcl::TLabel(&form, &form);
    label->SetCaption("Dosya");
    auto* button = new vcl::TButton(&form, &form);
    button->SetCaption("&Kaydet");
    auto* other = new vcl::TButton(&form, &form);
    // This caption has no entry in the file and must come through unchanged, while its neighbours
    // are translated.
    other->SetCaption("Çıkış");

    g.ControlDilYukle(&form); // no translator: nothing happens
    EXPECT_EQ(label->Caption(), "Dosya");

    g.SetFileSearch(&fs);
    g.ControlDilYukle(&form);
    EXPECT_EQ(label->Caption(), "File");
    EXPECT_EQ(button->Caption(), "Save");
    EXPECT_EQ(other->Caption(), "Çıkış");
    EXPECT_EQ(form.FindComponent("TranslatedObject1"), nullptr); // no backup of the originals
}

TEST(GeneralTranslation, FirstStartLanguageGoesIntoAnIniFile) {
    TempProgramFolder home;
    QDir().mkpath(home.home());
    TRyGenelCmp g;
    const QString ini = home.home() + "Settings/ayar.ini";
    QDir().mkpath(home.home() + "Settings");
    rtl::TMemIniFile store(ini, rtl::TextEncoding::UTF8);
    // Without a selection there must be no write at all, not even an empty file.
    g.IlkCalistirmaDilAyarla(&store, "LANG"); // no "SelectedLang.Ini": nothing changes
    EXPECT_FALSE(QFile::exists(ini));

    QFile sel(home.home() + "SelectedLang.Ini");
    ASSERT_TRUE(sel.open(QIODevice::WriteOnly));
    sel.write("LANGUAGEFILE=English.lng\r\n");
    // Closed before the call, so the component finds the complete line and the file can be
    // removed.
    sel.close();
    g.IlkCalistirmaDilAyarla(&store, "LANG");
    EXPECT_FALSE(sel.exists());
    // A second object reads the file from disk, which shows that the value was saved and not just
    // held in the memory of store.
    rtl::TMemIniFile check(ini, rtl::TextEncoding::UTF8);
    EXPECT_EQ(check.ReadString("", "LANG", "-"), "English.lng");
}

TEST(GeneralTranslation, FirstStartLanguageGoesIntoAFormStorage) {
    TempProgramFolder home;
    QDir().mkpath(home.home() + "Settings");
    TRyGenelCmp g;
    vcl::TForm form;
    auto* ini = new vcl::TJvAppIniFileStorage(&form);
    ini->SetFileName(home.home() + "Settings/form.ini");
    auto* storage = new vcl::TJvFormStorage(&form);
    storage->SetAppStorage(ini);
    storage->SetAppStoragePath("AyarF\\");

    QFile sel(home.home() + "SelectedLang.Ini");
    ASSERT_TRUE(sel.open(QIODevice::WriteOnly));
    sel.write("LANGUAGEFILE=English.lng\r\n");
    sel.close();
    // The cast picks the overload for objects; the INI file of the test before goes through
    // another one.
    g.IlkCalistirmaDilAyarla(static_cast<QObject*>(storage), "DIL");
    EXPECT_FALSE(sel.exists());
    // A fresh storage has nothing in memory, so the value must come from the file. The path
    // "AyarF\" and the name are joined to "AyarF\DIL".
    vcl::TJvAppIniFileStorage reread;
    reread.SetFileName(home.home() + "Settings/form.ini");
    reread.Reload();
    EXPECT_EQ(reread.ReadString("AyarF\\DIL", "-"), "English.lng");
}

// The storage path may end without a backslash: the value goes where the storage reads its values back.
TEST(GeneralTranslation, FirstStartLanguageIsReadBackFromAFormStorageOfAnyPath) {
    TempProgramFolder home;
    QDir().mkpath(home.home() + "Settings");
    auto writeSelection = [&] {
        QFile sel(home.home() + "SelectedLang.Ini");
        EXPECT_TRUE(sel.open(QIODevice::WriteOnly));
        sel.write("LANGUAGEFILE=English.lng\r\n");
    };
    TRyGenelCmp g;
    // A simple path, a nested one and an empty one, none with a backslash at the end.
    for (const QString& path : {QStringLiteral("AyarF"), QStringLiteral("Ayar\\AyarF"), QString()}) {
        vcl::TForm form;
        auto* ini = new vcl::TJvAppIniFileStorage(&form);
        ini->SetFileName(home.home() + "Settings/form.ini");
        auto* storage = new vcl::TJvFormStorage(&form);
        storage->SetAppStorage(ini);
        storage->SetAppStoragePath(path);
        writeSelection();
        g.IlkCalistirmaDilAyarla(static_cast<QObject*>(storage), "DIL");
        EXPECT_FALSE(QFile::exists(home.home() + "SelectedLang.Ini")) << path.toStdString();
        vcl::TJvAppIniFileStorage reread;
        reread.SetFileName(ini->FileName());
        reread.Reload();
        // Read back through a form storage with the same path, so the test does not rely on where
        // in the file the value lies.
        vcl::TJvFormStorage reader;
        reader.SetAppStorage(&reread);
        reader.SetAppStoragePath(path);
        EXPECT_EQ(reader.StoredValue("DIL", "-"), "English.lng") << path.toStdString();
        // Removed so that the next path cannot pass on a value left from this one.
        QFile::remove(ini->FileName());
    }
    // A form storage without its INI storage or file cannot keep the language: the choice waits for the next
    // start.
    vcl::TJvFormStorage loose;
    writeSelection();
    g.IlkCalistirmaDilAyarla(static_cast<QObject*>(&loose), "DIL");
    // The selection must survive when there is nowhere to store it, first without an INI storage
    // and then with one that has no file name. Deleting it would lose the user's choice.
    EXPECT_TRUE(QFile::exists(home.home() + "SelectedLang.Ini"));
    vcl::TJvAppIniFileStorage nameless;
    loose.SetAppStorage(&nameless);
    g.IlkCalistirmaDilAyarla(static_cast<QObject*>(&loose), "DIL");
    EXPECT_TRUE(QFile::exists(home.home() + "SelectedLang.Ini"));
}

namespace {

// A form with a database sort list: "ComboSIRA2" with its hidden values, in the sort frame or on the form.
class TDilCariF : public vcl::TForm {
    Q_OBJECT
public:
    // The combo box belongs to the frame or to the form, so the tool has to find "ComboSIRA2"
    // under either owner. FinishCreate comes last, when the controls exist. Q_OBJECT inside a .cpp
    // file needs the .moc include at the end of the file.
    explicit TDilCariF(vcl::TComponent* AOwner, bool inFrame, const QStringList& fields) : vcl::TForm(AOwner) {
        vcl::TComponent* owner = this;
        if (inFrame) {
            auto* frame = new vcl::TFrame(this, this);
            frame->SetName("FR_FilterSort1");
            owner = frame;
        }
        auto* combo = new vcl::TComboBox(owner, this);
        combo->SetName("ComboSIRA2");
        combo->setProperty("FieldList", fields);
        FinishCreate();
    }
};

// The developer's machine: the drive C, the marker file, the main form with its menu.
struct DilAraci {
    TempProgramFolder home;
    QTemporaryDir drive;
    // Maps drive C to the temporary folder, so "C:\diller\database.lng" and the member file are
    // the same file. It must come after drive, whose path it uses, and before main, which then
    // starts with the drive in place.
    ScopedEnv drives{"MIRLET_DRIVES", "C=" + drive.path()};
    MainWindow main;
    QString file = drive.path() + "/diller/database.lng";
    DilAraci() {
        QDir().mkpath(drive.path() + "/diller");
        // The marker file switches the language tool on; its content does not matter.
        WriteFile(drive.path() + "/dil_dosyasi_cikar.txt", "");
    }
    // A menu item of the main form that shows a form as an MDI child.
    void Item(const char* name, std::function<vcl::TForm*()> make) {
        auto* item = new vcl::TMenuItem(&main.form);
        item->SetName(name);
        // An item without a function gets no click handler at all, while a function that returns
        // null has a handler that opens no form.
        if (make)
            item->OnClick = [this, make](QObject*) {
                if (vcl::TForm* form = make()) vcl::ShowMDIChild(main.client, form);
            };
    }
    QByteArray Lines() const { return ReadFile(file); }
};

} // namespace

TEST(GeneralLanguageTool, OneFormsSortListGoesIntoTheLanguageFile) {
    DilAraci d;
    // The blank entry and the OZELALANTANIM field must not reach the file. A field with a dot adds
    // a second line for its table, CARI after CARI.UNVAN; SEHIR has no dot and adds one.
    TDilCariF cari(nullptr, true, {"", "CARI.UNVAN", "CARI.KODU", "CARI.OZELALANTANIM_3", "SEHIR", "Ödeme.TÜRÜ"});
    WriteFile(d.file, "\xEF\xBB\xBF; Veritabanı metinleri\r\nCARI.KODU=Code\r\n");
    d.main.genel->VeritabaniDilDosyasiCikarTek("C:\\diller\\database.lng", &cari);
    // The existing line keeps its translation "Code" and its place. New names are appended in list
    // order with a single space as value, and CARI appears once although several fields belong to
    // it.
    EXPECT_EQ(d.Lines(), QByteArray("\xEF\xBB\xBF; Veritabanı metinleri\r\nCARI.KODU=Code\r\nCARI.UNVAN= \r\nCARI= "
                                    "\r\nSEHIR= \r\nÖdeme.TÜRÜ= \r\nÖdeme= \r\n"));

    // Without the marker file, or without the sort list, nothing is written.
    QFile::remove(d.drive.path() + "/dil_dosyasi_cikar.txt");
    QFile::remove(d.file);
    d.main.genel->VeritabaniDilDosyasiCikarTek(d.file, &cari);
    EXPECT_FALSE(QFileInfo::exists(d.file));
    // The marker is back, so the missing sort list alone must now stop the tool.
    WriteFile(d.drive.path() + "/dil_dosyasi_cikar.txt", "");
    vcl::TForm plain;
    d.main.genel->VeritabaniDilDosyasiCikarTek(d.file, &plain);
    EXPECT_FALSE(QFileInfo::exists(d.file));
}

TEST(GeneralLanguageTool, TheBulkRunOpensEveryMenuFormAndResumesWhereItStopped) {
    BoxRecorder boxes;
    DilAraci d;
    d.Item("MCari", [] { return new TDilCariF(nullptr, true, {"", "CARI.UNVAN"}); });
    d.Item("MStok", [] { return new TDilCariF(nullptr, false, {"", "STOK.ADI", "CARI.UNVAN"}); });
    d.Item("MBos", [] { return nullptr; });
    // This item is passed over: its field URETIM.NO does not appear in the expected file, though
    // its form has a sort list.
    d.Item("YYeniUretimYapParcalama1", [] { return new TDilCariF(nullptr, false, {"", "URETIM.NO"}); });
    d.Item("MHicbirSey", nullptr);
    WriteFile(d.file, "ESKI= \r\n"); // a fresh run starts a new file
    // The lines of this extra file are added after those collected from the forms.
    WriteFile(d.drive.path() + "/diller/Database_Ekler.lng", "EK=Ek\r\n");
    d.main.genel->VeritabaniDilDosyasiCikarToplu("C:\\diller\\database.lng");
    // The literal is split after the byte order mark because C and A are hexadecimal digits and
    // would otherwise be read as part of the last escape.
    EXPECT_EQ(d.Lines(), QByteArray("\xEF\xBB\xBF"
                                    "CARI.UNVAN= \r\nCARI= \r\nSTOK.ADI= \r\nSTOK= \r\nEK=Ek\r\n"));
    EXPECT_FALSE(QFileInfo::exists(d.drive.path() + "/dil_dosyasi_menuler.txt"));
    // The flag that marks a running collection must be down again when the run has ended.
    EXPECT_FALSE(d.main.genel->VeritabaniDilIslemi);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "İşlem tamamlandı.");

    // An interrupted run left its list: it goes on from there and keeps what the file holds.
    WriteFile(d.drive.path() + "/dil_dosyasi_menuler.txt", "MStok\r\n");
    WriteFile(d.file, "ESKI= \r\n");
    QFile::remove(d.drive.path() + "/diller/Database_Ekler.lng");
    d.main.genel->VeritabaniDilDosyasiCikarToplu("C:\\diller\\database.lng");
    EXPECT_EQ(d.Lines(), QByteArray("ESKI= \r\nSTOK.ADI= \r\nSTOK= \r\nCARI.UNVAN= \r\nCARI= \r\n"));
}

// A language file the tool cannot write (a full disk) keeps its lines; the user is told in Turkish, and the bulk run
// stops with its list kept, so the next run goes on from the form that failed.
TEST(GeneralLanguageTool, AFileThatCannotBeWrittenIsToldInTurkishAndKeptAsItWas) {
    BoxRecorder boxes;
    DilAraci d;
    // The message shows the path as the caller gave it, not the temporary folder behind the drive.
    const QString told =
        QStringLiteral("\"C:\\diller\\database.lng\" dosyası yazılamadı, dosya eski hâliyle bırakıldı.\r\n");
    TDilCariF cari(nullptr, true, {"", "CARI.UNVAN"});
    WriteFile(d.file, "ESKI= \r\n");
    {
        // Writing fails as long as this object lives. The block ends before the checks, and the
        // test's own files are written outside it. The error must arrive as a message box and not
        // as an exception.
        ScopedWriteLimit full;
        EXPECT_NO_THROW(d.main.genel->VeritabaniDilDosyasiCikarTek("C:\\diller\\database.lng", &cari));
    }
    EXPECT_EQ(d.Lines(), QByteArray("ESKI= \r\n"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(told)) << boxes.boxes[0].text.toStdString();

    boxes.boxes.clear();
    d.Item("MCari", [] { return new TDilCariF(nullptr, true, {"", "CARI.UNVAN"}); });
    const QString resume = d.drive.path() + "/dil_dosyasi_menuler.txt";
    // With a list present the run resumes, so the old line in the language file is kept. A fresh
    // run would have started the file anew and hidden whether the failure preserved it.
    WriteFile(resume, "MCari\r\n");
    {
        ScopedWriteLimit full;
        EXPECT_NO_THROW(d.main.genel->VeritabaniDilDosyasiCikarToplu("C:\\diller\\database.lng"));
    }
    EXPECT_EQ(d.Lines(), QByteArray("ESKI= \r\n"));
    EXPECT_EQ(ReadFile(resume), QByteArray("MCari\r\n"));
    // The flag must also be cleared when the run stops early, or the component would still look
    // busy.
    EXPECT_FALSE(d.main.genel->VeritabaniDilIslemi);
    ASSERT_EQ(boxes.boxes.size(), 1u); // no "İşlem tamamlandı."
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(told)) << boxes.boxes[0].text.toStdString();

    boxes.boxes.clear();
    // With room on the disk again, the same call goes on from the kept list, adds the missing
    // lines, removes the list and reports the end.
    d.main.genel->VeritabaniDilDosyasiCikarToplu("C:\\diller\\database.lng");
    EXPECT_EQ(d.Lines(), QByteArray("ESKI= \r\nCARI.UNVAN= \r\nCARI= \r\n"));
    EXPECT_FALSE(QFileInfo::exists(resume));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "İşlem tamamlandı.");
}

#include "test_translation.moc"
