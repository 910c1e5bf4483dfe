#pragma once
// A detail pane drawn from the model: its content is built anew at most once per event-loop turn when
// the model signals a change the pane shows, keeping the scroll position.
#include <QScrollArea>

#include "Ui/Ui.h"

class QVBoxLayout;

class RebuildingPane : public QScrollArea {
    Q_OBJECT
public:
    explicit RebuildingPane(QWidget* parent = nullptr);

    // Builds the content now.
    void rebuild();
    // Builds the content at the end of this turn.
    void requestRebuild() { m_rebuild.request(); }

protected:
    // Fills a fresh content layout.
    virtual void build(QVBoxLayout* layout) = 0;

private:
    Ui::CoalescedRebuild m_rebuild;
};
