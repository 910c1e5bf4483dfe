#include "Scanner/ScanSheet.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Scanner/DeviceControlActions.h"
#include "Scanner/ScanCellDelegate.h"
#include "Scanner/ScanCellText.h"
#include "Scanner/ScanFooterText.h"
#include "Scanner/ScanSwitches.h"
#include "Scanner/ScanTableModel.h"
#include "Scanner/ScanWindowRules.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"
#include "Ui/WidthWatcher.h"

namespace {

std::string grouped(long long value) { return Ui::groupedCount(static_cast<std::uint64_t>(std::max(0LL, value))).toStdString(); }

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = Ui::secondaryLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
    label->setFont(font);
    return label;
}

void setColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

constexpr struct {
    const char* title;
    double seconds;
} intervals[] = {{"every 15 s", 15}, {"every 30 s", 30}, {"every 1 min", 60}, {"every 5 min", 300}};

constexpr double netgearStaleSeconds = 20.0;

}  // namespace

ScanSheet::ScanSheet(QString serviceName, Context context, QWidget* parent)
    : QWidget(parent), m_serviceName(std::move(serviceName)), m_context(std::move(context)) {
    m_scanner = m_context.makeScanner();
    m_tableModel = new ScanTableModel(*m_scanner, *m_context.switches, this);

    setMinimumSize(760, 420);
    setWindowTitle(QStringLiteral("Scan \u2014 ") + m_serviceName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildControls());
    layout->addWidget(separator(this));
    layout->addWidget(buildProgressStrip());

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("scanStack"));
    m_table = new QTableView(m_stack);
    m_table->setObjectName(QStringLiteral("scanTable"));
    m_table->setModel(m_tableModel);
    m_table->setItemDelegate(new ScanCellDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSortingEnabled(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 10);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setMinimumSectionSize(ScanTableModel::minimumWidths[ScanTableModel::webColumn]);
    for (int column = 0; column < ScanTableModel::columnCount_; ++column)
        m_table->setColumnWidth(column, ScanTableModel::idealWidths[column]);
    // The table gets its width only once it is on show (the placeholder stands in for it before the first
    // device) and again whenever the window is resized: the columns are shared out anew each time.
    new WidthWatcher(m_table->viewport(), [this] { fitColumns(); });
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &ScanSheet::showRowMenu);
    connect(m_table, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != ScanTableModel::webColumn || !index.data(ScanTableModel::LinkRole).toBool()) return;
        for (const auto& device : m_scanner->devices())
            if (qs(device.ip) == index.data(ScanTableModel::IPRole).toString()) open(device);
    });
    // The two port columns can be hidden from the header's menu; the switches' state sets them again.
    m_table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu menu;
        for (int column : {int(ScanTableModel::nameColumn), int(ScanTableModel::portColumn)}) {
            QAction* action = menu.addAction(m_tableModel->headerData(column, Qt::Horizontal).toString());
            action->setCheckable(true);
            action->setChecked(!m_table->isColumnHidden(column));
            connect(action, &QAction::toggled, this, [this, column](bool on) { m_table->setColumnHidden(column, !on); });
        }
        menu.exec(m_table->horizontalHeader()->mapToGlobal(position));
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ScanSheet::refreshFooter);

    m_placeholder = new QLabel(m_stack);
    m_placeholder->setObjectName(QStringLiteral("scanPlaceholder"));
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    setColor(m_placeholder, palette().color(QPalette::PlaceholderText));
    auto* placeholderPage = new QWidget(m_stack);
    auto* placeholderLayout = new QHBoxLayout(placeholderPage);
    placeholderLayout->addStretch();
    placeholderLayout->addWidget(m_placeholder);
    placeholderLayout->addStretch();
    m_placeholder->setMaximumWidth(420);
    m_stack->addWidget(placeholderPage);
    m_stack->addWidget(m_table);
    layout->addWidget(m_stack, 1);

    layout->addWidget(separator(this));
    layout->addWidget(buildFooter());

    connect(m_scanner.get(), &SubnetScanner::phaseChanged, this, &ScanSheet::phaseChanged);
    connect(m_scanner.get(), &SubnetScanner::devicesChanged, this, [this] {
        refreshContent();
        refreshProgress();
        refreshFooter();
    });
    connect(m_scanner.get(), &SubnetScanner::devicesUpdated, this, [this] {
        refreshProgress();
        refreshFooter();
    });
    connect(m_scanner.get(), &SubnetScanner::lastRangeChanged, this, &ScanSheet::refreshContent);
    connect(m_scanner.get(), &SubnetScanner::noticeChanged, this, &ScanSheet::refreshControls);
    connect(m_scanner.get(), &SubnetScanner::continuousChanged, this, [this] {
        const bool on = m_scanner->continuous();
        m_keepScanning->setChecked(on);
        m_interval->setEnabled(on);
        refreshCountdown();
    });
    connect(m_scanner.get(), &SubnetScanner::intervalChanged, this, [this] {
        for (int i = 0; i < m_interval->count(); ++i)
            if (m_interval->itemData(i).toDouble() == m_scanner->interval()) m_interval->setCurrentIndex(i);
    });
    for (auto signal : {&SubnetScanner::nextScanAtChanged, &SubnetScanner::cyclesChanged})
        connect(m_scanner.get(), signal, this, &ScanSheet::refreshCountdown);
    connect(m_tableModel, &QAbstractItemModel::rowsInserted, this, &ScanSheet::refreshControls);
    connect(m_tableModel, &QAbstractItemModel::rowsRemoved, this, &ScanSheet::refreshControls);
    connect(m_tableModel, &QAbstractItemModel::modelReset, this, &ScanSheet::refreshControls);

    AppModel& model = *m_context.model;
    for (const auto& service : model.services()) m_serviceNames.push_back(service.name);
    connect(&model, &AppModel::servicesChanged, this, &ScanSheet::servicesChanged);

    ScanSwitches& switches = *m_context.switches;
    connect(&switches, &ScanSwitches::unifiChanged, this, [this] {
        refreshUniFi();
        QTimer::singleShot(0, this, &ScanSheet::updatePortColumns);
    });
    for (auto signal : {&ScanSwitches::netgearChanged, &ScanSwitches::luminexChanged})
        connect(&switches, signal, this, [this] { QTimer::singleShot(0, this, &ScanSheet::updatePortColumns); });

    refreshControls();
    refreshProgress();
    refreshContent();
    refreshUniFi();
    refreshFooter();
    updatePortColumns();
}

