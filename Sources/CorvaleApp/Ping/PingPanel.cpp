#include "Ping/PingPanel.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Foundation/IPv4.h"
#include "Ui/Ui.h"
#include "Ui/Icons.h"
#include "Foundation/Text.h"
#include "Model/AppModel.h"
#include "Ping/PingMonitor.h"

namespace {

constexpr int idRole = Qt::UserRole + 1;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Spaces and tabs only: a line break is part of the text.
std::string trimmedBlanks(const std::string& text) { return Text::trimmedChars(text, " \t"); }

}  // namespace

PingPanel::PingPanel(AppModel& model, QWidget* parent) : QWidget(parent), m_model(model), m_pinger(model.pinger()) {
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 12, 12, 12);
    headerLayout->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    m_picker = new QComboBox(header);
    m_picker->setAccessibleName(QStringLiteral("Device List"));
    first->addWidget(m_picker, 1);
    m_menuButton = new QToolButton(header);
    Icons::setButtonSymbol(m_menuButton, "ellipsis.circle", QStringLiteral("Device list actions"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(m_menu);
    // Filled as it opens: its items depend on the current list, and an action must not be deleted while
    // it runs (a refresh in the middle of "New Device List" would do that).
    connect(m_menu, &QMenu::aboutToShow, this, &PingPanel::fillMenu);
    first->addWidget(m_menuButton);
    headerLayout->addLayout(first);

    m_listName = new QLineEdit(header);
    m_listName->setPlaceholderText(QStringLiteral("List name"));
    headerLayout->addWidget(m_listName);

    m_controls = new QWidget(header);
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    m_pause = new QPushButton(m_controls);
    controls->addWidget(m_pause);
    controls->addStretch(1);
    m_summary = new QLabel(m_controls);
    m_summary->setTextFormat(Qt::PlainText);
    controls->addWidget(m_summary);
    headerLayout->addWidget(m_controls);
    layout->addWidget(header);
    layout->addWidget(divider(this));

    m_body = new QStackedWidget(this);
    m_list = new QListWidget(m_body);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setFrameShape(QFrame::NoFrame);
    m_body->addWidget(m_list);

    m_empty = new QWidget(m_body);
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(20, 20, 20, 20);
    empty->setSpacing(10);
    empty->addStretch(1);
    auto* symbol = new QLabel(QStringLiteral("((•))"), m_empty);
    QFont big = symbol->font();
    big.setPointSize(24);
    symbol->setFont(big);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setStyleSheet(QStringLiteral("color: rgba(142,142,147,0.5);"));
    empty->addWidget(symbol);
    auto* text = new QLabel(QStringLiteral("Save lists of devices (consoles, stageboxes, DSPs…) and watch them respond while "
                                           "you change network settings."),
                            m_empty);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    empty->addWidget(text);
    auto* create = new QPushButton(QStringLiteral("New Device List"), m_empty);
    empty->addWidget(create, 0, Qt::AlignCenter);
    empty->addStretch(1);
    m_body->addWidget(m_empty);
    layout->addWidget(m_body, 1);
    layout->addWidget(divider(this));

    auto* addRow = new QWidget(this);
    addRow->setFixedHeight(56);
    auto* adding = new QHBoxLayout(addRow);
    adding->setContentsMargins(14, 0, 14, 0);
    adding->setSpacing(6);
    m_newName = new QLineEdit(addRow);
    m_newName->setPlaceholderText(QStringLiteral("Name"));
    m_newName->setMaximumWidth(110);
    adding->addWidget(m_newName);
    m_newHost = new QLineEdit(addRow);
    m_newHost->setPlaceholderText(QStringLiteral("IP or host name"));
    adding->addWidget(m_newHost, 1);
    m_add = new QToolButton(addRow);
    m_add->setText(QStringLiteral("+"));
    m_add->setAccessibleName(QStringLiteral("Add device"));
    adding->addWidget(m_add);
    layout->addWidget(addRow);

    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const auto id = Uuid::parse(m_picker->itemData(index).toString().toStdString());
        m_model.setActivePingGroup(id);
    });
    connect(m_listName, &QLineEdit::textEdited, this, [this](const QString& name) {
        if (const auto active = m_model.activePingGroup())
            if (auto binding = m_model.pingGroupBinding(*active)) {
                PingGroup group = binding->get();
                group.name = name.toStdString();
                binding->set(group);
            }
    });
    connect(m_listName, &QLineEdit::returnPressed, this, [this] {
        m_renaming = false;
        refreshHeader();
    });
    connect(m_pause, &QPushButton::clicked, this, [this] { m_model.setPingPaused(!m_model.pingPaused()); });
    connect(create, &QPushButton::clicked, this, [this] { m_model.addPingGroup(); });
    connect(m_newName, &QLineEdit::returnPressed, m_newHost, [this] { m_newHost->setFocus(); });
    connect(m_newHost, &QLineEdit::returnPressed, this, &PingPanel::add);
    connect(m_add, &QToolButton::clicked, this, &PingPanel::add);
    connect(m_newHost, &QLineEdit::textChanged, this,
            [this] { m_add->setEnabled(!trimmedBlanks(m_newHost->text().toStdString()).empty()); });
    m_add->setEnabled(false);
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, &PingPanel::rowMoved, Qt::QueuedConnection);

    for (auto signal : {&AppModel::showPingChanged, &AppModel::pingGroupsChanged, &AppModel::activePingGroupChanged,
                        &AppModel::pingPausedChanged})
        connect(&m_model, signal, this, &PingPanel::follow);
    for (auto signal : {&AppModel::servicesChanged, &AppModel::tempAliasesChanged})
        connect(&m_model, signal, this, &PingPanel::refreshRows);
    if (m_pinger) {
        // A result refreshes its own row and the summary; a loop started or stopped, every row.
        connect(m_pinger, &PingMonitor::statesChanged, this, &PingPanel::refreshRows);
        connect(m_pinger, &PingMonitor::stateChanged, this, [this](const Uuid& id) {
            const auto group = m_model.currentPingGroup();
            if (!group) return;
            const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), id);
            if (it == m_rowIds.end()) return refreshRows();
            const auto index = static_cast<int>(it - m_rowIds.begin());
            auto* row = qobject_cast<PingRow*>(m_list->itemWidget(m_list->item(index)));
            if (!row) return refreshRows();
            PingRow::Content content = row->content();
            const auto state = m_pinger->states().find(id);
            content.state = state == m_pinger->states().end() ? std::nullopt : std::optional(state->second);
            content.paused = m_model.pingPaused();
            row->show(content, m_pinger->now());
            refreshHeader();
        });
    }
    follow();
}

