#include "NDI/NDISourcesView.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSysInfo>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "NDI/NDIPreviewPanel.h"
#include "NDI/NDIRouter.h"
#include "NDI/NDIRouterSection.h"
#include "NDI/NDISources.h"
#include "NDI/NDISourcesTableModel.h"
#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

std::optional<std::string> hostName() {
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

}  // namespace

NDISourcesView::NDISourcesView(AppModel& model, NDIRouter& router, Environment environment, QWidget* parent)
    : QWidget(parent), m_model(model), m_router(router), m_env(std::move(environment)) {
    setWindowTitle(QStringLiteral("NDI Sources"));
    if (!m_env.timers) m_env.timers = Timers::system();
    if (!m_env.environment) m_env.environment = QProcessEnvironment::systemEnvironment();
    if (!m_env.computerName) m_env.computerName = hostName;
    m_browser = new DanteBrowser(serviceType, m_env.browser, this);
    NDIRouter* routerPointer = &m_router;
    m_preview = new NDIPreview(NDIPreview::Environment{[routerPointer] { return routerPointer; }, m_env.now}, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    headerLayout->setSpacing(8);
    QLabel* intro = Ui::secondaryLabel(
        QStringLiteral("NDI video sources announced on the networks this Mac is connected to. Sources using an NDI "
                       "Discovery Server (instead of Bonjour) won't appear here."),
        header);
    intro->setWordWrap(true);
    headerLayout->addWidget(intro);
    m_failure = new SymbolText("xmark.octagon.fill", QString(), StateColors::red(), header);
    m_failure->setObjectName(QStringLiteral("failure"));
    m_failure->setWordWrap(true);
    headerLayout->addWidget(m_failure);
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    searchRow->addWidget(Icons::symbolLabel("magnifyingglass", palette().color(QPalette::PlaceholderText), 16));
    m_search = new QLineEdit(header);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setPlaceholderText(QStringLiteral("Search source, machine, IP or manufacturer"));
    connect(m_search, &QLineEdit::textChanged, this, &NDISourcesView::redraw);
    searchRow->addWidget(m_search, 1);
    headerLayout->addLayout(searchRow);
    layout->addWidget(header);

    m_section = new NDIRouterSection(
        m_router,
        [this] {
            std::vector<std::string> names;
            for (const auto& device : m_browser->devices()) names.push_back(device.name);
            return names;
        },
        m_env.computerName, this);
    m_section->setObjectName(QStringLiteral("routerSection"));
    layout->addWidget(m_section);
    layout->addWidget(divider(this));

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("empty"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch(1);
    m_spinner = new QProgressBar(m_empty);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumWidth(120);
    emptyLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_emptyText = Ui::secondaryLabel(QString(), m_empty);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    QLabel* hint = Ui::secondaryLabel(
        QStringLiteral("Sources appear within a few seconds of being on a connected network."), m_empty);
    emptyLayout->addWidget(hint, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    layout->addWidget(m_empty, 1);

    m_content = new QWidget(this);
    auto* contentLayout = new QHBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    m_tableModel = new NDISourcesTableModel(this);
    m_table = new QTableView(m_content);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setModel(m_tableModel);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setMinimumSectionSize(NDISourcesTableModel::minimumWidths[0] / 2);
    for (int c = 0; c < NDISourcesTableModel::columnCount_; ++c)
        m_table->setColumnWidth(c, NDISourcesTableModel::idealWidths[c]);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &NDISourcesView::selectionChanged);
    connect(m_table, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The rows the menu was opened on: the selection when the click is on it, else the clicked row.
        std::set<std::string> names = m_selection;
        const int row = m_table->rowAt(at.y());
        if (row >= 0) {
            const std::string name = m_tableModel->device(row).name;
            if (!names.contains(name)) names = {name};
        } else {
            names.clear();
        }
        QMenu menu;
        fillContextMenu(&menu, names);
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });
    contentLayout->addWidget(m_table, 1);
    m_panelHolder = new QWidget(m_content);
    m_panelHolder->setObjectName(QStringLiteral("previewHolder"));
    auto* holderLayout = new QHBoxLayout(m_panelHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    auto* upright = new QFrame(m_panelHolder);
    upright->setFrameShape(QFrame::VLine);
    upright->setFrameShadow(QFrame::Sunken);
    holderLayout->addWidget(upright);
    m_panel = new NDIPreviewPanel(*m_preview, [this] { closePreview(); }, m_panelHolder);
    m_panel->setObjectName(QStringLiteral("previewPanel"));
    m_panel->setFixedWidth(320);
    holderLayout->addWidget(m_panel);
    contentLayout->addWidget(m_panelHolder);
    layout->addWidget(m_content, 1);

    layout->addWidget(divider(this));
    auto* footer = new QWidget(this);
    footer->setFixedHeight(56);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(14, 0, 14, 0);
    m_count = Ui::secondaryLabel(QString(), footer);
    m_count->setObjectName(QStringLiteral("count"));
    footerLayout->addWidget(m_count);
    footerLayout->addStretch(1);
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh"), footer);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    connect(refreshButton, &QPushButton::clicked, this, &NDISourcesView::refresh);
    footerLayout->addWidget(refreshButton);
    m_menuButton = new QToolButton(footer);
    m_menuButton->setObjectName(QStringLiteral("pingMenu"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_footerMenu = new QMenu(m_menuButton);
    connect(m_footerMenu, &QMenu::aboutToShow, this, [this] {
        m_footerMenu->clear();
        // Every source with an address, whatever the search; only the selected ones while there is a selection.
        std::vector<DanteDevice> sources;
        for (const auto& device : m_browser->devices())
            if (device.ipv4 && (m_selection.empty() || m_selection.contains(device.name))) sources.push_back(device);
        addMenu(m_footerMenu, sources);
    });
    m_menuButton->setMenu(m_footerMenu);
    footerLayout->addWidget(m_menuButton);
    layout->addWidget(footer);

    const auto later = [this] {
        if (m_redrawPending) return;
        m_redrawPending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_redrawPending) redraw();
        });
    };
    for (auto signal : {&DanteBrowser::devicesChanged, &DanteBrowser::browsingChanged, &DanteBrowser::failureChanged})
        connect(m_browser, signal, this, later);
    for (auto signal : {&AppModel::servicesChanged, &AppModel::tempAliasesChanged, &AppModel::pingGroupsChanged})
        connect(&m_model, signal, this, later);
    redraw();
}

NDISourcesView::~NDISourcesView() {
    m_browser->stop();
    m_preview->stop();
}

std::vector<DanteDevice> NDISourcesView::shown() const {
    const std::string query = NDISources::searchQuery(m_search->text().toStdString());
    std::vector<DanteDevice> rows;
    for (const auto& device : m_browser->devices())
        if (NDISources::matches(query, device.name, device.ipv4, device.vendor)) rows.push_back(device);
    return rows;
}

std::vector<Ping::NamedSubnet> NDISourcesView::localSubnets() const {
    std::vector<Ping::NamedSubnet> subnets;
    for (const auto& subnet : m_model.localSubnets()) subnets.push_back({subnet.name, subnet.ip, subnet.mask});
    return subnets;
}

std::vector<std::string> NDISourcesView::routableSources() const { return m_section->routableSources(); }

void NDISourcesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_browser->start();
    const QProcessEnvironment& env = *m_env.environment;
    if (env.contains(QStringLiteral("CORVALE_NDI_PREVIEW")))
        openPreview(env.value(QStringLiteral("CORVALE_NDI_PREVIEW")));
    if (env.contains(QStringLiteral("CORVALE_NDI_TEST")))
        m_hooks.push_back(m_env.timers->after(testHookDelay, [view = QPointer<NDISourcesView>(this), router = &m_router] {
            // It runs when the page has left the screen too; without the page there are no sources to route.
            if (router->outputs().empty()) router->addOutput();
            if (router->outputs().empty() || !view) return;
            const auto routable = view->routableSources();
            if (!routable.empty()) router->route(router->outputs().front().id, routable.front());
        }));
    redraw();
}

