#include "Video/HyperDeckClient.h"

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
        emit stateChanged();
        for (std::string_view command : {HyperDeck::notifyAll, std::string_view("device info"),
                                         std::string_view("transport info"), std::string_view("slot info: slot id: 1"),
                                         std::string_view("slot info: slot id: 2"), std::string_view("clips get"),
                                         std::string_view("remote")})
            send(command);
        stopPoll();
        schedulePoll();
    };
    m_line.onLine = [this](const QString& line) { handleLine(line); };
}

HyperDeckClient::~HyperDeckClient() { stopPoll(); }

void HyperDeckClient::send(std::string_view command) {
    m_line.send(QString::fromUtf8(command.data(), static_cast<qsizetype>(command.size())) + QLatin1Char('\n'));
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
    if (response->code == 502 || (response->code == 508 && m_state.slotID != slot)) send("clips get");
}