QSize PingPanel::sizeHint() const { return QSize(idealWidth, QWidget::sizeHint().height()); }

PingRow::Route PingPanel::route(const std::string& host, const std::vector<Ping::NamedSubnet>& subnets) {
    const std::string trimmed = trimmedBlanks(host);
    if (!IPv4::parse(trimmed)) return {PingRow::Route::Kind::unknown, {}};
    if (const auto name = Ping::localInterface(trimmed, subnets)) return {PingRow::Route::Kind::local, *name};
    return {PingRow::Route::Kind::noLocalSubnet, {}};
}

PingRow::Route PingPanel::route(const std::string& host) const {
    std::vector<Ping::NamedSubnet> subnets;
    for (const auto& subnet : m_model.localSubnets()) subnets.push_back({subnet.name, subnet.ip, subnet.mask});
    return route(host, subnets);
}

long long PingPanel::responding(const PingGroup& group) const {
    long long count = 0;
    if (!m_pinger) return 0;
    for (const auto& target : group.targets) {
        const auto it = m_pinger->states().find(target.id);
        if (it != m_pinger->states().end() && it->second.outcome && it->second.outcome->isReply()) ++count;
    }
    return count;
}

QString PingPanel::summary(const PingGroup& group) const {
    const long long total = static_cast<long long>(group.targets.size());
    if (total == 0) return {};
    return QString::number(responding(group)) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" responding");
}

