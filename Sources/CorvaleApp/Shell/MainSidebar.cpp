#include "Shell/MainSidebar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/ToolVisibility.h"
#include "Relay/RemoteInterface.h"
#include "Relay/RemoteInterfaceRows.h"
#include "Relay/WindowsRelayService.h"
#include "Shell/SidebarDelegate.h"
#include "Shell/SidebarModel.h"
#include "Shell/Tool.h"
#include "Shell/ToolsMenu.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"

namespace {

// Stands in for the VLAN editor until one is registered: it says what it is and closes.
QDialog* placeholderVLANSheet(AppModel&, QWidget* parent) {
    auto* sheet = new QDialog(parent);
    sheet->setWindowTitle(QStringLiteral("New VLAN"));
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(Ui::plainLabel(QStringLiteral("New VLAN"), sheet));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, sheet);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    layout->addWidget(buttons);
    return sheet;
}

StatusDot::Look remoteLook(RemoteAdapterRow::Dot dot) {
    switch (dot) {
    case RemoteAdapterRow::Dot::green: return StatusDot::Look::green;
    case RemoteAdapterRow::Dot::orange: return StatusDot::Look::orange;
    case RemoteAdapterRow::Dot::yellow: return StatusDot::Look::yellow;
    case RemoteAdapterRow::Dot::grey: break;
    }
    return StatusDot::Look::grey;
}

}  // namespace

MainSidebar::MainSidebar(AppModel& model, ToolVisibility& tools, QWidget* parent)
    : QTreeView(parent), m_model(model), m_tools(tools), m_newVLANSheet(placeholderVLANSheet),
      m_refresh(this, [this] { refresh(); }) {
    m_rows = new SidebarModel(this);
    setModel(m_rows);
    setItemDelegate(new SidebarDelegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Rows differ in height (headers, two-line services): scrolled by the item, the row the keyboard moved
    // to could stay partly below the bottom edge.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The add-tool menu sits at the trailing edge of the Tools header; the header's title is painted
    // underneath the transparent holder.
    m_addToolMenu = new QMenu(this);
    connect(m_addToolMenu, &QMenu::aboutToShow, this, &MainSidebar::fillAddToolMenu);
    m_addToolButton = new QToolButton;
    Icons::setButtonSymbol(m_addToolButton, "plus", QStringLiteral("Add a tool to the sidebar"));
    m_addToolButton->setAutoRaise(true);
    m_addToolButton->setPopupMode(QToolButton::InstantPopup);
    m_addToolButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_addToolButton->setMenu(m_addToolMenu);
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 2, 0);
    holderLayout->addStretch(1);
    holderLayout->addWidget(m_addToolButton);
    setIndexWidget(m_rows->sectionIndex(SidebarSection::Id::tools), holder);
    fillAddToolMenu();

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainSidebar::chooseSelection);
    connect(this, &QAbstractItemView::clicked, this, &MainSidebar::activate);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = contextMenuFor(indexAt(pos), this);
        if (!menu) return;
        menu->exec(viewport()->mapToGlobal(pos));
        menu->deleteLater();
    });

    for (auto signal : {&AppModel::servicesChanged, &AppModel::vlansChanged, &AppModel::plannedVLANsChanged,
                        &AppModel::globalsChanged, &AppModel::presetsChanged, &AppModel::pingGroupsChanged,
                        &AppModel::hiddenServicesChanged, &AppModel::internetDeviceChanged,
                        &AppModel::serviceOrderChanged})
        connect(&m_model, signal, this, &MainSidebar::requestRefresh);
    if (WindowsRelayService* relay = m_model.windowsRelay()) {
        connect(relay, &WindowsRelayService::relaysChanged, this, &MainSidebar::requestRefresh);
        connect(relay, &WindowsRelayService::adaptersChanged, this, &MainSidebar::requestRefresh);
        connect(relay, &WindowsRelayService::stateChanged, this, &MainSidebar::requestRefresh);
    }
    connect(&m_model, &AppModel::selectionChanged, this, &MainSidebar::showSelection);
    connect(&m_model, &AppModel::showNewVLANChanged, this, &MainSidebar::followNewVLAN);
    connect(&m_tools, &ToolVisibility::hiddenChanged, this, [this] {
        refresh();
        followHiddenTools();
    });
    refresh();
}

SidebarContent::Input MainSidebar::input() const {
    SidebarContent::Input in;
    in.services = &m_model.services();
    in.vlans = &m_model.vlans();
    in.globals = &m_model.globals();
    in.presets = &m_model.presets();
    in.pingGroups = &m_model.pingGroups();
    in.hiddenServices = &m_model.hiddenServices();
    in.remoteRows = remoteRows();
    in.planRows = planRows();
    in.visibleTools = m_tools.visible();
    in.showHidden = m_showHidden;
    in.internetService = m_model.internetService();
    in.remoteMatches = [this](const NetworkPreset& preset) {
        const auto adapter = m_model.remoteAdapter(preset.service);
        return adapter && RemoteInterface::matches(preset, adapter->adapter);
    };
    return in;
}

