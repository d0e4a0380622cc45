#pragma once
// The application object of a benchmark that needs widgets, made on first use on the offscreen platform (unless
// another one is set) and never freed: one destroyed with the program's statics would outlive Qt's own.

#include <QApplication>

inline QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}