ScanSheet::~ScanSheet() {
    if (m_shown) m_context.switches->stopLuminexPolling();
}

// --- Building ---------------------------------------------------------------------------------------------

QWidget* ScanSheet::buildControls() {
    auto* area = new QWidget(this);
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* symbol = new QLabel(area);
    symbol->setPixmap(Icons::tinted("dot.radiowaves.left.and.right", StateColors::accent(), 22, devicePixelRatioF()));
    titleRow->addWidget(symbol);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* title = Ui::plainLabel(QStringLiteral("Scan Network"), area);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titles->addWidget(title);
    m_subtitle = Ui::secondaryLabel(QString(), area);
    m_subtitle->setObjectName(QStringLiteral("scanSubtitle"));
    titles->addWidget(m_subtitle);
    titleRow->addLayout(titles);
    titleRow->addStretch();
    rows->addLayout(titleRow);

    auto* rangeRow = new QHBoxLayout;
    rangeRow->setSpacing(8);
    rangeRow->addWidget(Ui::secondaryLabel(QStringLiteral("Range"), area));
    const auto addressField = [area](const QString& placeholder, const QString& name) {
        auto* field = new QLineEdit(area);
        field->setObjectName(name);
        field->setPlaceholderText(placeholder);
        field->setFixedWidth(130);
        return field;
    };
    m_start = addressField(QStringLiteral("Start"), QStringLiteral("scanStart"));
    m_end = addressField(QStringLiteral("End"), QStringLiteral("scanEnd"));
    rangeRow->addWidget(m_start);
    rangeRow->addWidget(Ui::plainLabel(QStringLiteral("\u2013"), area));
    rangeRow->addWidget(m_end);
    m_rangeLabel = captionLabel(QString(), area);
    m_rangeLabel->setObjectName(QStringLiteral("scanRangeLabel"));
    rangeRow->addWidget(m_rangeLabel);
    rangeRow->addStretch();
    m_keepScanning = new QCheckBox(QStringLiteral("Keep scanning"), area);
    m_keepScanning->setObjectName(QStringLiteral("keepScanning"));
    rangeRow->addWidget(m_keepScanning);
    m_interval = new QComboBox(area);
    m_interval->setObjectName(QStringLiteral("scanInterval"));
    m_interval->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& entry : intervals) m_interval->addItem(QString::fromUtf8(entry.title), entry.seconds);
    m_interval->setCurrentIndex(1);
    m_interval->setEnabled(false);
    rangeRow->addWidget(m_interval);
    m_scanButton = new QPushButton(QStringLiteral("Scan"), area);
    m_scanButton->setObjectName(QStringLiteral("scanButton"));
    m_scanButton->setDefault(true);
    m_scanButton->setAutoDefault(true);
    rangeRow->addWidget(m_scanButton);
    rows->addLayout(rangeRow);

    connect(m_start, &QLineEdit::textChanged, this, &ScanSheet::refreshControls);
    connect(m_end, &QLineEdit::textChanged, this, &ScanSheet::refreshControls);
    for (QLineEdit* field : {m_start, m_end})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_scanButton->isEnabled()) m_scanButton->click();
        });
    connect(m_scanButton, &QPushButton::clicked, this, &ScanSheet::runScan);
    connect(m_keepScanning, &QCheckBox::toggled, this, [this](bool on) {
        if (on == m_scanner->continuous()) return;
        m_scanner->setContinuous(on);
        m_interval->setEnabled(on);
        if (on && !m_scanner->busy()) runScan();
    });
    connect(m_interval, &QComboBox::activated, this,
            [this](int index) { m_scanner->setInterval(m_interval->itemData(index).toDouble()); });

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    auto* glass = new QLabel(area);
    glass->setPixmap(Icons::tinted("magnifyingglass", palette().color(QPalette::PlaceholderText), 14, devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_search = new QLineEdit(area);
    m_search->setObjectName(QStringLiteral("scanSearch"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setPlaceholderText(QStringLiteral("Search IP, MAC, manufacturer or control protocol"));
    searchRow->addWidget(m_search, 1);
    m_searchCount = captionLabel(QString(), area);
    m_searchCount->setObjectName(QStringLiteral("scanSearchCount"));
    searchRow->addWidget(m_searchCount);
    m_clearSearch = new QToolButton(area);
    m_clearSearch->setObjectName(QStringLiteral("scanClearSearch"));
    m_clearSearch->setAutoRaise(true);
    Icons::setButtonSymbol(m_clearSearch, "xmark.circle.fill", QStringLiteral("Clear the search"));
    m_clearSearch->setIcon(QIcon(Icons::tinted("xmark.circle.fill", palette().color(QPalette::PlaceholderText), 14,
                                               devicePixelRatioF())));
    searchRow->addWidget(m_clearSearch);
    rows->addLayout(searchRow);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_tableModel->setFilter(text);
        refreshControls();
        refreshFooter();
    });
    connect(m_clearSearch, &QToolButton::clicked, m_search, &QLineEdit::clear);

    m_largeNotice = new QWidget(area);
    m_largeNotice->setObjectName(QStringLiteral("scanLargeNotice"));
    auto* noticeRow = new QHBoxLayout(m_largeNotice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(8);
    noticeRow->addWidget(captionLabel(QStringLiteral("Large subnet \u2014 scanning the /24 around this Mac first."), m_largeNotice));
    m_wholeButton = new QPushButton(m_largeNotice);
    m_wholeButton->setObjectName(QStringLiteral("scanWholeSubnet"));
    m_wholeButton->setAutoDefault(false);
    noticeRow->addWidget(m_wholeButton);
    noticeRow->addStretch();
    rows->addWidget(m_largeNotice);
    connect(m_wholeButton, &QPushButton::clicked, this, [this] {
        const auto whole = wholeRange();
        if (!whole) return;
        m_start->setText(qs(whole->start));
        m_end->setText(qs(whole->end));
        m_clamped = false;
        runScan();
        refreshControls();
    });

    m_noAddress = captionLabel(QString(), area);
    m_noAddress->setObjectName(QStringLiteral("scanNoAddress"));
    m_noAddress->setWordWrap(true);
    setColor(m_noAddress, StateColors::orange());
    rows->addWidget(m_noAddress);

    // Why the latest scan sent nothing (its interface is not on this computer).
    m_notice = captionLabel(QString(), area);
    m_notice->setObjectName(QStringLiteral("scanNotice"));
    m_notice->setWordWrap(true);
    setColor(m_notice, StateColors::orange());
    rows->addWidget(m_notice);
    return area;
}

QWidget* ScanSheet::buildProgressStrip() {
    m_progressStrip = new QWidget(this);
    m_progressStrip->setObjectName(QStringLiteral("scanProgress"));
    auto* strip = new QVBoxLayout(m_progressStrip);
    strip->setContentsMargins(16, 8, 16, 8);
    strip->setSpacing(4);
    m_progress = new QProgressBar(m_progressStrip);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    strip->addWidget(m_progress);
    m_progressText = captionLabel(QString(), m_progressStrip);
    m_progressText->setObjectName(QStringLiteral("scanProgressText"));
    strip->addWidget(m_progressText);
    return m_progressStrip;
}

QWidget* ScanSheet::buildUniFiBadge() {
    m_unifiBadge = new QWidget(this);
    m_unifiBadge->setObjectName(QStringLiteral("unifiBadge"));
    m_unifiBadge->setMaximumWidth(420);
    auto* row = new QHBoxLayout(m_unifiBadge);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto* symbol = new QLabel(m_unifiBadge);
    symbol->setPixmap(Icons::tinted("dot.radiowaves.up.forward", StateColors::accent(), 14, devicePixelRatioF()));
    row->addWidget(symbol);
    m_unifiSiteLabel = captionLabel(QString(), m_unifiBadge);
    setColor(m_unifiSiteLabel, palette().color(QPalette::WindowText));
    row->addWidget(m_unifiSiteLabel);
    m_unifiBusy = captionLabel(QStringLiteral("\u2026"), m_unifiBadge);
    row->addWidget(m_unifiBusy);
    m_unifiInfo = new QLabel(m_unifiBadge);
    m_unifiInfo->setPixmap(Icons::tinted("info.circle", palette().color(QPalette::PlaceholderText), 12, devicePixelRatioF()));
    m_unifiInfo->setToolTip(qs(std::string(SwitchPortLookup::noPortDetails)));
    row->addWidget(m_unifiInfo);
    m_unifiAction = captionLabel(QString(), m_unifiBadge);
    setColor(m_unifiAction, StateColors::green());
    row->addWidget(m_unifiAction);
    m_unifiError = captionLabel(QString(), m_unifiBadge);
    setColor(m_unifiError, StateColors::orange());
    row->addWidget(m_unifiError);
    auto* refresh = new QToolButton(m_unifiBadge);
    refresh->setAutoRaise(true);
    Icons::setButtonSymbol(refresh, "arrow.clockwise", QStringLiteral("Refresh UniFi ports"));
    connect(refresh, &QToolButton::clicked, this, [this] { m_context.switches->unifiLoadCurrent(); });
    row->addWidget(refresh);
    return m_unifiBadge;
}

QWidget* ScanSheet::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 12, 12, 12);
    row->addWidget(buildUniFiBadge());
    m_summary = Ui::secondaryLabel(QString(), footer);
    m_summary->setObjectName(QStringLiteral("scanSummary"));
    row->addWidget(m_summary);
    row->addStretch();
    m_countdown = captionLabel(QString(), footer);
    m_countdown->setObjectName(QStringLiteral("scanCountdown"));
    row->addWidget(m_countdown);
    m_addButton = new QToolButton(footer);
    m_addButton->setObjectName(QStringLiteral("scanAddToPingList"));
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* addMenu = new QMenu(m_addButton);
    m_addButton->setMenu(addMenu);
    connect(addMenu, &QMenu::aboutToShow, this, [this, addMenu] {
        addMenu->clear();
        const auto selected = selection();
        addPingListItems(addMenu, selected.empty() ? shown() : ScanRowMenu::devicesFor(m_scanner->devices(), selected));
    });
    row->addWidget(m_addButton);
    m_done = new QPushButton(QStringLiteral("Done"), footer);
    m_done->setObjectName(QStringLiteral("scanDone"));
    m_done->setAutoDefault(false);
    m_done->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_context.dismiss) m_context.dismiss();
    });
    row->addWidget(m_done);

    // The countdown reads the clock afresh each second.
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, &ScanSheet::refreshCountdown);
    m_countdownTimer->start();
    return footer;
}

