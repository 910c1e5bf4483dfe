#pragma once
// One device of the ping panel: status dot, editable name and host, status text, remove button, the
// history bar and the route it is reached by. The panel keeps one row per device and refreshes it in
// place when a ping result comes in.
#include <QColor>
#include <QWidget>

#include <optional>
#include <string>

#include "Ping/PingMonitor.h"

class ElidedLineEdit;
class HistoryBar;
class QLabel;
class QToolButton;
class SymbolText;

class PingRow : public QWidget {
    Q_OBJECT
public:
    // Through which local interface the device is reached.
    struct Route {
        enum class Kind { local, noLocalSubnet, unknown };
        Kind kind = Kind::unknown;
        std::string name;  // for local
        bool operator==(const Route&) const = default;
    };

    struct Content {
        PingTarget target;
        std::optional<PingMonitor::State> state;
        bool paused = false;
        Route route;
    };

    explicit PingRow(QWidget* parent = nullptr);

    // Shows the content as of `now`, on the monitor's clock. A field the user is typing in keeps its text and
    // cursor.
    void show(const Content& content, PingMonitor::Time now);
    const Content& content() const { return m_content; }

    // What the row shows, as rules of the content alone.
    static QColor color(const std::optional<PingMonitor::State>& state, bool paused);
    static QString statusText(const std::optional<PingMonitor::State>& state, bool paused, PingMonitor::Time now);
    static QColor statusColor(const std::optional<PingMonitor::State>& state);
    static QString removeToolTip(const PingTarget& target);

    QLabel* status() const { return m_status; }
    SymbolText* routeLabel() const { return m_route; }
    ElidedLineEdit* nameField() const { return m_name; }
    ElidedLineEdit* hostField() const { return m_host; }
    QToolButton* removeButton() const { return m_remove; }
    HistoryBar* historyBar() const { return m_history; }
    QColor dotColor() const { return m_dotColor; }

signals:
    void nameEdited(const QString& name);
    void hostEdited(const QString& host);
    void removeRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void drawRemoveButton();

    Content m_content;
    QColor m_dotColor;
    bool m_hovering = false;
    QLabel* m_dot = nullptr;
    ElidedLineEdit* m_name = nullptr;
    ElidedLineEdit* m_host = nullptr;
    QLabel* m_status = nullptr;
    QToolButton* m_remove = nullptr;
    HistoryBar* m_history = nullptr;
    SymbolText* m_route = nullptr;
};
