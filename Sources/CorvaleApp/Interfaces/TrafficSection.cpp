#include "Interfaces/TrafficSection.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

#include "Interfaces/TrafficChart.h"
#include "Platform/QtText.h"
#include "Ui/SymbolText.h"
#include "Interfaces/TrafficDisplay.h"
#include "Interfaces/TrafficMonitor.h"
#include "Model/AppModel.h"
#include "Ui/CollapsibleHeader.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Ui.h"

namespace {

std::string groupSeparator() { return QLocale().groupSeparator().toStdString(); }
std::string decimalPoint() { return QLocale().decimalPoint().toStdString(); }

void setPlain(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

TrafficSection::TrafficSection(AppModel& model, TrafficMonitor& monitor, std::string service, QWidget* parent)
    : QWidget(parent), m_model(model), m_monitor(monitor), m_service(std::move(service)) {
    setObjectName(QStringLiteral("trafficSection"));
    build();
    connect(&m_monitor, &TrafficMonitor::updated, this, &TrafficSection::sampled);
    connect(&m_model, &AppModel::servicesChanged, this, &TrafficSection::refresh);
    refresh();
}

QWidget* TrafficSection::rateBlock(const QString& title, const std::string& symbol, const QColor& color, QLabel** value) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new SymbolText(symbol, title, color));
    *value = Ui::plainLabel(QString());
    (*value)->setObjectName(title == QStringLiteral("Download") ? QStringLiteral("download") : QStringLiteral("upload"));
    QFont big = DetailWidgets::monospacedFont((*value)->font());
    big.setPixelSize(20);
    big.setWeight(QFont::DemiBold);
    (*value)->setFont(big);
    layout->addWidget(*value);
    return block;
}

bool TrafficSection::shown() const { return !m_body->isHidden(); }

bool TrafficSection::onScreen() const {
    const QWidget* top = window();
    return isVisible() && !(top && top->isMinimized());
}

void TrafficSection::sampled() {
    if (!onScreen()) {
        m_behind = true;
        return;
    }
    refresh();
}

void TrafficSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the dock sends no show event to its children: its state changes are watched.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    if (m_behind && onScreen()) refresh();
}

bool TrafficSection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange && m_behind && onScreen()) refresh();
    return QWidget::eventFilter(watched, event);
}

void TrafficSection::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    outer->addWidget(m_body);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_trafficHeader = new CollapsibleHeader(QStringLiteral("Traffic"), QStringLiteral("collapsed.traffic"));
    m_trafficHeader->setObjectName(QStringLiteral("trafficHeader"));
    connect(m_trafficHeader, &CollapsibleHeader::toggled, this, &TrafficSection::refresh);
    layout->addWidget(m_trafficHeader);
    m_trafficContent = new QWidget;
    auto* traffic = new QVBoxLayout(m_trafficContent);
    auto* rates = new QHBoxLayout;
    rates->setSpacing(24);
    rates->addWidget(rateBlock(QStringLiteral("Download"), "arrow.down", TrafficChart::rxColor(), &m_download));
    rates->addWidget(rateBlock(QStringLiteral("Upload"), "arrow.up", TrafficChart::txColor(), &m_upload));
    rates->addStretch(1);
    traffic->addLayout(rates);

    m_chartView = new TrafficChart;
    m_chartView->setFixedHeight(110);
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
    m_errorsWarning = new SymbolText;
    m_errorsWarning->setObjectName(QStringLiteral("errorsWarning"));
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

void TrafficSection::refresh() {
    m_behind = false;
    const auto info = m_model.service(m_service);
    const auto& counters = m_monitor.counters();
    const auto found = info && info->device ? counters.find(*info->device) : counters.end();
    if (found == counters.end()) {
        m_body->setVisible(false);
        return;
    }
    m_body->setVisible(true);
    const InterfaceCounters& current = found->second;
    const auto histories = m_monitor.history().find(*info->device);
    const TrafficHistory empty(TrafficSampler::historyCapacity);
    const TrafficHistory& history = histories == m_monitor.history().end() ? empty : histories->second;
    const TrafficRate latest = history.latest();
    const auto recentFound = m_monitor.recentErrors().find(*info->device);
    const std::uint64_t recent = recentFound == m_monitor.recentErrors().end() ? 0 : recentFound->second;

    // Rates take the locale's decimal point, as the byte counts below them do: one number style in the section.
    const std::string point = decimalPoint();
    m_trafficHeader->setSummary(qs(TrafficDisplay::trafficSummary(latest, point)));
    const bool trafficOpen = !m_trafficHeader->collapsed();
    m_trafficContent->setVisible(trafficOpen);
    if (trafficOpen) {
        setPlain(m_download, qs(TrafficFormat::bitsPerSecond(latest.rx, point)));
        setPlain(m_upload, qs(TrafficFormat::bitsPerSecond(latest.tx, point)));
        m_chartView->showHistory(history);
    }

    const std::string speed = TrafficDisplay::linkSpeed(*info, current, point);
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
    // The byte count's decimals follow the locale that groups the packet count beside it.
    setPlain(m_received, qs(TrafficDisplay::totals(current.rxBytes, current.rxPackets, separator, point)));
    setPlain(m_sent, qs(TrafficDisplay::totals(current.txBytes, current.txPackets, separator, point)));
    setPlain(m_errors, qs(TrafficDisplay::errorsLine(current, separator)));
    const auto warning = TrafficDisplay::errorsWarning(recent);
    m_errorsWarning->setVisible(warning.has_value());
    if (warning) m_errorsWarning->set("exclamationmark.triangle.fill", qs(*warning), DetailWidgets::tone("red"));
}
