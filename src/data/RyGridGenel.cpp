#include "data/RyGridGenel.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Seams.h"

#include <QDir>
#include <QObject>
#include <exception>

namespace data {

namespace {

TGridGenelServices& Services() {
    static TGridGenelServices services;
    return services;
}

const vcl::TSeam kGenelSeams[] = {
    {"grid: default general component", [] { return bool(Services().Default); }},
    {"grid: folders of the general component", [] { return bool(Services().Folder); }},
    {"grid: translation", [] { return bool(Services().Translate); }},
    {"grid: opening files", [] { return bool(Services().ShellExec); }},
};

} // namespace

void SetGridGenelServices(TGridGenelServices services) {
    Services() = std::move(services);
}

vcl::TComponent* GridDefaultGenel() {
    return Services().Default ? Services().Default() : nullptr;
}

QString GridGenelFolder(vcl::TComponent* genel, TGridFolder folder) {
    if (!genel || !Services().Folder) return QString();
    try {
        return Services().Folder(genel, folder);
    } catch (const std::exception&) {
        return QString();
    }
}

QString GridGenelTranslate(vcl::TComponent* genel, const QString& text) {
    if (!genel || !Services().Translate) return text;
    return Services().Translate(genel, text);
}

bool GridGenelShellExec(vcl::TComponent* genel, const QString& file) {
    return genel && Services().ShellExec && Services().ShellExec(genel, file);
}

void GridGenelNotOpened(vcl::TComponent* genel, const QString& file) {
    vcl::MessageBox(GridGenelTranslate(genel, QStringLiteral("Dosya yazıldı:")) + QStringLiteral("\r\n") +
                        QDir::toNativeSeparators(file) + QStringLiteral("\r\n\r\n") +
                        GridGenelTranslate(genel, QStringLiteral("Dosyayı açacak bir program bulunamadı.")),
                    GridGenelTranslate(genel, QStringLiteral("Uyarı")), vcl::MB_OK | vcl::MB_ICONWARNING);
}

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString PlainClassName(const QObject* object) {
    if (!object) return QString();
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const int sep = name.lastIndexOf(QLatin1String("::"));
    return sep >= 0 ? name.mid(sep + 2) : name;
}

} // namespace data
