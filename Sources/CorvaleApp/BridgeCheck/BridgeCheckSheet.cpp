#include "BridgeCheck/BridgeCheckSheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "BridgeCheck/BridgeSheet.h"
#include "BridgeCheck/SymbolIcons.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"

using namespace SymbolIcons;

namespace {

QColor levelColor(BridgeFinding::Level level, const QPalette& palette) {
    switch (level) {
    case BridgeFinding::Level::info: return palette.color(QPalette::PlaceholderText);
    case BridgeFinding::Level::warning: return orange();
    case BridgeFinding::Level::bridged: return red();
    }
    return {};
}

QColor bannerColor(BridgeFinding::Level level) {
    switch (level) {
    case BridgeFinding::Level::info: return green();
    case BridgeFinding::Level::warning: return orange();
    case BridgeFinding::Level::bridged: return red();
    }
    return {};
}

QFrame* divider(QWidget* parent = nullptr) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void makeSelectable(QLabel* label) { label->setTextInteractionFlags(Qt::TextSelectableByMouse); }

}  // namespace

BridgeCheckSheet::BridgeCheckSheet(AppModel& model, const QString& serviceName, bool autoStart, QWidget* parent,
                                   BridgeChecker::Environment checkerEnvironment)
    : QDialog(parent), m_model(model), m_serviceName(serviceName), m_autoStart(autoStart) {
    setWindowTitle(QStringLiteral("Bridge Check"));
    setWindowModality(Qt::WindowModal);
    resize(width, height);
    m_checker = new BridgeChecker(std::move(checkerEnvironment), this);

    auto* layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(divider(this));
    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("buttonBar"));
    layout->addWidget(m_buttonBar);

    for (auto signal : {&BridgeChecker::phaseChanged, &BridgeChecker::portsChanged, &BridgeChecker::findingsChanged})
        connect(m_checker, signal, this, &BridgeCheckSheet::scheduleRebuild);
    for (auto signal : {&AppModel::busyChanged, &AppModel::servicesChanged})
        connect(&m_model, signal, this, &BridgeCheckSheet::scheduleRebuild);

    m_countdownTimer.setInterval(500);
    connect(&m_countdownTimer, &QTimer::timeout, this, &BridgeCheckSheet::updateCountdown);
    rebuild();
}

std::vector<ServiceInfo> BridgeCheckSheet::candidates() const {
    return BridgeSheet::candidates(m_model.services(), m_serviceName.toStdString());
}

void BridgeCheckSheet::setOther(const QString& name) {
    if (m_other == name) return;
    m_other = name;
    scheduleRebuild();
}

void BridgeCheckSheet::setCollapsed(const std::string& device, bool collapsed) {
    if (collapsed)
        m_collapsed.insert(device);
    else
        m_collapsed.erase(device);
    scheduleRebuild();
}

void BridgeCheckSheet::start() {
    const auto own = m_model.service(m_serviceName.toStdString());
    if (!own) return;
    std::vector<ServiceInfo> services{*own};
    if (!m_other.isEmpty())
        if (const auto second = m_model.service(m_other.toStdString())) services.push_back(*second);
    m_checker->start(services, m_model);
}

void BridgeCheckSheet::startLater() {
    // On the next turn: the start may ask for the administrator password and serve events meanwhile, during
    // which this sheet is redrawn and the button that asked is replaced.
    QTimer::singleShot(0, this, &BridgeCheckSheet::start);
}

void BridgeCheckSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_autoStart && !m_started) {
        m_started = true;
        startLater();
    }
}

void BridgeCheckSheet::scheduleRebuild() {
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending) rebuild();
    });
}