// --- Derived values ---------------------------------------------------------------------------------------

std::optional<ServiceInfo> ScanSheet::service() const { return m_context.model->service(m_serviceName.toStdString()); }

std::optional<std::string> ScanSheet::ip() const {
    const auto found = service();
    return ScanWindowRules::usableIP(found ? &*found : nullptr);
}

int ScanSheet::rangeCount() const { return SubnetScan::count(m_start->text().toStdString(), m_end->text().toStdString()); }

std::optional<SubnetScan::Range> ScanSheet::wholeRange() const {
    const auto found = service();
    if (!found || !found->config || !found->config->ip || !found->config->subnet) return std::nullopt;
    return SubnetScan::wholeSubnet(*found->config->ip, *found->config->subnet);
}

std::vector<ScannedDevice> ScanSheet::shown() const { return m_tableModel->shown(); }

std::set<std::string> ScanSheet::selection() const {
    std::set<std::string> ids;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        ids.insert(m_tableModel->ip(index.row()));
    return ids;
}

// --- Scanning ---------------------------------------------------------------------------------------------

void ScanSheet::setUp() {
    const auto found = service();
    if (!found) return;
    if (!(found->config && found->config->ip) && !found->device) return;
    if (!m_start->text().isEmpty()) return;

    if (found->config && found->config->ip && found->config->subnet)
        if (const auto range = SubnetScan::defaultRange(*found->config->ip, *found->config->subnet)) {
            m_start->setText(qs(range->start));
            m_end->setText(qs(range->end));
            m_clamped = range->clamped;
        }
    if (qEnvironmentVariableIsSet("CORVALE_SCAN_RANGE"))
        if (const auto hook = ScanWindowRules::rangeHook(qEnvironmentVariable("CORVALE_SCAN_RANGE").toStdString())) {
            m_start->setText(qs(hook->start));
            m_end->setText(qs(hook->end));
            m_clamped = false;
        }
    if (qEnvironmentVariableIsSet("CORVALE_SCAN_CONTINUOUS"))
        if (const auto seconds = SubnetScan::hookInterval(qEnvironmentVariable("CORVALE_SCAN_CONTINUOUS").toStdString())) {
            m_scanner->setInterval(*seconds);
            m_scanner->setContinuous(true);
        }
    refreshControls();
    runScan();
}