void NDISourcesView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_browser->stop();
    m_preview->stop();
    m_previewing.reset();
    redraw();
}

void NDISourcesView::refresh() {
    m_browser->stop();
    m_browser->setDevices({});
    m_browser->start();
    redraw();
}

void NDISourcesView::setSelection(const std::set<std::string>& names) {
    QItemSelection selected;
    for (const auto& name : names)
        if (const int row = m_tableModel->rowOf(name); row >= 0)
            selected.select(m_tableModel->index(row, 0), m_tableModel->index(row, NDISourcesTableModel::columnCount_ - 1));
    m_table->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
}

void NDISourcesView::selectionChanged() {
    std::set<std::string> names;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        names.insert(m_tableModel->device(index.row()).name);
    if (names == m_selection) return;
    m_selection = std::move(names);
    // One row selected opens (or switches) the preview; none or several leave it as it is.
    if (m_selection.size() == 1) openPreview(qs(*m_selection.begin()));
    m_menuButton->setText(MenuText::escaped(NDISources::pingMenuTitle(m_selection.size())));
}

void NDISourcesView::openPreview(const QString& name) {
    m_previewing = name;
    m_preview->show(name);
    redraw();
}

void NDISourcesView::closePreview() {
    m_preview->stop();
    m_previewing.reset();
    redraw();
}

