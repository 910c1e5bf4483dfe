#pragma once
// A service's live traffic in its pane: the "Traffic" section with the current rates and a chart of the
// last minute, and the "Link & counters" section with the link speed, MTU, MAC address, totals and
// errors. It follows the traffic monitor each second and changes its widgets in place: the chart's series
// are replaced, never rebuilt, and nothing else of the pane is touched.
#include <QWidget>

#include <string>
#include <vector>

#include "Interfaces/Traffic.h"

class AppModel;
class CollapsibleHeader;
class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QFormLayout;
class QLabel;
class QLineSeries;
class TrafficMonitor;

class TrafficSection : public QWidget {
    Q_OBJECT
public:
    TrafficSection(AppModel& model, TrafficMonitor& monitor, std::string service, QWidget* parent = nullptr);

    // Brings the section up to the monitor and the service.
    void refresh();
    // The chart's part of a refresh: the four series and the rate axis.
    void showHistory(const TrafficHistory& history);

    static QColor rxColor();
    static QColor txColor();

private:
    void build();
    QWidget* rateBlock(const QString& title, const std::string& symbol, const QColor& color, QLabel** value);

    AppModel& m_model;
    TrafficMonitor& m_monitor;
    std::string m_service;
    CollapsibleHeader* m_trafficHeader = nullptr;
    QWidget* m_trafficContent = nullptr;
    QLabel* m_download = nullptr;
    QLabel* m_upload = nullptr;
    QChartView* m_chartView = nullptr;
    QChart* m_chart = nullptr;
    QLineSeries* m_rxLine = nullptr;
    QLineSeries* m_txLine = nullptr;
    QLineSeries* m_rxUpper = nullptr;
    QLineSeries* m_txUpper = nullptr;
    QAreaSeries* m_rxArea = nullptr;
    QAreaSeries* m_txArea = nullptr;
    QCategoryAxis* m_xAxis = nullptr;
    QCategoryAxis* m_yAxis = nullptr;
    std::vector<double> m_yMarks;
    CollapsibleHeader* m_linkHeader = nullptr;
    QWidget* m_linkContent = nullptr;
    QFormLayout* m_rows = nullptr;
    QLabel* m_linkSpeed = nullptr;
    QLabel* m_mtu = nullptr;
    QLabel* m_mac = nullptr;
    QLabel* m_received = nullptr;
    QLabel* m_sent = nullptr;
    QLabel* m_errors = nullptr;
    QLabel* m_errorsWarning = nullptr;
};
