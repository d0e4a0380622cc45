/*
 * Holds one set of service callbacks for the whole program and answers for them when a callback or
 * the component is missing: null for the default component, an empty folder, the untranslated
 * text. Opening a file goes through the same set and ends in a message box when no program takes
 * the file. That message is built as a callback beforehand, so it can be shown at once or after
 * the component is gone.
 */
#include "data/RyGridGenel.h"

#include "platform/vcl/Component.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Seams.h"

#include <QDir>
#include <QObject>
#include <QPointer>
#include <exception>

namespace data {

namespace {

// A function-local static is built at its first use, so a call during static initialisation
// already finds it constructed.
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

// Replaces the whole set: a callback left empty in the new one is gone, not kept from before.
void SetGridGenelServices(TGridGenelServices services) {
    Services() = std::move(services);
}

vcl::TComponent* GridDefaultGenel() {
    return Services().Default ? Services().Default() : nullptr;
}

QString GridGenelFolder(vcl::TComponent* genel, TGridFolder folder) {
    if (!genel || !Services().Folder) return QString();
    // A folder that cannot be had is an ordinary answer here, so the exception becomes an empty
    // name that callers can test.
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

namespace {

// A warning of `genel` about `file`: the headline, the file where it is, and the rest when given.
void TellAboutFile(vcl::TComponent* genel, const QString& headline, const QString& file, const QString& rest) {
    QString text = GridGenelTranslate(genel, headline) + QStringLiteral("\r\n") + QDir::toNativeSeparators(file);
    if (!rest.isEmpty()) text += QStringLiteral("\r\n\r\n") + rest;
    vcl::MessageBox(text, GridGenelTranslate(genel, QStringLiteral("Uyarı")), vcl::MB_OK | vcl::MB_ICONWARNING);
}

} // namespace

void GridGenelOpen(vcl::TComponent* genel, const QString& file) {
    std::function<void()> tell = GridGenelNotOpenedLater(genel, file);
    // A refusal is reported immediately. When the service accepts the file, it holds the callback
    // and may run it later.
    if (!genel || !Services().ShellExec || !Services().ShellExec(genel, file, tell)) tell();
}

void GridGenelNotOpened(vcl::TComponent* genel, const QString& file) {
    TellAboutFile(genel, QStringLiteral("Dosya yazıldı:"), file,
                  GridGenelTranslate(genel, QStringLiteral("Dosyayı açacak bir program bulunamadı.")));
}

std::function<void()> GridGenelNotOpenedLater(vcl::TComponent* genel, const QString& file) {
    // The guard becomes null when the component is destroyed, so the raw pointer is used only
    // while its object lives. A null component also leads to the default one.
    return [genel, alive = QPointer<QObject>(genel ? genel->AsObject() : nullptr), file] {
        GridGenelNotOpened(alive ? genel : GridDefaultGenel(), file);
    };
}

void GridGenelNotWritten(vcl::TComponent* genel, const QString& file, const QString& reason) {
    TellAboutFile(genel, QStringLiteral("Dosya yazılamadı:"), file, reason);
}

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString PlainClassName(const QObject* object) {
    if (!object) return QString();
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // Cuts after the last "::", so "data::TRyIBQuery" gives "TRyIBQuery".
    const int sep = name.lastIndexOf(QLatin1String("::"));
    return sep >= 0 ? name.mid(sep + 2) : name;
}

} // namespace data
