#pragma once
// A script host over the library's real classes: a general component in a temporary program folder, message
// boxes recorded, every class of the library offered to scripts, and "Print" for the script's output.

#include "general/RyGenelU.h"
#include "scripting/RyPascalScriptU.h"
#include "support/BoxRecorder.h"
#include "support/TempProgramFolder.h"

#include <QStringList>

namespace libtest {

// Offers the library's classes to scripts (once per process; the recorder's stores only grow).
void OfferLibraryClasses();
// Offers the controls kit's classes as well.
void OfferControlClasses();

struct LibraryHost {
    TempProgramFolder folder;
    BoxRecorder boxes;
    general::TRyGenelCmp genel;
    scripting::TRyPascalScript host;
    QStringList out;

    LibraryHost();
    // Compiles the declarations and runs procedure Run with the body; the script's output, or a line starting
    // "!compile " or "!run " with the error.
    QStringList run(const QString& decls, const QString& body);
    // Runs procedure Run of the script compiled last.
    QStringList rerun();
    // Runs a procedure of the script compiled last.
    QStringList call(const QString& proc);
};

} // namespace libtest
