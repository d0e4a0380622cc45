#pragma once
// What the script tests of host routines and of the general component's operations find: a form with a button, an
// edit and a tool bar, a connection to the suite's Firebird database, a temporary folder, and a base component
// the host may free; and the pieces some cases add (filter edits, pages, a panel, the family grid, the SMS
// sender program).

#include "controls/RyFiltreEdit.h"
#include "data/RyAdConnection.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/DBGrid.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "scripting/RyPascalScriptU.h"
#include "support/BoxRecorder.h"
#include "support/ScopedSeam.h"
#include "support/TempProgramFolder.h"

#include <QPointer>
#include <functional>

namespace hostenv {

// A modal form ends at once: `modal` acts in it, else it is cancelled.
struct Env {
    TempProgramFolder folder;
    BoxRecorder boxes;
    general::TRyGenelCmp genel;
    data::TRyAdConnection conn;
    vcl::TForm form;
    vcl::TButton* button;
    vcl::TEdit* edit;
    vcl::TToolBar* bar;
    db::TDBGrid* grid;
    QStringList opened;
    ScopedSeam<win::ShellOpenHandler> shell{win::SetShellOpenHandler, [this](const QUrl& url) {
                                                opened << url.toString();
                                                return true;
                                            }};
    std::function<void(vcl::TForm*)> modal;
    ScopedSeam<vcl::TShowModalFunc> modalSeam{vcl::SetShowModalFunc, [this](vcl::TForm* f) {
                                                  if (modal)
                                                      modal(f);
                                                  else
                                                      f->SetModalResult(vcl::mrCancel);
                                              }};
    QPointer<vcl::TObjectComponent> base = new vcl::TObjectComponent;
    scripting::TRyPascalScript host;
    QStringList out;
    QList<int> wmessages;

    Env();
    ~Env();
    QString tmp(const QString& name) const { return folder.dir.path() + u'/' + name; }
};

// Two filter edits on the form: "FiltreG" (group G, BLKODU = 2) and "FiltreH" (group H).
void AddFilterEdits(Env& e);
controls::TRyFiltreEdit* FilterEdit(Env& e, const char* name);
// The SMS sender program of the tests under "<Tmp>SmsApp/"; each wait of the general component lasts until it has
// ended.
void InstallSmsSender(Env& e);
// Edit2 on the second sheet of a page control that shows the first; the form is shown.
void AddPages(Env& e);
// Panel1 on the form with an OK button (script variable Pnl).
void AddPanel(Env& e);
// A family grid with the columns KODU (40) and ADI (120) (script variable RxGrid).
void AddFamilyGrid(Env& e);
general::TPanelFiltreA* BusyPanel(Env& e);

} // namespace hostenv