std::vector<PingRow*> PingPanel::rows() const {
    std::vector<PingRow*> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* row = qobject_cast<PingRow*>(m_list->itemWidget(m_list->item(i)))) out.push_back(row);
    return out;
}

void PingPanel::follow() {
    setVisible(m_model.showPing());
    refreshHeader();
    refreshRows();
}

void PingPanel::refreshHeader() {
    const auto group = m_model.currentPingGroup();
    const auto& groups = m_model.pingGroups();

    // The picker is refilled only when the lists changed, so an open popup is not disturbed.
    QStringList names;
    for (const auto& g : groups) names << QString::fromStdString(g.name) + QLatin1Char('\n') + QString::fromStdString(g.id.string());
    const QVariant shown = m_picker->property("lists");
    if (!shown.isValid() || shown.toStringList() != names) {
        const QSignalBlocker block(m_picker);
        m_picker->clear();
        if (groups.empty()) m_picker->addItem(QStringLiteral("No device lists"), QString());
        for (const auto& g : groups) m_picker->addItem(QString::fromStdString(g.name), QString::fromStdString(g.id.string()));
        m_picker->setProperty("lists", names);
    }
    {
        const QSignalBlocker block(m_picker);
        const int index = group ? m_picker->findData(QString::fromStdString(group->id.string())) : -1;
        m_picker->setCurrentIndex(index >= 0 ? index : (groups.empty() ? 0 : -1));
    }
    m_listName->setVisible(group && m_renaming);
    if (group && m_listName->text() != QString::fromStdString(group->name) && !m_listName->isModified())
        m_listName->setText(QString::fromStdString(group->name));
    if (group && m_listName->hasFocus() == false && m_listName->isModified()) m_listName->setModified(false);

    m_controls->setVisible(group.has_value());
    const bool paused = m_model.pingPaused();
    m_pause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    m_pause->setIcon(Icons::icon(paused ? "play.fill" : "pause.fill"));
    m_pause->setProperty("symbolName", paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    if (group) {
        const QString text = summary(*group);
        if (m_summary->text() != text) m_summary->setText(text);
        const bool all = !group->targets.empty() && responding(*group) == static_cast<long long>(group->targets.size());
        m_summary->setStyleSheet(all ? QStringLiteral("color: rgb(52,199,89);") : QStringLiteral("color: palette(placeholder-text);"));
    }
    m_body->setCurrentWidget(group ? static_cast<QWidget*>(m_list) : m_empty);
}

void PingPanel::fillMenu() {
    m_menu->clear();
    m_menu->addAction(QStringLiteral("New Device List"), this, &PingPanel::newList);
    if (m_model.activePingGroup()) {
        m_menu->addAction(QStringLiteral("Rename…"), this, &PingPanel::renameList);
        m_menu->addSeparator();
        const Uuid id = *m_model.activePingGroup();
        m_menu->addAction(QStringLiteral("Delete This List"), this, [this, id] { m_model.deletePingGroup(id); });
    }
}

void PingPanel::newList() {
    m_model.addPingGroup();
    m_renaming = true;
    refreshHeader();
    m_listName->setFocus();
}

void PingPanel::renameList() {
    m_renaming = true;
    refreshHeader();
    m_listName->setFocus();
}

void PingPanel::deleteList() {
    if (const auto id = m_model.activePingGroup()) m_model.deletePingGroup(*id);
}

void PingPanel::add() {
    if (trimmedBlanks(m_newHost->text().toStdString()).empty()) return;
    m_model.addPingTarget(m_newName->text().toStdString(), m_newHost->text().toStdString());
    m_newName->clear();
    m_newHost->clear();
    m_newHost->setFocus();
}

void PingPanel::refreshRows() {
    const auto group = m_model.currentPingGroup();
    if (!group) {
        if (m_rowsList) {
            m_list->clear();
            m_hint = nullptr;
            m_rowIds.clear();
            m_rowsList.reset();
        }
        refreshHeader();
        return;
    }
    std::vector<Uuid> ids;
    for (const auto& target : group->targets) ids.push_back(target.id);
    if (m_rowsList != group->id || ids != m_rowIds || (ids.empty() && m_list->count() == 0)) rebuildRows(*group);

    const PingMonitor::Time now = m_pinger ? m_pinger->now() : std::chrono::steady_clock::now();
    const auto rowWidgets = rows();
    for (size_t i = 0; i < rowWidgets.size() && i < group->targets.size(); ++i) {
        const PingTarget& target = group->targets[i];
        PingRow::Content content{target, std::nullopt, m_model.pingPaused(), route(target.host)};
        if (m_pinger)
            if (const auto it = m_pinger->states().find(target.id); it != m_pinger->states().end()) content.state = it->second;
        rowWidgets[i]->show(content, now);
    }
    refreshHeader();
}

void PingPanel::rebuildRows(const PingGroup& group) {
    m_list->clear();  // the view deletes the rows it held
    m_hint = nullptr;
    m_rowIds.clear();
    m_rowsList = group.id;
    if (group.targets.empty()) {
        auto* item = new QListWidgetItem(m_list);
        item->setFlags(Qt::ItemIsEnabled);
        m_hint = new QLabel(QStringLiteral("Add devices below — they'll be pinged every second."));
        m_hint->setTextFormat(Qt::PlainText);
        m_hint->setWordWrap(true);
        m_hint->setContentsMargins(12, 12, 12, 12);
        m_hint->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
        item->setSizeHint(QSize(0, m_hint->heightForWidth(qMax(200, m_list->viewport()->width())) + 24));
        m_list->setItemWidget(item, m_hint);
        return;
    }
    for (const auto& target : group.targets) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(idRole, QString::fromStdString(target.id.string()));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        auto* row = new PingRow;
        const Uuid id = target.id;
        connect(row, &PingRow::nameEdited, this, [this, id](const QString& name) { writeTarget(id, name.toStdString(), std::nullopt); });
        connect(row, &PingRow::hostEdited, this, [this, id](const QString& host) { writeTarget(id, std::nullopt, host.toStdString()); });
        connect(row, &PingRow::removeRequested, this, [this, id] { m_model.deletePingTarget(id); });
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this,
                [this, id, row](const QPoint& at) { showRowMenu(id, row->mapToGlobal(at)); });
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
        m_rowIds.push_back(id);
    }
}