void ScanSheet::runScan() {
    const auto found = service();
    if (!found || !found->device) return;
    m_table->clearSelection();
    m_scanner->scan(SubnetScan::range(m_start->text().toStdString(), m_end->text().toStdString()), *found->device, ip());
    refreshControls();
}

void ScanSheet::servicesChanged() {
    std::vector<std::string> names;
    for (const auto& service : m_context.model->services()) names.push_back(service.name);
    const bool changed = names != m_serviceNames;
    m_serviceNames = std::move(names);
    if (changed && m_start->text().isEmpty()) setUp();
    refreshControls();
}

void ScanSheet::phaseChanged() {
    refreshControls();
    refreshProgress();
    refreshContent();
    if (m_scanner->phase().kind != SubnetScanner::Phase::Kind::done) return;
    ScanSwitches& switches = *m_context.switches;
    switches.unifiRefreshPorts();
    const auto maps = switches.maps();
    if (maps.netgearPorts && !maps.netgearPorts->empty()) {
        const auto built = switches.netgearMapAge();
        const double age = built ? std::chrono::duration<double>(*built).count() : std::numeric_limits<double>::infinity();
        if (age > netgearStaleSeconds) switches.netgearRefreshAll();
    }
}

void ScanSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || m_shown) return;
    m_shown = true;
    setUp();
    m_context.switches->startLuminexPolling();
    if (!m_unifiStarted) {
        m_unifiStarted = true;
        QPointer<ScanSheet> self(this);
        QTimer::singleShot(0, this, [this] {
            ScanSwitches& switches = *m_context.switches;
            const auto unifi = switches.unifi();
            const auto maps = switches.maps();
            if (unifi.hasKey && !unifi.site && !unifi.busy)
                switches.unifiConnect();
            else if (unifi.site && (!maps.unifiPorts || maps.unifiPorts->empty()))
                switches.unifiLoadCurrent();
        });
    }
    refreshUniFi();
    updatePortColumns();
    // Once the window has its size.
    QTimer::singleShot(0, this, &ScanSheet::fitColumns);
}

