#include "Ui/RebuildingPane.h"

#include <QScrollBar>
#include <QVBoxLayout>

RebuildingPane::RebuildingPane(QWidget* parent) : QScrollArea(parent), m_rebuild(this, [this] { rebuild(); }) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

void RebuildingPane::rebuild() {
    const int scrolled = verticalScrollBar()->value();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);
    build(layout);
    layout->addStretch(1);
    setWidget(content);  // deletes the previous content
    verticalScrollBar()->setValue(scrolled);
}
