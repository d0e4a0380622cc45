// The controls imports: controls, windowed controls and forms (Controls, Forms), and the standard controls
// (StdCtrls, ExtCtrls) of our VCL layer.

#include "platform/pascal_imports/GraphicsObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace psimports {

namespace {

vcl::TControl* control(NativeCall& c) {
    // The script's object is a plain QObject here, and ControlOf finds the TControl that belongs
    // to it. An object without one raises a script error that carries the text TControl.
    vcl::TControl* ctl = vcl::ControlOf(SelfObject(c));
    if (!ctl) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TControl"));
    return ctl;
}

// Controls placed directly in a windowed control (in creation order of the widgets).
QList<vcl::TControl*> childControls(vcl::TControl* parent) {
    // The children are those of the client container, which need not be the parent's own widget.
    // Two filters apply: objects that are not widgets, such as layouts, are skipped, and so are
    // widgets for which ControlOf finds no control. Qt moves a widget within its parent's child
    // list when it is raised or lowered, so BringToFront and SendToBack also change the positions
    // seen here.
    QList<vcl::TControl*> out;
    for (QObject* child : parent->ClientContainer()->children())
        if (child->isWidgetType())
            if (vcl::TControl* ctl = vcl::ControlOf(child)) out.append(ctl);
    return out;
}

// Handlers with a by-reference value after the sender (TCloseEvent, TCloseQueryEvent).
template <class T> struct ScriptRefHandler {
    // The script routine together with its executer. refEvent reads it back to tell a script which
    // handler is set.
    ScriptProc proc;
    void operator()(QObject* sender, T& value) const {
        // Without an executer there is nothing to run, and the caller's value stays as it was.
        TPSExec* x = proc.exec();
        if (!x) return;
        // Kept because the script may overwrite the value, and the close check below needs both
        // the old and the new one.
        const T before = value;
        // The script works on this local through a reference, which is valid only during the call.
        // A bool is wrapped as Boolean and anything else as its ordinal, to match the var
        // parameter in the declared event type.
        Value v = std::is_same_v<T, bool> ? Bool(value) : Int(qint64(value));
        proc({pascal::WrapQObject(*x, sender), Value::fromRef(&v)});
        // Whatever the script left in the local is copied back to the caller. If a close handler
        // sets Action from caHide to caFree, v goes from 1 to 2 and value becomes caFree.
        value = T(v.i());
        // Compiled in for TCloseAction only, so OnCloseQuery with its bool skips it. It comes
        // after the copy back, because it has to see the action the script chose.
        if constexpr (std::is_same_v<T, vcl::TCloseAction>) KeepFormFromScriptClose(sender, before, value);
    }
};

template <class C, class T>
void refEvent(ClassBuilder& b, const char* name, const char* type, std::function<void(QObject*, T&)> C::*member) {
    // Registers an event property whose C++ side is a std::function taking a reference. Writing
    // wraps the script routine in a ScriptRefHandler, and reading unwraps it again.
    b.prop(
        name, type,
        [member](NativeCall& c) {
            // target gives a pointer only if the stored function is exactly this handler type. A
            // handler set from C++ code, an empty event, or a routine whose executer is gone
            // therefore reads as no value.
            const auto* h = (SelfAs<C>(c)->*member).template target<ScriptRefHandler<T>>();
            return h && h->proc.exec() ? Value::fromProc(h->proc.routine) : None();
        },
        [member](NativeCall& c) {
            // An argument that yields no routine, such as nil, empties the event instead of
            // storing a handler with nothing to call.
            ScriptProc p = ScriptProc::From(c, c[0]);
            SelfAs<C>(c)->*member =
                p ? std::function<void(QObject*, T&)>(ScriptRefHandler<T>{p}) : std::function<void(QObject*, T&)>();
            return None();
        });
}

// For classes that are ready once their constructor has taken the owner. One that needs another
// step after construction must register its own function, as TForm does below.
template <class T> void factory(const char* name) {
    RegisterComponentFactory(QString::fromLatin1(name), [](vcl::TComponent* owner) { return new T(owner); });
}

} // namespace

