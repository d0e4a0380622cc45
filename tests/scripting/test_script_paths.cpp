// Paths a script hands over are written the family's way, with "\" between folders, also after the program folder
// (ProgramDizini, "{$FilePath}"), which ends in "/" here: files are written, found, copied and started in the folder
// the path names.

#include "LibraryHost.h"

#include "core/RyXMLClass.h"
#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Forms.h"
#include "scripting/RyPSClassRecorderU.h"
#include "support/OpenedFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using libtest::LibraryHost;

// Runs scripts in a LibraryHost and then checks the disk from C++ under names written with "/", so
// a path misread the same way on writing and on reading still shows up. Each test makes its folder
// under ProgramDizini, hands over the C++ objects its script uses, runs one script and compares
// the printed lines. Within a script the order matters, because later calls read files that
// earlier ones wrote. Each test ends by looking for file names with a backslash in the program
// folder itself.
TEST(ScriptPaths, BackslashesAfterTheProgramFolderNameItsFolders) {
    LibraryHost h;
    const QString home = h.genel.ProgramDizini();
    // Both the script and the C++ checks append names straight to this folder, so the closing "/"
    // must be there; the script's paths then mix it with backslashes, as in home +
    // "Sub\Alt\out.txt".
    ASSERT_TRUE(home.endsWith(u'/'));
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Sub/Alt")));
    QFile program(home + QStringLiteral("Sub/yaz.sh"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho started > \"$1\"\n");
    // Closing writes the buffered text out, and a file still open for writing cannot be executed
    // on Linux.
    program.close();
    // Without the owner's execute bit the script's ShellExecAndWait2 could not start the file
    // directly.
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    // An empty file is enough here, since the script only asks whether it exists.
    QFile ready(home + QStringLiteral("Sub/Alt/hazir.txt"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();

    // FileCopy needs the out.txt that the first statement saves. The started program receives its
    // argument as "$1" and the shell opens that name as it stands, so only the program's own path
    // uses a backslash while the argument is written with "/".
    const QStringList out = h.run(
        QStringLiteral("var J: TJSON;"),
        QStringLiteral("StringSaveToFileUTF8('satır', ProgramDizini + 'Sub\\Alt\\out.txt');\n"
                       "Print(BoolToStr({$fileexists({$FilePath}Sub\\Alt\\hazir.txt)}, True));\n"
                       "Print(BoolToStr(FileCopy(ProgramDizini + 'Sub\\Alt\\out.txt', '{$FilePath}Sub\\copy.txt', "
                       "True), True));\n"
                       "J := TJSON.Create; J.setInt(5); J.SaveToFile(ProgramDizini + 'Sub\\j.json');\n"
                       "J.LoadFromFile('{$FilePath}Sub\\j.json', False); Print(IntToStr(J.getInt(0))); J.Free;\n"
                       "Print(BoolToStr(ShellExecAndWait2(ProgramDizini + 'Sub\\yaz.sh', ProgramDizini + "
                       "'Sub/started.txt', 0), True));\n"
                       // the folders of a path down to a depth start where the path does, at the root
                       "Print(BoolToStr(DirectoryExists(PathExtractPathDepth(ProgramDizini + 'Sub\\Alt\\out.txt', "
                       "PathGetDepth(ProgramDizini) + 1)), True));"));
    // One entry for each Print in script order: hazir.txt found, the copy made, the integer after
    // saving and loading, the program run, and the folder Sub found one level below the program
    // folder.
    EXPECT_EQ(out, (QStringList{"True", "True", "5", "True", "True"}));
    // Existence is tested from C++ with "/" names, independently of the library's own path
    // handling.
    for (const char* file : {"Sub/Alt/out.txt", "Sub/copy.txt", "Sub/j.json", "Sub/started.txt"})
        EXPECT_TRUE(QFile::exists(home + QString::fromLatin1(file))) << file;
    // nothing was written under a name that holds a "\"
    EXPECT_EQ(QDir(home).entryList(QDir::Files).filter(QStringLiteral("\\")), QStringList());
}

// The general component's record files, its XML tables (with the XML component that takes the file too) and its
// decoded files take the same paths.
TEST(ScriptPaths, RecordFilesXmlTablesAndDecodedFilesOfTheGeneralComponent) {
    LibraryHost h;
    const QString home = h.genel.ProgramDizini();
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Kayit")));
    // The script saves records to a file, loads that file into back, and fills xml from a
    // document; xml gets no field here, so its ADI column has to come from the XML.
    data::TRyMemoryData records, back, xml;
    // The source and the target of the record file get the same text field ADI and are opened
    // before the script uses them.
    for (data::TRyMemoryData* table : {&records, &back}) {
        auto* field = new db::TStringField(table);
        field->SetFieldName(QStringLiteral("ADI"));
        field->SetSize(20);
        field->SetDataSet(table);
        table->Open();
    }
    records.Append();
    records.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Ayşe"));
    // Post completes the appended row, so the table holds it when the script saves.
    records.Post();
    h.host.AddVariableObject(QStringLiteral("Kayitlar"), QStringLiteral("TRyMemoryData"), &records);
    h.host.AddVariableObject(QStringLiteral("Geri"), QStringLiteral("TRyMemoryData"), &back);
    h.host.AddVariableObject(QStringLiteral("Tablo"), QStringLiteral("TRyMemoryData"), &xml);
    // This text goes into the script as Base64, whose alphabet has no quote character, so it
    // cannot end the script's string literal early.
    const QByteArray document = "<VERI><CARILER><CARI><ADI>Can</ADI></CARI></CARILER></VERI>";

    // The decoded c.xml must be written before CreateXMLToDataSet reads it. X is never loaded by a
    // call of its own, so the value read from it at the end shows that CreateXMLToDataSet loaded
    // it too.
    const QStringList out =
        h.run(QStringLiteral("var X: TRyXML; Son: String;"),
              QStringLiteral("G.JvMemorySaveToFile(Kayitlar, ProgramDizini + 'Kayit\\a.ini', True);\n"
                             "G.JvMemoryLoadFromFile(Geri, '{$FilePath}Kayit\\a.ini', '', True);\n"
                             "Print(Geri.FieldByName('ADI').AsString);\n"
                             "G.Base64ToDecodeFile('%1', ProgramDizini + 'Kayit\\c.xml');\n"
                             "X := TRyXML.Create(nil);\n"
                             "G.CreateXMLToDataSet(X, ProgramDizini + 'Kayit\\c.xml', Tablo, 'VERI', 'CARILER', Son);\n"
                             "Print(Son + ' ' + Tablo.FieldByName('ADI').AsString);\n"
                             "Print(X.GetValue(['CARILER', 'CARI'], 'ADI'));\n"
                             "X.Free;")
                  .arg(QString::fromLatin1(document.toBase64())));
    // Son comes back as the file name without its folders, the root and the table node joined by
    // "_": c.xml, VERI and CARILER give c.xml_VERI_CARILER.
    EXPECT_EQ(out, (QStringList{"Ayşe", "c.xml_VERI_CARILER Can", "Can"}));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("Kayit/a.ini")));
    QFile decoded(home + QStringLiteral("Kayit/c.xml"));
    ASSERT_TRUE(decoded.open(QIODevice::ReadOnly));
    // Reading the file back proves that decoding kept the document byte for byte.
    EXPECT_EQ(decoded.readAll(), document);
    // On a platform where a backslash is an ordinary character, a path left unconverted would
    // create one file in home named like "Kayit\a.ini"; listing home alone is therefore enough to
    // find it.
    EXPECT_EQ(QDir(home).entryList(QDir::Files).filter(QStringLiteral("\\")), QStringList());
}

// The library's classes take the same paths from scripts: the XML document and tree, the grid's layout and exports,
// and the criteria sets of the general component.
TEST(ScriptPaths, XmlFilesGridFilesAndCriteriaSetsOfTheLibraryClasses) {
    LibraryHost h;
    libtest::OfferControlClasses();
    // The script calls methods on Tree, so its class has to be registered before the script is
    // compiled.
    scripting::RegisterRyClasses({&core::TRyXMLClass::staticMetaObject}, true);
    const QString home = h.genel.ProgramDizini();
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Dosya")));
    data::TRyMemoryData table;
    auto* field = new db::TStringField(&table);
    field->SetFieldName(QStringLiteral("KOD"));
    field->SetDataSet(&table);
    table.Open();
    table.Append();
    field->SetAsString(QStringLiteral("A1"));
    table.Post();
    db::TDataSource source;
    source.SetDataSet(&table);
    // Declared after the table and the source, the form is destroyed before them, in reverse order
    // of declaration.
    vcl::TForm form;
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    grid->Columns().Add()->SetFieldName(QStringLiteral("KOD"));
    grid->SetDataSource(&source);
    core::TRyXMLClass tree;
    OpenedFiles desktop;
    // The two exports hand their finished files over to be opened; the list collected here is
    // compared after the run.
    desktop.Reset(true);
    h.genel.SetOnMessageHook([](bool& accept, general::TMesajHookType, const QString&, int& result) {
        accept = true; // the criteria set is overwritten
        result = vcl::IDYES;
    });
    h.host.AddVariableObject(QStringLiteral("Grid"), QStringLiteral("TRYRXDBGrid"), grid);
    h.host.AddVariableObject(QStringLiteral("Tree"), QStringLiteral("TRyXMLClass"), &tree);

    // Each value is changed between saving and loading, so a load that did nothing would show: the
    // width goes 66, 10 and back to 66, and the edit's text goes from 'ab' to empty and back to
    // 'ab'. Tree reads the a.xml that X wrote and saves it again as b.xml.
    const QStringList out =
        h.run(QStringLiteral("var X: TRyXML; F: TForm; E: TRyFiltreEdit;"),
              QStringLiteral(
                  "X := TRyXML.Create(nil); X.NewXML('Kok'); X.AddNode([], 'A', '1');\n"
                  "X.SaveToFile(ProgramDizini + 'Dosya\\a.xml');\n"
                  "X.LoadFromFile('{$FilePath}Dosya\\a.xml'); Print(X.GetValue([], 'A')); X.Free;\n"
                  "Tree.LoadFromFile(ProgramDizini + 'Dosya\\a.xml'); Tree.SaveToFile(ProgramDizini + "
                  "'Dosya\\b.xml');\n"
                  "if Pos('<A>1</A>', Tree.XMLText) > 0 then Print('A=1');\n"
                  "Grid.Columns[0].Width := 66; Grid.Save(ProgramDizini + 'Dosya\\izgara.ini');\n"
                  "Grid.Columns[0].Width := 10; Grid.Load(ProgramDizini + 'Dosya\\izgara.ini');\n"
                  "Print(IntToStr(Grid.Columns[0].Width));\n"
                  "Grid.HTMLAktar(ProgramDizini + 'Dosya\\rapor'); Grid.ExportToXML(ProgramDizini + "
                  "'Dosya\\rapor');\n"
                  "F := TForm.Create(nil); E := TRyFiltreEdit.Create(F); E.Parent := F; E.Name := 'EditADI';\n"
                  "E.Text := 'ab'; G.FFormPopupKriteriKaydet(F, ProgramDizini + 'Dosya\\kriter.ini', 'TForm|Bir');\n"
                  "E.Text := ''; G.FFormPopupKriteriYukle(F, ProgramDizini + 'Dosya\\kriter.ini', 'TForm|Bir');\n"
                  "Print(E.Text); F.Free;"));
    EXPECT_EQ(out, (QStringList{"1", "A=1", "66", "ab"}));
    // The names on disk differ from some that the script gave: the layout saved as izgara.ini lies
    // in izgara.agr, and rapor, given without an extension, becomes rapor.html and rapor.xml.
    for (const char* file : {"a.xml", "b.xml", "izgara.agr", "rapor.html", "rapor.xml", "kriter.ini"})
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("Dosya/") + QString::fromLatin1(file))) << file;
    // The order is that of the script's calls, HTML before XML, and the full paths hold "/" only
    // after the program folder.
    EXPECT_EQ(desktop.handed,
              (QStringList{home + QStringLiteral("Dosya/rapor.html"), home + QStringLiteral("Dosya/rapor.xml")}));
    EXPECT_EQ(QDir(home).entryList(QDir::Files).filter(QStringLiteral("\\")), QStringList());
}
