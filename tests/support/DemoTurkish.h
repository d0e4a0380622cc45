#pragma once
// The demos show windows as the program does: Qt's Turkish texts (dialog buttons, file dialogs), the Turkish locale
// (dates, month names) and Qt's own dialogs.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

inline void DemoTurkish() {
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
