#pragma once
// A service's live traffic in its pane: the "Traffic" section with the current rates and a chart of the
// last minute, and the "Link & counters" section with the link speed, MTU, MAC address, totals and
// errors. It follows the traffic monitor each second and changes its widgets in place: the chart's series
// are replaced, never rebuilt, and nothing else of the pane is touched. While the section cannot be seen
// (its window hidden or minimised) the samples are only noted, and it catches up when it shows again.
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

#include "Interfaces/Traffic.h"

class AppModel;
class CollapsibleHeader;
class QFormLayout;
class QLabel;
class SymbolText;
class TrafficChart;
class TrafficMonitor;

class TrafficSection : public QWidget {
    Q_OBJECT
public:
    TrafficSection(AppModel& model, TrafficMonitor& monitor, std::string service, QWidget* parent = nullptr);

    // Brings the section up to the monitor and the service.
    void refresh();
    // False while the service has no interface in the monitor's latest reading: nothing is drawn.
    bool shown() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // A new sample: shown at once when the section can be seen, otherwise on its next showing.
    void sampled();
    bool onScreen() const;
    QWidget* rateBlock(const QString& title, const std::string& symbol, const QColor& color, QLabel** value);

    AppModel& m_model;
    TrafficMonitor& m_monitor;
    std::string m_service;
    bool m_behind = false;  // samples arrived while the section could not be seen
    QPointer<QWidget> m_watchedWindow;
    QWidget* m_body = nullptr;
    CollapsibleHeader* m_trafficHeader = nullptr;
    QWidget* m_trafficContent = nullptr;
    QLabel* m_download = nullptr;
    QLabel* m_upload = nullptr;
    TrafficChart* m_chartView = nullptr;
    CollapsibleHeader* m_linkHeader = nullptr;
    QWidget* m_linkContent = nullptr;
    QFormLayout* m_rows = nullptr;
    QLabel* m_linkSpeed = nullptr;
    QLabel* m_mtu = nullptr;
    QLabel* m_mac = nullptr;
    QLabel* m_received = nullptr;
    QLabel* m_sent = nullptr;
    QLabel* m_errors = nullptr;
    SymbolText* m_errorsWarning = nullptr;
};
