#pragma once
// Enumerations and small types shared by the controls.

#include <QChar>
#include <QObject>
#include <functional>

namespace vcl {
Q_NAMESPACE

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
Q_ENUM_NS(TAlign)

enum TCloseAction { caNone, caHide, caFree, caMinimize };
Q_ENUM_NS(TCloseAction)

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
Q_ENUM_NS(TComboBoxStyle)

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
Q_ENUM_NS(TCheckBoxState)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TFormBorderStyle)

enum TFormStyle { fsNormal, fsStayOnTop };
Q_ENUM_NS(TFormStyle)

// The buttons of a window's title: a dialog border has no minimise and maximise buttons whatever the set says,
// and without the system menu there is none at all.
enum TBorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_FLAG_NS(TBorderIcons)
inline constexpr TBorderIcons DefaultBorderIcons = {biSystemMenu, biMinimize, biMaximize};

enum TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
Q_ENUM_NS(TPosition)

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)

// Where a label that does not fit its caption shows "...".
enum TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
Q_ENUM_NS(TEllipsisPosition)

// The sides of its parent whose distances a control keeps when the parent is resized.
enum TAnchorKind { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)

// The modifier keys and mouse buttons down at a key or mouse event, and a double click.
enum TShiftStateKind {
    ssShift = 0x1,
    ssAlt = 0x2,
    ssCtrl = 0x4,
    ssLeft = 0x8,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateKind)
Q_FLAG_NS(TShiftState)

enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)

// Kinds of message dialog, each with its system icon (custom: none).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
Q_ENUM_NS(TMsgDlgType)

// Modal results, with the numbers of the message-box answers.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;

// Event types. Sender is the control (or component) that raises the event.
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;
using TTabChangingEvent = std::function<void(QObject* Sender, bool& AllowChange)>;
// Key: the character of the key (Ctrl+letter 1 to 26, Enter 13...); the handler may change it, a null character
// drops the key.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
// Key: the key's virtual-key code (Enter 13, "A" 65, F5 116, Shift 16...); the handler may change it, and 0 leaves
// the key to nothing else.
using TKeyEvent = std::function<void(QObject* Sender, quint16& Key, TShiftState Shift)>;
// X and Y: the mouse in the control's client coordinates.
using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

} // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::TBorderIcons)
Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::TAnchors)
Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::TShiftState)