void ScanSheet::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_shown) return;
    m_shown = false;
    // Switching rescans off also cancels the one that is planned.
    m_scanner->setContinuous(false);
    m_context.switches->stopLuminexPolling();
}

// --- Redrawing --------------------------------------------------------------------------------------------

void ScanSheet::refreshControls() {
    const auto found = service();
    Ui::setPlainText(m_subtitle, qs(ScanWindowRules::subtitle(m_serviceName.toStdString(), found ? &*found : nullptr)));

    const int count = rangeCount();
    // A scan through an interface this computer does not have sends nothing and takes no time.
    const bool sends = !(found && found->device) || m_scanner->sendsThrough(*found->device);
    Ui::setPlainText(m_rangeLabel, qs(ScanWindowRules::rangeLabel(count, grouped, sends)));
    setColor(m_rangeLabel, count == 0 ? StateColors::red() : palette().color(QPalette::PlaceholderText));

    const auto& phase = m_scanner->phase();
    m_scanButton->setText(qs(ScanWindowRules::scanButtonLabel(phase)));
    m_scanButton->setEnabled(ScanWindowRules::scanEnabled(count, phase, found.has_value(), found && found->device));

    const bool searching = !m_search->text().isEmpty();
    m_searchCount->setVisible(searching);
    m_clearSearch->setVisible(searching);
    if (searching)
        Ui::setPlainText(m_searchCount, qs(ScanWindowRules::searchCount(m_tableModel->rowCount(),
                                                                        static_cast<int>(m_scanner->devices().size()))));

    const auto whole = wholeRange();
    m_largeNotice->setVisible(m_clamped && whole.has_value());
    if (whole) {
        const int wholeCount = SubnetScan::count(whole->start, whole->end);
        m_wholeButton->setText(qs(ScanWindowRules::wholeSubnetButton(wholeCount, grouped, sends)));
    }
    m_wholeButton->setEnabled(!phase.busy());

    const auto& notice = m_scanner->notice();
    m_notice->setVisible(notice.has_value());
    if (notice) Ui::setPlainText(m_notice, qs(*notice));

    const bool noAddress = !ip().has_value();
    m_noAddress->setVisible(noAddress);
    if (noAddress) Ui::setPlainText(m_noAddress, qs(ScanWindowRules::noAddressWarning(m_serviceName.toStdString())));
}

