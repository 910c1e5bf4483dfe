#include "Interfaces/TrafficChart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLocale>

#include <algorithm>

#include "Interfaces/TrafficDisplay.h"
#include "Platform/QtText.h"

namespace {

QLineSeries* line(const QString& name, const QColor& color) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(color);
    pen.setWidthF(1.6);
    series->setPen(pen);
    return series;
}

QAreaSeries* area(QLineSeries* upper, QColor color) {
    auto* series = new QAreaSeries(upper);
    color.setAlphaF(0.12);
    series->setBrush(color);
    series->setPen(Qt::NoPen);
    return series;
}

}  // namespace

QColor TrafficChart::rxColor() { return QColor(0, 122, 255); }
QColor TrafficChart::txColor() { return QColor(255, 149, 0); }

TrafficChart::TrafficChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("chart"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundVisible(false);
    // An area series does not own the line it fills under: these go with the chart widget.
    m_rxUpper = new QLineSeries(this);
    m_txUpper = new QLineSeries(this);
    m_rxLine = line(QStringLiteral("Download"), rxColor());
    m_txLine = line(QStringLiteral("Upload"), txColor());
    chart->addSeries(area(m_rxUpper, rxColor()));
    chart->addSeries(area(m_txUpper, txColor()));
    chart->addSeries(m_rxLine);
    chart->addSeries(m_txLine);
    m_xAxis = new QCategoryAxis;
    m_xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_xAxis->setRange(TrafficDisplay::domainFirst, TrafficDisplay::domainLast);
    for (int mark : TrafficDisplay::xMarks())
        if (mark >= TrafficDisplay::domainFirst) m_xAxis->append(qs(TrafficDisplay::xLabel(mark)), mark);
    m_yAxis = new QCategoryAxis;
    m_yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QFont small = m_xAxis->labelsFont();
    small.setPixelSize(10);
    m_xAxis->setLabelsFont(small);
    m_yAxis->setLabelsFont(small);
    // The top mark's label is centred on the plot's top edge: room above for its upper half.
    chart->setMargins(QMargins(0, QFontMetrics(small).height() / 2 + 1, 0, 0));
    chart->addAxis(m_xAxis, Qt::AlignBottom);
    chart->addAxis(m_yAxis, Qt::AlignRight);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(m_xAxis);
        series->attachAxis(m_yAxis);
    }
    // The view lets go of the empty chart it was made with without deleting it.
    QChart* const empty = this->chart();
    setChart(chart);
    if (empty != chart) delete empty;
    setRenderHint(QPainter::Antialiasing);
    setAccessibleName(QStringLiteral("Traffic over the last minute"));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    showHistory(TrafficHistory(0));
}

void TrafficChart::showHistory(const TrafficHistory& history) {
    QList<QPointF> rx, tx;
    rx.reserve(qsizetype(history.samples().size()));
    tx.reserve(qsizetype(history.samples().size()));
    for (const auto& point : TrafficDisplay::points(history))
        (point.series == "Download" ? rx : tx).append(QPointF(point.secondsAgo, point.bps));
    if (rx != m_rx) {
        m_rxLine->replace(rx);
        m_rxUpper->replace(rx);
        m_rx = std::move(rx);
    }
    if (tx != m_tx) {
        m_txLine->replace(tx);
        m_txUpper->replace(tx);
        m_tx = std::move(tx);
    }
    // The rate axis changes only when the rounded marks do.
    const auto marks = TrafficDisplay::yMarks(history.peak());
    if (marks == m_yMarks) return;
    m_yMarks = marks;
    for (const QString& label : m_yAxis->categoriesLabels()) m_yAxis->remove(label);
    // In the locale's number style, as the rates and counts beside the chart.
    const std::string point = QLocale().decimalPoint().toStdString();
    for (double mark : marks) m_yAxis->append(qs(TrafficFormat::bitsPerSecond(mark, point)), mark);
    m_yAxis->setRange(0, std::max(marks.back(), 1.0));
}
