#include "Shell/MainSidebar.h"

#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QSignalBlocker>
#include <QTextDocument>

#include "Model/AppModel.h"
#include "Relay/RemoteInterfaceRows.h"
#include "Relay/StatusDot.h"
#include "Relay/WindowsRelayService.h"
#include "Shell/Tool.h"
#include "Platform/ToolVisibility.h"

MainSidebar::MainSidebar(AppModel& model, ToolVisibility& tools, QWidget* parent)
    : QTreeWidget(parent), m_model(model), m_tools(tools) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(false);
    setTextElideMode(Qt::ElideRight);

    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (const auto item = itemAt(current)) m_model.setSelection(*item);
    });
    for (auto signal : {&AppModel::servicesChanged, &AppModel::hiddenServicesChanged, &AppModel::globalsChanged})
        connect(&m_model, signal, this, &MainSidebar::rebuild);
    connect(&m_model, &AppModel::selectionChanged, this, &MainSidebar::showSelection);
    // The Windows adapters follow every refresh of their PCs and the presets that match them.
    WindowsRelayService* relay = m_model.windowsRelay();
    connect(relay, &WindowsRelayService::relaysChanged, this, &MainSidebar::rebuild);
    connect(relay, &WindowsRelayService::adaptersChanged, this, &MainSidebar::rebuild);
    connect(relay, &WindowsRelayService::stateChanged, this, &MainSidebar::rebuild);
    connect(&m_model, &AppModel::presetsChanged, this, &MainSidebar::rebuild);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MainSidebar::showRemoteMenu);
    connect(&m_tools, &ToolVisibility::hiddenChanged, this, [this] {
        rebuild();
        followHiddenTools();
    });
    rebuild();
}

QTreeWidgetItem* MainSidebar::section(const QString& title) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == title) return topLevelItem(i);
    return nullptr;
}

std::optional<SidebarItem> MainSidebar::itemAt(const QTreeWidgetItem* row) const {
    if (!row) return std::nullopt;
    const QVariant index = row->data(0, Qt::UserRole);
    if (!index.isValid()) return std::nullopt;
    const auto i = index.toULongLong();
    if (i >= m_items.size()) return std::nullopt;
    return m_items[i];
}

QTreeWidgetItem* MainSidebar::addRow(QTreeWidgetItem* section, const QString& text, SidebarItem item) {
    // Item views draw their text as plain text, so names from outside need no escaping here.
    auto* row = new QTreeWidgetItem(section, {text});
    row->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(m_items.size()));
    // Tool tips guess rich text: hand them the text already converted, so a name shows as written.
    row->setToolTip(0, Qt::convertFromPlainText(text));
    m_items.push_back(std::move(item));
    return row;
}

void MainSidebar::rebuild() {
    const QSignalBlocker blocker(this);
    clear();
    m_items.clear();

    auto makeSection = [this](const QString& title) {
        auto* section = new QTreeWidgetItem(this, {title});
        section->setFlags(Qt::ItemIsEnabled);
        QFont font = section->font(0);
        font.setBold(true);
        section->setFont(0, font);
        return section;
    };

    QTreeWidgetItem* interfaces = makeSection(interfacesTitle);
    for (const auto& service : sortedByLinkState(m_model.visibleServices()))
        addRow(interfaces,
               QString::fromStdString(service.name) + QLatin1Char('\n') + QString::fromStdString(service.state().title()),
               SidebarItem::service(service.name));

    addRemoteRows(interfaces);

    QTreeWidgetItem* toolsSection = makeSection(toolsTitle);
    for (const Tool tool : m_tools.visible())
        addRow(toolsSection, QString::fromUtf8(tool.title().data(), static_cast<qsizetype>(tool.title().size())),
               tool.sidebarItem());

    QTreeWidgetItem* globals = makeSection(globalsTitle);
    for (const auto& global : m_model.globals())
        addRow(globals, QString::fromStdString(global.name.empty() ? std::string("Untitled") : global.name),
               SidebarItem::global(global.id));

    expandAll();
    showSelection();
}

void MainSidebar::showSelection() {
    const QSignalBlocker blocker(this);
    const auto& selection = m_model.selection();
    QTreeWidgetItem* match = nullptr;
    if (selection)
        for (QTreeWidgetItemIterator it(this); *it && !match; ++it)
            if (const auto item = itemAt(*it); item && *item == *selection) match = *it;
    if (match) {
        setCurrentItem(match);
    } else {
        setCurrentItem(nullptr);
        clearSelection();
    }
}

// A tool that leaves the sidebar while selected hands the selection to the first visible service.
void MainSidebar::followHiddenTools() {
    const auto tool = Tool::of(m_model.selection());
    if (!tool || m_tools.isShown(*tool)) return;
    const auto visible = m_model.visibleServices();
    if (visible.empty())
        m_model.setSelection(std::nullopt);
    else
        m_model.setSelection(SidebarItem::service(visible.front().name));
}

// Per paired Windows PC a header, then its adapters, after the Mac's own services.
void MainSidebar::addRemoteRows(QTreeWidgetItem* interfaces) {
    const auto sections = RemoteInterfaceRows::sections(m_model.windowsRelay()->remotePCs(), m_model.hiddenServices(),
                                                        m_model.presets(), m_showHidden);
    for (const auto& pc : sections) {
        QString title = QString::fromStdString(pc.name);
        if (pc.notAnswering) title += QLatin1Char(' ') + QString::fromUtf8(RemoteInterfaceRows::notAnswering);
        auto* header = new QTreeWidgetItem(interfaces, {title});
        header->setFlags(Qt::ItemIsEnabled);
        header->setIcon(0, QIcon::fromTheme(QStringLiteral("computer"), style()->standardIcon(QStyle::SP_ComputerIcon)));
        QFont font = header->font(0);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setWeight(QFont::DemiBold);
        header->setFont(0, font);
        header->setForeground(0, palette().brush(QPalette::PlaceholderText));
        for (const auto& adapter : pc.rows) {
            QTreeWidgetItem* row = addRow(interfaces,
                                          QString::fromStdString(adapter.name) + QLatin1Char('\n') +
                                              QString::fromStdString(adapter.subtitle),
                                          SidebarItem::remote(adapter.key));
            row->setIcon(0, StatusDot::icon(StatusDot::color(adapter.dot), 8));
            row->setData(0, Qt::AccessibleDescriptionRole, StatusDot::name(adapter.dot));
            if (adapter.hidden) {
                QColor faint = palette().color(QPalette::Text);
                faint.setAlphaF(RemoteInterfaceRows::hiddenOpacity);
                row->setForeground(0, faint);
            }
        }
    }
}

void MainSidebar::showRemoteMenu(const QPoint& position) {
    const auto item = itemAt(QTreeWidget::itemAt(position));
    if (!item || item->kind() != SidebarItem::Kind::remote) return;
    const std::string key = *item->text();
    const bool hidden = m_model.hiddenServices().contains(key);
    QMenu menu(this);
    menu.addAction(QString::fromUtf8(hidden ? RemoteInterfaceRows::showTitle : RemoteInterfaceRows::hideTitle), this,
                   [this, key, hidden] { m_model.setHidden(key, !hidden); });
    menu.exec(viewport()->mapToGlobal(position));
}
