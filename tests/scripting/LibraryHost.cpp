#include "LibraryHost.h"

#include "controls/RyDBComboBox.h"
#include "controls/RyEdit.h"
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

LibraryHost::LibraryHost() {
    OfferLibraryClasses();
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
    if (!r.Compile) return {QStringLiteral("!compile ") + r.HataMsg};
    return rerun();
}

QStringList LibraryHost::rerun() {
    out.clear();
    bool ok = false;
    host.PSScript().ExecuteFunction({}, QStringLiteral("Run"), &ok);
    if (!ok) out << QStringLiteral("!run ") + host.PSScript().ExecErrorToString();
    return out;
}

} // namespace libtest
