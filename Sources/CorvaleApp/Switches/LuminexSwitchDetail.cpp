#include "Switches/LuminexSwitchDetail.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Platform/AtomicFile.h"
#include "Platform/DateTexts.h"
#include "Platform/QtText.h"
#include "Switches/LuminexGroupsTab.h"
#include "Switches/LuminexLAGTab.h"
#include "Switches/LuminexPortTile.h"
#include "Switches/LuminexViewController.h"
#include "Switches/SwitchDetailHeader.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"
#include "Ui/TabSelector.h"
#include "Ui/Ui.h"

namespace {

QDateTime eventTime(Luminex::EventDate date) {
    return QDateTime::fromMSecsSinceEpoch(qint64((date + Luminex::referenceDateUnixSeconds) * 1000.0));
}

QFont callout(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.95);
    return font;
}

}  // namespace

// ---- The event list --------------------------------------------------------------------------------

void LuminexEventModel::setEvents(const std::vector<Luminex::Event>& events) {
    const size_t shown = std::min(events.size(), LuminexScreen::shownEvents);
    std::vector<Luminex::Event> rows(events.rbegin(), events.rbegin() + std::ptrdiff_t(shown));
    const auto sameIds = [&] {
        if (rows.size() != m_rows.size()) return false;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id != m_rows[i].id) return false;
        return true;
    };
    if (sameIds()) return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int LuminexEventModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant LuminexEventModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const auto& event = m_rows[size_t(index.row())];
    using Level = Luminex::Event::Level;
    switch (role) {
    case Qt::DisplayRole: return DateTexts::abbreviatedDateTime(eventTime(event.date)) + QStringLiteral("   ") + qs(event.text);
    case Qt::ToolTipRole: return qs(event.text);
    case Qt::DecorationRole:
        switch (event.level) {
        case Level::info: return QIcon(Icons::tinted("info.circle", StateColors::grey(), 14));
        case Level::warning: return QIcon(Icons::tinted("exclamationmark.triangle.fill", StateColors::orange(), 14));
        case Level::error: return QIcon(Icons::tinted("xmark.octagon.fill", StateColors::red(), 14));
        }
        return {};
    default: return {};
    }
}

// ---- The pane ------------------------------------------------------------------------------------

