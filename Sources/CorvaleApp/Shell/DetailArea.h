#pragma once
// The main window's detail area: the pane of the current selection, made by the pane registry. A new
// pane is made when the selection's kind or key changes; a refresh keeps the same pane object.
#include <QStackedWidget>

#include <optional>

#include "Shell/PaneRegistry.h"

class AppModel;

class DetailArea : public QStackedWidget {
    Q_OBJECT
public:
    DetailArea(AppModel& model, PaneRegistry registry, QWidget* parent = nullptr);

    QWidget* currentPane() const { return m_pane; }

private:
    void follow();

    AppModel& m_model;
    PaneRegistry m_registry;
    QWidget* m_pane = nullptr;
    std::optional<std::optional<SidebarItem>> m_shown;  // empty until the first pane is made
};
