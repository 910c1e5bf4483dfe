#include "BridgeCheck/DanteDevicesView.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "BridgeCheck/DanteTable.h"
#include "BridgeCheck/MakeReachableSheet.h"
#include "BridgeCheck/SymbolIcons.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Platform/VendorTable.h"
#include "Ui/MenuText.h"

using namespace SymbolIcons;

namespace {

enum Column { nameColumn, addressColumn, makerColumn, clockColumn, reachColumn, columnCount };

struct ColumnSpec {
    const char* title;
    int ideal;
};
constexpr ColumnSpec columns[columnCount] = {
    {"Device Name", 220}, {"IP Address", 120}, {"Manufacturer", 160}, {"Clock", 90}, {"Reachable via", 260},
};

QTableWidgetItem* cell(const QString& text, const QColor* color = nullptr) {
    auto* item = new QTableWidgetItem(text);  // item views draw their text as written
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (color) item->setForeground(*color);
    return item;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

DanteDevicesView::DanteDevicesView(AppModel& model, QWidget* parent, Environment environment)
    : QWidget(parent), m_model(model), m_env(std::move(environment)) {
    setWindowTitle(QStringLiteral("Dante Devices"));
    if (!m_env.vendor) m_env.vendor = [](const std::string& mac) { return VendorTable::vendor(mac); };
    // The clock roles are measured on the clock the listener stamps its senders with.
    if (!m_env.ptp.now) m_env.ptp.now = [] { return std::chrono::steady_clock::now(); };
    if (!m_env.now) m_env.now = m_env.ptp.now;
    if (!m_env.browser.vendor) m_env.browser.vendor = m_env.vendor;
    m_browser = new DanteBrowser(serviceType, m_env.browser, this);
    m_ptp = new PTPListener(m_env.ptp, this);

    auto* layout = new QVBoxLayout(this);
    QLabel* intro = secondaryLabel(QStringLiteral(
        "Dante devices on the networks this Mac is plugged into \u2014 from their adverts (the same discovery Dante "
        "Controller uses) and by listening for Dante's clock (PTP). Devices show up even if they're in a different "
        "IP subnet, as long as they're on the same cable or VLAN."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_failureRow = symbolLabel("xmark.octagon.fill", QString(), red(), this);
    m_failureRow->setObjectName(QStringLiteral("failureRow"));
    m_failure = m_failureRow->findChild<QLabel*>(QStringLiteral("text"));
    m_failure->setObjectName(QStringLiteral("failure"));
    layout->addWidget(m_failureRow);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("empty"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch(1);
    auto* spinner = new QProgressBar(m_empty);
    spinner->setRange(0, 0);  // busy
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(120);
    m_spinner = spinner;
    emptyLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    m_emptyText = secondaryLabel(QString(), m_empty);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    QLabel* hint = secondaryLabel(QStringLiteral("Devices appear within a few seconds of being on a connected network."),
                                  m_empty);
    scaleFont(hint, 0.9);
    emptyLayout->addWidget(hint, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    layout->addWidget(m_empty, 1);

    m_table = new QTableWidget(0, columnCount, this);
    m_table->setObjectName(QStringLiteral("table"));
    QStringList titles;
    for (const auto& column : columns) titles << QString::fromUtf8(column.title);
    m_table->setHorizontalHeaderLabels(titles);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < columnCount; ++c) m_table->setColumnWidth(c, columns[c].ideal);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_filling) return;
        std::set<std::string> ids;
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
            ids.insert(m_table->item(index.row(), nameColumn)->data(Qt::UserRole).toString().toStdString());
        m_selection = std::move(ids);
        scheduleRebuild();  // the footer menu's title counts the selection
    });
    connect(m_table, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        std::set<std::string> ids = m_selection;
        const int row = m_table->rowAt(at.y());
        if (row >= 0) {
            const std::string id = m_table->item(row, nameColumn)->data(Qt::UserRole).toString().toStdString();
            if (!ids.contains(id)) ids = {id};  // a click outside the selection acts on that row alone
        }
        QMenu menu;
        fillContextMenu(&menu, ids);
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_table, 1);

    m_aliases = new QWidget(this);
    m_aliases->setObjectName(QStringLiteral("aliases"));
    auto* aliasLayout = new QVBoxLayout(m_aliases);
    aliasLayout->setContentsMargins(0, 0, 0, 0);
    aliasLayout->addWidget(divider());
    aliasLayout->addWidget(
        secondaryLabel(QStringLiteral("Temporary addresses on this Mac (gone after a restart or network change)")));
    m_aliasLines = new QVBoxLayout;
    aliasLayout->addLayout(m_aliasLines);
    layout->addWidget(m_aliases);

    layout->addWidget(divider());
    auto* footer = new QHBoxLayout;
    m_count = secondaryLabel(QString());
    m_count->setObjectName(QStringLiteral("count"));
    footer->addWidget(m_count, 1);
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh"), this);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    connect(refreshButton, &QPushButton::clicked, this, &DanteDevicesView::refresh);
    footer->addWidget(refreshButton);
    auto* menuButton = new QToolButton(this);
    menuButton->setObjectName(QStringLiteral("pingMenu"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    m_footerMenu = new QMenu(menuButton);
    connect(m_footerMenu, &QMenu::aboutToShow, this, [this] {
        m_footerMenu->clear();
        addMenu(m_footerMenu, DanteTable::footerRows(rows(), m_selection));
    });
    menuButton->setMenu(m_footerMenu);
    m_menuButton = menuButton;
    footer->addWidget(menuButton);
    layout->addLayout(footer);

    for (auto signal : {&DanteBrowser::devicesChanged, &DanteBrowser::browsingChanged, &DanteBrowser::failureChanged})
        connect(m_browser, signal, this, &DanteDevicesView::scheduleRebuild);
    for (auto signal : {&PTPListener::heardChanged, &PTPListener::failureChanged})
        connect(m_ptp, signal, this, &DanteDevicesView::scheduleRebuild);
    for (auto signal : {&AppModel::servicesChanged, &AppModel::tempAliasesChanged, &AppModel::pingGroupsChanged})
        connect(&m_model, signal, this, &DanteDevicesView::scheduleRebuild);
    rebuild();
}

DanteDevicesView::~DanteDevicesView() {
    m_browser->stop();
    m_ptp->stop();
}

std::vector<DanteRow> DanteDevicesView::rows() const {
    return DanteRow::rows(m_browser->devices(), m_ptp->heard(), m_env.now(), m_env.vendor);
}

std::vector<Ping::NamedSubnet> DanteDevicesView::localSubnets() const {
    std::vector<Ping::NamedSubnet> subnets;
    for (const auto& subnet : m_model.localSubnets()) subnets.push_back({subnet.name, subnet.ip, subnet.mask});
    return subnets;
}

MakeReachableSheet* DanteDevicesView::reachSheet() const { return m_reachSheet; }

void DanteDevicesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_browser->start();
    m_ptp->start();
}

void DanteDevicesView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_browser->stop();
    m_ptp->stop();
}

void DanteDevicesView::refresh() {
    m_browser->stop();
    m_browser->setDevices({});
    m_browser->start();
    m_ptp->stop();
    m_ptp->setHeard({});
    m_ptp->start();
    rebuild();  // the table empties at once
}

void DanteDevicesView::setSelection(std::set<std::string> ids) {
    m_selection = std::move(ids);
    rebuild();
}

void DanteDevicesView::setReaching(std::optional<DanteRow> row) {
    m_reaching = std::move(row);
    if (m_reachSheet) {
        MakeReachableSheet* old = m_reachSheet;
        m_reachSheet = nullptr;
        old->disconnect(this);
        old->close();
    }
    if (!m_reaching) return;
    std::set<std::string> known;
    for (const auto& r : rows())
        if (r.ip) known.insert(*r.ip);
    auto* sheet = new MakeReachableSheet(m_model, *m_reaching, std::move(known), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_reachSheet = sheet;
    // Closing the sheet in any way clears the row.
    connect(sheet, &QDialog::finished, this, [this] {
        m_reachSheet = nullptr;
        m_reaching.reset();
    });
    sheet->open();
}

void DanteDevicesView::scheduleRebuild() {
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending) rebuild();
    });
}

