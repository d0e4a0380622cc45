/*
 * Keeps the settings of a skin manager in one ini file per computer. GetFileName combines the
 * folder in FIniDizini with the machine name, AyarYukle passes the file's values to the inherited
 * setters, and AyarKaydet writes its arguments to the file without applying them. Setting the
 * folder loads at once, so settings made earlier can be replaced by those of the file. Customize
 * hands the manager to the settings dialog.
 */
#include "controls/sSkinManagerRY.h"

#include "controls/RySkinSettingU.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/SysError.h"
#include "platform/rtl/TextFile.h"
#include "platform/win/DriveMap.h"
#include "platform/win/SystemInfo.h"

#include <QFileInfo>
#include <cerrno>

namespace controls {

namespace {

const QString kSkinSection = QStringLiteral("SKIN");
const QString kDefaultSkin = QStringLiteral("Topaz (internal)");
const QString kDefaultSkinDir = QStringLiteral("C:\\KORVENTA\\SKINS");

// While this is empty, Customize shows the dialog modally itself. SetDialogRunner answers the
// former runner, so a caller can put it back.
TsSkinManagerRY::TDialogRunner& DialogRunner() {
    static TsSkinManagerRY::TDialogRunner runner;
    return runner;
}

TsSkinManagerRY::TMachineNameFunc& MachineNameFunc() {
    static TsSkinManagerRY::TMachineNameFunc fn;
    return fn;
}

// The computer name as one file-name component.
QString FileNamePart(QString name) {
    // A separator in the name would lead into another folder: "PC/1" becomes "PC_1".
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.remove(QChar(0));
    // Tested after the null characters are gone, so a name made only of them also becomes "_".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("_");
    return name;
}

} // namespace

TsSkinManagerRY::TsSkinManagerRY(vcl::TComponent* AOwner) : TsSkinManager(AOwner) {}

TsSkinManagerRY::~TsSkinManagerRY() {
    Destroying();
}

TsSkinManagerRY::TDialogRunner TsSkinManagerRY::SetDialogRunner(TDialogRunner runner) {
    return std::exchange(DialogRunner(), std::move(runner));
}

TsSkinManagerRY::TMachineNameFunc TsSkinManagerRY::SetMachineNameFunc(TMachineNameFunc fn) {
    return std::exchange(MachineNameFunc(), std::move(fn));
}

QString TsSkinManagerRY::MachineName() const {
    // The order of the sources is the replaceable function, the component in FRyGenel1, the
    // default component and finally the system's computer name.
    if (MachineNameFunc()) return MachineNameFunc()();
    // The general component's GetMachine, where the component has it.
    for (QObject* g : {static_cast<QObject*>(FRyGenel1.data()), static_cast<QObject*>(general::DefaultGenelCmp())}) {
        // Looking the method up first avoids the warning Qt prints when invokeMethod does not find
        // it.
        if (!g || g->metaObject()->indexOfMethod("GetMachine()") < 0) continue;
        QString name;
        if (QMetaObject::invokeMethod(g, "GetMachine", Qt::DirectConnection, Q_RETURN_ARG(QString, name))) return name;
    }
    return win::ComputerName();
}

void TsSkinManagerRY::SetIniDizini(const QString& value) {
    FIniDizini = value;
    AyarYukle();
}

QString TsSkinManagerRY::GetFileName() const {
    // The folder as the family writes it ("\" between folders, a drive); a drive that is not mapped has no file.
    QString folder = win::LocalPath(FIniDizini);
    if (folder.isEmpty() && !FIniDizini.isEmpty()) return QString();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
    // With the folder "/data/ini" and the machine "PC1" this gives "/data/ini/Skin_PC1.ini".
    return folder + QStringLiteral("Skin_") + FileNamePart(MachineName()) + QStringLiteral(".ini");
}

void TsSkinManagerRY::AyarYukle() {
    // The settings take effect together.
    BeginUpdate();
    // The destructor calls EndUpdate on every way out, including the early return below and an
    // exception; otherwise the manager would stay locked and later changes would only be marked as
    // pending.
    const struct End {
        TsSkinManagerRY* m;
        ~End() { m->EndUpdate(); }
    } end{this};
    const QString file = GetFileName();
    // An empty name from an unmapped drive ends up here too. Only activity, folder and name get
    // defaults; hue, saturation, borders and animations keep the values the manager already has.
    if (!QFileInfo::exists(file)) {
        SetActive(FDefaultActive);
        SetSkinDirectory(kDefaultSkinDir);
        SetSkinName(kDefaultSkin);
        return;
    }
    const rtl::TMemIniFile ini(file);
    SetSkinDirectory(ini.ReadString(kSkinSection, QStringLiteral("SKINDIR"), kDefaultSkinDir));
    SetSkinName(ini.ReadString(kSkinSection, QStringLiteral("NAME"), kDefaultSkin));
    // FDefaultActive counts only when there is no file; a file without this key means inactive.
    SetActive(ini.ReadBool(kSkinSection, QStringLiteral("ACTIVE"), false));
    // The setter limits values from the file: a HUE of 500 becomes 360.
    SetHueOffset(ini.ReadInteger(kSkinSection, QStringLiteral("HUE"), 0));
    SetSaturation(ini.ReadInteger(kSkinSection, QStringLiteral("SATURATION"), 0));
    SetExtendedBorders(ini.ReadBool(kSkinSection, QStringLiteral("EXTENDEDBORDERS"), false));
    SetWindowAnimations(ini.ReadBool(kSkinSection, QStringLiteral("WINDOWANIMATION"), false));
}

void TsSkinManagerRY::AyarKaydet(const QString& skinName, int hue, int saturation, const QString& skinDir, bool active,
                                 bool animation, bool extendedBorders) const {
    const QString file = GetFileName();
    // Loading accepts a folder that cannot be resolved, but saving throws, so the caller learns
    // that nothing was written.
    if (file.isEmpty()) throw rtl::EFCreateError(rtl::CreateErrorText(FIniDizini, rtl::SysErrorMessage(ENOENT)));
    rtl::TMemIniFile ini(file);
    ini.WriteBool(kSkinSection, QStringLiteral("ACTIVE"), active);
    ini.WriteString(kSkinSection, QStringLiteral("NAME"), skinName);
    ini.WriteInteger(kSkinSection, QStringLiteral("HUE"), hue);
    ini.WriteInteger(kSkinSection, QStringLiteral("SATURATION"), saturation);
    ini.WriteString(kSkinSection, QStringLiteral("SKINDIR"), skinDir);
    ini.WriteBool(kSkinSection, QStringLiteral("WINDOWANIMATION"), animation);
    ini.WriteBool(kSkinSection, QStringLiteral("EXTENDEDBORDERS"), extendedBorders);
    // The writes above are collected in memory; this call puts them on disk.
    ini.UpdateFile();
}

void TsSkinManagerRY::Customize() {
    auto* dialog = new TRySkinSettingF(nullptr);
    dialog->SkinManager = this;
    if (FRyGenel1) FRyGenel1->ControlDilYukle(dialog);
    // The pointer turns null if the dialog is destroyed while it runs, and the delete below then
    // does nothing instead of freeing it twice.
    QPointer<TRySkinSettingF> guard(dialog);
    if (DialogRunner())
        DialogRunner()(dialog);
    else
        dialog->ShowModal();
    delete guard.data();
}

} // namespace controls
