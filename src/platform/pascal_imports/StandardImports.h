#pragma once
// The standard imports of the script engine over our VCL layer and data-set model: what scripts of the family
// use from the system unit, Classes (string lists, streams, components, lists), Graphics, Controls, standard
// controls and forms, Dialogs, data sets, SysUtils and COM objects.
//
// Each group has a compile-time half (Import...: types, constants, classes, routine declarations; class members
// are bound as they are declared) and, where it declares plain routines, a run-time half (Bind...). The groups
// expect the engine's system classes (TObject, Exception) and, from Controls on, the Classes group.

#include <memory>
#include <utility>
#include <vector>

namespace pascal {
class TPSPascalCompiler;
class TPSExec;
class TPSImportSet;
} // namespace pascal

namespace psimports {

void ImportClasses(pascal::TPSPascalCompiler& x);
// Colours and font styles only (a host declares them before its own classes); ImportGraphics includes them.
void ImportGraphicsTypes(pascal::TPSPascalCompiler& x);
// Colours, fonts, pens, brushes, canvases, bitmaps and pictures with their files and streams.
void ImportGraphics(pascal::TPSPascalCompiler& x);
void BindGraphics(pascal::TPSExec& x);
void ImportControls(pascal::TPSPascalCompiler& x);
void ImportStdCtrls(pascal::TPSPascalCompiler& x);
void ImportDialogs(pascal::TPSPascalCompiler& x);
// The dialog types of the framework (file, colour, font, print, page setup, find and message dialogs) in its
// order: name and declaration text.
const std::vector<std::pair<const char*, const char*>>& DialogTypeDeclarations();
void BindDialogs(pascal::TPSExec& x);
void ImportDB(pascal::TPSPascalCompiler& x);
void ImportSysUtils(pascal::TPSPascalCompiler& x);
void BindSysUtils(pascal::TPSExec& x);
// COM objects are declared, but there is no COM here: creating an automation object is a run-time error.
void ImportComObj(pascal::TPSPascalCompiler& x);
void BindComObj(pascal::TPSExec& x);

// Every group above in the host's order: classes, graphics, controls, standard controls, COM objects, dialogs,
// data sets, SysUtils; and routines of shared libraries that scripts declare "external". They are registered once,
// at first use, into a set that every compile shares read-only (StandardImportSet); a compiler whose own earlier
// declarations touch the names of the set gets them declared anew instead, with the same result. A new group joins
// by being called from ImportStandardAnew (and its run-time half from BindStandardAnew); a group must register
// through the compiler only, the same way every time.
void ImportStandard(pascal::TPSPascalCompiler& x);
void BindStandard(pascal::TPSExec& x);
const std::shared_ptr<const pascal::TPSImportSet>& StandardImportSet();
// Every group declared (bound) anew on this compiler (run-time): what the shared set is built from.
void ImportStandardAnew(pascal::TPSPascalCompiler& x);
void BindStandardAnew(pascal::TPSExec& x);

} // namespace psimports