void DanteDevicesView::rebuild() {
    m_rebuildPending = false;
    // The browser's failure first; the listener's only when the browser has none.
    const auto& failure = m_browser->failure() ? m_browser->failure() : m_ptp->failure();
    m_failureRow->setVisible(failure.has_value());
    m_failure->setText(failure.value_or(QString()));

    const auto list = rows();
    const auto subnets = localSubnets();
    m_empty->setVisible(list.empty());
    m_table->setVisible(!list.empty());
    m_spinner->setVisible(m_browser->browsing());
    m_emptyText->setText(m_browser->browsing() ? QStringLiteral("Listening for Dante devices\u2026")
                                               : QStringLiteral("Not browsing"));
    fillTable(list, subnets);
    fillAliases();
    m_count->setText(qs(DanteTable::countText(list, subnets)));
    m_menuButton->setVisible(!list.empty());
    static_cast<QToolButton*>(m_menuButton)->setText(MenuText::escaped(DanteTable::footerMenuTitle(m_selection.size())));
}

void DanteDevicesView::fillTable(const std::vector<DanteRow>& list, const std::vector<Ping::NamedSubnet>& subnets) {
    m_filling = true;
    const int scrolled = m_table->verticalScrollBar()->value();
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(list.size()));
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QColor tertiary = secondary.lighter(130);
    const QColor orangeColor = orange();
    const QColor greenColor = green();
    for (int r = 0; r < static_cast<int>(list.size()); ++r) {
        const DanteRow& row = list[size_t(r)];
        QTableWidgetItem* name = row.name ? cell(qs(*row.name)) : cell(QStringLiteral("Unnamed \u2014 heard on the clock"), &secondary);
        if (row.name) {
            QFont medium = name->font();
            medium.setWeight(QFont::Medium);
            name->setFont(medium);
        } else {
            name->setToolTip(QStringLiteral("This device takes part in Dante's clock but its name advert hasn't "
                                            "arrived. Dante Controller will show its name once you can reach it."));
        }
        name->setData(Qt::UserRole, qs(row.id));
        m_table->setItem(r, nameColumn, name);

        if (row.ip)
            m_table->setItem(r, addressColumn, cell(qs(*row.ip)));
        else
            m_table->setItem(r, addressColumn,
                             cell(row.ipv6Only ? QStringLiteral("IPv6 only") : QStringLiteral("resolving\u2026"), &secondary));

        m_table->setItem(r, makerColumn, row.vendor ? cell(qs(*row.vendor)) : cell(QStringLiteral("\u2014"), &secondary));

        switch (row.clock) {
        case DanteRow::Clock::leader: {
            QTableWidgetItem* leader = cell(QStringLiteral("Leader"), &orangeColor);
            leader->setIcon(icon("metronome.fill"));
            leader->setToolTip(QStringLiteral("Sending PTP Sync \u2014 this device is the clock leader."));
            m_table->setItem(r, clockColumn, leader);
            break;
        }
        case DanteRow::Clock::follower: m_table->setItem(r, clockColumn, cell(QStringLiteral("Follower"), &secondary)); break;
        case DanteRow::Clock::unknown: m_table->setItem(r, clockColumn, cell(QStringLiteral("\u2014"), &tertiary)); break;
        }

        const auto reach = DanteTable::reach(row, subnets);
        switch (reach.kind) {
        case DanteTable::Reach::Kind::noAddress:
            m_table->setItem(r, reachColumn, cell(QStringLiteral("\u2014"), &secondary));
            break;
        case DanteTable::Reach::Kind::reachable: {
            QTableWidgetItem* via = cell(qs(reach.text), &greenColor);
            via->setIcon(icon("checkmark.circle.fill"));
            m_table->setItem(r, reachColumn, via);
            break;
        }
        case DanteTable::Reach::Kind::offSubnet: {
            QTableWidgetItem* off = cell(qs(reach.text), &orangeColor);
            off->setIcon(icon("exclamationmark.triangle.fill"));
            const QString help = QStringLiteral("This Mac can hear the device but has no address in its subnet, so it "
                                                "can't talk to it. Make Reachable adds a temporary address in that subnet.");
            off->setToolTip(help);
            m_table->setItem(r, reachColumn, off);
            auto* holder = new QWidget;
            auto* holderLayout = new QHBoxLayout(holder);
            holderLayout->setContentsMargins(0, 0, 4, 0);
            holderLayout->addStretch(1);
            auto* button = new QPushButton(QStringLiteral("Make Reachable\u2026"), holder);
            button->setObjectName(QStringLiteral("makeReachable"));
            button->setToolTip(help);
            QFont small = button->font();
            if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.85);
            button->setFont(small);
            connect(button, &QPushButton::clicked, this, [this, row] { setReaching(row); });
            holderLayout->addWidget(button);
            m_table->setCellWidget(r, reachColumn, holder);
            break;
        }
        }
    }
    QItemSelection selected;
    for (int r = 0; r < static_cast<int>(list.size()); ++r)
        if (m_selection.contains(list[size_t(r)].id))
            selected.select(m_table->model()->index(r, 0), m_table->model()->index(r, columnCount - 1));
    m_table->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
    // Selections of rows that are gone are forgotten.
    std::set<std::string> kept;
    for (const auto& row : list)
        if (m_selection.contains(row.id)) kept.insert(row.id);
    m_selection = std::move(kept);
    m_table->verticalScrollBar()->setValue(scrolled);
    m_filling = false;
}

