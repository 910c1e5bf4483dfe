#include "Interfaces/TrafficSection.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

#include "Interfaces/TrafficDisplay.h"
#include "Interfaces/TrafficMonitor.h"
#include "Model/AppModel.h"
#include "Ui/CollapsibleHeader.h"
#include "Ui/DetailWidgets.h"

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

std::string groupSeparator() { return QLocale().groupSeparator().toStdString(); }

void setPlain(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

QLineSeries* line(const QString& name, const QColor& color, qreal width) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(color);
    pen.setWidthF(width);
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

QColor TrafficSection::rxColor() { return QColor(0, 122, 255); }
QColor TrafficSection::txColor() { return QColor(255, 149, 0); }

TrafficSection::TrafficSection(AppModel& model, TrafficMonitor& monitor, std::string service, QWidget* parent)
    : QWidget(parent), m_model(model), m_monitor(monitor), m_service(std::move(service)) {
    setObjectName(QStringLiteral("trafficSection"));
    build();
    connect(&m_monitor, &TrafficMonitor::updated, this, &TrafficSection::refresh);
    connect(&m_model, &AppModel::servicesChanged, this, &TrafficSection::refresh);
    refresh();
}

QWidget* TrafficSection::rateBlock(const QString& title, const std::string& symbol, const QColor& color, QLabel** value) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel* caption = Ui::plainLabel(DetailWidgets::symbol(symbol) + QStringLiteral(" ") + title);
    caption->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    layout->addWidget(caption);
    *value = Ui::plainLabel(QString());
    (*value)->setObjectName(title == QStringLiteral("Download") ? QStringLiteral("download") : QStringLiteral("upload"));
    QFont big = DetailWidgets::monospacedFont((*value)->font());
    big.setPixelSize(20);
    big.setWeight(QFont::DemiBold);
    (*value)->setFont(big);
    layout->addWidget(*value);
    return block;
}

