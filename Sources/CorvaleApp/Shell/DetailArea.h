#pragma once
// The main window's detail area: the pane of the current selection, made by the pane registry. A new
// pane is made when the route changes (another kind or key, or the selected item leaving or coming back
// to the model); a refresh keeps the same pane object, which redraws itself in place.
#include <QStackedWidget>

#include <optional>

#include "Shell/DetailRoute.h"
#include "Shell/PaneRegistry.h"

class AppModel;

class DetailArea : public QStackedWidget {
    Q_OBJECT
public:
    DetailArea(AppModel& model, PaneRegistry registry, QWidget* parent = nullptr);

    QWidget* currentPane() const { return m_pane; }
    const DetailRoute& route() const { return *m_route; }

private:
    void follow();

    AppModel& m_model;
    PaneRegistry m_registry;
    QWidget* m_pane = nullptr;
    std::optional<DetailRoute> m_route;  // empty until the first pane is made
};
