/*
 * Lets one command be run by a short cut or by its bound controls. Each action owns a QAction that
 * serves as its short cut and leads to Execute; the setters keep that QAction in step and emit
 * Changed only when a value really differs. An action and its list refer to each other through
 * QPointers, so either may be freed first, and SetActionList updates both sides.
 */
#include "platform/vcl/ActnList.h"

#include "platform/vcl/Guard.h"

#include <QAction>
#include <QWidget>
#include <algorithm>

namespace vcl {

TAction::TAction(TComponent* AOwner) : TObjectComponent(AOwner), m_shortCutAction(new QAction(this)) {
    m_shortCutAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_shortCutAction, &QAction::triggered, this, [this] { Execute(); });
    if (auto* w = qobject_cast<QWidget*>(AOwner ? AOwner->AsObject() : nullptr)) w->addAction(m_shortCutAction);
}

TAction::~TAction() {
    Destroying();
    SetActionList(nullptr);
}

TActionList* TAction::ActionList() const {
    return static_cast<TActionList*>(m_actionList.data());
}

void TAction::SetActionList(TActionList* value) {
    if (TActionList* old = ActionList()) {
        auto& v = old->m_actions;
        // Setting the same list again moves the action to its end, since it is taken out here and
        // appended below.
        v.erase(std::remove(v.begin(), v.end(), QPointer<TAction>(this)), v.end());
    }
    m_actionList = value;
    if (value) value->m_actions.emplace_back(this);
}

TActionList::TActionList(TComponent* AOwner) : TObjectComponent(AOwner) {}

TActionList::~TActionList() {
    Destroying();
    // The back pointer is cleared directly, because SetActionList would erase from m_actions
    // during this loop.
    for (const QPointer<TAction>& a : m_actions)
        if (a) a->m_actionList = nullptr;
}

void TActionList::Prune() const {
    m_actions.erase(std::remove(m_actions.begin(), m_actions.end(), QPointer<TAction>()), m_actions.end());
}

int TActionList::ActionCount() const {
    Prune();
    return int(m_actions.size());
}

TAction* TActionList::Actions(int index) const {
    Prune();
    return index >= 0 && index < int(m_actions.size()) ? m_actions[size_t(index)].data() : nullptr;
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
    // Visibility is not passed to the QAction, so the short cut of a hidden action still works
    // while it is enabled.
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