void TrafficSection::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_trafficHeader = new CollapsibleHeader(QStringLiteral("Traffic"), QStringLiteral("collapsed.traffic"));
    m_trafficHeader->setObjectName(QStringLiteral("trafficHeader"));
    connect(m_trafficHeader, &CollapsibleHeader::toggled, this, &TrafficSection::refresh);
    layout->addWidget(m_trafficHeader);
    m_trafficContent = new QWidget;
    auto* traffic = new QVBoxLayout(m_trafficContent);
    traffic->setContentsMargins(18, 2, 0, 0);
    auto* rates = new QHBoxLayout;
    rates->setSpacing(24);
    rates->addWidget(rateBlock(QStringLiteral("Download"), "arrow.down", rxColor(), &m_download));
    rates->addWidget(rateBlock(QStringLiteral("Upload"), "arrow.up", txColor(), &m_upload));
    rates->addStretch(1);
    traffic->addLayout(rates);

    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setBackgroundRoundness(0);
    m_chart->setBackgroundVisible(false);
    m_rxUpper = new QLineSeries;
    m_txUpper = new QLineSeries;
    m_rxArea = area(m_rxUpper, rxColor());
    m_txArea = area(m_txUpper, txColor());
    m_rxLine = line(QStringLiteral("Download"), rxColor(), 1.6);
    m_txLine = line(QStringLiteral("Upload"), txColor(), 1.6);
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{m_rxArea, m_txArea, m_rxLine, m_txLine})
        m_chart->addSeries(series);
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
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    m_chart->addAxis(m_yAxis, Qt::AlignRight);
    for (QAbstractSeries* series : m_chart->series()) {
        series->attachAxis(m_xAxis);
        series->attachAxis(m_yAxis);
    }
    m_chartView = new QChartView(m_chart);
    m_chartView->setObjectName(QStringLiteral("chart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFixedHeight(110);
    m_chartView->setAccessibleName(QStringLiteral("Traffic over the last minute"));
    m_chartView->setFrameShape(QFrame::NoFrame);
    m_chartView->setStyleSheet(QStringLiteral("background: transparent"));
    traffic->addWidget(m_chartView);
    traffic->setContentsMargins(18, 2, 0, 4);
    layout->addWidget(m_trafficContent);

    m_linkHeader = new CollapsibleHeader(QStringLiteral("Link & counters"), QStringLiteral("collapsed.link"));
    m_linkHeader->setObjectName(QStringLiteral("linkHeader"));
    connect(m_linkHeader, &CollapsibleHeader::toggled, this, &TrafficSection::refresh);
    layout->addWidget(m_linkHeader);
    m_linkContent = new QWidget;
    m_rows = new QFormLayout(m_linkContent);
    m_rows->setContentsMargins(18, 0, 0, 0);
    auto value = [](const char* name, bool monospaced) {
        QLabel* label = Ui::plainLabel(QString());
        label->setObjectName(QString::fromLatin1(name));
        if (monospaced) label->setFont(DetailWidgets::monospacedFont(label->font()));
        return label;
    };
    m_linkSpeed = value("linkSpeed", false);
    m_mtu = value("mtu", true);
    m_mac = value("mac", true);
    m_mac->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_received = value("received", true);
    m_sent = value("sent", true);
    m_errors = value("errors", true);
    m_errorsWarning = Ui::plainLabel(QString());
    m_errorsWarning->setObjectName(QStringLiteral("errorsWarning"));
    m_errorsWarning->setStyleSheet(QStringLiteral("color: %1").arg(DetailWidgets::tone("red").name()));
    m_errorsWarning->setToolTip(qs(TrafficDisplay::errorsHelp));
    auto* errorsLine = new QWidget;
    auto* errorsLayout = new QHBoxLayout(errorsLine);
    errorsLayout->setContentsMargins(0, 0, 0, 0);
    errorsLayout->setSpacing(6);
    errorsLayout->addWidget(m_errors);
    errorsLayout->addWidget(m_errorsWarning);
    errorsLayout->addStretch(1);
    m_rows->addRow(Ui::plainLabel(QStringLiteral("Link speed")), m_linkSpeed);
    m_rows->addRow(Ui::plainLabel(QStringLiteral("MTU")), m_mtu);
    m_rows->addRow(Ui::plainLabel(QStringLiteral("MAC address")), m_mac);
    m_rows->addRow(Ui::plainLabel(QStringLiteral("Received")), m_received);
    m_rows->addRow(Ui::plainLabel(QStringLiteral("Sent")), m_sent);
    m_rows->addRow(Ui::plainLabel(QStringLiteral("Errors")), errorsLine);
    layout->addWidget(m_linkContent);
}

void TrafficSection::showHistory(const TrafficHistory& history) {
    QList<QPointF> rx, tx;
    rx.reserve(qsizetype(history.samples().size()));
    tx.reserve(qsizetype(history.samples().size()));
    for (const auto& point : TrafficDisplay::points(history))
        (point.series == "Download" ? rx : tx).append(QPointF(point.secondsAgo, point.bps));
    m_rxLine->replace(rx);
    m_rxUpper->replace(rx);
    m_txLine->replace(tx);
    m_txUpper->replace(tx);
    const auto marks = TrafficDisplay::yMarks(history.peak());
    if (marks == m_yMarks) return;
    m_yMarks = marks;
    for (const QString& label : m_yAxis->categoriesLabels()) m_yAxis->remove(label);
    for (double mark : marks) m_yAxis->append(qs(TrafficFormat::bitsPerSecond(mark)), mark);
    m_yAxis->setRange(0, std::max(marks.back(), 1.0));
}

void TrafficSection::refresh() {
    const auto info = m_model.service(m_service);
    const auto& counters = m_monitor.counters();
    const auto found = info && info->device ? counters.find(*info->device) : counters.end();
    if (found == counters.end()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const InterfaceCounters& current = found->second;
    const auto histories = m_monitor.history().find(*info->device);
    const TrafficHistory empty(TrafficSampler::historyCapacity);
    const TrafficHistory& history = histories == m_monitor.history().end() ? empty : histories->second;
    const TrafficRate latest = history.latest();
    const auto recentFound = m_monitor.recentErrors().find(*info->device);
    const std::uint64_t recent = recentFound == m_monitor.recentErrors().end() ? 0 : recentFound->second;

    m_trafficHeader->setSummary(qs(TrafficDisplay::trafficSummary(latest)));
    const bool trafficOpen = !m_trafficHeader->collapsed();
    m_trafficContent->setVisible(trafficOpen);
    if (trafficOpen) {
        setPlain(m_download, qs(TrafficFormat::bitsPerSecond(latest.rx)));
        setPlain(m_upload, qs(TrafficFormat::bitsPerSecond(latest.tx)));
        showHistory(history);
    }

    const std::string speed = TrafficDisplay::linkSpeed(*info, current);
    m_linkHeader->setSummary(qs(TrafficDisplay::linkSummary(speed, recent)));
    const bool linkOpen = !m_linkHeader->collapsed();
    m_linkContent->setVisible(linkOpen);
    if (!linkOpen) return;
    const std::string separator = groupSeparator();
    setPlain(m_linkSpeed, qs(speed));
    m_rows->setRowVisible(m_mtu, current.mtu != 0);
    setPlain(m_mtu, QString::number(current.mtu));
    const bool hasMAC = info->hardware && info->hardware->mac;
    m_rows->setRowVisible(m_mac, hasMAC);
    if (hasMAC) setPlain(m_mac, qs(*info->hardware->mac));
    setPlain(m_received, qs(TrafficDisplay::totals(current.rxBytes, current.rxPackets, separator)));
    setPlain(m_sent, qs(TrafficDisplay::totals(current.txBytes, current.txPackets, separator)));
    setPlain(m_errors, qs(TrafficDisplay::errorsLine(current, separator)));
    const auto warning = TrafficDisplay::errorsWarning(recent);
    m_errorsWarning->setVisible(warning.has_value());
    if (warning) setPlain(m_errorsWarning, DetailWidgets::symbol("exclamationmark.triangle.fill") + " " + qs(*warning));
}
