#pragma once
// Form layout files of the run-time form designer: a user's own arrangement of a form's controls ("_cust.rfd",
// INI text) applied when the form is created, checked against a snapshot of the form as it was created
// ("_org.rfd", fixed 12-byte records), both in "FormDesign" under the designer's INI folder.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace vcl {
class TControl;
class TForm;
class TListBox;
} // namespace vcl

namespace controls {

// The designer's context for the layout routines.
class TRyRTDesigner {
public:
    // The per-user INI folder, ending with a separator.
    QString IniDizini;
    // True while the user arranges controls: hidden controls stay visible and are listed instead.
    bool DesignMode = false;
    QList<QPointer<QWidget>> HiddenControls;
    // The designer's window and its list of hidden controls.
    QPointer<QWidget> Window;
    QPointer<vcl::TListBox> HiddenListView;

    // Rebuilds the list ("1 - Name", ...) while the window is visible, keeping the selected line when it is
    // still there, else selecting the first.
    void RefreshHiddenList();
};

// One record of "_org.rfd". The references are numbers that name a control within the running process (its
// creation number), so a snapshot is good only in the run that wrote it.
struct TRyFormLayoutRec {
    quint32 Control = 0;
    quint32 Parent = 0; // 0: none
    bool Shown = false;
};
inline constexpr int FormLayoutRecSize = 12;

// The reference a snapshot holds for a control.
quint32 FormLayoutReference(const vcl::TControl* control);

// The file of a form: folder, class name, "_" and FormDurumKodu when the form publishes it, then `suffix`
// ("_cust.rfd" or "_org.rfd"). Creates the folder; raises rtl::EAssertionFailed "Not assigned IniDizini" when
// the designer has no INI folder.
QString FormLayoutFileName(const TRyRTDesigner& Designer, const vcl::TForm* Form, const QString& suffix);

// Writes the snapshot anew: one record per control the form owns, in component order. An I/O error raises
// rtl::EInOutError.
void SaveOriginalFormLayout(const TRyRTDesigner& Designer, const vcl::TForm* Form);
// Reads the snapshot into List (emptied first); nothing when there is none. False, with List empty, for a file
// that is not whole records.
bool ReadOriginalFormLayout(const TRyRTDesigner& Designer, const vcl::TForm* Form, std::vector<TRyFormLayoutRec>& List);
// Applies "_cust.rfd" when there is one: parent, bounds and visibility per control section; a control moved out
// of a container that was hidden when the form was created stays hidden. A damaged snapshot leaves the form as
// designed.
void LoadCustomFormLayout(TRyRTDesigner& Designer, vcl::TForm* Form);

} // namespace controls
