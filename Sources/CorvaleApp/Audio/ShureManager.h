#pragma once
// What the two Shure managers do alike: their options, the search for their kind of device among the ARP
// table's Shure devices with what it found, and the signals of their saved list. Each manager keeps its
// own list of clients (a StoredList of its client type) and adds to it with `addTo`.
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Audio/ShureSearch.h"
#include "Foundation/Text.h"

class ShureManager : public QObject {
    Q_OBJECT
public:
    using Found = ShureSearch::Found;

    // The search's port, clock and vendor table serve the clients too.
    struct Options : ShureSearch::Options {
        std::chrono::milliseconds connectTimeout{5000};
    };

    const std::vector<Found>& found() const { return m_found; }
    bool searching() const { return m_searching; }

signals:
    void clientsChanged();
    void foundChanged();
    void searchingChanged();

protected:
    // No clock: the system clock, for the manager and its clients.
    ShureManager(Options options, QObject* parent);

    // Looks among the ARP table's Shure devices for those whose model `accept` takes; `found` changes at its end.
    void search(std::function<bool(const std::string& model)> accept);

    // Trims blanks and tabs (not line breaks) off `host`; the client of `list` already listed under that
    // exact text, or a new one appended and saved.
    template <class List>
    auto addTo(List& list, const QString& host) {
        const QString trimmed = QString::fromStdString(Text::trimmed(host.toStdString()));
        const auto added = list.add(trimmed, [&trimmed](const auto& saved) { return saved.host() == trimmed; });
        if (added.second) emit clientsChanged();
        return added.first;
    }

    Options m_options;

private:
    std::vector<Found> m_found;
    bool m_searching = false;
};
