#pragma once
// The UniFi screen's list of clients: a title, a search field and one row per client that the search
// finds (name as a link to the client's card, address, MAC as received, network, where it is attached).
// Rows are drawn only as they scroll into view, so a site of thousands of clients stays quick.
#include <QAbstractTableModel>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "Switches/DeviceLink.h"
#include "Switches/UniFiScreen.h"

class QLineEdit;
class QTableView;

class UniFiClientModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { name, address, mac, network, place, count };

    using QAbstractTableModel::QAbstractTableModel;

    // The clients and what their rows read; the search stays.
    void setClients(const std::vector<UniFi::Client>& clients, const std::vector<UniFi::Device>& devices,
                    const UniFiScreen::ClientNetworks& networks);
    void setSearch(const QString& search);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const UniFiScreen::ClientRow& row(int shownRow) const;

private:
    void filter();

    std::vector<UniFiScreen::ClientRow> m_rows;
    std::unique_ptr<UniFiScreen::ClientSearch> m_search;
    QString m_query;
    std::vector<size_t> m_shown;
};

class UniFiClientList : public QWidget {
    Q_OBJECT
public:
    UniFiClientList(const QString& title, DeviceLink::CardFactory card, QWidget* parent = nullptr);

    void setClients(const std::vector<UniFi::Client>& clients, const std::vector<UniFi::Device>& devices,
                    const UniFiScreen::ClientNetworks& networks);
    void setSearch(const QString& search);
    QLineEdit* searchField() const { return m_search; }
    QTableView* table() const { return m_table; }
    UniFiClientModel* model() const { return m_model; }
    // Opens the card of a shown row whose name is a link, as a click on the name does.
    QWidget* openCard(int shownRow);

signals:
    void searchEdited(const QString& search);

private:
    DeviceLink::CardFactory m_card;
    QLineEdit* m_search = nullptr;
    QTableView* m_table = nullptr;
    UniFiClientModel* m_model = nullptr;
};