LuminexSwitchDetail::LuminexSwitchDetail(LuminexViewController& controller, ChooseFile chooseFile, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_lx(controller.service()), m_chooseFile(std::move(chooseFile)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    SwitchDetailHeader header(this);
    m_title = header.title;
    m_header = header.identity;
    m_spinner = header.spinner;
    m_spinner->setFixedSize(32, 10);
    m_refresh = header.refresh;
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_lx.retry(m_id); });
    m_menuButton = header.actions;
    m_menu = header.menu;
    m_menu->addAction(QStringLiteral("Identify (blink LEDs)"), this, [this] { m_lx.identify(m_id, std::nullopt); });
    m_menu->addAction(QStringLiteral("Profiles\u2026"), this, [this] { m_controller.setShowProfiles(true); });
    m_menu->addAction(QStringLiteral("Reset All Port Counters"), this, [this] { m_lx.resetCounters(m_id, std::nullopt); });
    m_menu->addAction(QStringLiteral("Reboot\u2026"), this, [this] { m_controller.raise(LuminexScreen::Pending::reboot(m_id)); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Open Web UI"), this, [this] {
        for (const auto& record : m_lx.switches())
            if (record.id == m_id) {
                const QUrl url(qs(LuminexScreen::webAddress(record)), QUrl::StrictMode);
                if (url.isValid()) Ui::openAddress(url, this);
            }
    });
    m_menu->addAction(QStringLiteral("Trust New Certificate"), this, [this] { m_lx.trustNewCertificate(m_id); });
    m_menu->addAction(QStringLiteral("Forget Login"), this, [this] {
        for (const auto& record : m_lx.switches())
            if (record.id == m_id) {
                m_lx.forgetLogin(record);
                return;
            }
    });
    layout->addLayout(header.row);

    m_connection = DetailWidgets::message(QString(), "checkmark.circle.fill", DetailWidgets::tone("green"));
    m_connection->setFont(callout(m_connection->font()));
    layout->addWidget(m_connection);
    m_status = DetailWidgets::message(QString(), "exclamationmark.circle", DetailWidgets::tone("orange"));
    layout->addWidget(m_status);
    m_warnings = new QVBoxLayout;
    m_warnings->setSpacing(4);
    layout->addLayout(m_warnings);

    // In a narrow pane the tabs go on more rows, every title whole, rather than being cut or scrolled.
    m_tabs = new TabSelector(this);
    m_tabOrder = LuminexScreen::tabs();
    for (const auto tab : m_tabOrder) m_tabs->addTab(MenuText::escaped(qs(LuminexScreen::title(tab))));
    connect(m_tabs, &TabSelector::currentChanged, this, [this](int index) {
        if (index >= 0 && size_t(index) < m_tabOrder.size()) m_controller.setTab(m_tabOrder[size_t(index)]);
    });
    layout->addWidget(m_tabs);

    m_content = new QStackedWidget(this);
    m_empty = new QWidget(m_content);
    m_content->addWidget(m_empty);
    m_connecting = new QWidget(m_content);
    auto* connecting = new QVBoxLayout(m_connecting);
    auto* bar = new QProgressBar(m_connecting);
    bar->setRange(0, 0);
    bar->setFixedWidth(120);
    bar->setTextVisible(false);
    m_connectingText = Ui::secondaryLabel(QString(), m_connecting);
    m_connectingText->setAlignment(Qt::AlignCenter);
    connecting->addStretch(1);
    connecting->addWidget(bar, 0, Qt::AlignHCenter);
    connecting->addWidget(m_connectingText);
    connecting->addStretch(1);
    m_content->addWidget(m_connecting);
    buildPortsPage();
    buildEventsPage();
    buildRedundancyPage();
    m_groupsPage = scrolling(m_groupsTab = new LuminexGroupsTab(m_controller));
    m_lagsPage = scrolling(m_lagsTab = new LuminexLAGTab(m_controller));
    layout->addWidget(m_content, 1);
}