void DanteDevicesView::fillAliases() {
    while (QLayoutItem* item = m_aliasLines->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    const auto& aliases = m_model.tempAliases();
    m_aliases->setVisible(!aliases.empty());
    for (const auto& alias : aliases) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("alias"));
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* address = plainLabel(qs(DanteTable::aliasLine(alias.ip, alias.mask)));
        address->setObjectName(QStringLiteral("aliasAddress"));
        lineLayout->addWidget(address);
        QLabel* on = secondaryLabel(qs("on " + alias.service));
        on->setObjectName(QStringLiteral("aliasService"));
        lineLayout->addWidget(on);
        lineLayout->addStretch(1);
        auto* remove = new QPushButton(QStringLiteral("Remove"));
        remove->setObjectName(QStringLiteral("removeAlias"));
        connect(remove, &QPushButton::clicked, this, [this, alias] {
            // On the next turn: the administrator run rebuilds this list meanwhile.
            QTimer::singleShot(0, this, [this, alias] { m_model.removeTempAlias(alias); });
        });
        lineLayout->addWidget(remove);
        m_aliasLines->addWidget(line);
    }
}

void DanteDevicesView::addTargets(const std::vector<DanteRow>& list, const std::optional<Uuid>& target,
                                  const std::string& name) {
    std::vector<PingTarget> targets;
    for (const auto& row : list)
        if (row.ip) targets.push_back(PingTarget{Uuid::random(), DanteTable::pingTargetName(row), *row.ip});
    m_model.addPingTargets(targets, target, name);
}

