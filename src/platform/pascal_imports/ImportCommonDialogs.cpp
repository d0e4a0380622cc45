// The dialogs import's common dialogs besides the file dialogs: colour, font, print, printer setup, page setup,
// find and replace.

#include "platform/pascal_imports/CommonDialogs.h"
#include "platform/pascal_imports/GraphicsObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Graphics.h"

namespace psimports {

namespace {

// A set as the bits of its ordinals, and back.
int maskOf(const Value& v) {
    // Only the lowest 31 ordinals survive: the first word of the bits is read and its top bit
    // cleared, so the int never turns negative. A value that holds no set gives 0, the same as an
    // empty set. For example [cdFullOpen, cdSolidColor] has ordinals 0 and 3 and becomes 1 + 8 =
    // 9.
    const pascal::SetData* s = v.set();
    return s ? int(s->bits[0] & 0x7FFFFFFF) : 0;
}
Value setOf(int mask) {
    auto* s = new pascal::SetData;
    // The loop ends at ordinal 30, the highest one maskOf keeps, which also avoids shifting a 1
    // into the sign bit of an int. A mask of 9 adds ordinals 0 and 3, so a set taken through
    // maskOf comes back with the same members.
    for (int i = 0; i < 31; ++i)
        if (mask & (1 << i)) s->add(i);
    return Value::fromSet(s);
}

// An options set kept in a member of the component.
template <class C> NativeFn getMask(int C::*member) {
    // The lambda captures only the member pointer and finds the component anew on each call, so
    // one registered function serves every instance of C.
    return [member](NativeCall& c) { return setOf(SelfAs<C>(c)->*member); };
}
template <class C> NativeFn setMask(int C::*member) {
    return [member](NativeCall& c) {
        // The assignment replaces the whole mask. A script that wants to add one option has to
        // read the set, extend it and write it back.
        SelfAs<C>(c)->*member = maskOf(c[0]);
        return None();
    };
}

// A value the component keeps for scripts in a property of its own (the font dialog's options and limits).
NativeFn getKept(const char* name, bool isSet) {
    // The name is captured as a bare pointer and not copied, so it must outlive the registered
    // function. The callers here pass string literals, which do.
    return [name, isSet](NativeCall& c) {
        // A Qt property that was never set reads as an invalid variant, and toInt turns that into
        // 0: an empty set, the first name of an enumeration, or the number 0, depending on what
        // the caller registered.
        const int v = SelfObject(c)->property(name).toInt();
        return isSet ? setOf(v) : Int(v);
    };
}
NativeFn setKept(const char* name, bool isSet) {
    return [name, isSet](NativeCall& c) {
        // Sets and plain numbers are both stored as an int, so getKept can read either with toInt.
        // The isSet flag must be the same in both halves of a property, or a mask would be handed
        // out as a number.
        SelfObject(c)->setProperty(name, isSet ? maskOf(c[0]) : int(c[0].i()));
        return None();
    };
}

// C fixes which class's Execute is called and which type the script object is taken as. The
// dialog's yes or no goes back to the script as a Boolean.
template <class C> NativeFn execute() {
    return [](NativeCall& c) { return Bool(SelfAs<C>(c)->Execute()); };
}

} // namespace

// Pairs of a type name and its Pascal declaration, with each enumeration ahead of the set built on
// it, since the set names it. The position of a name in its enumeration is its ordinal and
// therefore its bit in the option masks: inserting a name in the middle shifts all later bits. In
// TFindOption, frDown is bit 0, frMatchCase bit 5 and frWholeWord bit 11, so those three together
// make 1 + 32 + 2048 = 2081. An enumeration used through setOf and maskOf may have at most 31
// names.
const std::vector<std::pair<const char*, const char*>>& DialogTypeDeclarations() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"TOpenOption",
         "( ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, "
         "ofAllowMultiSelect, "
         "ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, "
         "ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, "
         "ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden )"},
        {"TOpenOptions", "set of TOpenOption"},
        {"TOpenOptionEx", "( ofExNoPlacesBar )"},
        {"TOpenOptionsEx", "set of TOpenOptionEx"},
        {"TFileEditStyle", "( fsEdit, fsComboBox )"},
        {"TColorDialogOption", "( cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor )"},
        {"TColorDialogOptions", "set of TColorDialogOption"},
        {"TFontDialogOption",
         "( fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, "
         "fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, "
         "fdScalableOnly, fdApplyButton )"},
        {"TFontDialogOptions", "set of TFontDialogOption"},
        {"TFontDialogDevice", "( fdScreen, fdPrinter, fdBoth )"},
        {"TPrintRange", "( prAllPages, prSelection, prPageNums )"},
        {"TPrintDialogOption", "( poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile )"},
        {"TPrintDialogOptions", "set of TPrintDialogOption"},
        {"TPageSetupDialogOption",
         "( psoDefaultMinMargins, psoDisableMargins, psoDisableOrientation, psoDisablePagePainting, psoDisablePaper, "
         "psoDisablePrinter, psoMargins, psoMinMargins, psoShowHelp, psoWarning, psoNoNetworkButton )"},
        {"TPageSetupDialogOptions", "set of TPageSetupDialogOption"},
        {"TPrinterKind", "( pkDotMatrix, pkHPPCL )"},
        {"TPageType", "( ptEnvelope, ptPaper )"},
        {"TPageMeasureUnits", "( pmDefault, pmMillimeters, pmInches )"},
        {"TFindOption",
         "( frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase, "
         "frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp )"},
        {"TFindOptions", "set of TFindOption"},
        {"TMsgDlgType", "( mtWarning, mtError, mtInformation, mtConfirmation, mtCustom )"},
        {"TMsgDlgBtn",
         "( mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp )"},
        {"TMsgDlgButtons", "set of TMsgDlgBtn"},
    };
    return list;
}