// The adapters of the paired PCs, in the relay's order, with a plain subtitle: the PC's name and the
// adapter's address.
// The paired PCs' adapters, by the relay rows' own rules; hidden ones are marked here and left out or shown
// by the sidebar's rules like hidden services.
std::vector<SidebarRow> MainSidebar::remoteRows() const {
    std::vector<SidebarRow> rows;
    const auto sections = RemoteInterfaceRows::sections(m_model.windowsRelay()->remotePCs(), m_model.hiddenServices(),
                                                        m_model.presets(), true);
    for (const auto& pc : sections) {
        rows.push_back(SidebarContent::remoteHeader(pc.relayId, pc.name, pc.notAnswering));
        for (const auto& adapter : pc.rows)
            rows.push_back(SidebarContent::remoteRow(adapter.key, adapter.name, adapter.subtitle,
                                                     remoteLook(adapter.dot), adapter.hidden));
    }
    return rows;
}

std::vector<SidebarRow> MainSidebar::planRows() const {
    std::vector<SidebarRow> rows;
    for (const auto& plan : m_model.plannedVLANs()) rows.push_back(SidebarContent::plannedRow(plan));
    return rows;
}

void MainSidebar::refresh() {
    // Rows that go away move the view's current row; the model's selection is not the view's to change.
    m_following = true;
    m_rows->setSections(SidebarContent::build(input()));
    m_following = false;
    // Sections are always open; a section that had no rows yet has nothing to remember it by.
    for (int s = 0; s < m_rows->rowCount(); ++s)
        if (!isExpanded(m_rows->index(s, 0))) setExpanded(m_rows->index(s, 0), true);
    showSelection();
}

QStringList MainSidebar::rowTexts(const QString& title) const {
    QStringList out;
    for (const auto& section : m_rows->sections()) {
        if (QString::fromStdString(section.title) != title) continue;
        for (const auto& row : section.rows)
            out << QString::fromStdString(row.subtitle.empty() ? row.title : row.title + "\n" + row.subtitle);
    }
    return out;
}

QModelIndex MainSidebar::indexOf(const SidebarItem& item) const { return m_rows->indexOf(item); }

QModelIndex MainSidebar::indexOfTitle(const QString& sectionTitle, const QString& title) const {
    for (int s = 0; s < m_rows->rowCount(); ++s) {
        const QModelIndex section = m_rows->index(s, 0);
        if (section.data().toString() != sectionTitle) continue;
        for (int r = 0; r < m_rows->rowCount(section); ++r)
            if (m_rows->index(r, 0, section).data().toString() == title) return m_rows->index(r, 0, section);
    }
    return {};
}

