#include "Cameras/ViscaCameraClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>
#include <variant>

#include "Console/ViscaIP.h"
#include "Net/DatagramLink.h"

namespace {

QString hexCode(unsigned value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

QString errorText(std::uint8_t code) {
    switch (code) {
    case 0x02: return QStringLiteral("Syntax error");
    case 0x03: return QStringLiteral("Command buffer full");
    case 0x04: return QStringLiteral("Command cancelled");
    case 0x05: return QStringLiteral("No socket");
    case 0x41: return QStringLiteral("Not executable now (camera in standby?)");
    default: return QStringLiteral("VISCA error ") + hexCode(code, "%02X");
    }
}

bool isInquiry(const ViscaPTZ::Message& message) {
    return message.size() >= 2 && message[1] == 0x09;
}

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

ViscaCameraClient::ViscaCameraClient(Brand brand, QObject* parent) : ViscaCameraClient(brand, Options{}, parent) {}

ViscaCameraClient::ViscaCameraClient(Brand brand, Options options, QObject* parent)
    : QObject(parent), m_brand(brand), m_options(std::move(options)) {
    if (!m_options.timers) m_options.timers = Timers::system();
}

ViscaCameraClient::~ViscaCameraClient() {
    m_options.timers->cancel(m_poll);
    m_options.timers->cancel(m_drain);
    m_options.timers->cancel(m_silence);
    m_nameCall.cancel();
}

void ViscaCameraClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void ViscaCameraClient::setPower(bool on) {
    m_power = on;
    emit changed();
}

void ViscaCameraClient::setAutoFocus(bool on) {
    m_autoFocus = on;
    emit changed();
}

void ViscaCameraClient::setTally(bool on) {
    m_tally = on;
    emit changed();
}

void ViscaCameraClient::setLastPreset(int preset) {
    m_lastPreset = preset;
    emit changed();
}

void ViscaCameraClient::connect(const QString& host) {
    disconnect();
    m_host = host;
    const quint64 generation = ++m_generation;
    m_power.reset();
    m_autoFocus.reset();
    m_lastPreset.reset();
    m_lastError.reset();
    m_name.clear();
    m_tally = false;
    m_version.reset();
    setStatus(Status::connecting());
    emit changed();

    m_link = new DatagramLink(this);
    m_linkReady = false;
    m_sequence = 0;
    QObject::connect(m_link, &DatagramLink::received, this,
                     [this, link = m_link](const QByteArray& bytes, const QHostAddress&, quint16) {
                         if (link == m_link) handleDatagram(bytes);
                     });
    QObject::connect(m_link, &DatagramLink::ready, this, [this, generation] { linkReady(generation); });
    // A refusal the socket reports (a camera restarting) is no datagram; reading goes on, and a
    // camera that never answers is caught by the first-answer check.
    m_link->connectTo(host, m_options.port);

    m_poll = m_options.timers->after(CameraTimings::viscaFirstAnswer, [this, generation] { checkFirstAnswer(generation); });
}

void ViscaCameraClient::linkReady(quint64 generation) {
    if (generation != m_generation || !m_link) return;
    m_linkReady = true;
    m_link->send(bytesOf({ViscaIP::reset.begin(), ViscaIP::reset.end()}));
    enqueue(ViscaPTZ::powerInquiry());
    if (m_brand == Brand::sony)
        enqueue(ViscaPTZ::versionInquiry());
    else
        fetchName(generation);
}

void ViscaCameraClient::disconnect() {
    ++m_generation;
    m_options.timers->cancel(m_poll);
    m_options.timers->cancel(m_silence);
    m_poll = m_silence = 0;
    m_nameCall.cancel();
    if (m_link) {
        m_link->close();
        m_link->deleteLater();
        m_link = nullptr;
    }
    m_linkReady = false;
    m_queue.clear();
    m_pendingMoves.clear();
    setStatus(Status::idle());
}

void ViscaCameraClient::send(const Message& message) {
    if (!m_status.is(Status::Kind::connected)) return;
    enqueue(message);
}

void ViscaCameraClient::move(const std::string& kind, const Message& message) {
    if (!m_status.is(Status::Kind::connected)) return;
    m_pendingMoves[kind] = message;
    pump();
}

void ViscaCameraClient::enqueue(const Message& message) {
    m_queue.push_back(message);
    pump();
}

void ViscaCameraClient::pump() {
    if (m_pumping) return;
    m_pumping = true;
    drain();
}

void ViscaCameraClient::drain() {
    if (!m_link || !m_linkReady) {
        m_pumping = false;
        return;
    }
    Message message;
    if (!m_pendingMoves.empty()) {
        auto first = m_pendingMoves.begin();
        message = std::move(first->second);
        m_pendingMoves.erase(first);
    } else if (!m_queue.empty()) {
        message = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
    } else {
        m_pumping = false;
        return;
    }
    ++m_sequence;  // wraps to 0 after the largest value
    const bool inquiry = isInquiry(message);
    if (inquiry) m_lastInquiry = message;
    if (message.size() <= ViscaIP::maxMessage) m_link->send(bytesOf(ViscaIP::wrap(message, m_sequence)));
    m_drain = m_options.timers->after(inquiry ? CameraTimings::viscaInquiryGap : CameraTimings::viscaCommandGap,
                                      [this] { drain(); });
}

void ViscaCameraClient::handleDatagram(const QByteArray& bytes) {
    const ViscaPTZ::Message datagram(bytes.begin(), bytes.end());
    const ViscaPTZ::Reply reply = ViscaPTZ::parse(datagram);
    if (std::holds_alternative<ViscaPTZ::Unknown>(reply)) return;
    if (const auto* error = std::get_if<ViscaPTZ::Error>(&reply)) {
        m_lastError = errorText(error->code);
        emit changed();
    } else if (const auto* inquiry = std::get_if<ViscaPTZ::Inquiry>(&reply)) {
        const auto& payload = inquiry->payload;
        if (m_lastInquiry == ViscaPTZ::powerInquiry() && !payload.empty()) {
            m_power = payload[0] == 0x02;
            emit changed();
        } else if (m_lastInquiry == ViscaPTZ::focusModeInquiry() && !payload.empty()) {
            m_autoFocus = payload[0] == 0x02;
            emit changed();
        } else if (m_lastInquiry == ViscaPTZ::versionInquiry()) {
            if (const auto version = ViscaPTZ::version(payload)) {
                m_version = version;
                if (m_brand == Brand::sony && m_name.isEmpty())
                    m_name = version->vendor == 1
                                 ? QStringLiteral("Sony camera")
                                 : QStringLiteral("VISCA camera (vendor ") +
                                       hexCode(static_cast<unsigned>(version->vendor), "%04X") + QStringLiteral(")");
                emit changed();
            }
        }
    }
    markAnswered();
}

void ViscaCameraClient::markAnswered() {
    ++m_answers;
    if (!m_status.is(Status::Kind::connected)) setStatus(Status::connected());
}

void ViscaCameraClient::failSilent() {
    setStatus(Status::failure(QStringLiteral("No VISCA answer from %1 on UDP %2. Check VISCA over IP is enabled on the camera.")
                                  .arg(m_host)
                                  .arg(m_options.port)
                                  .toStdString()));
}

void ViscaCameraClient::checkFirstAnswer(quint64 generation) {
    if (generation != m_generation) return;
    if (m_status.is(Status::Kind::connecting)) failSilent();
    m_poll = m_options.timers->after(CameraTimings::viscaPoll, [this, generation] { pollOnce(generation); });
}

void ViscaCameraClient::pollOnce(quint64 generation) {
    if (generation != m_generation) return;
    enqueue(ViscaPTZ::powerInquiry());
    enqueue(ViscaPTZ::focusModeInquiry());
    if (m_tally && m_brand == Brand::sony) enqueue(ViscaPTZ::tally(true));
    // A camera that answered before and now lets a poll go unanswered as long as a new connection may wait
    // for its first answer has gone (lost power, its cable, or its network): it is shown failed until it
    // answers again, as a camera that never answered is.
    if (m_status.is(Status::Kind::connected)) {
        m_options.timers->cancel(m_silence);
        m_silence = m_options.timers->after(CameraTimings::viscaFirstAnswer, [this, generation, answers = m_answers] {
            m_silence = 0;
            const bool unanswered = generation == m_generation && m_answers == answers;
            if (unanswered && m_status.is(Status::Kind::connected)) failSilent();
        });
    }
    m_poll = m_options.timers->after(CameraTimings::viscaPoll, [this, generation] { pollOnce(generation); });
}

void ViscaCameraClient::fetchName(quint64 generation) {
    const QUrl url(QStringLiteral("http://%1:%2/about").arg(m_host).arg(m_options.webPort), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return;
    HttpClient::Request request;
    request.url = url;
    request.maxBodyBytes = CameraTimings::birddogPageCap;
    m_nameCall = HttpClient::send(std::move(request), this, [this, generation](const HttpClient::Result& result) {
        // An answer that belongs to an earlier connection names nothing.
        if (generation != m_generation || !result.arrived()) return;
        const QJsonDocument document = QJsonDocument::fromJson(result.body);
        if (!document.isObject()) return;
        const QJsonObject object = document.object();
        if (object.value(QStringLiteral("HostName")).isString())
            m_name = object.value(QStringLiteral("HostName")).toString();
        else if (object.value(QStringLiteral("hostname")).isString())
            m_name = object.value(QStringLiteral("hostname")).toString();
        else
            m_name.clear();
        emit changed();
    });
}
