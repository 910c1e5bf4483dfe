#pragma once
// The filled status circle of the relay views (sidebar rows, the adapter pane, the paired PCs), in the
// colours the core rules name.
#include <QColor>
#include <QIcon>
#include <QWidget>

#include "Relay/RemoteAdapterRow.h"
#include "Relay/WindowsPCsList.h"

class RelayStatusDot : public QWidget {
    Q_OBJECT
public:
    RelayStatusDot(QColor color, int diameter, QWidget* parent = nullptr);

    QColor color() const { return m_color; }

    static QColor color(RemoteAdapterRow::Dot dot);
    static QColor color(WindowsPCsList::Dot dot);
    // The colour's name as tests and accessibility read it ("green", "grey", …).
    static QString name(RemoteAdapterRow::Dot dot);
    static QString name(WindowsPCsList::Dot dot);
    // A circle of `diameter` on a transparent square, for item views.
    static QIcon icon(QColor color, int diameter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    int m_diameter;
};
