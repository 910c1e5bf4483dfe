#include "Switches/UniFiClientList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"
#include "Switches/UniFiWidgets.h"

void UniFiClientModel::setClients(const std::vector<UniFi::Client>& clients, const std::vector<UniFi::Device>& devices,
                                  const UniFiScreen::ClientNetworks& networks) {
    std::vector<UniFiScreen::ClientRow> rows;
    rows.reserve(clients.size());
    for (const UniFi::Client& client : clients) rows.push_back(UniFiScreen::clientRow(client, std::nullopt, devices, networks));
    if (rows == m_rows) return;
    beginResetModel();
    m_rows = std::move(rows);
    m_search = std::make_unique<UniFiScreen::ClientSearch>(clients);
    m_shown = m_search->matches(m_query);
    endResetModel();
}

void UniFiClientModel::setSearch(const QString& search) {
    if (search == m_query) return;
    beginResetModel();
    m_query = search;
    m_shown = m_search ? m_search->matches(m_query) : std::vector<size_t>{};
    endResetModel();
}

int UniFiClientModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int UniFiClientModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count; }

const UniFiScreen::ClientRow& UniFiClientModel::row(int shownRow) const { return m_rows[m_shown[size_t(shownRow)]]; }

QVariant UniFiClientModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const UniFiScreen::ClientRow& shown = row(index.row());
    switch (index.column()) {
    case name:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return qs(shown.name);
        if (role == Qt::DecorationRole && shown.link)
            return Icons::tinted(UniFiScreen::linkSymbol(*shown.link), DetailWidgets::tone("secondary"), 12);
        if (role == Qt::ForegroundRole && shown.link) return QPalette().brush(QPalette::Link);
        break;
    case address:
        if (role == Qt::DisplayRole) return qs(shown.address);
        if (role == Qt::FontRole) return DetailWidgets::monospacedFont(QFont());
        break;
    case mac:
        if (role == Qt::DisplayRole) return qs(shown.mac);
        if (role == Qt::FontRole) return DetailWidgets::monospacedFont(QFont());
        if (role == Qt::ForegroundRole) return DetailWidgets::tone("secondary");
        break;
    case network:
        if (role == Qt::DisplayRole) return shown.network ? qs(*shown.network) : QString();
        if (role == Qt::ForegroundRole) return DetailWidgets::tone("secondary");
        break;
    case place:
        if (role == Qt::DisplayRole) return qs(shown.place);
        if (role == Qt::ForegroundRole && !shown.placeIsPort) return DetailWidgets::tone("secondary");
        break;
    default:
        break;
    }
    return {};
}

QVariant UniFiClientModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* titles[] = {"Name", "Address", "MAC", "Network", "Connected"};
    return section >= 0 && section < count ? QString::fromUtf8(titles[section]) : QVariant();
}

UniFiClientList::UniFiClientList(const QString& title, DeviceLink::CardFactory card, QWidget* parent)
    : QWidget(parent), m_card(std::move(card)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(Ui::sectionTitle(title));
    top->addStretch(1);
    top->addWidget(UniFiWidgets::symbol("magnifyingglass", DetailWidgets::tone("secondary"), 14));
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Search name, IP, MAC"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(260);
    top->addWidget(m_search);
    layout->addLayout(top);

    m_model = new UniFiClientModel(this);
    m_table = new QTableView;
    m_table->setModel(m_model);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(UniFiClientModel::name, 200);
    m_table->setColumnWidth(UniFiClientModel::address, 120);
    m_table->setColumnWidth(UniFiClientModel::mac, 150);
    m_table->setColumnWidth(UniFiClientModel::network, 130);
    m_table->setWordWrap(false);
    layout->addWidget(m_table, 1);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& search) {
        m_model->setSearch(search);
        emit searchEdited(search);
    });
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == UniFiClientModel::name) openCard(index.row());
    });
}

void UniFiClientList::setClients(const std::vector<UniFi::Client>& clients, const std::vector<UniFi::Device>& devices,
                                 const UniFiScreen::ClientNetworks& networks) {
    m_model->setClients(clients, devices, networks);
}

void UniFiClientList::setSearch(const QString& search) {
    if (m_search->text() != search) m_search->setText(search);
    m_model->setSearch(search);
}

QWidget* UniFiClientList::openCard(int shownRow) {
    if (shownRow < 0 || shownRow >= m_model->rowCount()) return nullptr;
    const UniFiScreen::ClientRow& row = m_model->row(shownRow);
    if (!row.link) return nullptr;
    const UniFiScreen::Attached& link = *row.link;
    DeviceLink::Card card{link.name, link.ip, link.mac, link.network, std::nullopt, link.isUniFi};
    if (!row.location.empty()) card.location = row.location;
    const QRect cell = m_table->visualRect(m_model->index(shownRow, UniFiClientModel::name));
    const QRect anchor(m_table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    return DeviceLink::openCard(card, m_card, anchor, this);
}
