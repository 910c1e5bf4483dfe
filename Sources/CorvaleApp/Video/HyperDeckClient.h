#pragma once
// Keeps the connection to one HyperDeck recorder (TCP 9993) and publishes its status and the deck's
// state. When a connection opens it asks for notifications, the device, transport, both slots, the clip
// list and the remote state, then asks for the transport every half second; slot events fetch the clip
// list again, one list at a time. The panel sends its commands through send().
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "Foundation/LineStatus.h"
#include "Net/LineConnection.h"
#include "Platform/Timers.h"
#include "Video/HyperDeck.h"

class HyperDeckClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval{500};

    explicit HyperDeckClient(LineConnection::Options options, QObject* parent = nullptr);
    explicit HyperDeckClient(QObject* parent = nullptr) : HyperDeckClient(LineConnection::Options{}, parent) {}
    ~HyperDeckClient() override;

    LineConnection& line() { return m_line; }
    const LineConnection& line() const { return m_line; }
    const LineStatus& status() const { return m_status; }
    const HyperDeck::State& state() const { return m_state; }

    // Writes the command and one LF; dropped while there is no connection.
    void send(std::string_view command);
    // Stops the poll, then ends the connection.
    void disconnect();
    // One received line (the connection's seam; tests feed it directly).
    void handleLine(const QString& line);

signals:
    void statusChanged();
    void stateChanged();

private:
    void stopPoll();
    void schedulePoll();
    void fetchClips();

    std::shared_ptr<Timers> m_timers;
    LineConnection m_line;
    LineStatus m_status;
    HyperDeck::State m_state;
    HyperDeck::Parser m_parser;
    Timers::Handle m_poll = 0;
    // Counted on the current connection: commands written, and responses that answer one (codes below 500;
    // the 5xx are notifications), which the deck gives in order.
    std::uint64_t m_sent = 0;
    std::uint64_t m_answered = 0;
    std::uint64_t m_clipsAnswer = 0;  // the place of the answer to the clip list asked for; 0: none asked for
    bool m_clipsStale = false;        // a slot changed since that list was asked for
};
