#include "Video/VideohubClient.h"

VideohubClient::VideohubClient(LineConnection::Options options, QObject* parent)
    : QObject(parent), m_line(std::move(options), this) {
    m_line.onStatus = [this](const LineStatus& status) {
        m_status = status;
        emit statusChanged();
    };
    m_line.onConnected = [this] {
        // A new connection starts from nothing: the router sends its whole state again.
        m_state = {};
        m_parser = {};
        emit stateChanged();
    };
    m_line.onLine = [this](const QString& line) { handleLine(line); };
}

void VideohubClient::handleLine(const QString& line) {
    if (auto block = m_parser.feed(line.toStdString())) {
        m_state.apply(*block);
        emit stateChanged();
    }
}