// The option and enumeration types named as strings below are spelled as in
// DialogTypeDeclarations. A class has to be declared before one that derives from it, which is why
// TFindDialog precedes TReplaceDialog.
void ImportCommonDialogs(TPSPascalCompiler& x) {

    ClassBuilder(x, "TColorDialog", "TCommonDialog")
        .colorProp("Color")
        .stringsProp("CustomColors")
        .prop("Options", "TColorDialogOptions", getMask(&TColorDialog::Options), setMask(&TColorDialog::Options))
        .method("function Execute: Boolean", execute<TColorDialog>());

    // Font has a getter and no setter: a script changes the font through the object it is handed.
    // The other properties go through getKept and setKept, with true only for Options, the one
    // that is a set.
    ClassBuilder(x, "TFontDialog", "TCommonDialog")
        .prop("Font", "TFont",
              [](NativeCall& c) { return pascal::WrapQObject(*c.exec, FontView(SelfAs<vcl::TFontDialog>(c))); })
        .prop("Options", "TFontDialogOptions", getKept("Options", true), setKept("Options", true))
        .prop("Device", "TFontDialogDevice", getKept("Device", false), setKept("Device", false))
        .prop("MinFontSize", "Integer", getKept("MinFontSize", false), setKept("MinFontSize", false))
        .prop("MaxFontSize", "Integer", getKept("MaxFontSize", false), setKept("MaxFontSize", false))
        .method("function Execute: Boolean", execute<vcl::TFontDialog>());

    ClassBuilder(x, "TPrintDialog", "TCommonDialog")
        .qprop("Copies", "Integer")
        .qprop("FromPage", "Integer")
        .qprop("ToPage", "Integer")
        .qprop("MinPage", "Integer")
        .qprop("MaxPage", "Integer")
        .qprop("Collate", "Boolean")
        .qprop("PrintToFile", "Boolean")
        .prop(
            "Options", "TPrintDialogOptions",
            [](NativeCall& c) { return setOf(SelfAs<TPrintDialog>(c)->Request.Options); },
            [](NativeCall& c) {
                // The mask goes straight into the request: [poPageNums, poSelection] has ordinals
                // 1 and 2 and is stored as 6.
                SelfAs<TPrintDialog>(c)->Request.Options = maskOf(c[0]);
                return None();
            })
        .prop(
            "PrintRange", "TPrintRange", [](NativeCall& c) { return Int(SelfAs<TPrintDialog>(c)->Request.PrintRange); },
            [](NativeCall& c) {
                // Stored as the ordinal of TPrintRange: prAllPages is 0, prSelection 1 and
                // prPageNums 2.
                SelfAs<TPrintDialog>(c)->Request.PrintRange = int(c[0].i());
                return None();
            })
        .method("function Execute: Boolean", execute<TPrintDialog>());

    ClassBuilder(x, "TPrinterSetupDialog", "TCommonDialog")
        .method("function Execute: Boolean", execute<TPrinterSetupDialog>());

    ClassBuilder(x, "TPageSetupDialog", "TCommonDialog")
        .qprop("MarginLeft", "Integer")
        .qprop("MarginTop", "Integer")
        .qprop("MarginRight", "Integer")
        .qprop("MarginBottom", "Integer")
        .qprop("PageWidth", "Integer")
        .qprop("PageHeight", "Integer")
        .prop(
            "Units", "TPageMeasureUnits", [](NativeCall& c) { return Int(SelfAs<TPageSetupDialog>(c)->Request.Units); },
            [](NativeCall& c) {
                // The ordinal of TPageMeasureUnits: pmDefault is 0, pmMillimeters 1 and pmInches
                // 2.
                SelfAs<TPageSetupDialog>(c)->Request.Units = int(c[0].i());
                return None();
            })
        .prop(
            "Options", "TPageSetupDialogOptions",
            [](NativeCall& c) { return setOf(SelfAs<TPageSetupDialog>(c)->Request.Options); },
            [](NativeCall& c) {
                // The same mask form as in the print dialog, with this dialog's own ordinals:
                // [psoMargins] is ordinal 6 and is stored as 64.
                SelfAs<TPageSetupDialog>(c)->Request.Options = maskOf(c[0]);
                return None();
            })
        .method("function Execute: Boolean", execute<TPageSetupDialog>());

    // What the user searches for reaches the script through OnFind, with FindText and Options
    // holding the details, and CloseDialog lets the script end the dialog itself.
    ClassBuilder(x, "TFindDialog", "TCommonDialog")
        .qprop("FindText", "string")
        .qprop("Left", "Integer")
        .qprop("Top", "Integer")
        .prop("Options", "TFindOptions", getMask(&TFindDialog::Options), setMask(&TFindDialog::Options))
        .method("function Execute: Boolean", execute<TFindDialog>())
        .method("procedure CloseDialog",
                [](NativeCall& c) {
                    SelfAs<TFindDialog>(c)->CloseDialog();
                    return None();
                })
        .notifyEvent("OnFind", &TFindDialog::OnFind)
        .notifyEvent("OnClose", &TFindDialog::OnClose);
    // Only the replacement text and its event are added. Execute, CloseDialog, Options and the
    // find events are inherited, so on a replace dialog they run through the functions registered
    // for TFindDialog.
    ClassBuilder(x, "TReplaceDialog", "TFindDialog")
        .qprop("ReplaceText", "string")
        .notifyEvent("OnReplace", &TReplaceDialog::OnReplace);

    // Each factory is registered under the same name as its script class above, and passes on the
    // owner it is given. A new dialog needs both entries, with the two names equal.
    RegisterComponentFactory(QStringLiteral("TColorDialog"), [](vcl::TComponent* o) { return new TColorDialog(o); });
    RegisterComponentFactory(QStringLiteral("TFontDialog"), [](vcl::TComponent* o) { return new vcl::TFontDialog(o); });
    RegisterComponentFactory(QStringLiteral("TPrintDialog"), [](vcl::TComponent* o) { return new TPrintDialog(o); });
    RegisterComponentFactory(QStringLiteral("TPrinterSetupDialog"),
                             [](vcl::TComponent* o) { return new TPrinterSetupDialog(o); });
    RegisterComponentFactory(QStringLiteral("TPageSetupDialog"),
                             [](vcl::TComponent* o) { return new TPageSetupDialog(o); });
    RegisterComponentFactory(QStringLiteral("TFindDialog"), [](vcl::TComponent* o) { return new TFindDialog(o); });
    RegisterComponentFactory(QStringLiteral("TReplaceDialog"),
                             [](vcl::TComponent* o) { return new TReplaceDialog(o); });
}

} // namespace psimports
