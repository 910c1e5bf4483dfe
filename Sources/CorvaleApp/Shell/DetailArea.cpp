#include "Shell/DetailArea.h"

#include "Model/AppModel.h"

DetailArea::DetailArea(AppModel& model, PaneRegistry registry, QWidget* parent)
    : QStackedWidget(parent), m_model(model), m_registry(std::move(registry)) {
    connect(&m_model, &AppModel::selectionChanged, this, &DetailArea::follow);
    follow();
}

void DetailArea::follow() {
    const auto& selection = m_model.selection();
    if (m_shown && *m_shown == selection) return;
    m_shown = selection;
    QWidget* old = m_pane;
    m_pane = m_registry.make(m_model, selection);
    addWidget(m_pane);
    setCurrentWidget(m_pane);
    if (old) {
        removeWidget(old);
        old->deleteLater();
    }
}
