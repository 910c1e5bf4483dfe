#include "Video/HyperDeckClient.h"

#include <utility>

HyperDeckClient::HyperDeckClient(LineConnection::Options options, QObject* parent)
    : QObject(parent),
      m_timers(options.timers ? options.timers : Timers::system()),
      m_line(LineConnection::Options{m_timers, options.connectTimeout}, this) {
    m_line.onStatus = [this](const LineStatus& status) {
        m_status = status;
        if (!status.is(LineStatus::Kind::connected)) stopPoll();
        emit statusChanged();
    };
    m_line.onConnected = [this] {
        m_state = {};
        m_parser = {};
        m_sent = m_answered = m_clipsAnswer = 0;
        m_clipsStale = false;
        emit stateChanged();
        for (std::string_view command : {HyperDeck::notifyAll, std::string_view("device info"),
                                         std::string_view("transport info"), std::string_view("slot info: slot id: 1"),
                                         std::string_view("slot info: slot id: 2")})
            send(command);
        fetchClips();
        send("remote");
        stopPoll();
        schedulePoll();
    };
    m_line.onLine = [this](const QString& line) { handleLine(line); };
}

HyperDeckClient::~HyperDeckClient() { stopPoll(); }

void HyperDeckClient::send(std::string_view command) {
    m_line.send(QString::fromUtf8(command.data(), static_cast<qsizetype>(command.size())) + QLatin1Char('\n'));
    ++m_sent;
}

// One clip list is asked for at a time: a deck that sends slot events in reply to `clips get` would
// otherwise be asked again for every one. A change while one is asked for is read once its answer is in.
void HyperDeckClient::fetchClips() {
    if (m_clipsAnswer) {
        m_clipsStale = true;
        return;
    }
    send("clips get");
    m_clipsAnswer = m_sent;
}

void HyperDeckClient::disconnect() {
    stopPoll();
    m_line.disconnect();
}

void HyperDeckClient::stopPoll() {
    m_timers->cancel(m_poll);
    m_poll = 0;
}

void HyperDeckClient::schedulePoll() {
    m_poll = m_timers->after(pollInterval, [this] {
        m_poll = 0;
        send("transport info");
        schedulePoll();
    });
}

void HyperDeckClient::handleLine(const QString& line) {
    const auto response = m_parser.feed(line.toStdString());
    if (!response) return;
    const auto slot = m_state.slotID;
    m_state.apply(*response);
    emit stateChanged();
    if (response->code < 500) ++m_answered;
    // The clip list asked for is in, or refused (an error in its place or later): a slot change meanwhile
    // has it read again. Nothing else ends it, so a deck that answers it with a slot event is not asked
    // again for every one.
    if (m_clipsAnswer && (response->code == 205 || (response->code < 200 && m_answered >= m_clipsAnswer))) {
        m_clipsAnswer = 0;
        if (std::exchange(m_clipsStale, false)) fetchClips();
    }
    if (response->code == 502 || (response->code == 508 && m_state.slotID != slot)) fetchClips();
}