void MainSidebar::showSelection() {
    m_following = true;
    const auto& selection = m_model.selection();
    const QModelIndex match = selection ? m_rows->indexOf(*selection) : QModelIndex();
    if (match.isValid()) {
        if (currentIndex() != match || !selectionModel()->isSelected(match))
            selectionModel()->setCurrentIndex(match, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_following = false;
}

void MainSidebar::chooseSelection() {
    if (m_following) return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const SidebarRow* row = selected.isEmpty() ? nullptr : m_rows->row(selected.front());
    if (row && row->item) {
        if (m_model.selection() != row->item) m_model.setSelection(row->item);
        return;
    }
    // A header or a button took the click: the selection stays where the model has it.
    QMetaObject::invokeMethod(this, &MainSidebar::showSelection, Qt::QueuedConnection);
}

void MainSidebar::activate(const QModelIndex& index) {
    const SidebarRow* row = m_rows->row(index);
    if (!row) return;
    switch (row->kind) {
    case SidebarRow::Kind::showHidden:
        m_showHidden = !m_showHidden;
        refresh();
        break;
    case SidebarRow::Kind::newVLAN: m_model.setShowNewVLAN(true); break;
    case SidebarRow::Kind::newGlobal: m_model.addGlobal(); break;
    default: break;
    }
}

QMenu* MainSidebar::contextMenuFor(const QModelIndex& index, QWidget* parent) {
    const SidebarRow* row = m_rows->row(index);
    if (!row || !row->item) return nullptr;
    const SidebarItem item = *row->item;
    auto* menu = new QMenu(parent);
    switch (row->kind) {
    case SidebarRow::Kind::service:
    case SidebarRow::Kind::remote: {  // a remote adapter is hidden under its key
        const std::string name = *item.text();
        const bool hidden = m_model.hiddenServices().contains(name);
        menu->addAction(hidden ? QStringLiteral("Show in Sidebar") : QStringLiteral("Hide from Sidebar"), this,
                        [this, name, hidden] { m_model.setHidden(name, !hidden); });
        break;
    }
    case SidebarRow::Kind::tool: {
        const auto tool = Tool::of(item);
        if (!tool) break;
        menu->addAction(QStringLiteral("Hide ") + MenuText::escaped(tool->title()), this,
                        [this, t = *tool] { m_tools.set(t, false); });
        menu->addMenu(new ToolsMenu(m_tools, menu));
        break;
    }
    case SidebarRow::Kind::plannedVLAN:
        menu->addAction(QStringLiteral("Delete Plan"), this,
                        [this, id = *item.identifier()] { m_model.deletePlan(id, false); });
        break;
    case SidebarRow::Kind::global: {
        const Uuid id = *item.identifier();
        menu->addAction(QStringLiteral("Apply"), this, [this, id] {
            // Applying runs a privileged change, which keeps the event loop going: start it on the next turn.
            Ui::post(&m_model, [model = &m_model, id] {
                for (const auto& global : model->globals())
                    if (global.id == id) return model->apply(global);
            });
        });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Delete"), this, [this, id] { m_model.deleteGlobal(id); });
        break;
    }
    default: break;
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void MainSidebar::fillAddToolMenu() {
    m_addToolMenu->clear();
    std::vector<Tool> hidden;
    for (Tool tool : Tool::allCases())
        if (!m_tools.isShown(tool)) hidden.push_back(tool);
    if (hidden.empty()) {
        m_addToolMenu->addAction(QStringLiteral("All tools are shown"))->setEnabled(false);
        return;
    }
    for (Tool::Group group : Tool::allGroups()) {
        bool first = true;
        for (Tool tool : hidden) {
            if (tool.group() != group) continue;
            if (first) {
                if (!m_addToolMenu->isEmpty()) m_addToolMenu->addSeparator();
                // A disabled title row, as in the Tools menu: not every menu host draws section titles.
                m_addToolMenu->addAction(MenuText::escaped(Tool::toRaw(group)))->setEnabled(false);
                first = false;
            }
            QAction* add = m_addToolMenu->addAction(Icons::icon(tool.icon()), MenuText::escaped(tool.title()));
            connect(add, &QAction::triggered, this, [this, tool] {
                m_tools.set(tool, true);
                m_model.setSelection(tool.sidebarItem());
            });
        }
    }
}

void MainSidebar::deleteSelected() {
    const auto& selection = m_model.selection();
    if (!selection || selection->kind() != SidebarItem::Kind::global) return;
    m_model.deleteGlobal(*selection->identifier());
}

void MainSidebar::keyPressEvent(QKeyEvent* event) {
    // The Mac's Delete key is Backspace here; both delete, and only a selected global preset.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        deleteSelected();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

QModelIndex MainSidebar::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex moved = QTreeView::moveCursor(action, modifiers);
    if (action != MoveUp && action != MoveDown && action != MovePageUp && action != MovePageDown && action != MoveHome &&
        action != MoveEnd)
        return moved;
    const auto choosable = [this](const QModelIndex& index) {
        return index.isValid() && m_rows->flags(index).testFlag(Qt::ItemIsSelectable);
    };
    const auto walk = [&](QModelIndex index, bool down) {
        while (index.isValid() && !choosable(index)) index = down ? indexBelow(index) : indexAbove(index);
        return index;
    };
    // On in the key's direction; where only titles and buttons lie that way, back the other way.
    const bool down = action == MoveDown || action == MovePageDown || action == MoveHome;
    QModelIndex found = walk(moved, down);
    if (!found.isValid()) found = walk(moved, !down);
    return found.isValid() ? found : currentIndex();
}

// A tool that leaves the sidebar while selected hands the selection to the first visible service, in
// the model's order.
void MainSidebar::followHiddenTools() {
    const auto tool = Tool::of(m_model.selection());
    if (!tool || m_tools.isShown(*tool)) return;
    const auto visible = m_model.visibleServices();
    if (visible.empty())
        m_model.setSelection(std::nullopt);
    else
        m_model.setSelection(SidebarItem::service(visible.front().name));
}

void MainSidebar::followNewVLAN() {
    if (!m_model.showNewVLAN()) {
        if (m_sheet) m_sheet->close();
        return;
    }
    if (m_sheet || !m_newVLANSheet) return;
    QDialog* sheet = m_newVLANSheet(m_model, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_sheet = sheet;
    connect(sheet, &QDialog::finished, this, [this] {
        m_sheet = nullptr;
        m_model.setShowNewVLAN(false);
    });
    sheet->open();
}
