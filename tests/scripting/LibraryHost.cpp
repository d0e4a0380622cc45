/*
 * Compiles and runs short Pascal scripts against the library's own classes and returns what they
 * printed as a list of lines. Classes are registered once per process, while each LibraryHost has
 * its own script host and output. A test passes declarations and a body to run, which wraps the
 * body in a procedure named Run, compiles it and executes it through rerun and call. Failures come
 * back in the same list, marked "!compile " or "!run ", so a test compares one list in every case.
 */
#include "LibraryHost.h"

#include "controls/JvImageListBox.h"
#include "controls/JvTabBar.h"
#include "controls/RYFormHeader.h"
#include "controls/RYProgress.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyCheckListBox.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyDBTimeEdit.h"
#include "controls/RyDualListDialog.h"
#include "controls/RyEdit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyJvTabMenu.h"
#include "controls/RyLangComboBox.h"
#include "controls/RyPopup.h"
#include "controls/RySmartTabs.h"
#include "controls/RySplitter.h"
#include "controls/RyStorage.h"
#include "controls/sBitBtnRY.h"
#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyMemoryData.h"
#include "platform/vcl/Menus.h"
#include "scripting/RyPSClassRecorderU.h"

namespace libtest {

void OfferLibraryClasses() {
    // The initializer of a function's static runs once, so later calls and further hosts do not
    // register the classes again. The bool exists only to give it something to initialize.
    static const bool once = [] {
        scripting::RegisterRyClasses({&general::TRyGenelCmp::staticMetaObject, &data::TRYRXDBGrid::staticMetaObject,
                                      &data::TRyAdQuery::staticMetaObject, &data::TRyAdConnection::staticMetaObject,
                                      &data::TRyMemoryData::staticMetaObject, &core::TRyXML::staticMetaObject,
                                      &core::TRyXMLNode::staticMetaObject, &vcl::TMainMenu::staticMetaObject,
                                      &vcl::TPopupMenu::staticMetaObject, &vcl::TMenuItem::staticMetaObject,
                                      &controls::TRyBtnEdit::staticMetaObject,
                                      &controls::TRyDBComboBox::staticMetaObject},
                                     true);
        return true;
    }();
    (void)once;
}

void OfferControlClasses() {
    // The library classes are registered first, whichever of the two functions a test calls. The
    // static below is separate from the one there, so each set has its own guard.
    OfferLibraryClasses();
    static const bool once = [] {
        using namespace controls;
        scripting::RegisterRyClasses({&TRYFormHeader::staticMetaObject,     &TRYProgress::staticMetaObject,
                                      &TRyTimeEdit::staticMetaObject,       &TRyDBTimeEdit::staticMetaObject,
                                      &TRyCheckListBox::staticMetaObject,   &TRyLangComboBox::staticMetaObject,
                                      &TRyFiltreEdit::staticMetaObject,     &TRyFiltreCalcEdit::staticMetaObject,
                                      &TRyFiltreComboBox::staticMetaObject, &TRyFiltreDateEdit::staticMetaObject,
                                      &TRyFiltreTimeEdit::staticMetaObject, &TRySmartTabs::staticMetaObject,
                                      &TRyChromeTabs::staticMetaObject,     &TRySplitter::staticMetaObject,
                                      &TRyStorage::staticMetaObject,        &TRyPopup::staticMetaObject,
                                      &TsBitBtnRY::staticMetaObject,        &TJvImageListBox::staticMetaObject,
                                      &TJvTabBar::staticMetaObject,         &TRyDualListDialog::staticMetaObject,
                                      &TRyJvTabMenu::staticMetaObject,      &TRyAdminUser::staticMetaObject},
                                     true);
        return true;
    }();
    (void)once;
}

LibraryHost::LibraryHost() {
    // Only the library classes are offered here; a test whose script uses the control classes
    // calls OfferControlClasses itself.
    OfferLibraryClasses();
    // Unlike Env in the host tests, this host gets no base component.
    host.SetComponent(&genel, nullptr);
    host.FRegisterAllClass = true;
    host.AddVariableObject(QStringLiteral("G"), QStringLiteral("TRyGenelCmp"), &genel);
    host.PSScript().AddFunction(QStringLiteral("procedure Print(const S: string);"), [this](pascal::NativeCall& c) {
        out << c[0].s();
        return pascal::Value();
    });
}

QStringList LibraryHost::run(const QString& decls, const QString& body) {
    out.clear();
    const scripting::TCompileResult r =
        host.Compile(decls + QStringLiteral("\nprocedure Run;\nbegin\n") + body + QStringLiteral("\nend;\n"));
    // A script that does not compile is not executed: the result is this single line with the
    // compiler's message.
    if (!r.Compile) return {QStringLiteral("!compile ") + r.HataMsg};
    return rerun();
}

// Executes Run again without compiling, so it needs an earlier run whose script compiled.
QStringList LibraryHost::rerun() {
    return call(QStringLiteral("Run"));
}

// Clears out first, so the result holds the lines of this call alone. It is returned by value, and
// a later call does not change a list the test has kept.
QStringList LibraryHost::call(const QString& proc) {
    out.clear();
    bool ok = false;
    host.PSScript().ExecuteFunction({}, proc, &ok);
    // The error goes after the lines printed before it: a script that prints a and then fails
    // gives "a" followed by the "!run " line.
    if (!ok) out << QStringLiteral("!run ") + host.PSScript().ExecErrorToString();
    return out;
}

} // namespace libtest