void BridgeCheckSheet::rebuild() {
    m_rebuildPending = false;
    using Kind = BridgeChecker::Phase::Kind;
    const auto& phase = m_checker->phase();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    addHeader(layout);
    switch (phase.kind) {
    case Kind::idle: addSetup(layout); break;
    case Kind::running: addRunning(layout); break;
    case Kind::failed: {
        QWidget* failure = symbolLabel("xmark.octagon.fill", phase.message, red());
        failure->setObjectName(QStringLiteral("failure"));
        layout->addWidget(failure);
        addSetup(layout);
        break;
    }
    case Kind::done: addResults(layout); break;
    }
    layout->addStretch(1);
    m_scroll->setWidget(content);  // deletes the previous content

    if (phase.kind == Kind::running) {
        updateCountdown();
        if (!m_countdownTimer.isActive()) m_countdownTimer.start();
    } else {
        m_countdownTimer.stop();
    }

    // The button bar.
    delete m_buttonBar->layout();
    for (QWidget* child : m_buttonBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(12, 0, 12, 8);
    const bool serviceExists = m_model.service(m_serviceName.toStdString()).has_value();
    if (phase.kind == Kind::done) {
        auto* again = new QPushButton(QStringLiteral("Run Again"), m_buttonBar);
        again->setObjectName(QStringLiteral("runAgain"));
        again->setAutoDefault(false);
        again->setEnabled(!m_model.busy());
        connect(again, &QPushButton::clicked, this, &BridgeCheckSheet::startLater);
        buttons->addWidget(again);
    }
    buttons->addStretch(1);
    auto* close = new QPushButton(phase.kind == Kind::done ? QStringLiteral("Done") : QStringLiteral("Cancel"),
                                  m_buttonBar);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);  // Escape does the same
    buttons->addWidget(close);
    if (phase.kind == Kind::idle || phase.kind == Kind::failed) {
        auto* startButton = new QPushButton(QStringLiteral("Start Check"), m_buttonBar);
        startButton->setObjectName(QStringLiteral("startCheck"));
        startButton->setDefault(true);  // Return
        startButton->setEnabled(serviceExists && !m_model.busy());
        connect(startButton, &QPushButton::clicked, this, &BridgeCheckSheet::startLater);
        buttons->addWidget(startButton);
    }
}

void BridgeCheckSheet::addHeader(QVBoxLayout* layout) {
    auto* header = new QHBoxLayout;
    auto* symbol = new QLabel;
    symbol->setPixmap(icon("point.3.filled.connected.trianglepath.dotted").pixmap(26, 26));
    header->addWidget(symbol, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = plainLabel(QStringLiteral("Bridge Check"));
    scaleFont(title, 1.25, true);
    titles->addWidget(title);
    titles->addWidget(secondaryLabel(QStringLiteral("Checks for bridged networks.")));
    header->addLayout(titles, 1);
    layout->addLayout(header);
}

void BridgeCheckSheet::addSetup(QVBoxLayout* layout) {
    auto* form = new QFormLayout;
    QLabel* listenOn = plainLabel(m_serviceName);
    listenOn->setObjectName(QStringLiteral("listenOn"));
    form->addRow(plainLabel(QStringLiteral("Listen on")), listenOn);

    auto* picker = new QComboBox;
    picker->setObjectName(QStringLiteral("compareWith"));
    picker->addItem(QStringLiteral("Nothing \u2014 this interface only"), QString());
    const auto offered = candidates();
    if (!offered.empty()) picker->insertSeparator(picker->count());
    for (const auto& service : offered) picker->addItem(qs(BridgeSheet::candidateTitle(service)), qs(service.name));
    picker->setCurrentIndex(picker->findData(m_other));  // -1 (blank) for a choice no longer offered
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        setOther(picker->itemData(index).toString());
    });
    form->addRow(plainLabel(QStringLiteral("Compare with")), picker);
    layout->addLayout(form);

    QLabel* explanation = secondaryLabel(qs(BridgeSheet::explanation(!m_other.isEmpty())));
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    QLabel* note = secondaryLabel(QStringLiteral("Needs the administrator password (to capture packets). Only packet "
                                                 "headers are read; nothing is kept after the report."));
    note->setWordWrap(true);
    scaleFont(note, 0.9);
    layout->addWidget(note);
}

