// Files and the shell: starting documents and programs, printing a ready print file, help files, file
// associations, encoding marks, small text files, folder deletion, zip archives, web and mail addresses.

#include "general/RyGenelU_System.h"

#include "core/HelperRy.h"
#include "core/SystemSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Forms.h"
#include "platform/win/DriveMap.h"
#include "platform/win/FileOps.h"
#include "platform/win/Process.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellAssoc.h"
#include "platform/win/Spooler.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <set>
#include <zip.h>

namespace general {

namespace {

// One file or folder of an archive to be: where it is read from, the name it is stored under, and the name it
// takes when that one is taken already (its path below the pattern's folder).
struct ZipItem {
    QString Source;
    QString Name;
    bool Folder;
    QString FolderName;
};

// The Unix mode of a file or folder as zip's external attributes keep it (type and permission bits).
zip_uint32_t UnixMode(const QFileInfo& fi) {
    static const std::pair<QFileDevice::Permission, zip_uint32_t> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 040},  {QFileDevice::WriteGroup, 020},  {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},   {QFileDevice::ExeOther, 01}};
    zip_uint32_t mode = fi.isDir() ? 0040000 : 0100000;
    for (const auto& [permission, bit] : bits)
        if (fi.permissions() & permission) mode |= bit;
    return mode;
}

bool HasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// A file of a pattern that names files: stored by its name, or under its folder's name when that is taken.
ZipItem FileItem(const QFileInfo& f) {
    const QString folder = f.absoluteDir().dirName();
    return {f.absoluteFilePath(), f.fileName(), false,
            folder.isEmpty() ? f.fileName() : folder + QLatin1Char('/') + f.fileName()};
}

// The items of one file pattern: a file; the files of a folder matching a wildcard name (not
// descending); or a folder with everything below it, stored under the folder's own name when folder names
// are kept, else as bare file names. A folder's items come shallow first, then by path.
void CollectZipItems(const QString& spec, bool keepFolders, std::vector<ZipItem>& items) {
    const QString path = win::LocalPath(spec.trimmed());
    if (path.isEmpty()) return;
    const QFileInfo fi(path);
    if (HasWildcard(fi.fileName())) {
        QDir dir(fi.absolutePath());
        const QFileInfoList files = dir.entryInfoList({fi.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& f : files)
            if (!f.isSymLink()) items.push_back(FileItem(f));
        return;
    }
    if (fi.isFile() && !fi.isSymLink()) {
        items.push_back(FileItem(fi));
        return;
    }
    if (!fi.isDir() || fi.isSymLink()) return;
    const QDir base(fi.absoluteFilePath());
    const QString root = fi.fileName().isEmpty() ? QStringLiteral("root") : fi.fileName();
    if (keepFolders) items.push_back({base.absolutePath(), root + QLatin1Char('/'), true, {}});
    std::vector<std::pair<QString, QFileInfo>> found;
    QDirIterator it(base.absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        if (f.isSymLink()) continue; // a link would let the archive reach outside the folder
        found.emplace_back(base.relativeFilePath(f.absoluteFilePath()), f);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const qsizetype da = a.first.count(QLatin1Char('/')), db = b.first.count(QLatin1Char('/'));
        return da != db ? da < db : a.first < b.first;
    });
    for (const auto& [relative, f] : found) {
        const QString kept = root + QLatin1Char('/') + relative;
        if (f.isDir()) {
            if (keepFolders) items.push_back({f.absoluteFilePath(), kept + QLatin1Char('/'), true, {}});
        } else if (f.isFile()) {
            items.push_back(
                {f.absoluteFilePath(), keepFolders ? kept : f.fileName(), false, keepFolders ? kept : relative});
        }
    }
}

// Each file once, each under a name of its own: a file whose name is taken goes under its folder name. False
// when that is taken as well.
bool GiveUniqueNames(std::vector<ZipItem>& items) {
    std::set<QString> sources, names;
    std::vector<ZipItem> kept;
    for (ZipItem& item : items) {
        if (item.Folder) {
            if (names.insert(item.Name).second) kept.push_back(item);
            continue;
        }
        if (!sources.insert(item.Source).second) continue;
        if (names.count(item.Name)) item.Name = item.FolderName;
        if (!names.insert(item.Name).second) return false;
        kept.push_back(item);
    }
    items = std::move(kept);
    return true;
}

} // namespace

bool TRyGenelCmp::ShellExec(const QString& FileName, const QString& Params) {
    return win::ShellExecute(FileName, Params);
}

int TRyGenelCmp::SpoolFile(const QString& FileName, const QString& PrinterName) {
    return win::SpoolRawFile(FileName, PrinterName, core::settings::SpoolCommand());
}

bool TRyGenelCmp::RunCHMFile(const QString& ChmFile, vcl::TForm* ActiveForm, rtl::TStrings* ChmFormList) {
    const QString file = QFileInfo(win::LocalPath(ChmFile)).absoluteFilePath();
    QString target = file;
    if (ActiveForm) {
        const QString className =
            QString::fromLatin1(ActiveForm->metaObject()->className()).section(QLatin1String("::"), -1);
        const QString topic = ChmFormList ? ChmFormList->Values(className) : QString();
        // The viewer opens a page of the file by the address "file:<file>#xchm:/<page>".
        if (!topic.isEmpty()) target = QStringLiteral("file:%1#xchm:/%2").arg(file, topic);
    }
    return win::StartNoWait(core::settings::ChmViewer(), {target}).Started;
}

