// Sending commands: connecting when needed, the waits for readiness and the login, the VISCA-over-IP
// sequence and the login prefix; and HTTP requests, one per command.
#include <QTimer>

#include <algorithm>

#include "Console/ConsoleSecrets.h"
#include "Console/ConsoleSession.h"
#include "Console/ViscaIP.h"
#include "Foundation/Text.h"
#include "Net/CertificatePins.h"
#include "Net/HttpClient.h"

namespace {

bool hasLogin(const ConsoleDevice& device) {
    return device.auth && *device.auth != ConsoleDevice::Auth::none;
}

QByteArray toBytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

}  // namespace

void ConsoleSession::send(std::vector<std::uint8_t> bytes, bool isText, bool viscaIP, const ConsoleDevice& device) {
    PendingSend job;
    job.id = ++m_nextSend;
    job.bytes = std::move(bytes);
    job.isText = isText;
    job.viscaIP = viscaIP;
    job.device = device;
    const std::uint64_t id = job.id;
    const bool sameDevice = m_device && m_device->id == device.id;

    if (m_connection && sameDevice && m_state.kind == State::Kind::connected) {
        job.stage = PendingSend::Stage::login;  // passed at once: a ready connection waits only for a Telnet login
        job.poll = loginPolls;
        m_sends.push_back(std::move(job));
        advance(id);
        return;
    }
    // A command sent while the same device is still being connected joins that attempt, so that quick
    // sends all go out, in order, instead of each restarting the connection.
    if (!(m_connection && m_device && *m_device == device && m_state.kind == State::Kind::connecting)) {
        connect(device);
        // A connect that failed before any connection existed (a blank host, a bad address) is never
        // followed by readiness: the command is dropped now rather than left waiting.
        if (!m_connection) return;
    }
    m_sends.push_back(std::move(job));
}

ConsoleSession::PendingSend* ConsoleSession::pending(std::uint64_t id) {
    const auto found = std::find_if(m_sends.begin(), m_sends.end(), [id](const PendingSend& s) { return s.id == id; });
    return found == m_sends.end() ? nullptr : &*found;
}

// Moves a command on from the stage it has finished.
void ConsoleSession::advance(std::uint64_t id) {
    PendingSend* job = pending(id);
    if (!job) return;
    switch (job->stage) {
    case PendingSend::Stage::readiness:
        if (hasLogin(job->device)) {
            job->stage = PendingSend::Stage::login;
            job->poll = 0;
            pollLogin(id);
            return;
        }
        [[fallthrough]];
    case PendingSend::Stage::login:
        if (job->device.auth == ConsoleDevice::Auth::telnetLogin) {
            job->stage = PendingSend::Stage::telnet;
            job->poll = 0;
            pollTelnet(id);
            return;
        }
        [[fallthrough]];
    case PendingSend::Stage::telnet:
        job->stage = PendingSend::Stage::ready;
        flushSends();
        return;
    case PendingSend::Stage::ready: flushSends(); return;
    }
}

// Waits for a login to finish: up to loginPolls polls, then the command goes anyway.
void ConsoleSession::pollLogin(std::uint64_t id) {
    PendingSend* job = pending(id);
    if (!job) return;
    if (m_authPrefix || job->poll >= loginPolls) {
        job->poll = loginPolls;
        advance(id);
        return;
    }
    ++job->poll;
    QTimer::singleShot(m_timing.poll, this, [this, id] { pollLogin(id); });
}

// Waits for the Telnet login to end, which its judge always decides in bounded time (a device without a
// prompt needs none): a command before then would go in as an answer. A connection that ended leaves
// nothing to wait for.
void ConsoleSession::pollTelnet(std::uint64_t id) {
    if (!pending(id)) return;
    if (m_authPrefix || !m_connection) {
        advance(id);
        return;
    }
    QTimer::singleShot(m_timing.poll, this, [this, id] { pollTelnet(id); });
}

// Writes the commands whose waits are over, oldest first; a command still waiting holds back later ones.
void ConsoleSession::flushSends() {
    while (!m_sends.empty() && m_sends.front().stage == PendingSend::Stage::ready) {
        PendingSend job = std::move(m_sends.front());
        m_sends.pop_front();
        std::vector<std::uint8_t>& bytes = job.bytes;
        if (std::equal(bytes.begin(), bytes.end(), ViscaIP::reset.begin(), ViscaIP::reset.end())) m_viscaSequence = 0;
        if (job.viscaIP && bytes.size() >= ViscaIP::headerSize) ViscaIP::setSequence(bytes, ++m_viscaSequence);
        if (job.isText && m_authPrefix && !m_authPrefix->empty()) {
            bytes.insert(bytes.begin(), m_authPrefix->begin(), m_authPrefix->end());
            if (!m_authPrefixEveryCommand) m_authPrefix.reset();
        }
        write(bytes, std::nullopt, false);
    }
}

