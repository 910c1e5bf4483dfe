#pragma once
// The screen of a tool that lists saved devices as cards: the add bar (the tool's symbol, name and caption,
// then the fields the screen adds: a brand picker, the address field and "Add", more of its own; these on a
// row of their own where the pane is narrow), a line, and a scrolling grid with one card per client, a hint
// above it while there is none. It takes the model's request from other tools when shown and whenever the
// requested host changes while shown.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Foundation/RawEnum.h"
#include "Ui/CardGrid.h"

class FlowLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class CardPage : public QWidget {
    Q_OBJECT
public:
    // What reads the typed address: the address to add, or none while "Add" stays disabled.
    using AddressReader = std::function<std::optional<std::string>(std::string_view draft)>;

    // The add bar: the symbol, the tool's name (the window's title too) over its caption.
    CardPage(std::string_view symbol, const QString& title, const QString& caption, QWidget* parent = nullptr);

    // Adds the typed address when it reads as one, and clears the field; a refused draft stays as typed.
    void addDraft();
    CardGrid* grid() const { return m_grid; }
    QComboBox* brandPicker() const { return m_brand; }
    QLineEdit* hostField() const { return m_host; }
    QPushButton* addButton() const { return m_add; }
    // The hint shown while no client is listed, or none.
    QLabel* hint() const { return m_hint; }

protected:
    FlowLayout* addRow() const { return m_addRow; }
    // The brand picker (one entry per brand, in declared order) and the address field with "Add" in the add
    // bar; adding hands the address read and the chosen brand to `add`.
    template <typename Brand>
    void addBrandAndHostField(const QString& placeholder, AddressReader address,
                              std::function<void(const std::string& host, Brand brand)> add) {
        std::vector<std::pair<std::string_view, int>> brands;
        for (const auto brand : allCases<Brand>()) brands.emplace_back(toRaw(brand), int(brand));
        addBrandPicker(brands);
        addHostField(placeholder, 140, std::move(address),
                     [this, add](const std::string& host) { add(host, Brand(chosenBrand())); });
    }
    // The address field and "Add" in the add bar; adding hands the address read to `add`.
    void addHostField(const QString& placeholder, int width, AddressReader address,
                      std::function<void(const std::string& host)> add);
    // Shown above the grid while no client is listed.
    void setEmptyHint(const QString& text) { m_emptyHint = text; }
    // The line under the add bar and the grid of the manager's clients' cards, made by `make`, in columns at
    // least `minimumColumn` wide and at most `maximumColumns` of them (0: no limit). The cards are listed
    // again whenever the manager's list changes, and first by refreshCards.
    template <typename Manager, typename Make>
    void addCards(Manager& manager, Make make, int minimumColumn = CardGrid::defaultMinimumColumn,
                  int maximumColumns = 0) {
        using Client = std::remove_pointer_t<typename std::decay_t<decltype(manager.clients())>::value_type>;
        const auto listed = [&manager] {
            const auto& clients = manager.clients();
            return std::vector<QObject*>(clients.begin(), clients.end());
        };
        const auto idOf = [](const QObject* client) { return static_cast<const Client*>(client)->id(); };
        addCardGrid(listed, [make](QObject* client) -> QWidget* { return make(static_cast<Client*>(client)); }, idOf,
                    minimumColumn, maximumColumns);
        connect(&manager, &Manager::clientsChanged, this, &CardPage::refreshCards);
    }
    // The actions of a saved device's card: saving the manager's list, and removing the card's client.
    template <typename Actions, typename Manager, typename Client>
    static Actions listActions(Manager& manager, Client* client) {
        Actions actions;
        actions.save = [&manager] { manager.save(); };
        actions.remove = [&manager, client] { manager.remove(client); };
        return actions;
    }
    // Lists the clients' cards anew, with the empty hint above them while there are none.
    void refreshCards();
    // The centred, wrapping hint label, for the grid's header.
    static QLabel* hintLabel(const QString& text);
    // The client's card, or none while it has not come into view.
    QWidget* cardOf(const QObject* client) const;
    // The card of the first client listed with the host as its id.
    QWidget* cardFor(const QString& host) const;

    // The model's request from another tool to add a device here (a host, or a record with its host):
    // `get` reads it, `clear` clears it and `add` adds its device. It is cleared before it is added, as
    // adding may take a moment and the request must not be taken twice.
    template <typename Request>
    void takeRequests(std::function<std::optional<Request>()> get, std::function<void()> clear,
                      std::function<void(const Request&)> add) {
        m_pending = [get] {
            const auto request = get();
            return request ? std::optional<std::string>(hostOf(*request)) : std::nullopt;
        };
        m_take = [get, clear, add] {
            const auto request = get();
            if (!request) return;
            clear();
            add(*request);
        };
    }
    // For the model's signal that the request changed.
    void requestChanged();
    void showEvent(QShowEvent* event) override;

private:
    // The clients to show, in order: asked each time, as the manager's list changes under the grid.
    using Clients = std::function<std::vector<QObject*>()>;
    // The card of one of those clients.
    using CardMaker = std::function<QWidget*(QObject* client)>;

    static const std::string& hostOf(const std::string& host) { return host; }
    template <typename Request>
    static const std::string& hostOf(const Request& request) {
        return request.host;
    }
    void addBrandPicker(const std::vector<std::pair<std::string_view, int>>& brands);
    int chosenBrand() const;
    void addCardGrid(Clients clients, CardMaker maker, std::function<QString(const QObject*)> idOf, int minimumColumn,
                     int maximumColumns);
    void refreshAddButton();

    QVBoxLayout* m_layout = nullptr;
    FlowLayout* m_addRow = nullptr;
    QComboBox* m_brand = nullptr;
    QLineEdit* m_host = nullptr;
    QPushButton* m_add = nullptr;
    AddressReader m_address;
    std::function<void(const std::string&)> m_addHost;
    Clients m_clients;
    CardMaker m_maker;
    std::function<QString(const QObject*)> m_idOf;
    CardGrid* m_grid = nullptr;
    QString m_emptyHint;
    QLabel* m_hint = nullptr;
    std::function<std::optional<std::string>()> m_pending;
    std::function<void()> m_take;
    std::optional<std::string> m_seenRequest;
};
