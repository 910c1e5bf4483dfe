#include "Switches/NetgearPortGrid.h"

#include <algorithm>
#include <set>

NetgearPortGrid::NetgearPortGrid(Action onAction, QWidget* parent) : QWidget(parent), m_onAction(std::move(onAction)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void NetgearPortGrid::setPorts(const std::vector<Netgear::Port>& ports,
                               const std::map<std::int64_t, std::vector<Netgear::FDBEntry>>& devices,
                               const std::map<std::string, std::string>& names) {
    std::set<std::int64_t> present;
    std::vector<NetgearPortTile*> order;
    for (const auto& port : ports) {
        if (!present.insert(port.id).second) continue;  // one tile a port number
        auto& tile = m_tiles[port.id];
        if (!tile) {
            const auto id = port.id;
            tile = new NetgearPortTile([this, id](NetgearRules::TileAction action) { m_onAction(id, action); }, this);
            tile->show();
        }
        const auto found = devices.find(port.id);
        tile->setPort(port, found == devices.end() ? std::vector<Netgear::FDBEntry>() : found->second, names);
        order.push_back(tile);
    }
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        it->second->deleteLater();
        it = m_tiles.erase(it);
    }
    m_order = std::move(order);
    updateGeometry();
    place(width(), true);
}

NetgearPortTile* NetgearPortGrid::tile(std::int64_t port) const {
    const auto found = m_tiles.find(port);
    return found == m_tiles.end() ? nullptr : found->second;
}

int NetgearPortGrid::columnsFor(int width) const { return std::max(1, (width + spacing) / (minimumColumn + spacing)); }

int NetgearPortGrid::place(int width, bool apply) const {
    const int columns = columnsFor(width);
    const int column = std::max(minimumColumn, (width - spacing * (columns - 1)) / columns);
    int y = 0;
    for (size_t row = 0; row * columns < m_order.size(); ++row) {
        int height = 0;
        for (int c = 0; c < columns && row * columns + c < m_order.size(); ++c) {
            auto* tile = m_order[row * columns + c];
            height = std::max(height, tile->hasHeightForWidth() ? tile->heightForWidth(column) : tile->sizeHint().height());
        }
        if (apply)
            for (int c = 0; c < columns && row * columns + c < m_order.size(); ++c)
                m_order[row * columns + c]->setGeometry(c * (column + spacing), y, column, height);
        y += height + spacing;
    }
    return m_order.empty() ? 0 : y - spacing;
}

int NetgearPortGrid::heightForWidth(int width) const { return place(width, false); }

QSize NetgearPortGrid::sizeHint() const { return {minimumColumn * 3 + spacing * 2, place(minimumColumn * 3 + spacing * 2, false)}; }

QSize NetgearPortGrid::minimumSizeHint() const { return {minimumColumn, 0}; }

void NetgearPortGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(width(), true);
}
