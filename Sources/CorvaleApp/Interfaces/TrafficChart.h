#pragma once
// The chart of an interface's last minute: download and upload as lines over lightly filled areas,
// seconds back from "now" along the bottom, rates on the right. An update replaces the series' points
// when they changed (a quiet interface's flat line is not drawn again each second); the series and axes
// are made once.
#include <QChartView>
#include <QList>
#include <QPointF>

#include <vector>

#include "Interfaces/Traffic.h"

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;

class TrafficChart : public QChartView {
    Q_OBJECT
public:
    explicit TrafficChart(QWidget* parent = nullptr);

    void showHistory(const TrafficHistory& history);

    static QColor rxColor();
    static QColor txColor();

private:
    QLineSeries* m_rxLine = nullptr;
    QLineSeries* m_txLine = nullptr;
    QLineSeries* m_rxUpper = nullptr;
    QLineSeries* m_txUpper = nullptr;
    QCategoryAxis* m_xAxis = nullptr;
    QCategoryAxis* m_yAxis = nullptr;
    std::vector<double> m_yMarks;
    QList<QPointF> m_rx, m_tx;  // the points shown
};
