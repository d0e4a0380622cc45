#pragma once
// The demos show windows as the program does: Qt's Turkish texts (dialog buttons, file dialogs), the Turkish locale
// (dates, month names) and Qt's own dialogs. With MIRLET_DEMO_QT_TEXTS=0 Qt's texts stay out, as in a host program
// that loads none.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

inline void DemoTurkish() {
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    if (qgetenv("MIRLET_DEMO_QT_TEXTS") == "0") return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
