#include "platform/vcl/Mdi.h"

#include "platform/rtti/ObjectHandles.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace vcl {

namespace {

// The icon in a child window's title: its form's own, else the program's, else none (never the toolkit's logo).
QIcon ChildIcon(const QWidget* form) {
    if (form->testAttribute(Qt::WA_SetWindowIcon)) return form->windowIcon();
    if (const QIcon program = QApplication::windowIcon(); !program.isNull()) return program;
    static const QIcon blank = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        return QIcon(p);
    }();
    return blank;
}

void ShowChildIcon(QMdiSubWindow* sub, const QWidget* form) {
    const QIcon icon = ChildIcon(form);
    // The same icon again would only echo back to the form.
    if (!sub->testAttribute(Qt::WA_SetWindowIcon) || sub->windowIcon().cacheKey() != icon.cacheKey())
        sub->setWindowIcon(icon);
}

// WM_MDIACTIVATE and WM_MDIRESTORE at an MDI client, WM_CLOSE at a form, and the child window following its form.
class MdiFilter : public QObject {
public:
    static MdiFilter* instance() {
        static MdiFilter filter;
        return &filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == TMessageEvent::EventType()) return message(watched, static_cast<TMessageEvent*>(event));
        auto* form = qobject_cast<QWidget*>(watched);
        QMdiSubWindow* sub = form ? MDIChildWindow(form) : nullptr;
        if (!sub || sub->widget() != form) return false;
        // A child form is activated by its client, not by the main window's activation.
        if (event->type() == QEvent::ActivationChange) return true;
        if (event->type() == QEvent::WindowIconChange && form->testAttribute(Qt::WA_SetWindowIcon))
            ShowChildIcon(sub, form);
        if (event->type() == QEvent::HideToParent && sub->isVisible())
            sub->hide();
        else if (event->type() == QEvent::ShowToParent && !sub->isVisible())
            sub->show();
        return false;
    }

private:
    bool message(QObject* watched, TMessageEvent* event) {
        const TMessage& m = event->Message;
        if (m.Msg == WM_CLOSE) {
            // A component with its own handler answers it itself.
            if (TComponent* c = ComponentOf(watched); c && c->HasMessageHandler(WM_CLOSE)) return false;
            if (auto* w = qobject_cast<QWidget*>(watched)) w->close();
            return true;
        }
        auto* client = qobject_cast<QMdiArea*>(watched);
        if (!client || (m.Msg != WM_MDIACTIVATE && m.Msg != WM_MDIRESTORE)) return false;
        auto* form = qobject_cast<QWidget*>(rtti::ObjectOfHandle(qint64(m.WParam)));
        QMdiSubWindow* sub = form ? MDIChildWindow(form) : nullptr;
        if (!sub || sub->mdiArea() != client) return true;
        if (m.Msg == WM_MDIRESTORE && sub->isMinimized()) sub->showNormal();
        // A hidden form comes back with its window, never an empty window.
        if (form->isHidden()) form->show();
        if (!sub->isVisible()) sub->show();
        client->setActiveSubWindow(sub);
        return true;
    }
};

// OnDeactivate of the child form left and OnActivate of the one activated, as the client switches between them.
void FollowActivation(QMdiArea* client) {
    if (client->property("vclFollowsActivation").toBool()) return;
    client->setProperty("vclFollowsActivation", true);
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(client, &QMdiArea::subWindowActivated, client, [last](QMdiSubWindow* sub) {
        QWidget* now = sub ? sub->widget() : nullptr;
        if (now == last->data()) return;
        if (auto* old = dynamic_cast<TForm*>(last->data())) CallEvent(old->OnDeactivate, static_cast<QObject*>(old));
        *last = now;
        if (auto* form = dynamic_cast<TForm*>(now)) CallEvent(form->OnActivate, static_cast<QObject*>(form));
    });
}

} // namespace

QMdiArea* MDIClient(const QWidget* mainForm) {
    if (!mainForm) return nullptr;
    QMdiArea* client = mainForm->findChild<QMdiArea*>();
    if (client) client->installEventFilter(MdiFilter::instance());
    return client;
}

QMdiSubWindow* MDIChildWindow(const QWidget* form) {
    for (QWidget* p = form ? form->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub->widget() == form ? sub : nullptr;
    return nullptr;
}

QMdiSubWindow* ShowMDIChild(QMdiArea* client, QWidget* form) {
    if (!client || !form) return nullptr;
    client->installEventFilter(MdiFilter::instance());
    FollowActivation(client);
    QMdiSubWindow* sub = MDIChildWindow(form);
    if (!sub) {
        const QSize size = form->size();
        sub = client->addSubWindow(form);
        // The child window takes the form's size plus its own frame and title.
        sub->show();
        sub->resize(size + (sub->size() - form->size()));
        form->installEventFilter(MdiFilter::instance());
        ShowChildIcon(sub, form);
        // The child window goes with its form. A form freed by its child window's own end finds that window
        // half destroyed: the guard knows it only as a widget.
        QPointer<QWidget> guard(sub);
        QObject::connect(form, &QObject::destroyed, client, [guard] {
            if (guard) guard->deleteLater();
        });
    }
    form->show();
    sub->show();
    client->setActiveSubWindow(sub);
    return sub;
}

QList<QWidget*> MDIChildren(const QMdiArea* client) {
    QList<QWidget*> forms;
    if (!client) return forms;
    for (QMdiSubWindow* sub : client->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget()) forms << sub->widget();
    return forms;
}

bool IsMDIChildMinimized(const QWidget* form) {
    QMdiSubWindow* sub = MDIChildWindow(form);
    return sub ? sub->isMinimized() : (form && form->isMinimized());
}

void PostMDIMessage(QMdiArea* client, unsigned Msg, QWidget* form) {
    if (!client || !form) return;
    client->installEventFilter(MdiFilter::instance());
    PostMessage(client, Msg, WPARAM(rtti::HandleOf(form)), 0);
}

void PostMDIBringForward(QWidget* form) {
    QMdiSubWindow* sub = MDIChildWindow(form);
    if (!sub || !sub->mdiArea()) return;
    PostMDIMessage(sub->mdiArea(), IsMDIChildMinimized(form) ? WM_MDIRESTORE : WM_MDIACTIVATE, form);
}

void PostCloseMessage(QWidget* form) {
    if (!form) return;
    form->installEventFilter(MdiFilter::instance());
    PostMessage(form, WM_CLOSE);
}

} // namespace vcl
