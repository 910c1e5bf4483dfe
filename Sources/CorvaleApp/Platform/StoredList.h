#pragma once
// A saved device list: one client per saved item, in the order added, the items kept as one user default
// in the shape its owner chose (the codec comes as functions). A value that cannot be read, in whole or in
// part, is kept aside under a key of its own (Defaults::keepAside) before the next save replaces it: what
// could not be read is not lost. Clients are made here, never started; the owner tells its views when the
// list changed.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Foundation/JsonRead.h"
#include "Platform/Defaults.h"

template <class Client, class Item, class Clients = std::vector<Client*>>
class StoredList {
public:
    using Items = std::vector<Item>;

    // What was read of a stored value; `whole` when nothing of it was left out.
    struct Reading {
        Items items;
        bool whole = true;
    };

    struct Format {
        QString key;
        QString unreadableKey;
        std::function<std::optional<Reading>(const QVariant&)> read;  // nothing: the value cannot be read
        std::function<QVariant(const Items&)> write;
    };

    // A JSON text, read from text or bytes; a record that cannot be read is left out and the rest used. It is
    // written as text: the defaults file keeps no raw bytes.
    static Format jsonText(QString key, QString unreadableKey,
                           std::function<std::optional<JsonRead::ListReading<Item>>(std::string_view)> decode,
                           std::function<std::string(const Items&)> encode) {
        auto read = [decode = std::move(decode)](const QVariant& value) -> std::optional<Reading> {
            QByteArray text;
            if (value.typeId() == QMetaType::QByteArray)
                text = value.toByteArray();
            else if (value.typeId() == QMetaType::QString)
                text = value.toString().toUtf8();
            auto read = decode(std::string_view(text.constData(), std::size_t(text.size())));
            if (!read) return std::nullopt;
            const bool whole = read->whole();
            return Reading{std::move(read->items), whole};
        };
        auto write = [encode = std::move(encode)](const Items& items) {
            return QVariant(QString::fromStdString(encode(items)));
        };
        return {std::move(key), std::move(unreadableKey), std::move(read), std::move(write)};
    }

    // A list of texts, used as they are: no trimming, duplicates kept. Elements of another type are left
    // out; a value that is no list reads as no list. Either is kept aside under "<key>.unreadable".
    static Format texts(QString key)
        requires std::is_same_v<Item, QString>
    {
        auto read = [](const QVariant& value) -> std::optional<Reading> {
            bool whole = true;
            const auto texts = Defaults::asStringList(value, &whole);
            if (!texts) return std::nullopt;
            return Reading{Items(texts->begin(), texts->end()), whole};
        };
        auto write = [](const Items& items) { return QVariant(QStringList(items.begin(), items.end())); };
        QString unreadableKey = Defaults::unreadableKey(key);
        return {std::move(key), std::move(unreadableKey), std::move(read), std::move(write)};
    }

    // Reads the stored list at once, making each client as Client(item, options, parent). `itemOf` gives
    // what is saved of a client.
    StoredList(Format format, std::function<Item(const Client&)> itemOf, typename Client::Options options,
               QObject* parent)
        : m_format(std::move(format)), m_itemOf(std::move(itemOf)), m_options(std::move(options)), m_parent(parent) {
        load();
    }

    const Clients& clients() const { return m_clients; }

    void save() const {
        Items items;
        items.reserve(std::size_t(m_clients.size()));
        for (const Client* client : m_clients) items.push_back(m_itemOf(*client));
        Defaults::set(m_format.key, m_format.write(items));
    }

    // The first listed client that `same` picks, or none.
    Client* find(const std::function<bool(const Client&)>& same) const {
        const auto found = std::find_if(m_clients.begin(), m_clients.end(), [&](const Client* client) { return same(*client); });
        return found == m_clients.end() ? nullptr : *found;
    }

    // A new client for the item at the end of the list, saved at once.
    Client* append(const Item& item) {
        Client* client = make(item);
        m_clients.push_back(client);
        save();
        return client;
    }

    // The first listed client that `same` picks, unchanged and not saved again; else `append(item)`.
    // Whether the client is new.
    std::pair<Client*, bool> add(const Item& item, const std::function<bool(const Client&)>& same) {
        if (Client* saved = find(same)) return {saved, false};
        return {append(item), true};
    }

    // Stops the client and puts a new client for the item in its place, then saves. The old client goes
    // when control returns to the event loop. Nothing happens when it is not listed.
    void replace(Client* client, const Item& item) {
        const auto at = std::find(m_clients.begin(), m_clients.end(), client);
        if (at == m_clients.end()) return;
        client->stop();
        *at = make(item);
        client->deleteLater();
        save();
    }

    // Stops the client, takes every entry that is that client out of the list, then saves; a listed client
    // goes when control returns to the event loop. Nothing happens for no client. Whether it was listed.
    bool remove(Client* client) {
        if (!client) return false;
        client->stop();
        const auto kept = std::remove(m_clients.begin(), m_clients.end(), client);
        const bool listed = kept != m_clients.end();
        m_clients.erase(kept, m_clients.end());
        save();
        if (listed) client->deleteLater();
        return listed;
    }

private:
    Client* make(const Item& item) const { return new Client(item, m_options, m_parent); }

    // A client for each stored item, in order.
    void load() {
        const QVariant stored = Defaults::value(m_format.key);
        if (!stored.isValid()) return;
        const std::optional<Reading> reading = m_format.read(stored);
        if (!reading || !reading->whole) Defaults::keepAside(m_format.unreadableKey, stored);
        if (!reading) return;
        for (const Item& item : reading->items) m_clients.push_back(make(item));
    }

    Format m_format;
    std::function<Item(const Client&)> m_itemOf;
    typename Client::Options m_options;
    QObject* m_parent;
    Clients m_clients;
};
