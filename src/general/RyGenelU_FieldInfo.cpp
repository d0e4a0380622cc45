// The field-information action: a developer's aid that tells which data field the focused control edits.

#include "general/RyGenelU.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace general {

void TRyGenelCmp::CreateFieldInfoAction() {
    if (!MainActionList || ActionDBFieldStr) return;
    auto* action = new TAction(MainActionList);
    action->SetName(QStringLiteral("ActionDBFieldStr"));
    action->SetShortCut(vcl::TextToShortCut(QStringLiteral("Ctrl+Alt+F9")));
    action->SetEnabled(true);
    action->OnExecute = [this](QObject*) { GetActiveDBField(); };
    action->SetActionList(MainActionList);
    ActionDBFieldStr = action;
}

void TRyGenelCmp::GetActiveDBField() {
    auto* form = dynamic_cast<QWidget*>(Owner() ? Owner()->AsObject() : nullptr);
    QMdiArea* client = form ? vcl::MDIClient(form) : nullptr;
    QMdiSubWindow* sub = client ? client->activeSubWindow() : nullptr;
    QWidget* child = sub ? sub->widget() : nullptr;
    QWidget* control = child ? child->focusWidget() : nullptr;
    // An inner widget of a data control (the line of a combo box...) stands for the control that holds it.
    while (control && control != child && !control->property("DataField").isValid())
        control = control->parentWidget();
    if (!control || control == child) return;
    const QString field = control->property("DataField").toString();
    QApplication::clipboard()->setText(field);
    MesajBilgi(QStringLiteral("Alan Adı : ") + field + QStringLiteral("\r\n") +
                   QStringLiteral("Aktif alan adı hafızaya kopyalanmıştır."),
               0, control);
}

} // namespace general