// Enumerations and event types come first, because the class properties below refer to them by
// name. ImportStdCtrls builds on the classes and types declared here, so this has to run before
// it.
void ImportControls(TPSPascalCompiler& x) {
    x.AddTypeS(QStringLiteral("TAlign"),
               QStringLiteral("(alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)"));
    x.AddTypeS(QStringLiteral("TAlignment"), QStringLiteral("(taLeftJustify, taRightJustify, taCenter)"));
    // what key and mouse events hand their handlers
    x.AddTypeS(QStringLiteral("TShiftState"),
               QStringLiteral("set of (ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)"));
    x.AddTypeS(QStringLiteral("TMouseButton"), QStringLiteral("(mbLeft, mbRight, mbMiddle)"));
    // Added only when the compiler does not know the type yet, so an earlier declaration is left
    // in place. The constants below are typed with it and have to follow.
    if (!x.FindType(QStringLiteral("TModalResult")))
        x.AddTypeS(QStringLiteral("TModalResult"), QStringLiteral("Integer"));
    AddIntConstants(x, "TModalResult",
                    {{"mrNone", 0},
                     {"mrOk", 1},
                     {"mrCancel", 2},
                     {"mrAbort", 3},
                     {"mrRetry", 4},
                     {"mrIgnore", 5},
                     {"mrYes", 6},
                     {"mrNo", 7},
                     {"mrClose", 8}});
    // ScriptRefHandler converts between this type and vcl::TCloseAction by number alone, so the
    // names must stay in the order of the C++ enumeration.
    x.AddTypeS(QStringLiteral("TCloseAction"), QStringLiteral("(caNone, caHide, caFree, caMinimize)"));
    // The var parameter is what lets a handler change the result, and it is why these two events
    // go through refEvent and not notifyEvent.
    x.AddTypeS(QStringLiteral("TCloseEvent"),
               QStringLiteral("procedure(Sender: TObject; var Action: TCloseAction) of object"));
    x.AddTypeS(QStringLiteral("TCloseQueryEvent"),
               QStringLiteral("procedure(Sender: TObject; var CanClose: Boolean) of object"));
    x.AddTypeS(QStringLiteral("TFormBorderStyle"),
               QStringLiteral("(bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)"));
    x.AddTypeS(QStringLiteral("TFormStyle"), QStringLiteral("(fsNormal, fsStayOnTop)"));
    x.AddTypeS(QStringLiteral("TPosition"),
               QStringLiteral("(poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter)"));

    // The builder is kept in a variable because TControl and TWinControl need each other:
    // TWinControl derives from TControl, while TControl.Parent is of type TWinControl. TControl is
    // opened, TWinControl is declared without members, and only then do the members of TControl
    // follow.
    ClassBuilder ctl(x, "TControl", "TComponent");
    ClassBuilder(x, "TWinControl", "TControl"); // named by TControl.Parent
    ctl.qprop("Left", "Integer")
        .qprop("Top", "Integer")
        .qprop("Width", "Integer")
        .qprop("Height", "Integer")
        .qprop("Align", "TAlign")
        .qprop("Visible", "Boolean")
        .qprop("Enabled", "Boolean")
        .qprop("Hint", "string")
        .qprop("ShowHint", "Boolean")
        .colorProp("Color")
        .prop(
            "Font", "TFont", [](NativeCall& c) { return pascal::WrapQObject(*c.exec, FontView(SelfObject(c))); },
            [](NativeCall& c) {
                // a copy of the font, its colour (the control's text colour) included
                if (auto* src = ArgAs<vcl::TFontView>(c[0])) CopyFont(FontView(SelfObject(c)), src);
                return None();
            })
        .prop(
            "ClientWidth", "Integer", [](NativeCall& c) { return Int(control(c)->ClientWidth()); },
            [](NativeCall& c) {
                control(c)->SetClientWidth(int(c[0].i()));
                return None();
            })
        .prop(
            "ClientHeight", "Integer", [](NativeCall& c) { return Int(control(c)->ClientHeight()); },
            [](NativeCall& c) {
                control(c)->SetClientHeight(int(c[0].i()));
                return None();
            })
        .prop(
            "Parent", "TWinControl", [](NativeCall& c) { return pascal::WrapQObject(*c.exec, control(c)->Parent()); },
            [](NativeCall& c) {
                // Assigning nil gives a null parent, which takes the control out of its present
                // one.
                auto* parent = ArgAs<QWidget>(c[0]);
                // The check concerns real moves only, so assigning the parent a control already
                // has passes without it. It runs before SetParent, while the control is still in
                // its old place.
                if (parent != control(c)->Parent())
                    pascal::CheckScriptFreeRoad(SelfObject(c), pascal::ScriptFreeRoad::Move);
                control(c)->SetParent(parent);
                // a control with a parent is freed by it, as in the framework
                if (auto* h = dynamic_cast<pascal::QObjectHost*>(pascal::HostOf(c.self)); h && parent)
                    h->setOwned(false);
                // Ownership changes hands only for a non-null parent. After Parent := nil the
                // script's host keeps whatever ownership it had.
                return None();
            })
        .method("procedure Show",
                [](NativeCall& c) {
                    control(c)->Show();
                    return None();
                })
        .method("procedure Hide",
                [](NativeCall& c) {
                    control(c)->Hide();
                    return None();
                })
        .method("procedure Click",
                [](NativeCall& c) {
                    control(c)->Click();
                    return None();
                })
        .method("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)",
                [](NativeCall& c) {
                    control(c)->SetBounds(int(c[0].i()), int(c[1].i()), int(c[2].i()), int(c[3].i()));
                    return None();
                })
        .method("procedure BringToFront",
                [](NativeCall& c) {
                    // Changes the stacking among siblings only: Qt's raise and lower work within
                    // one parent widget.
                    control(c)->Widget()->raise();
                    return None();
                })
        .method("procedure SendToBack",
                [](NativeCall& c) {
                    control(c)->Widget()->lower();
                    return None();
                })
        .method("procedure Repaint",
                [](NativeCall& c) {
                    // Qt paints at once, before the call returns, whereas Invalidate below only
                    // schedules a paint and lets several requests merge into one. Invalidate is
                    // the cheaper choice inside a loop.
                    control(c)->Widget()->repaint();
                    return None();
                })
        .method("procedure Invalidate",
                [](NativeCall& c) {
                    control(c)->Widget()->update();
                    return None();
                })
        .notifyEvent("OnClick", &vcl::TControl::OnClick)
        .notifyEvent("OnDblClick", &vcl::TControl::OnDblClick)
        .notifyEvent("OnResize", &vcl::TControl::OnResize)
        .notifyEvent("OnEnter", &vcl::TControl::OnEnter)
        .notifyEvent("OnExit", &vcl::TControl::OnExit);

    ClassBuilder(x, "TGraphicControl", "TControl");
    // Opens the class declared empty above and adds its members, now that TControl is complete.
    ClassBuilder(x, "TWinControl", "TControl")
        .method("procedure SetFocus",
                [](NativeCall& c) {
                    control(c)->Widget()->setFocus();
                    return None();
                })
        .method("function Focused: Boolean", [](NativeCall& c) { return Bool(control(c)->Widget()->hasFocus()); })
        .prop("ControlCount", "Integer", [](NativeCall& c) { return Int(childControls(control(c)).size()); })
        .prop("Controls", "TControl Integer", [](NativeCall& c) {
            // The list is collected afresh on every read, so an index is good only until controls
            // are added, removed or restacked. A script that frees children in a loop should count
            // downwards.
            const QList<vcl::TControl*> list = childControls(control(c));
            // The declared type "TControl Integer" names the value type and then the index type,
            // and the index arrives as the first argument. With three controls 0 to 2 are valid;
            // -1 or 3 raises EListError.
            const qint64 i = c[0].i();
            if (i < 0 || i >= list.size())
                throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
            return pascal::WrapQObject(*c.exec, list[qsizetype(i)]->AsObject());
        });
    // This class and TScrollingWinControl add no members here, but later declarations name them as
    // parents, so they have to exist first.
    ClassBuilder(x, "TCustomControl", "TWinControl");
    ClassBuilder(x, "TScrollingWinControl", "TWinControl");
    ClassBuilder(x, "TScrollBox", "TScrollingWinControl");
    ClassBuilder(x, "TFrame", "TScrollingWinControl");

    // The members sit on TCustomForm, but their functions take the object as vcl::TForm, so a
    // script class derived from it must be backed by a vcl::TForm.
    ClassBuilder(x, "TCustomForm", "TScrollingWinControl")
        .qprop("Caption", "string")
        .qprop("ModalResult", "TModalResult")
        .qprop("BorderStyle", "TFormBorderStyle")
        .qprop("FormStyle", "TFormStyle")
        .qprop("Position", "TPosition")
        .method("function ShowModal: Integer", [](NativeCall& c) { return Int(SelfAs<vcl::TForm>(c)->ShowModal()); })
        .method("procedure Close",
                [](NativeCall& c) {
                    SelfAs<vcl::TForm>(c)->Close();
                    return None();
                })
        .method("procedure Release",
                [](NativeCall& c) {
                    auto* form = SelfAs<vcl::TForm>(c);
                    // Has to come before Release, while the form has not yet been told to go away.
                    pascal::CheckScriptFreeRoad(form, pascal::ScriptFreeRoad::Release);
                    form->Release();
                    return None();
                })
        .notifyEvent("OnCreate", &vcl::TForm::OnCreate)
        .notifyEvent("OnShow", &vcl::TForm::OnShow)
        .notifyEvent("OnHide", &vcl::TForm::OnHide)
        .notifyEvent("OnActivate", &vcl::TForm::OnActivate)
        .notifyEvent("OnDeactivate", &vcl::TForm::OnDeactivate);
    // A named builder is needed because refEvent takes a non-const reference, which cannot bind to
    // a temporary.
    ClassBuilder form(x, "TForm", "TCustomForm");
    refEvent(form, "OnClose", "TCloseEvent", &vcl::TForm::OnClose);
    refEvent(form, "OnCloseQuery", "TCloseQueryEvent", &vcl::TForm::OnCloseQuery);

    // Not done with factory, since FinishCreate has to run on the constructed form before it is
    // handed out.
    RegisterComponentFactory(QStringLiteral("TForm"), [](vcl::TComponent* owner) {
        auto* f = new vcl::TForm(owner);
        f->FinishCreate();
        return f;
    });
    factory<vcl::TScrollBox>("TScrollBox");
    factory<vcl::TFrame>("TFrame");
}

