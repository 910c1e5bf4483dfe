#pragma once
// The port tiles of one switch in columns at least 190 pixels wide, as many as the width holds. Tiles are
// kept by port number and given new data in place; only ports that come or go add or drop a tile.
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "Switches/NetgearPortTile.h"

class NetgearPortGrid : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(std::int64_t port, NetgearRules::TileAction action)>;
    explicit NetgearPortGrid(Action onAction, QWidget* parent = nullptr);

    void setPorts(const std::vector<Netgear::Port>& ports, const std::map<std::int64_t, std::vector<Netgear::FDBEntry>>& devices,
                  const std::map<std::string, std::string>& names);
    NetgearPortTile* tile(std::int64_t port) const;
    const std::vector<NetgearPortTile*>& tiles() const { return m_order; }
    int columns() const { return columnsFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int minimumColumn = 190;
    static constexpr int spacing = 8;
    int columnsFor(int width) const;
    // Places the tiles at a width; returns the height they take.
    int place(int width, bool apply) const;

    Action m_onAction;
    std::map<std::int64_t, NetgearPortTile*> m_tiles;
    std::vector<NetgearPortTile*> m_order;
};