void PingPanel::writeTarget(const Uuid& id, const std::optional<std::string>& name, const std::optional<std::string>& host) {
    const auto active = m_model.activePingGroup();
    if (!active) return;
    auto binding = m_model.pingGroupBinding(*active);
    if (!binding) return;
    PingGroup group = binding->get();
    for (auto& target : group.targets) {
        if (target.id != id) continue;
        if (name) target.name = *name;
        if (host) target.host = *host;
    }
    binding->set(group);
}

void PingPanel::rowMoved() {
    const auto active = m_model.activePingGroup();
    if (!active) return;
    auto binding = m_model.pingGroupBinding(*active);
    if (!binding) return;
    PingGroup group = binding->get();
    std::vector<PingTarget> reordered;
    for (int i = 0; i < m_list->count(); ++i) {
        const auto id = Uuid::parse(m_list->item(i)->data(idRole).toString().toStdString());
        for (const auto& target : group.targets)
            if (id && target.id == *id) reordered.push_back(target);
    }
    if (reordered.size() != group.targets.size()) return refreshRows();
    group.targets = std::move(reordered);
    m_rowIds.clear();  // the rows are built again in the new order
    binding->set(group);
}

void PingPanel::showRowMenu(const Uuid& id, const QPoint& at) {
    const auto group = m_model.currentPingGroup();
    if (!group) return;
    std::string host;
    for (const auto& target : group->targets)
        if (target.id == id) host = target.host;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy Address"), this, [host] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(host));
    });
    menu.addAction(QStringLiteral("Open in Browser"), this, [this, host] {
        const QUrl url(QStringLiteral("http://") + QString::fromStdString(host), QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty()) Ui::openAddress(url, window());
    });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Delete"), this, [this, id] { m_model.deletePingTarget(id); });
    menu.exec(at);
}
