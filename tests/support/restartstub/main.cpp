// restartstub: the test tool of the program restart. Each run appends "run <number of arguments>" to the
// file named by RESTARTSTUB_LOG; the first run (empty file) then restarts the program, a later one ends
// normally, and the exit handlers of a normal end append "exit handler".

#include "RunLog.h"
#include "platform/win/Program.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    bool first = false;
    if (!runlog::Start(argc, first)) return 2;
    if (first) win::RestartProgram();
    return 0;
}
