#pragma once
// The user's Shure wireless receivers: one client per saved address, the list kept in the user defaults,
// a search for receivers among the devices in the ARP table, and, when the application quits, the meter
// rates given back to every receiver whose client changed them.
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureClock.h"
#include "Audio/ShureManager.h"
#include "Audio/ShureReceiverClient.h"
#include "Platform/StoredList.h"

class ShureWirelessManager : public ShureManager {
    Q_OBJECT
public:
    struct Options : ShureManager::Options {
        // Keeps the process alive after the meter rates went out at quitting; none: 0.4 seconds of the
        // event loop.
        std::function<void()> quitWait;
    };

    struct QueryOptions {
        quint16 port = ShureWireless::port;
        std::shared_ptr<ShureClock> clock;  // none: the system clock
    };

    static inline const QString key = QStringLiteral("shure.receivers");
    static constexpr std::chrono::milliseconds modelTimeout{2000};
    static constexpr std::chrono::milliseconds quitWaitTime{400};
    static constexpr qsizetype modelReadLimit = 4096;

    explicit ShureWirelessManager(QObject* parent = nullptr);
    explicit ShureWirelessManager(Options options, QObject* parent = nullptr);

    const QList<ShureReceiverClient*>& clients() const { return m_list.clients(); }

    // Trims blanks and tabs (not line breaks); the client already saved under that exact text, or a new one appended
    // and saved. Not started.
    ShureReceiverClient* add(const QString& host);
    // Follows a receiver to a new control address: the client is stopped and replaced in place by a new
    // one, or removed when another saved receiver has that address already.
    void move(ShureReceiverClient* client, const QString& host);
    // Stops the client (its meter rates go back) and removes it.
    void remove(ShureReceiverClient* client);
    void save() const { m_list.save(); }

    // Looks for wireless receivers among the ARP table's Shure devices; `found` changes at its end.
    void search();

    // Asks the device at `host` for its model: its first read must hold the "MODEL" reply. `done` runs
    // once, on the calling thread, within about 2 seconds, with the model or nothing.
    static void model(const QString& host, std::function<void(std::optional<QString>)> done);
    static void model(const QString& host, std::function<void(std::optional<QString>)> done, QueryOptions options);

    // What quitting does: the meter rates go back to each connected receiver whose client changed
    // them, then the process stays alive 0.4 seconds so that they can leave.
    void handleQuit();

private:
    using List = StoredList<ShureReceiverClient, QString, QList<ShureReceiverClient*>>;


    std::function<void()> m_quitWait;
    List m_list;  // it reads its saved clients, made with the manager's options, at once
};