void ConsoleSession::sendHTTP(std::vector<std::uint8_t> body, const std::optional<std::string>& path,
                              const std::optional<std::string>& method, const ConsoleDevice& device) {
    m_device = device;
    const std::string givenPath = path && !path->empty() ? *path : "/";
    const std::string host = Text::trimmed(device.host);
    const bool tls = device.tls.value_or(false);
    const std::string port = Text::formatInt(device.port);
    const std::string urlText = std::string(tls ? "https" : "http") + "://" + host + ":" + port +
                                (givenPath.starts_with('/') ? givenPath : "/" + givenPath);
    const QUrl url(QString::fromStdString(urlText), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        append(LogEntry::Kind::error, {}, QString::fromStdString("Invalid URL for " + host + ":" + port + givenPath));
        return;
    }

    HttpClient::Request request;
    request.url = url;
    request.method = toBytes(method ? *method : body.empty() ? "GET" : "POST");
    request.idleTimeout = m_timing.requestLimit;
    request.redirects = HttpClient::Redirects::anyHost;
    request.schemes = HttpClient::Schemes::any;
    if (body.empty()) {
        append(LogEntry::Kind::sent, std::vector<std::uint8_t>(givenPath.begin(), givenPath.end()),
               QString::fromLatin1(request.method));
    } else {
        request.headers.append(HttpClient::Header("Content-Type", body.front() == '<' ? "text/xml" : "application/json"));
        request.body = QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size()));
        append(LogEntry::Kind::sent, std::move(body), QString::fromLatin1(request.method) + u' ' + url.path());
    }
    const bool credentials = device.auth == ConsoleDevice::Auth::httpBasic;
    setState({State::Kind::connecting, {}});
    const QString pinKey = certificateKey(device);
    if (!credentials) return dispatchHTTP(std::move(request), tls, false, pinKey);
    // A password the run does not know yet is read on the keychain's thread (its keyring may first want to
    // be unlocked).
    const std::string user = ConsoleSecrets::user(device).value_or(std::string());
    m_passwords->fetch(device, this,
                       [this, user, tls, pinKey, request = std::move(request)](std::string password) mutable {
                           const std::string pair = user + ":" + password;
                           request.headers.append(
                               HttpClient::Header("Authorization", "Basic " + toBytes(pair).toBase64()));
                           dispatchHTTP(std::move(request), tls, true, pinKey);
                       });
}

void ConsoleSession::dispatchHTTP(HttpClient::Request request, bool tls, bool credentials, const QString& pinKey) {
    // A device marked TLS may show a self-signed certificate, which is accepted; the first one it shows is
    // pinned for its host and port, and when it shows another, the user and password are not sent.
    const auto changed = std::make_shared<bool>(false);
    if (tls) {
        request.acceptTLSErrors = [pinKey, credentials, changed](const QList<QSslError>&, const QSslCertificate& peer) {
            if (peer.isNull()) return false;
            if (CertificatePins(certificatePinsKey).check(pinKey, peer) != CertificatePins::Verdict::changed)
                return true;
            *changed = true;
            return !credentials;  // this attempt stops before the request, and with it the credentials, is sent
        };
    }

    auto finish = [this, tls, pinKey](const HttpClient::Result& result) {
        if (result.failure != HttpClient::Failure::none) {
            setState({State::Kind::failed, result.errorText});
            append(LogEntry::Kind::error, {}, QStringLiteral("Request failed: ") + result.errorText);
            return;
        }
        // A certificate that needed no exception is pinned too, so that a later stand-in is noticed.
        if (tls && !result.peerCertificate.isNull() && !CertificatePins(certificatePinsKey).isPinned(pinKey))
            CertificatePins(certificatePinsKey).check(pinKey, result.peerCertificate);
        setState({State::Kind::connected, {}});
        const QByteArray& answer = result.body;
        append(LogEntry::Kind::received, std::vector<std::uint8_t>(answer.begin(), answer.end()),
               QStringLiteral("HTTP ") + QString::number(result.status.value_or(0)));
    };

    HttpClient::Request retry = request;
    HttpClient::send(std::move(request), this,
                     [this, changed, credentials, retry, pinKey, finish](const HttpClient::Result& result) mutable {
                         if (result.failure == HttpClient::Failure::none || !*changed || !credentials) {
                             finish(result);
                             return;
                         }
                         append(LogEntry::Kind::error, {},
                                QStringLiteral("The certificate of ") + pinKey +
                                    QStringLiteral(" is not the one it showed before, so the request goes without "
                                                   "the user and password. If the device has a new certificate, "
                                                   "forget the saved one in the device settings."));
                         retry.headers.removeIf([](const HttpClient::Header& header) {
                             return header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
                         });
                         retry.acceptTLSErrors = [](const QList<QSslError>&, const QSslCertificate&) { return true; };
                         HttpClient::send(std::move(retry), this, finish);
                     });
}

bool ConsoleSession::hasPinnedCertificate(const ConsoleDevice& device) const {
    return CertificatePins(certificatePinsKey).isPinned(certificateKey(device));
}

void ConsoleSession::forgetCertificate(const ConsoleDevice& device) {
    CertificatePins(certificatePinsKey).forget(certificateKey(device));
}
