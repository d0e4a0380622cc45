#include <QApplication>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// Under the leak checker, leaks inside third-party libraries are suppressed by the list in lsan.supp.
extern "C" const char* __lsan_default_options() {
    return MIRLET_LSAN_OPTIONS;
}
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", "/tmp");
    // No drive C in the user's data folder: a test that wants the program's default drive unsets this itself.
    if (!qEnvironmentVariableIsSet("MIRLET_DRIVES")) qputenv("MIRLET_DRIVES", "");
    // No Wine either (the registry and drives of ~/.wine): the Wine tests switch it on themselves.
    if (!qEnvironmentVariableIsSet("MIRLET_WINE")) qputenv("MIRLET_WINE", "");
    // No mailcap files of the machine (the shell's print and edit commands): the tests name their own.
    if (!qEnvironmentVariableIsSet("MAILCAPS")) qputenv("MAILCAPS", "");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