// Relies on ImportControls having run: parents such as TWinControl, TGraphicControl and
// TCustomControl, and types such as TAlignment and TModalResult, come from there. Within this
// function too, each parent class is declared before its descendants.
void ImportStdCtrls(TPSPascalCompiler& x) {
    x.AddTypeS(QStringLiteral("TComboBoxStyle"), QStringLiteral("(csDropDown, csSimple, csDropDownList)"));
    x.AddTypeS(QStringLiteral("TCheckBoxState"), QStringLiteral("(cbUnchecked, cbChecked, cbGrayed)"));
    x.AddTypeS(QStringLiteral("TBevelCut"), QStringLiteral("(bvNone, bvLowered, bvRaised, bvSpace)"));

    ClassBuilder(x, "TCustomLabel", "TGraphicControl");
    ClassBuilder(x, "TLabel", "TCustomLabel")
        .qprop("Caption", "string")
        .qprop("AutoSize", "Boolean")
        .qprop("WordWrap", "Boolean")
        .qprop("Alignment", "TAlignment");
    ClassBuilder(x, "TButtonControl", "TWinControl");
    ClassBuilder(x, "TButton", "TButtonControl")
        .qprop("Caption", "string")
        .qprop("ModalResult", "TModalResult")
        .qprop("Default", "Boolean")
        .qprop("Cancel", "Boolean");
    ClassBuilder(x, "TCustomEdit", "TWinControl")
        .qprop("Text", "string")
        .qprop("ReadOnly", "Boolean")
        .method("procedure Clear", [](NativeCall& c) {
            // Clearing goes through the property by name and not through a C++ class, so the one
            // method inherited from here serves both TEdit and TMemo.
            SelfObject(c)->setProperty("Text", QString());
            return None();
        });
    ClassBuilder(x, "TEdit", "TCustomEdit")
        .qprop("TextHint", "string")
        .qprop("MaxLength", "Integer")
        .qprop("PasswordChar", "string")
        .method("procedure SelectAll",
                [](NativeCall& c) {
                    SelfAs<vcl::TEdit>(c)->selectAll();
                    return None();
                })
        .notifyEvent("OnChange", &vcl::TEdit::OnChange);
    // OnChange is registered separately for TEdit and TMemo, because each registration takes a
    // pointer to a member of one particular C++ class.
    ClassBuilder(x, "TMemo", "TCustomEdit")
        .stringsProp("Lines")
        .qprop("WordWrap", "Boolean")
        .notifyEvent("OnChange", &vcl::TMemo::OnChange);
    ClassBuilder(x, "TCustomComboBox", "TWinControl");
    ClassBuilder(x, "TComboBox", "TCustomComboBox")
        .qprop("Text", "string")
        .qprop("TextHint", "string")
        .stringsProp("Items")
        .qprop("ItemIndex", "Integer")
        .qprop("Style", "TComboBoxStyle")
        .qprop("DropDownCount", "Integer")
        .notifyEvent("OnChange", &vcl::TComboBox::OnChange)
        .notifyEvent("OnSelect", &vcl::TComboBox::OnSelect)
        .notifyEvent("OnDropDown", &vcl::TComboBox::OnDropDown)
        .notifyEvent("OnCloseUp", &vcl::TComboBox::OnCloseUp);
    ClassBuilder(x, "TCheckBox", "TButtonControl")
        .qprop("Caption", "string")
        .qprop("Checked", "Boolean")
        .qprop("State", "TCheckBoxState")
        .qprop("AllowGrayed", "Boolean");
    ClassBuilder(x, "TRadioButton", "TButtonControl").qprop("Caption", "string").qprop("Checked", "Boolean");
    ClassBuilder(x, "TCustomListBox", "TWinControl");
    ClassBuilder(x, "TListBox", "TCustomListBox")
        .stringsProp("Items")
        .qprop("ItemIndex", "Integer")
        .qprop("MultiSelect", "Boolean")
        .qprop("Sorted", "Boolean")
        .prop(
            "Selected", "Boolean Integer",
            [](NativeCall& c) { return Bool(SelfAs<vcl::TListBox>(c)->Selected(int(c[0].i()))); },
            [](NativeCall& c) {
                // For an indexed property the setter receives the index first and the new value
                // second: Selected[2] := True arrives as c[0] = 2 and c[1] = True.
                SelfAs<vcl::TListBox>(c)->SetSelected(int(c[0].i()), c[1].b());
                return None();
            });
    ClassBuilder(x, "TCustomGroupBox", "TCustomControl");
    ClassBuilder(x, "TGroupBox", "TCustomGroupBox").qprop("Caption", "string");
    ClassBuilder(x, "TCustomPanel", "TCustomControl");
    ClassBuilder(x, "TPanel", "TCustomPanel")
        .qprop("Caption", "string")
        .qprop("BevelOuter", "TBevelCut")
        .qprop("BevelWidth", "Integer")
        .qprop("Alignment", "TAlignment");
    ClassBuilder(x, "TRadioGroup", "TCustomGroupBox")
        .qprop("Caption", "string")
        .stringsProp("Items")
        .qprop("ItemIndex", "Integer")
        .qprop("Columns", "Integer");
    // Derives from TComponent and not from TControl, so scripts get no position, parent or
    // visibility on a timer.
    ClassBuilder(x, "TTimer", "TComponent")
        .qprop("Enabled", "Boolean")
        .qprop("Interval", "Cardinal")
        .notifyEvent("OnTimer", &vcl::TTimer::OnTimer);

    // Only the classes meant to be created get a factory. Bases such as TCustomEdit or
    // TButtonControl are declared for inheritance and have none here.
    factory<vcl::TLabel>("TLabel");
    factory<vcl::TButton>("TButton");
    factory<vcl::TEdit>("TEdit");
    factory<vcl::TMemo>("TMemo");
    factory<vcl::TComboBox>("TComboBox");
    factory<vcl::TCheckBox>("TCheckBox");
    factory<vcl::TRadioButton>("TRadioButton");
    factory<vcl::TListBox>("TListBox");
    factory<vcl::TGroupBox>("TGroupBox");
    factory<vcl::TPanel>("TPanel");
    factory<vcl::TRadioGroup>("TRadioGroup");
    factory<vcl::TTimer>("TTimer");
    ImportImage(x);
}

} // namespace psimports