void ScanSheet::refreshProgress() {
    const auto& phase = m_scanner->phase();
    m_progressStrip->setVisible(phase.busy());
    if (!phase.busy()) return;
    int found = 0;
    for (const auto& device : m_scanner->devices())
        if (!device.offline) ++found;
    const auto progress = ScanWindowRules::progress(phase, found);
    if (progress.determinate) {
        m_progress->setRange(0, progress.maximum);
        m_progress->setValue(progress.value);
    } else {
        m_progress->setRange(0, 0);
    }
    Ui::setPlainText(m_progressText, qs(progress.text));
}

void ScanSheet::refreshContent() {
    const bool empty = m_scanner->devices().empty();
    m_stack->setCurrentIndex(empty ? 0 : 1);
    if (empty)
        Ui::setPlainText(m_placeholder, qs(ScanWindowRules::placeholder(m_scanner->phase(), m_scanner->lastRange(),
                                                                        m_scanner->notice().has_value())));
}

void ScanSheet::refreshFooter() {
    const bool any = !m_scanner->devices().empty();
    m_summary->setVisible(any);
    m_addButton->setVisible(any);
    if (any) Ui::setPlainText(m_summary, qs(ScanFooterText::summary(m_scanner->devices())));
    m_addButton->setText(qs(ScanFooterText::menuTitle(selection().size())));
}

void ScanSheet::refreshUniFi() {
    const auto unifi = m_context.switches->unifi();
    m_unifiSite = unifi.site;
    m_unifiBadge->setVisible(unifi.site.has_value());
    if (!unifi.site) return;
    Ui::setPlainText(m_unifiSiteLabel, qs(*unifi.site));
    m_unifiBusy->setVisible(unifi.busy);
    m_unifiInfo->setVisible(!unifi.busy && unifi.mapBuilt && !unifi.legacyAvailable);
    m_unifiAction->setVisible(unifi.lastAction.has_value());
    if (unifi.lastAction) Ui::setPlainText(m_unifiAction, qs(*unifi.lastAction));
    m_unifiError->setVisible(unifi.error.has_value());
    if (unifi.error) {
        Ui::setPlainText(m_unifiError, qs(*unifi.error));
        m_unifiError->setToolTip(qs(*unifi.error));
    }
}