void NDISourcesView::redraw() {
    m_redrawPending = false;
    const auto& failure = m_browser->failure();
    m_failure->setVisible(failure.has_value());
    m_failure->setText(failure.value_or(QString()));

    const auto& devices = m_browser->devices();
    m_empty->setVisible(devices.empty());
    m_content->setVisible(!devices.empty());
    m_spinner->setVisible(m_browser->browsing());
    m_emptyText->setText(m_browser->browsing() ? QStringLiteral("Listening for NDI sources\u2026")
                                               : QStringLiteral("Not browsing"));
    m_tableModel->setRows(shown(), localSubnets());

    m_panelHolder->setVisible(m_previewing.has_value());
    if (m_previewing) {
        const auto parts = NDISources::split(m_previewing->toStdString());
        m_panel->setTitle(qs(parts.source), qs(parts.machine));
    }

    m_count->setText(qs(NDISources::sourceCount(static_cast<std::int64_t>(devices.size()))));
    m_menuButton->setVisible(!devices.empty());
    m_menuButton->setText(MenuText::escaped(NDISources::pingMenuTitle(m_selection.size())));
    m_section->redraw();
}

void NDISourcesView::addTargets(const std::vector<DanteDevice>& sources, const std::optional<Uuid>& list,
                                const std::string& name) {
    std::vector<NDISources::SourceAddress> addresses;
    for (const auto& source : sources) addresses.push_back({source.name, source.ipv4});
    m_model.addPingTargets(NDISources::pingTargets(addresses, [] { return Uuid::random(); }), list, name);
}

void NDISourcesView::addMenu(QMenu* menu, const std::vector<DanteDevice>& sources) {
    for (const auto& item : NDISources::addMenu(m_model.pingGroups())) {
        if (item.kind == NDISources::AddMenuItem::Kind::divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(MenuText::escaped(item.title));
        connect(action, &QAction::triggered, this,
                [this, sources, list = item.list, name = item.listName] { addTargets(sources, list, name); });
    }
}

void NDISourcesView::fillContextMenu(QMenu* menu, const std::set<std::string>& names) {
    // Sources the search hides still count.
    std::vector<DanteDevice> picked;
    for (const auto& device : m_browser->devices())
        if (names.contains(device.name)) picked.push_back(device);
    if (picked.size() != 1) {
        addMenu(menu, picked);
        return;
    }
    const DanteDevice source = picked.front();
    const auto& outputs = m_router.outputs();
    if (NDISources::offersRouteTo(picked.size(), m_router.api() != nullptr, outputs.size())) {
        QMenu* routeTo = menu->addMenu(QStringLiteral("Route to"));
        for (const auto& output : outputs) {
            QAction* action = routeTo->addAction(MenuText::escaped(output.name));
            connect(action, &QAction::triggered, this,
                    [this, id = output.id, name = source.name] { m_router.route(id, name); });
        }
        menu->addSeparator();
    }
    QAction* preview = menu->addAction(QStringLiteral("Preview"));
    connect(preview, &QAction::triggered, this, [this, name = qs(source.name)] { openPreview(name); });
    menu->addSeparator();
    addMenu(menu, picked);
    if (!source.ipv4) return;
    menu->addSeparator();
    const auto copy = [menu, this](const QString& title, const std::string& text) {
        QAction* action = menu->addAction(title);
        connect(action, &QAction::triggered, this, [text] {
            QClipboard* clipboard = QApplication::clipboard();
            clipboard->clear();
            clipboard->setText(QString::fromStdString(text));
        });
    };
    copy(QStringLiteral("Copy IP Address"), *source.ipv4);
    copy(QStringLiteral("Copy Source Name"), source.name);
}