QScrollArea* LuminexSwitchDetail::scrolling(QWidget* page) {
    auto* area = new QScrollArea(m_content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    m_content->addWidget(area);
    return area;
}

void LuminexSwitchDetail::buildPortsPage() {
    m_portsPage = new QScrollArea(m_content);
    m_portsPage->setWidgetResizable(true);
    m_portsPage->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_budget = Ui::secondaryLabel(QString(), inner);
    layout->addWidget(m_budget);
    m_grid = new AdaptiveGrid(210, 8, inner);
    layout->addWidget(m_grid);
    layout->addStretch(1);
    m_portsPage->setWidget(inner);
    m_content->addWidget(m_portsPage);
}

void LuminexSwitchDetail::buildEventsPage() {
    m_eventsPage = new QWidget(m_content);
    auto* layout = new QVBoxLayout(m_eventsPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* toolbar = new QHBoxLayout;
    auto* note = DetailWidgets::caption(
        QStringLiteral("GigaCores don't keep an event log or send SNMP traps or syslog, so Vantrel records what changes "
                       "while it's watching (every 5 s with this page or the scan open)."));
    toolbar->addWidget(note, 1);
    m_export = new QPushButton(QStringLiteral("Export CSV\u2026"), m_eventsPage);
    connect(m_export, &QPushButton::clicked, this, [this] { exportEvents(); });
    m_clear = new QPushButton(QStringLiteral("Clear\u2026"), m_eventsPage);
    connect(m_clear, &QPushButton::clicked, this, [this] { m_controller.raise(LuminexScreen::Pending::clearLog(m_id)); });
    toolbar->addWidget(m_export, 0, Qt::AlignTop);
    toolbar->addWidget(m_clear, 0, Qt::AlignTop);
    layout->addLayout(toolbar);
    m_noEvents = Ui::secondaryLabel(QStringLiteral("No events yet."), m_eventsPage);
    layout->addWidget(m_noEvents);
    m_eventModel = new LuminexEventModel(this);
    m_eventList = new QListView(m_eventsPage);
    m_eventList->setModel(m_eventModel);
    m_eventList->setUniformItemSizes(true);
    m_eventList->setSpacing(1);
    m_eventList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_eventList->setWordWrap(false);
    layout->addWidget(m_eventList, 1);
    m_content->addWidget(m_eventsPage);
}

void LuminexSwitchDetail::draw(const LuminexService::Switch& record) {
    m_id = record.id;
    const auto liveFound = m_lx.live().find(record.id);
    const LuminexService::Live* live = liveFound == m_lx.live().end() ? nullptr : &liveFound->second;
    const auto state = m_lx.state(record.id);
    const bool loading = state && state->kind == SwitchState::Kind::loading;

    Ui::setPlainText(m_title, qs(LuminexScreen::title(record, live)));
    Ui::setPlainText(m_header, qs(LuminexScreen::headerLine(record, live)));
    m_spinner->setVisible(loading);

    if (const auto note = SwitchDetailHeader::note(state, m_lx.loginProblem(record), m_lx.lastAction())) {
        DetailWidgets::setMessage(m_connection, note->text, std::string(note->symbol), DetailWidgets::tone(note->good ? "green" : "orange"));
        m_connection->show();
    } else {
        m_connection->hide();
    }

    if (live && live->status) {
        const bool error = live->status->level == "error";
        DetailWidgets::setMessage(m_status, qs(live->status->message), error ? "xmark.octagon.fill" : "exclamationmark.circle",
                                  DetailWidgets::tone(error ? "red" : "orange"));
        m_status->show();
    } else {
        m_status->hide();
    }

    std::vector<QString> warnings;
    for (const auto& text : LuminexScreen::warnings(live)) warnings.push_back(qs(text));
    if (warnings != m_warningTexts) {
        while (auto* item = m_warnings->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& text : warnings)
            m_warnings->addWidget(DetailWidgets::message(text, "exclamationmark.triangle.fill", DetailWidgets::tone("orange")));
        m_warningTexts = warnings;
    }

    const auto tab = m_controller.tab();
    const auto at = std::find(m_tabOrder.begin(), m_tabOrder.end(), tab);
    if (at != m_tabOrder.end() && m_tabs->currentIndex() != int(at - m_tabOrder.begin())) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(int(at - m_tabOrder.begin()));
    }

    if (live) {
        if (tab == LuminexScreen::Tab::events) {
            drawEvents();
            m_content->setCurrentWidget(m_eventsPage);
        } else if (tab == LuminexScreen::Tab::groups) {
            m_groupsTab->draw(record.id, *live);
            m_content->setCurrentWidget(m_groupsPage);
        } else if (tab == LuminexScreen::Tab::lags) {
            m_lagsTab->draw(record.id, *live);
            m_content->setCurrentWidget(m_lagsPage);
        } else if (tab == LuminexScreen::Tab::redundancy) {
            drawRedundancy(*live);
            m_content->setCurrentWidget(m_redundancyPage);
        } else {
            drawPorts(*live);
            m_content->setCurrentWidget(m_portsPage);
        }
    } else if (loading) {
        m_connectingText->setText(QStringLiteral("Connecting to ") + qs(record.host) + QStringLiteral("\u2026"));
        m_content->setCurrentWidget(m_connecting);
    } else {
        m_content->setCurrentWidget(m_empty);
    }
}

void LuminexSwitchDetail::drawPorts(const LuminexService::Live& live) {
    const auto budget = LuminexScreen::poeBudget(live.poe);
    m_budget->setVisible(budget.has_value());
    if (budget) m_budget->setText(qs(*budget));

    const auto tables = LuminexScreen::portTables(live);
    const auto toward = m_controller.towardMac(m_id);
    const Uuid sw = m_id;
    std::vector<std::int64_t> order;
    std::map<std::int64_t, LuminexPortTile*> kept;
    std::vector<QWidget*> cells;
    for (const auto& port : live.ports) {
        if (kept.count(port.id)) continue;  // a port number listed twice keeps its first entry
        LuminexPortTile::Data data;
        data.port = port;
        if (const auto found = tables.poe.find(port.id); found != tables.poe.end()) data.poe = found->second;
        data.groups = live.groups;
        data.trunks = live.trunks;
        if (const auto found = tables.lag.find(port.id); found != tables.lag.end()) data.lag = found->second;
        if (live.rlinkx)
            if (const auto found = live.rlinkx->states.find(port.id); found != live.rlinkx->states.end()) data.rlinkx = found->second;
        if (live.stp)
            if (const auto found = live.stp->ports.find(port.id); found != live.stp->ports.end()) data.stp = found->second;
        if (const auto found = live.neighbors.find(port.id); found != live.neighbors.end()) data.neighbor = found->second;
        if (const auto found = tables.macs.find(port.id); found != tables.macs.end()) data.macs = found->second;
        data.names = m_lx.names();
        data.mine = toward.count(port.id) > 0;

        const std::int64_t n = port.id;
        const bool enabled = port.enabled;
        const bool poeOn = data.poe && data.poe->enabled == true;
        LuminexPortTile::Actions actions;
        actions.onAdmin = [this, sw, n, enabled] { m_controller.raise(LuminexScreen::Pending::port(sw, n, !enabled)); };
        actions.onPoE = [this, sw, n, poeOn] { m_controller.raise(LuminexScreen::Pending::poe(sw, n, !poeOn)); };
        actions.onCycle = [this, sw, n] { m_controller.raise(LuminexScreen::Pending::cycle(sw, n)); };
        actions.onSettings = [this, sw, n] { m_controller.editPort(LuminexViewController::PortRef{sw, n}); };
        actions.onPriority = [this, sw, n](const std::string& priority) { m_lx.setPoEPriority(sw, n, priority); };
        actions.onReset = [this, sw, n] { m_lx.resetCounters(sw, n); };
        actions.onIdentify = [this, sw, n] { m_lx.identify(sw, n); };

        LuminexPortTile* tile = nullptr;
        if (const auto found = m_tiles.find(n); found != m_tiles.end()) {
            tile = found->second;
            tile->setData(std::move(data), std::move(actions));
        } else {
            tile = new LuminexPortTile(std::move(data), std::move(actions));
        }
        kept[n] = tile;
        order.push_back(n);
        cells.push_back(tile);
    }
    if (order != m_tileOrder) {
        m_tiles = kept;
        m_tileOrder = order;
        m_grid->setCells(std::move(cells));
    }
}

void LuminexSwitchDetail::drawEvents() {
    const auto found = m_lx.events().find(m_id);
    static const std::vector<Luminex::Event> none;
    const auto& events = found == m_lx.events().end() ? none : found->second;
    m_eventModel->setEvents(events);
    m_export->setEnabled(!events.empty());
    m_clear->setEnabled(!events.empty());
    m_noEvents->setVisible(events.empty());
    m_eventList->setVisible(!events.empty());
}

void LuminexSwitchDetail::exportEvents() {
    const LuminexService::Switch* record = nullptr;
    for (const auto& candidate : m_lx.switches())
        if (candidate.id == m_id) record = &candidate;
    if (!record) return;
    const QString path = m_chooseFile(this, qs(LuminexScreen::exportFileName(*record)));
    if (path.isEmpty()) return;
    // The switch may have gone while the panel was open.
    record = nullptr;
    for (const auto& candidate : m_lx.switches())
        if (candidate.id == m_id) record = &candidate;
    if (!record) return;
    const auto found = m_lx.events().find(m_id);
    const auto text = Luminex::csv(found == m_lx.events().end() ? std::vector<Luminex::Event>{} : found->second,
                                   LuminexScreen::displayName(*record));
    if (const auto failure = AtomicFile::write(path, text)) {
        auto* box = Ui::messageBox(QMessageBox::Warning,
                                   QStringLiteral("Couldn't save \u201C%1\u201D.").arg(QFileInfo(path).fileName()),
                                   *failure, this);
        box->setObjectName(QStringLiteral("luminexExportFailed"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void LuminexSwitchDetail::buildRedundancyPage() {
    m_redundancyPage = new QScrollArea(m_content);
    m_redundancyPage->setWidgetResizable(true);
    m_redundancyPage->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    m_redundancy = new QVBoxLayout(inner);
    m_redundancy->setContentsMargins(0, 0, 0, 0);
    m_redundancy->setSpacing(10);
    m_redundancyPage->setWidget(inner);
    m_content->addWidget(m_redundancyPage);
}

QWidget* LuminexSwitchDetail::redundancyPage() const { return m_redundancyPage; }

void LuminexSwitchDetail::drawRedundancy(const LuminexService::Live& live) {
    RedundancyShown shown;
    if (live.rlinkx) shown.rlinkx = live.rlinkx->enabled;
    shown.stp = LuminexScreen::spanningTreeLine(live.stp);
    shown.rows = LuminexScreen::redundancyRows(live);
    if (m_redundancyShown == shown) return;
    m_redundancyShown = shown;
    QWidget* inner = m_redundancyPage->widget();
    while (auto* item = m_redundancy->takeAt(0)) {
        if (auto* widget = item->widget()) delete widget;
        if (auto* layout = item->layout()) {
            while (auto* child = layout->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item;  // an inner layout is its own item
    }
    const auto tinted = [](QLabel* label, const QColor& color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        return label;
    };
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    if (shown.rlinkx) {
        auto* row = new QHBoxLayout;
        row->addWidget(Ui::sectionTitle(QStringLiteral("RLinkX"), inner));
        row->addWidget(tinted(Ui::plainLabel(*shown.rlinkx ? QStringLiteral("on") : QStringLiteral("off"), inner),
                              *shown.rlinkx ? StateColors::green() : StateColors::orange()));
        row->addStretch(1);
        auto* button = new QPushButton(*shown.rlinkx ? QStringLiteral("Turn Off\u2026") : QStringLiteral("Turn On"), inner);
        button->setObjectName(QStringLiteral("rlinkxButton"));
        const bool on = *shown.rlinkx;
        connect(button, &QPushButton::clicked, this, [this, on] {
            if (on)
                m_controller.raise(LuminexScreen::Pending::rlinkx(m_id, false));
            else
                m_lx.setRLinkX(m_id, true);
        });
        row->addWidget(button);
        m_redundancy->addLayout(row);
        m_redundancy->addWidget(DetailWidgets::caption(
            QStringLiteral("RLinkX lets you cable GigaCores in loops for redundancy; the backup path is blocked until it's needed.")));
    }
    if (shown.stp) {
        auto* line = Ui::plainLabel(qs(*shown.stp), inner);
        line->setWordWrap(true);
        m_redundancy->addWidget(line);
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    int column = 0;
    for (const char* title : {"Port", "Link", "RLinkX", "State", "Role", "Neighbour"})
        grid->addWidget(Ui::sectionTitle(QString::fromUtf8(title), inner), 0, column++, Qt::AlignLeft);
    int r = 1;
    for (const auto& row : shown.rows) {
        grid->addWidget(Ui::plainLabel(qs(row.port), inner), r, 0, Qt::AlignLeft);
        grid->addWidget(tinted(Ui::plainLabel(qs(row.link), inner), secondary), r, 1, Qt::AlignLeft);
        auto* rlinkx = Ui::plainLabel(qs(row.rlinkx), inner);
        if (row.rlinkxWarning) tinted(rlinkx, StateColors::orange());
        grid->addWidget(rlinkx, r, 2, Qt::AlignLeft);
        auto* state = Ui::plainLabel(qs(row.state), inner);
        if (row.stateWarning) tinted(state, StateColors::orange());
        grid->addWidget(state, r, 3, Qt::AlignLeft);
        grid->addWidget(tinted(Ui::plainLabel(qs(row.role), inner), secondary), r, 4, Qt::AlignLeft);
        grid->addWidget(tinted(Ui::plainLabel(qs(row.neighbor), inner), secondary), r, 5, Qt::AlignLeft);
        ++r;
    }
    grid->setColumnStretch(6, 1);
    m_redundancy->addLayout(grid);
    m_redundancy->addWidget(DetailWidgets::caption(QStringLiteral(
        "Shows ports with a link or a redundant path. Turn RLinkX on or off for a single port under its Settings.")));
    m_redundancy->addStretch(1);
}

QString LuminexSwitchDetail::titleText() const { return m_title->text(); }
QString LuminexSwitchDetail::headerText() const { return m_header->text(); }
std::vector<QString> LuminexSwitchDetail::warningTexts() const { return m_warningTexts; }