void ScanSheet::refreshCountdown() {
    const auto left = m_scanner->secondsToNextScan();
    const bool visible = m_scanner->continuous() && left.has_value();
    m_countdown->setVisible(visible);
    if (!visible) return;
    Ui::setPlainText(m_countdown, qs(ScanFooterText::countdown(m_scanner->cycles(), *left)));
}

void ScanSheet::updatePortColumns() {
    const auto maps = m_context.switches->maps();
    const bool wanted = SwitchPortLookup::portColumnsWanted(m_context.switches->unifi().site.has_value(),
                                                           !maps.netgearPorts || maps.netgearPorts->empty(),
                                                           !maps.luminexPorts || maps.luminexPorts->empty());
    if (m_table->isColumnHidden(ScanTableModel::portColumn) == !wanted &&
        m_table->isColumnHidden(ScanTableModel::nameColumn) == !wanted)
        return;
    m_table->setColumnHidden(ScanTableModel::nameColumn, !wanted);
    m_table->setColumnHidden(ScanTableModel::portColumn, !wanted);
    fitColumns();
}

void ScanSheet::fitColumns() {
    const int available = m_table->viewport()->width() - 1;
    // An address or a MAC is never cut: their columns are at least as wide as the longest one in this font.
    const QFontMetrics metrics(m_table->font());
    int lows[ScanTableModel::columnCount_];
    int ideals[ScanTableModel::columnCount_];
    for (int column = 0; column < ScanTableModel::columnCount_; ++column) {
        lows[column] = ScanTableModel::minimumWidths[column];
        ideals[column] = ScanTableModel::idealWidths[column];
    }
    const int padding = 2 * m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 16;
    lows[ScanTableModel::macColumn] =
        std::max(lows[ScanTableModel::macColumn], metrics.horizontalAdvance(QStringLiteral("88:88:88:88:88:88")) + padding);
    lows[ScanTableModel::ipColumn] =
        std::max(lows[ScanTableModel::ipColumn], metrics.horizontalAdvance(QStringLiteral("888.888.888.888")) + padding);
    int least = 0, ideal = 0;
    for (int column = 0; column < ScanTableModel::columnCount_; ++column) {
        ideals[column] = std::max(ideals[column], lows[column]);
        if (m_table->isColumnHidden(column)) continue;
        least += lows[column];
        ideal += ideals[column];
    }
    const double share = ideal <= least ? 1.0 : std::clamp(double(available - least) / double(ideal - least), 0.0, 1.0);
    // Room beyond every ideal width goes to the columns of words (maker, control), so none stays empty.
    const int surplus = std::max(0, available - ideal);
    const int wordy = ideals[ScanTableModel::makerColumn] + ideals[ScanTableModel::controlColumn];
    for (int column = 0; column < ScanTableModel::columnCount_; ++column) {
        int width = lows[column] + int(std::floor((ideals[column] - lows[column]) * share));
        if (column == ScanTableModel::makerColumn || column == ScanTableModel::controlColumn)
            width += surplus * ideals[column] / wordy;
        m_table->setColumnWidth(column, width);
    }
}

// --- Menus and hand-offs ----------------------------------------------------------------------------------