void BridgeCheckSheet::addRunning(QVBoxLayout* layout) {
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("countdownBar"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_countdown = secondaryLabel(QString());
    m_countdown->setObjectName(QStringLiteral("countdown"));
    QFont digits = m_countdown->font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    m_countdown->setFont(digits);
    layout->addWidget(m_countdown);
}

void BridgeCheckSheet::updateCountdown() {
    if (!m_progress || !m_countdown) return;
    const auto& phase = m_checker->phase();
    const double remaining = std::max(0.0, std::chrono::duration<double>(phase.endsAt - m_checker->now()).count());
    m_progress->setValue(static_cast<int>(BridgeSheet::countdownProgress(remaining) * 1000 + 0.5));
    m_countdown->setText(qs(BridgeSheet::countdownText(remaining)));
}

void BridgeCheckSheet::addResults(QVBoxLayout* layout) {
    const auto& findings = m_checker->findings();
    const auto banner = BridgeSheet::verdict(BridgeVerdict::overall(findings), m_checker->ports().size());
    const QColor color = bannerColor(banner.level);
    QWidget* verdict = symbolLabel(banner.symbol, qs(banner.text), color);
    verdict->setObjectName(QStringLiteral("verdict"));
    scaleFont(verdict->findChild<QLabel*>(QStringLiteral("text")), 1.25, true);
    verdict->setAutoFillBackground(true);
    QPalette background = verdict->palette();
    QColor tint = color;
    tint.setAlphaF(0.10);
    background.setColor(QPalette::Window, tint);
    verdict->setPalette(background);
    verdict->layout()->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(verdict);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("findings"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto& finding : findings) {
        QWidget* title = symbolLabel(BridgeSheet::levelSymbol(finding.level), qs(finding.title),
                                     levelColor(finding.level, palette()));
        title->setObjectName(QStringLiteral("findingTitle"));
        listLayout->addWidget(title);
        QLabel* detail = secondaryLabel(qs(finding.detail));
        detail->setObjectName(QStringLiteral("findingDetail"));
        detail->setWordWrap(true);
        makeSelectable(detail);
        listLayout->addWidget(detail);
    }
    layout->addWidget(list);

    for (const auto& port : m_checker->ports()) layout->addWidget(portSection(port));
}

QWidget* BridgeCheckSheet::portSection(const BridgeChecker::PortResult& port) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("port:") + qs(port.device));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 4, 0, 0);
    const bool expanded = !m_collapsed.contains(port.device);
    auto* heading = new QToolButton(section);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    heading->setAutoRaise(true);
    heading->setCheckable(true);
    heading->setChecked(expanded);
    heading->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    // A tool button shows its text as written.
    heading->setText(qs(BridgeSheet::sectionHeading(port.name, port.device, port.report)).replace('&', "&&"));
    connect(heading, &QToolButton::toggled, this,
            [this, device = port.device](bool open) { setCollapsed(device, !open); });
    layout->addWidget(heading);
    if (expanded) layout->addWidget(deviceList(port.report));
    return section;
}

QWidget* BridgeCheckSheet::deviceList(const PortReport& report) {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("devices"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    if (const auto subnets = BridgeSheet::subnetsLine(report)) {
        QLabel* line = secondaryLabel(qs(*subnets));
        line->setObjectName(QStringLiteral("subnets"));
        line->setWordWrap(true);
        scaleFont(line, 0.9);
        layout->addWidget(line);
    }
    const auto rows = BridgeSheet::deviceRows(report, m_checker->vendor());
    if (rows.empty()) {
        QLabel* none = secondaryLabel(QStringLiteral("No devices identified."));
        none->setObjectName(QStringLiteral("noDevices"));
        scaleFont(none, 0.9);
        layout->addWidget(none);
        return list;
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    int line = 0;
    for (const auto& row : rows) {
        QLabel* maker = plainLabel(qs(row.vendor));
        maker->setObjectName(QStringLiteral("maker"));
        maker->setFixedWidth(190);
        QLabel* mac = secondaryLabel(qs(row.mac));
        mac->setObjectName(QStringLiteral("mac"));
        QFont mono = mac->font();
        mono.setStyleHint(QFont::Monospace);
        mono.setFamily(QStringLiteral("monospace"));
        mac->setFont(mono);
        QLabel* ips = plainLabel(qs(row.ips));
        ips->setObjectName(QStringLiteral("ips"));
        for (QLabel* label : {maker, mac, ips}) {
            makeSelectable(label);
            scaleFont(label, 0.9);
        }
        grid->addWidget(maker, line, 0);
        grid->addWidget(mac, line, 1);
        grid->addWidget(ips, line, 2);
        if (row.ptp) {
            QLabel* ptp = plainLabel(QStringLiteral("PTP"));
            ptp->setObjectName(QStringLiteral("ptp"));
            scaleFont(ptp, 0.8, true);
            setTextColor(ptp, orange());
            grid->addWidget(ptp, line, 3);
        }
        ++line;
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    return list;
}
