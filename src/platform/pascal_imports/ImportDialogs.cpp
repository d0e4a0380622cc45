// The dialogs import: message and input boxes through the framework's replaceable dialog functions, the file
// dialog components, and the other common dialogs (ImportCommonDialogs.cpp).

#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/vcl/Dialogs.h"

namespace psimports {

namespace {

// The ordinals are compared with the integers a script passes, so the order of both lists has to
// stay in step with the enumerations that scripts see.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };

// Picks the button group by testing combinations in turn, and the first match wins. Members
// outside the matched group are ignored, and a null or unmatched set ends as MB_OK: [mbYes, mbNo,
// mbOK] gives MB_YESNO, while [mbYes] alone gives MB_OK.
unsigned buttonFlags(const pascal::SetData* set) {
    auto has = [set](TMsgDlgBtn b) { return set && set->has(b); };
    if (has(mbYes) && has(mbNo)) return has(mbCancel) ? vcl::MB_YESNOCANCEL : vcl::MB_YESNO;
    if (has(mbAbort) && has(mbRetry) && has(mbIgnore)) return vcl::MB_ABORTRETRYIGNORE;
    if (has(mbRetry) && has(mbCancel)) return vcl::MB_RETRYCANCEL;
    if (has(mbOK) && has(mbCancel)) return vcl::MB_OKCANCEL;
    return vcl::MB_OK;
}

// The framework's captions and icons of the message dialog types.
std::pair<QString, unsigned> dialogKind(qint64 type) {
    // Works on the raw ordinal, so mtCustom and any value outside the enumeration reach the
    // default: no caption and icon bits of 0, which leave the button flags unchanged when
    // MessageDlg combines the two.
    switch (type) {
    case mtWarning:
        return {QStringLiteral("Warning"), vcl::MB_ICONWARNING};
    case mtError:
        return {QStringLiteral("Error"), vcl::MB_ICONERROR};
    case mtInformation:
        return {QStringLiteral("Information"), vcl::MB_ICONINFORMATION};
    case mtConfirmation:
        return {QStringLiteral("Confirm"), vcl::MB_ICONQUESTION};
    default:
        return {QString(), 0};
    }
}

// One table serves both phases: ImportDialogs declares the headers from it and BindDialogs binds
// the functions under the names in those headers. Keeping header and function in one entry stops
// them drifting apart. The argument indexes in a function follow the parameter order of its
// header.
const std::vector<RoutineDef>& routines() {
    static const std::vector<RoutineDef> list = {
        {"procedure ShowMessage(const Msg: string);",
         [](NativeCall& c) {
             vcl::ShowMessage(c[0].s());
             return None();
         }},
        {"function MessageDlg(const Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): "
         "Integer;",
         [](NativeCall& c) {
             const auto [caption, icon] = dialogKind(c[1].i());
             return Int(vcl::MessageBox(c[0].s(), caption, buttonFlags(c[2].set()) | icon));
         }},
        {"function InputBox(const ACaption, APrompt, ADefault: string): string;",
         [](NativeCall& c) { return Str(vcl::InputBox(c[0].s(), c[1].s(), c[2].s())); }},
        {"function InputQuery(const ACaption, APrompt: string; var Value: string): Boolean;",
         [](NativeCall& c) {
             // The dialog edits a local copy. The script's var parameter is written back only on
             // success, so a cancelled query leaves the variable as it was.
             QString value = c[2].s();
             const bool ok = vcl::InputQuery(c[0].s(), c[1].s(), value);
             if (ok) c.ref(2) = Str(value);
             return Bool(ok);
         }},
    };
    return list;
}

} // namespace

// The order matters: the enumeration and set types come first because the constants and routine
// headers below name them, and a parent class comes before its descendants because ClassBuilder
// looks the parent up by name.
void ImportDialogs(TPSPascalCompiler& x) {
    for (const auto& [name, text] : DialogTypeDeclarations())
        AddEnumOnce(x, name, text);
    auto buttons = [&x](const char* name, std::initializer_list<int> members) {
        auto* s = new pascal::SetData;
        for (int m : members)
            s->add(m);
        x.AddConstantN(QString::fromLatin1(name), QStringLiteral("TMsgDlgButtons"), Value::fromSet(s));
    };
    // Ready-made sets for the Buttons argument. mbOKCancel, for example, holds ordinals 2 and 3,
    // which buttonFlags turns into MB_OKCANCEL.
    buttons("mbYesNoCancel", {mbYes, mbNo, mbCancel});
    buttons("mbOKCancel", {mbOK, mbCancel});
    buttons("mbAbortRetryIgnore", {mbAbort, mbRetry, mbIgnore});
    DeclareRoutines(x, routines());

    ClassBuilder(x, "TCommonDialog", "TComponent");
    ClassBuilder(x, "TOpenDialog", "TCommonDialog")
        .qprop("Title", "string")
        .qprop("Filter", "string")
        .qprop("FilterIndex", "Integer")
        .qprop("InitialDir", "string")
        .qprop("DefaultExt", "string")
        .qprop("FileName", "string")
        .method("function Execute: Boolean",
                [](NativeCall& c) { return Bool(SelfAs<vcl::TOpenDialog>(c)->Execute()); });
    // Adds no members of its own. The inherited Execute casts its receiver to vcl::TOpenDialog, so
    // vcl::TSaveDialog has to remain a descendant of that class.
    ClassBuilder(x, "TSaveDialog", "TOpenDialog");
    RegisterComponentFactory(QStringLiteral("TOpenDialog"),
                             [](vcl::TComponent* owner) { return new vcl::TOpenDialog(owner); });
    // CreateComponent climbs to the nearest ancestor with a factory, so without this entry a
    // script's TSaveDialog would be made as a vcl::TOpenDialog.
    RegisterComponentFactory(QStringLiteral("TSaveDialog"),
                             [](vcl::TComponent* owner) { return new vcl::TSaveDialog(owner); });
    ImportCommonDialogs(x);
}

void BindDialogs(TPSExec& x) {
    BindRoutines(x, routines());
}

} // namespace psimports
