#pragma once
// Options, styles and the cell font of the data grid.

#include "platform/vcl/Colors.h"

#include <QFont>
#include <functional>

namespace db {

class TField;

inline constexpr unsigned WM_OZELISLEMLER = 5142;

enum TDBGridOption {
    dgEditing = 0x1,
    dgAlwaysShowEditor = 0x2,
    dgTitles = 0x4,
    dgIndicator = 0x8,
    dgColumnResize = 0x10,
    dgColLines = 0x20,
    dgRowLines = 0x40,
    dgTabs = 0x80,
    dgRowSelect = 0x100,
    dgAlwaysShowSelection = 0x200,
    dgConfirmDelete = 0x400,
    dgCancelOnExit = 0x800,
    dgMultiSelect = 0x1000,
};
using TDBGridOptions = int;
inline constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                                       dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                                       dgCancelOnExit;

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
enum TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };
enum TSortMarker { smNone, smDown, smUp };
enum TDBGridColumnsState { csDefault, csCustomized };
enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
using TGridDrawState = int;

// A font with its colour, as the framework's font object.
struct TGridFont {
    QFont Font;
    vcl::TColor Color = vcl::clWindowText;
};

// The cell parameters event: font and background of a cell about to be painted, with the fields reading the
// painted record. Highlight is true for the focused or selected cells.
using TGetCellParamsEvent =
    std::function<void(QObject* Sender, TField* Field, TGridFont& AFont, vcl::TColor& Background, bool Highlight)>;

} // namespace db