void ScanSheet::addPingListItems(QMenu* menu, const std::vector<ScannedDevice>& devices) {
    AppModel* model = m_context.model;
    const auto targets = ScanFooterText::targets(devices, [] { return Uuid::random(); });
    for (const auto& item : ScanFooterText::addMenu(model->pingGroups(), m_serviceName.toStdString())) {
        if (item.divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(qs(item.title));
        action->setProperty("menuTitle", qs(item.title));
        connect(action, &QAction::triggered, this,
                [model, targets, list = item.list, name = item.listName] { model->addPingTargets(targets, list, name); });
    }
}

QMenu* ScanSheet::rowMenu(const std::set<std::string>& ids, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto devices = ScanRowMenu::devicesFor(m_scanner->devices(), ids);
    const auto items = ScanRowMenu::build(devices, m_context.switches->maps(), m_context.switches->netgearSwitches(),
                                          m_context.switches->luminexSwitches());
    for (const auto& item : items) {
        using Kind = ScanRowMenu::Item::Kind;
        if (item.kind == Kind::pingLists) {
            addPingListItems(menu, devices);
            continue;
        }
        if (item.kind == Kind::separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(qs(item.title));
        action->setEnabled(item.enabled);
        if (devices.size() != 1) continue;
        const ScannedDevice device = devices.front();
        switch (item.kind) {
        case Kind::addToConsole:
            connect(action, &QAction::triggered, this, [this, device, match = *item.match] { addToConsole(device, match); });
            break;
        case Kind::powerCycle:
            connect(action, &QAction::triggered, this,
                    [this, hit = *item.location, ip = device.ip] { askPowerCycle(hit, ip); });
            break;
        case Kind::handoff:
            connect(action, &QAction::triggered, this, [this, handoff = *item.handoff] { performHandoff(handoff); });
            break;
        case Kind::copyIP:
            connect(action, &QAction::triggered, this, [ip = device.ip] { QGuiApplication::clipboard()->setText(qs(ip)); });
            break;
        case Kind::copyMAC:
            connect(action, &QAction::triggered, this,
                    [mac = device.mac.value_or(std::string())] { QGuiApplication::clipboard()->setText(qs(mac)); });
            break;
        case Kind::openWebPage:
            connect(action, &QAction::triggered, this, [this, device] { open(device); });
            break;
        default:
            break;
        }
    }
    return menu;
}

void ScanSheet::showRowMenu(const QPoint& position) {
    const QModelIndex clicked = m_table->indexAt(position);
    if (!clicked.isValid()) return;
    // The menu acts on the selection when the clicked row is part of it, else on the clicked row alone.
    std::set<std::string> ids = selection();
    const std::string clickedIP = m_tableModel->ip(clicked.row());
    if (!ids.contains(clickedIP)) ids = {clickedIP};
    QMenu* menu = rowMenu(ids, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_table->viewport()->mapToGlobal(position));
}

void ScanSheet::performHandoff(const DeviceControl::Handoff& handoff) {
    DeviceControlActions::perform(*m_context.model, handoff);
    if (m_context.openMainWindow) m_context.openMainWindow();
}

void ScanSheet::addToConsole(const ScannedDevice& device, const ControlMatch& match) {
    const auto templates = m_context.templates ? m_context.templates() : std::vector<ConsoleTemplate>();
    if (!DeviceControlActions::addToConsole(*m_context.model, templates, match.templateID, device.ip)) return;
    if (m_context.raiseMainWindow) m_context.raiseMainWindow();
}

void ScanSheet::askPowerCycle(const SwitchPortLookup::Hit& hit, const std::string& ip) {
    if (!hit.location.switchDeviceID || !hit.location.port) return;
    m_cycle = PoECycle{Uuid::random(), *hit.location.switchDeviceID, hit.location.switchName, *hit.location.port, ip,
                       hit.netgear, hit.luminex};
    if (m_cycleBox) m_cycleBox->deleteLater();
    auto* box = Ui::messageBox(QMessageBox::Warning,
                               qs(ScanWindowRules::powerCycleTitle(m_cycle->switchName, m_cycle->port)),
                               qs(ScanWindowRules::powerCycleMessage(m_cycle->ip)), this);
    box->setObjectName(QStringLiteral("powerCycleConfirmation"));
    QPushButton* confirm = box->addButton(QStringLiteral("Power-Cycle"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    m_cycleBox = box;
    const Uuid id = m_cycle->id;
    connect(box, &QMessageBox::finished, this, [this, box, confirm, id] {
        box->deleteLater();
        if (!m_cycle || m_cycle->id != id) return;
        const PoECycle cycle = *m_cycle;
        m_cycle.reset();
        if (box->clickedButton() != confirm) return;
        ScanSwitches& switches = *m_context.switches;
        if (cycle.netgear)
            switches.netgearPowerCycle(cycle.deviceID, cycle.port);
        else if (cycle.luminex)
            switches.luminexPowerCycle(cycle.deviceID, cycle.port);
        else
            switches.unifiPowerCycle(cycle.deviceID, cycle.switchName, cycle.port);
    });
    box->open();
}

void ScanSheet::open(const ScannedDevice& device) {
    const QUrl url(qs(ScanCells::webURL(device)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return;
    if (m_context.openURL) m_context.openURL(url.toString());
}