QString TRyGenelCmp::GetFileDefaultApp(const QString& Extension) {
    const QString command = win::DefaultAppCommand(Extension);
    if (!command.startsWith(QLatin1Char('"'))) return command;
    return command.section(QLatin1Char('"'), 1, 1);
}

QString TRyGenelCmp::GetAssociation(const QString& DocFileName) {
    const QString extension = QFileInfo(DocFileName).suffix();
    return win::DefaultAppProgram(extension.isEmpty() ? QStringLiteral("doc") : extension);
}

TRyFileHeader TRyGenelCmp::GetFileHeader(const QString& FileName) {
    QFile f(win::LocalPath(FileName));
    if (const QString error = rtl::OpenFileError(f, QIODevice::ReadOnly, FileName); !error.isEmpty())
        throw rtl::EInOutError(error);
    return ops::FileHeaderOf(f.read(3));
}

bool TRyGenelCmp::FileIsPicture(const QString& FileName) const {
    static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                         QStringLiteral("gif"), QStringLiteral("wmf"),  QStringLiteral("png")};
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return dot > sep && pictures.contains(FileName.mid(dot + 1).toLower());
}

QString TRyGenelCmp::FileLoadToString(const QString& IniFile, const QString& ValueKey) {
    const QString path = win::LocalPath(IniFile);
    if (!QFileInfo(path).isFile()) return QString();
    rtl::TStringList lines;
    lines.LoadFromFile(path);
    const QString prefix = ValueKey + QLatin1Char('=');
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i].startsWith(prefix)) return lines[i].mid(prefix.size());
    return QString();
}

void TRyGenelCmp::StringSaveToFile(const QString& Str, const QString& FileName) {
    rtl::TStringList lines;
    lines.SetText(Str);
    lines.SaveToFile(win::LocalPath(FileName), rtl::TextEncoding::Ansi);
}

bool TRyGenelCmp::DeleteFolder(const QString& AFolder) {
    return win::DeleteFolderTree(AFolder, {ProgramDizini()});
}

int TRyGenelCmp::ZipFiles(const QStringList& AFilesList, const QString& AOutputFileName, const QString& APassword,
                          bool ADizinleriEkle) {
    std::vector<ZipItem> items;
    for (const QString& spec : AFilesList)
        CollectZipItems(spec, ADizinleriEkle, items);
    const QString output = QFileInfo(win::LocalPath(AOutputFileName)).absoluteFilePath();
    std::erase_if(items, [&](const ZipItem& i) { return i.Source == output; }); // never the archive itself
    if (items.empty()) return zrNothingToAdd;
    if (!GiveUniqueNames(items)) return zrNameClash;

    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(output).constData(), ZIP_CREATE, &code);
    if (!z) return zrArchiveError;
    const bool encrypt = !APassword.trimmed().isEmpty();
    const QByteArray password = APassword.toUtf8();
    for (const ZipItem& item : items) {
        const QByteArray name = item.Name.toUtf8();
        zip_int64_t index;
        if (item.Folder) {
            index = zip_name_locate(z, name.constData(), 0);
            if (index < 0) index = zip_dir_add(z, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_file(z, QFile::encodeName(item.Source).constData(), 0, -1);
            index = source ? zip_file_add(z, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0 && source) zip_source_free(source);
            if (index >= 0 && encrypt &&
                zip_file_set_encryption(z, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) < 0)
                index = -1;
        }
        if (index < 0) {
            zip_discard(z);
            return zrArchiveError;
        }
        zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         UnixMode(QFileInfo(item.Source)) << 16);
    }
    if (zip_close(z) < 0) {
        zip_discard(z);
        return zrWriteError;
    }
    return zrOK;
}

int TRyGenelCmp::ZipFiles(const rtl::TStrings* AFilesList, const QString& AOutputFileName, const QString& APassword,
                          bool ADizinleriEkle) {
    QStringList specs;
    for (int i = 0; AFilesList && i < AFilesList->Count(); ++i)
        specs << (*AFilesList)[i];
    return ZipFiles(specs, AOutputFileName, APassword, ADizinleriEkle);
}

int TRyGenelCmp::ZipFileExtr(const QString& AZipFile, const QString& AOutpuFileDir, const QString& APassword,
                             bool ADizinleriEkle) {
    using core::EZipError;
    const unsigned options = core::ExtrOverWrite | core::ExtrForceDirs | (ADizinleriEkle ? core::ExtrDirNames : 0u);
    try {
        return core::TUtils::ZipUnpack(AZipFile, AOutpuFileDir, options, QStringLiteral("*.*"), APassword) ? zrOK
                                                                                                           : zrNotFound;
    } catch (const EZipError& e) {
        switch (e.WhyFailed()) {
        case EZipError::Reason::Unsafe:
            return zrUnsafeEntry;
        case EZipError::Reason::Password:
            return zrWrongPassword;
        case EZipError::Reason::Write:
            return zrWriteError;
        case EZipError::Reason::Damaged:
            break;
        }
        return zrArchiveError;
    }
}

void TRyGenelCmp::WebTo(const QString& Adress) {
    ShellExec(Adress, QString());
}

void TRyGenelCmp::MailTo(const QString& Adress) {
    ShellExec(QStringLiteral("mailto:") + Adress, QString());
}

} // namespace general
