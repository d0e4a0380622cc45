#pragma once
// Filter forms: the controls that the general component's filter-form operations create come from the controls
// kit (which builds on this unit); the program installs them at start-up.

#include "general/RyGenelU.h"

#include <QString>
#include <functional>

class QWidget;
namespace vcl {
class TFrame;
class TGroupBox;
} // namespace vcl

namespace general {

// Tags of the custom-field filters: the group box of a field, and the control that represents the field.
constexpr qint64 FilterFieldBoxTag = 1111;
constexpr qint64 FilterFieldControlTag = 1112;

struct TFilterFormServices {
    // The sort frame: the label, "ComboSIRA1" ... "ComboSIRA5" (combos with a hidden "FieldList") and
    // "CheckTERS1" ... "CheckTERS5", owned by the frame.
    std::function<vcl::TFrame*(vcl::TComponent* AOwner, QWidget* Parent)> CreateSortFrame;
    // The filter controls of one field in its group box (owner: the box's owner); Name is the field's origin
    // with "." replaced by "_". Answers the height the box needs.
    std::function<int(TRyGenelCmp* RyGenel, vcl::TGroupBox* Box, const QString& Name, const QString& FieldName,
                      db::TFieldType FieldTyp, int ParentWidth, const TRyGenelCmp::TKeyPressEvent& KeyPress,
                      const QString& FiltreGrubu)>
        CreateFieldFilter;
    // Hands the key presses of a control to the handler first.
    std::function<void(QWidget* Control, const TRyGenelCmp::TKeyPressEvent& KeyPress)> SetKeyPress;
};

// Answers the former services.
TFilterFormServices SetFilterFormServices(TFilterFormServices services);
const TFilterFormServices& FilterFormServices();

// The name of the representing control of a custom-field filter ("RyFiltre_A_B", "RyFiltreCalc_A_B_1", ...);
// empty for a field kind that has no filter.
QString FieldFilterControlName(const QString& FieldName, db::TFieldType FieldTyp);

} // namespace general