void DanteDevicesView::addMenu(QMenu* menu, const std::vector<DanteRow>& list) {
    for (const auto& group : m_model.pingGroups()) {
        QAction* action = menu->addAction(MenuText::escaped("Add to \u201C" + group.name + "\u201D"));
        const Uuid id = group.id;
        const std::string name = group.name;
        connect(action, &QAction::triggered, this, [this, list, id, name] { addTargets(list, id, name); });
    }
    if (!m_model.pingGroups().empty()) menu->addSeparator();
    QAction* fresh = menu->addAction(QStringLiteral("New List \u201CDante devices\u201D"));
    connect(fresh, &QAction::triggered, this, [this, list] { addTargets(list, std::nullopt, "Dante devices"); });
}

void DanteDevicesView::fillContextMenu(QMenu* menu, const std::set<std::string>& ids) {
    const auto all = rows();
    const auto chosen = DanteTable::chosenRows(all, ids);
    addMenu(menu, chosen);
    if (chosen.size() != 1) return;
    const DanteRow row = chosen.front();
    menu->addSeparator();
    if (DanteTable::reach(row, localSubnets()).kind == DanteTable::Reach::Kind::offSubnet) {
        QAction* reachAction = menu->addAction(QStringLiteral("Make Reachable\u2026"));
        connect(reachAction, &QAction::triggered, this, [this, row] { setReaching(row); });
    }
    const auto copy = [menu, this](const QString& title, const std::string& text) {
        QAction* action = menu->addAction(title);
        connect(action, &QAction::triggered, this, [text] {
            QClipboard* clipboard = QApplication::clipboard();
            clipboard->clear();
            clipboard->setText(QString::fromStdString(text));
        });
    };
    copy(QStringLiteral("Copy IP Address"), *row.ip);
    if (row.name) copy(QStringLiteral("Copy Device Name"), *row.name);
    if (row.mac) copy(QStringLiteral("Copy MAC Address"), *row.mac);
}
