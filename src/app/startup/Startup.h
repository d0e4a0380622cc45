#pragma once
// The program's start-up: what every unit of the library does before the main block, in the library's order,
// and every service that a module lends a module below it. main() calls it, and so do the tests that check what
// the program does.

#include <QStringList>

class QWidget;

namespace startup {

// Once per process (later calls do nothing), after the application object exists:
// 1. the units' initialisations: the debug trace's switch, the web-service key store, the report functions,
//    the administrator stores' list, the script hosts' list, the e-document units' ports and types;
// 2. the services: the texts of the platform's dialogs in the language of the default general component's
//    translator, the form-open timing log, the general component's dialogs, form display and filter forms,
//    the general component's services to the grid, the grid's editors, dialogs, menu and export progress,
//    the chart report commands of the grid menu;
// 3. message boxes on standard output when the tests that run the program ask for it;
// 4. while the interface is Turkish: Qt's Turkish locale (numbers, dates, month and day names) and its Turkish
//    translations for every window, with Qt's own file dialogs (the desktop's cannot be translated).
void Startup();

// The end of the run, while the windows still exist (main() calls it when the message loop has ended): the
// settings cache is written, and when that fails the user is told that its file kept its old content.
void Shutdown();

// True while no "language.lng" lies beside the program.
bool TurkishInterface();

// What the start-up left in place, one line each: every seam with its state, the SOAP ports and classes, the
// report functions, the locale and whether Qt's translations are loaded. The same lines for the program and
// for a test after Startup().
QStringList StartupReport();
// True when every declared seam is installed.
bool AllSeamsInstalled();

// The program's self-check (MIRLET_STARTUP_CHECK). "report": writes the report to standard output and answers
// true; the program then ends with `exitCode` (0 when every seam is installed, else 1).
bool RunStartupReport(int& exitCode);
// "paint": once `window` has painted the first time, the program writes "painted" to standard output and ends.
void WatchFirstPaint(QWidget* window);

} // namespace startup
