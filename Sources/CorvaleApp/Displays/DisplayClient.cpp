#include "Displays/DisplayClient.h"

#include <algorithm>

#include "Console/Telnet.h"
#include "Displays/DisplayReplies.h"
#include "Net/StreamLink.h"

DisplayClient::DisplayClient(Config config, QObject* parent) : DisplayClient(std::move(config), Options{}, parent) {}

DisplayClient::DisplayClient(Config config, Options options, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_options(std::move(options)) {
    if (!m_options.timers) m_options.timers = Timers::system();
    if (!m_options.port) m_options.port = [](Displays::Brand brand) { return Displays::port(brand); };
    m_id = QString::fromStdString(m_config.host);
}

DisplayClient::~DisplayClient() {
    m_options.timers->cancel(m_poll);
    m_options.timers->cancel(m_gap);
    dropLink();
}

void DisplayClient::setDisplayID(int id) {
    if (m_config.displayID == id) return;
    m_config.displayID = id;
    emit configChanged();
}

void DisplayClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void DisplayClient::start() {
    if (m_wanted) return;
    m_wanted = true;
    open();
    m_poll = m_options.timers->after(m_options.pollInterval, [this] { pollTick(); });
}

void DisplayClient::pollTick() {
    m_poll = 0;
    if (!m_wanted) return;
    if (!m_link) open();
    enqueueQueries();
    if (!m_pumping) pump();
    m_poll = m_options.timers->after(m_options.pollInterval, [this] { pollTick(); });
}

void DisplayClient::stop() {
    m_wanted = false;
    m_options.timers->cancel(m_poll);
    m_poll = 0;
    dropLink();
}

void DisplayClient::dropLink() {
    if (!m_link) return;
    // The connection is closed, not only forgotten: its socket goes with it.
    StreamLink* link = m_link;
    m_link = nullptr;
    link->disconnect(this);
    link->close();
    link->deleteLater();
}

void DisplayClient::open() {
    setStatus({Status::Kind::connecting, {}});
    dropLink();
    m_link = new StreamLink(this);
    StreamLink* link = m_link;
    connect(link, &StreamLink::stateChanged, this, [this, link](StreamLink::State state) {
        if (link != m_link) return;
        switch (state) {
        case StreamLink::State::connected:
            setStatus({Status::Kind::connected, {}});
            enqueueQueries();
            if (!m_pumping) pump();
            break;
        case StreamLink::State::failed: {
            const QString message = link->errorText();
            dropLink();
            setStatus({Status::Kind::failed, message});
            break;
        }
        case StreamLink::State::closed:
            // The display closed the connection: the next poll opens a new one; the status stays.
            dropLink();
            break;
        default: break;
        }
    });
    connect(link, &StreamLink::received, this, [this, link](const QByteArray& bytes) {
        if (link != m_link) return;
        for (qsizetype at = 0; at < bytes.size(); at += readSize) handleBytes(bytes.mid(at, readSize));
    });
    link->open(QString::fromStdString(m_config.host), m_options.port(m_config.brand));
}

void DisplayClient::handleBytes(const QByteArray& bytes) {
    std::vector<std::uint8_t> chunk(bytes.begin(), bytes.end());
    if (m_config.brand == Displays::Brand::lg) chunk = Telnet::filter(chunk).data;
    Displays::State next = m_state;
    Displays::apply(m_config.brand, chunk, next);
    if (next == m_state) return;
    m_state = std::move(next);
    emit stateChanged();
}

void DisplayClient::enqueueQueries() {
    // A query already waiting is not queued again: a display that stays unreachable would otherwise
    // collect four more every poll and, once back, work through hours of stale queries before a command.
    for (auto& frame : Displays::queries(m_config.brand, m_config.displayID))
        if (std::find(m_queue.begin(), m_queue.end(), frame) == m_queue.end()) m_queue.push_back(std::move(frame));
}

void DisplayClient::send(const Displays::Frame& frame) {
    m_queue.push_back(frame);
    // The read-back follows the command, also where the same queries already wait in front of it.
    for (auto& query : Displays::queries(m_config.brand, m_config.displayID)) m_queue.push_back(std::move(query));
    if (m_link) {
        if (!m_pumping) pump();
    } else {
        open();
    }
}

void DisplayClient::pump() {
    m_pumping = true;
    pumpStep();
}

void DisplayClient::pumpStep() {
    m_gap = 0;
    // Frames wait for a connection that is ready; they stay queued for the next one.
    if (!m_link || m_link->state() != StreamLink::State::connected || m_queue.empty()) {
        m_pumping = false;
        return;
    }
    const Displays::Frame frame = std::move(m_queue.front());
    m_queue.pop_front();
    if (!frame.empty()) m_link->send(QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())));
    const auto gap = m_config.brand == Displays::Brand::nec ? m_options.necGap : m_options.gap;
    m_gap = m_options.timers->after(gap, [this] { pumpStep(); });
}
