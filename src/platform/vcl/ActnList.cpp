#include "platform/vcl/ActnList.h"

#include "platform/vcl/Guard.h"

#include <QAction>
#include <QWidget>

namespace vcl {

TAction::TAction(TComponent* AOwner) : TObjectComponent(AOwner), m_shortCutAction(new QAction(this)) {
    m_shortCutAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_shortCutAction, &QAction::triggered, this, [this] { Execute(); });
    if (auto* w = qobject_cast<QWidget*>(AOwner ? AOwner->AsObject() : nullptr)) w->addAction(m_shortCutAction);
}

TAction::~TAction() {
    Destroying();
}

void TAction::Change() {
    Q_EMIT Changed();
}

void TAction::SetCaption(const QString& value) {
    if (value == m_caption) return;
    m_caption = value;
    Change();
}

void TAction::SetHint(const QString& value) {
    if (value == m_hint) return;
    m_hint = value;
    Change();
}

void TAction::SetShortCut(const QKeySequence& value) {
    if (value == m_shortCut) return;
    m_shortCut = value;
    m_shortCutAction->setShortcut(value);
    Change();
}

void TAction::SetEnabled(bool value) {
    if (value == m_enabled) return;
    m_enabled = value;
    m_shortCutAction->setEnabled(value);
    Change();
}

void TAction::SetVisible(bool value) {
    if (value == m_visible) return;
    m_visible = value;
    Change();
}

void TAction::SetImageIndex(int value) {
    if (value == m_imageIndex) return;
    m_imageIndex = value;
    Change();
}

bool TAction::Execute() {
    if (!m_enabled || !OnExecute || IsDestroying()) return false;
    CallEvent(OnExecute, this);
    return true;
}

} // namespace vcl
