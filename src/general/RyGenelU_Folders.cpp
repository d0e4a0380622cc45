// The folder tree below the program folder. Every path ends in a separator.

#include "general/RyGenelU.h"

#include "core/AppPaths.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFileInfo>

namespace general {

namespace {

// Folder names of the tree, spelled as the family's programs expect them.
struct FolderNames {
    static inline const QString Settings = QStringLiteral("Settings");
    static inline const QString Ini = QStringLiteral("Ini");
    static inline const QString FormSetting = QStringLiteral("FormSetting");
    static inline const QString Grid = QStringLiteral("Grid");
    static inline const QString ShortCuts = QStringLiteral("ShortCuts");
    static inline const QString Report = QStringLiteral("Report");
    static inline const QString Reports = QStringLiteral("Reports");
    static inline const QString DefDesign = QStringLiteral("DefDesign");
    static inline const QString Temp = QStringLiteral("TEMP");
    static inline const QString Admin = QStringLiteral("ADMIN"); // temporary folder without a login
    static inline const QString FileTemp = QStringLiteral("FileTemp");
    static inline const QString CommonData = QStringLiteral("CommonData");
    static inline const QString Utils = QStringLiteral("Utils");
};

// Qt accepts the forward slash in paths on Windows too, so the paths need no native form here.
const QChar Sep = QLatin1Char('/');

// Adds a separator only where none stands at the end, so "C:/App" and "C:/App/" both give
// "C:/App/".
QString WithSep(const QString& path) {
    return path.endsWith(Sep) ? path : path + Sep;
}

// Creates the folder with every missing level.
QString Forced(const QString& path) {
    // An existing folder passes without a creation attempt. mkpath fails when, say, a plain file
    // already has that name, and the caller then gets an exception instead of an unusable path.
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        throw rtl::EInOutError(QStringLiteral("Unable to create directory"));
    return path;
}

// The login user name as one folder name: "..", "." and names with a separator are refused.
QString UserFolder(const QString& user) {
    // The name becomes one level of a path, so ".." or a separator in it would lead to a folder
    // outside the user's own. An empty name passes this check.
    if (user == QLatin1String(".") || user == QLatin1String("..") || user.contains(QLatin1Char('/')) ||
        user.contains(QLatin1Char('\\')) || user.contains(QChar(0)))
        throw rtl::EArgumentException(QStringLiteral("Geçersiz kullanıcı adı: ") + user);
    return user;
}

} // namespace

QString TRyGenelCmp::ProgramDizini() const {
    return WithSep(core::ProgramFolder());
}

// Asking for this path also creates the folder. The Ini folder and the four getters built on it
// start from here.
QString TRyGenelCmp::DataDizini() const {
    return Forced(ProgramDizini() + FolderNames::Settings + Sep);
}

// Without a login the user part is empty and the path already ends in "Ini/", so WithSep adds no
// second separator. With the login "ali" it ends in "Ini/ali/".
QString TRyGenelCmp::IniDizini() const {
    return Forced(WithSep(DataDizini() + FolderNames::Ini + Sep + UserFolder(LoginUserName)));
}

// Nothing is cached: each call goes through IniDizini again, so a changed login shows in the next
// path.
QString TRyGenelCmp::FormAyarDizini() const {
    return Forced(IniDizini() + FolderNames::FormSetting + Sep);
}

QString TRyGenelCmp::GridDizini() const {
    return Forced(IniDizini() + FolderNames::Grid + Sep);
}

QString TRyGenelCmp::KisayolDizini() const {
    return Forced(IniDizini() + FolderNames::ShortCuts + Sep);
}

QString TRyGenelCmp::RaporIniDizini() const {
    return Forced(IniDizini() + FolderNames::Report + Sep);
}

// Unlike the settings folders, this one is only named and not created, so a caller must expect it
// to be missing.
QString TRyGenelCmp::RaporDizini() const {
    return ProgramDizini() + FolderNames::Reports + Sep;
}

QString TRyGenelCmp::DefDizaynDizini() const {
    return ProgramDizini() + FolderNames::DefDesign + Sep;
}

QString TRyGenelCmp::TempDizini() const {
    const QString user = LoginUserName.isEmpty() ? FolderNames::Admin : UserFolder(LoginUserName);
    return Forced(ProgramDizini() + FolderNames::Temp + Sep + user + Sep);
}

QString TRyGenelCmp::TempFileDizini() const {
    const QString user = LoginUserName.isEmpty() ? FolderNames::Admin : UserFolder(LoginUserName);
    return Forced(ProgramDizini() + FolderNames::Temp + Sep + user + Sep + FolderNames::FileTemp + Sep);
}

// absolutePath drops the last part of the program folder, which puts the result beside that
// folder: "C:/Firm/App" gives "C:/Firm/CommonData/".
QString TRyGenelCmp::CommonDataDizini() const {
    return WithSep(QFileInfo(core::ProgramFolder()).absolutePath()) + FolderNames::CommonData + Sep;
}

QString TRyGenelCmp::UtilsDizini() const {
    return WithSep(QFileInfo(core::ProgramFolder()).absolutePath()) + FolderNames::Utils + Sep;
}

QString TRyGenelCmp::WindowsTempDizini() const {
    return WithSep(QDir::tempPath()).left(260);
}

// Cuts the instance off a server name: "SRV\INST" gives "SRV", and a name without a backslash
// comes back whole.
QString TRyGenelCmp::KPServer() const {
    const qsizetype at = DBServer.indexOf(QLatin1Char('\\'));
    return at < 0 ? DBServer : DBServer.left(at);
}

// remove changes its string in place, so it works on a copy. "T"."F" becomes T.F.
QString TRyGenelCmp::GetOrigin(const QString& Origin) const {
    QString s = Origin;
    return s.remove(QLatin1Char('"'));
}

} // namespace general
