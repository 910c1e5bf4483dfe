// Every client that connects on its own, against devices that misbehave: each row runs one client for eight
// seconds of fake time against one scripted device (it closes at once, greets and closes, answers one request
// and closes, answers every request with an error, asks for the login again, repeats a Telnet option after
// every refusal, says nothing, answers HTTP 401, 403 or 500, refuses partway through a poll, floods
// without a line end after its login, or answers with an endless compressed body) and bounds what the
// device saw: connections, requests or datagrams in all and in any one second, passwords and negotiation
// answers per connection, the body a client took; then it checks what the client shows, and for a flood
// what its login judge searched and held. The guard against reconnect, request and login loops, and
// against replies that would fill the memory.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Audio/QSYSClient.h"
#include "Audio/ShureAudioClient.h"
#include "Audio/ShureClock.h"
#include "Audio/ShureReceiverClient.h"
#include "Audio/TesiraClient.h"
#include "Cameras/PanasonicPTZClient.h"
#include "Cameras/ViscaCameraClient.h"
#include "Console/ConsolePasswords.h"
#include "Console/ConsoleSession.h"
#include "Displays/DisplayClient.h"
#include "Displays/ProjectorClient.h"
#include "Http/FakeHttpServer.h"
#include "Http/TestCertificates.h"
#include "LEDWalls/LEDWallClient.h"
#include "Matrix/KumoClient.h"
#include "Matrix/MatrixClient.h"
#include "Net/DatagramLink.h"
#include "Net/StreamLink.h"
#include "Net/HttpClient.h"
#include "Platform/Defaults.h"
#include "Platform/DeviceSecret.h"
#include "Platform/KeychainQueue.h"
#include "Power/PowerClient.h"
#include "Relay/NetworkRelayTransport.h"
#include "Relay/RelayKeyStore.h"
#include "Relay/WindowsRelayService.h"
#include "Support/LoopbackPeer.h"
#include "Support/CompressedBodies.h"
#include "Support/ManualTimers.h"
#include "Support/ModelHarness.h"
#include "Support/RunUntil.h"
#include "Support/ScriptedPeer.h"
#include "Switches/LuminexService.h"
#include "Switches/NetgearService.h"
#include "Switches/UniFiService.h"
#include "Updates/UpdateController.h"
#include "Video/ATEMClient.h"
#include "Video/HyperDeckClient.h"
#include "Video/VideohubClient.h"

namespace MisbehavingDevicesTests {

namespace {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;
using Peer = ScriptedPeer;

constexpr Ms runTime = 8s;
constexpr Ms step = 100ms;
// A client past this many connections, requests and answers in one run is in a loop: the run stops there.
constexpr std::size_t runaway = 1000;
// What a device that floods after its login sends without a line end.
constexpr qsizetype floodBytes = 16 * 1024 * 1024;

const QString deviceAddress = QStringLiteral("127.0.0.1");
const std::string password = "pw-Vq7x";
const std::string user = "operator";

// What a card or panel shows, in the same words for every client.
struct Shown {
    QString kind;  // "idle", "connecting", "connected", "failed", "needsLogin" (a password or a login)
    QString message;
};

// A client under test, seen through what it shows; every change it announces is kept.
class Subject {
public:
    virtual ~Subject() = default;
    virtual Shown shown() const = 0;
    // The judge of the client's Telnet login, for the clients that have one.
    virtual const TelnetLogin* login() const { return nullptr; }
    const std::vector<Shown>& seen() const { return m_seen; }

protected:
    template <class Sender, class Signal>
    void follow(Sender* sender, Signal signal) {
        QObject::connect(sender, signal, sender, [this] { m_seen.push_back(shown()); });
    }

private:
    std::vector<Shown> m_seen;
};

template <class Client>
class Held : public Subject {
public:
    template <class Signal>
    Held(std::unique_ptr<Client> client, Signal signal, std::function<Shown(const Client&)> show)
        : m_client(std::move(client)), m_show(std::move(show)) {
        follow(m_client.get(), signal);
    }
    Shown shown() const override { return m_show(*m_client); }
    const TelnetLogin* login() const override { return m_login ? m_login(*m_client) : nullptr; }
    Held& withLogin(std::function<const TelnetLogin*(const Client&)> login) {
        m_login = std::move(login);
        return *this;
    }

private:
    std::unique_ptr<Client> m_client;
    std::function<Shown(const Client&)> m_show;
    std::function<const TelnetLogin*(const Client&)> m_login;
};

// What a row's client is given: the device's address and port, the fake clock, and the keychain to put its
// password in.
struct World {
    QString host;
    quint16 port = 0;
    std::shared_ptr<ManualTimers> timers;
    std::shared_ptr<MemoryKeychainBackend> keychain;
    QString folder;  // the test's own, for what a client writes

    QString hostAndPort() const { return host + ':' + QString::number(port); }
    void storePassword(const char* service, const std::string& account) const {
        keychain->store(service, account, DeviceSecret::label(account), password);
    }
};

enum class Behaviour {
    closesAtOnce,         // accepts and closes
    greetsAndCloses,      // sends its greeting and closes
    answersOnceAndCloses, // greets, answers one request and closes (UDP: answers one datagram, then nothing)
    answersWithErrors,    // greets and answers every request with an error
    asksLoginAgain,       // asks for user and password, then 1.5 s after the password asks again, and after every line
    renegotiates,         // asks DO ECHO again after every refusal
    silent,               // accepts and never answers
    http401,
    http403,
    http500,
    refusesPartway,       // HTTP: answers the first request, then 401 to every other
    floodsAfterLogin,     // asks for user and password, then sends megabytes without a line end
    inflatesEndlessly,    // HTTP: answers every request with an endless deflate body, twenty-fold
};

const char* name(Behaviour behaviour) {
    switch (behaviour) {
    case Behaviour::closesAtOnce: return "ClosesAtOnce";
    case Behaviour::greetsAndCloses: return "GreetsAndCloses";
    case Behaviour::answersOnceAndCloses: return "AnswersOnceAndCloses";
    case Behaviour::answersWithErrors: return "AnswersWithErrors";
    case Behaviour::asksLoginAgain: return "AsksLoginAgain";
    case Behaviour::renegotiates: return "Renegotiates";
    case Behaviour::silent: return "Silent";
    case Behaviour::http401: return "Http401";
    case Behaviour::http403: return "Http403";
    case Behaviour::http500: return "Http500";
    case Behaviour::refusesPartway: return "RefusesPartway";
    case Behaviour::floodsAfterLogin: return "FloodsAfterLogin";
    case Behaviour::inflatesEndlessly: return "InflatesEndlessly";
    }
    return "";
}

// One client family: how its device speaks, and how to make and start the client.
struct Client {
    const char* name = "";
    enum class Transport { tcp, udp, http } transport = Transport::tcp;
    Peer::Requests requests = Peer::Requests::lines;
    QByteArray greeting{};  // what the device sends on a new connection
    QByteArray answer{};    // a good answer to any request
    QByteArray error{};     // the device's error answer
    QByteArray userPrompt{};
    QByteArray passwordPrompt{};
    QByteArray refusal{};   // what comes before the login is asked for again
    QByteArray again{};     // the prompt asked again, after the refusal and after every line; none: the user prompt
    Peer::Script login{};   // the device's own way of asking again, where it is not a text prompt
    bool tls = false;       // HTTP over TLS, with a certificate of its own
    std::function<std::unique_ptr<Subject>(const World&)> make{};
};

Peer::Script script(const Client& client, Behaviour behaviour) {
    switch (behaviour) {
    case Behaviour::closesAtOnce: return {Peer::close()};
    case Behaviour::greetsAndCloses: return {Peer::send(client.greeting), Peer::close()};
    case Behaviour::answersOnceAndCloses:
        return {Peer::send(client.greeting), Peer::request(), Peer::send(client.answer),
                client.transport == Client::Transport::udp ? Peer::hold() : Peer::close()};
    case Behaviour::answersWithErrors: return {Peer::send(client.greeting), Peer::answerEvery(client.error)};
    case Behaviour::asksLoginAgain:
        if (!client.login.empty()) return client.login;
        return {Peer::send(client.greeting + client.userPrompt),
                Peer::request(),
                Peer::send(client.passwordPrompt),
                Peer::request(),
                Peer::wait(1500ms),
                Peer::send(client.refusal + (client.again.isEmpty() ? client.userPrompt : client.again)),
                Peer::answerEvery(client.again.isEmpty() ? client.userPrompt : client.again)};
    case Behaviour::renegotiates: return {Peer::renegotiate(QByteArray("\xFF\xFD\x01", 3))};
    case Behaviour::floodsAfterLogin:
        return {Peer::send(client.greeting + client.userPrompt), Peer::request(), Peer::send(client.passwordPrompt),
                Peer::request(), Peer::send("\r\nWelcome\r\n" + QByteArray(floodBytes, 'x')), Peer::hold()};
    case Behaviour::silent:
    case Behaviour::http401:
    case Behaviour::http403:
    case Behaviour::http500:
    case Behaviour::refusesPartway:
    case Behaviour::inflatesEndlessly: return {Peer::hold()};
    }
    return {};
}

// Past this much of an endless body the device ends it all the same, so that a client that takes it all
// fails its row rather than the machine.
constexpr qint64 endlessLimit = 32 * 1024 * 1024;
// The most of it a client may take in one reply: the largest cap (the switch services' 32 MB) compressed
// twenty-fold, what the network's thread reads ahead, and what loopback's buffers hold (they grow to several
// megabytes each way while a transfer runs fast, before the cap is reached).
constexpr qint64 endlessTaken = 16 * 1024 * 1024;

TestHttpServer::Response inflatingEndlessly() {
    static const auto stream = CompressedBodies::showData(CompressedBodies::Format::deflate);
    TestHttpServer::Response response(200, {}, {{"Content-Encoding", "deflate"}});
    response.next = [](qint64 sent) { return sent >= endlessLimit ? QByteArray() : sent == 0 ? stream.start : stream.again; };
    return response;
}

// What an HTTP device answers, request by request, the last answer for every later one.
std::vector<TestHttpServer::Response> httpAnswers(const Client& client, Behaviour behaviour) {
    switch (behaviour) {
    case Behaviour::http401: return {TestHttpServer::Response(401)};
    case Behaviour::http403: return {TestHttpServer::Response(403)};
    case Behaviour::refusesPartway: return {TestHttpServer::Response(200, client.answer), TestHttpServer::Response(401)};
    case Behaviour::inflatesEndlessly: return {inflatingEndlessly()};
    default: return {TestHttpServer::Response(500)};
    }
}

// At most this many of each, in all or in any one second of fake time; none: not bounded by the row.
struct Bounds {
    std::optional<int> connections{};
    std::optional<int> connectionsPerSecond{};
    std::optional<int> requests{};
    std::optional<int> requestsPerSecond{};
    std::optional<int> passwordsPerConnection{};
    std::optional<int> negotiationsPerConnection{};
};

// What the client shows at the end: the kind and a text its message contains; `neverConnected` for a device
// that refuses, where "connected" must never show; `boundedLogin` for a device that floods, where the
// client's login judge must have searched and held no more than its line limit allows.
struct Expect {
    QString kind{};
    QString message{};
    bool neverConnected = false;
    bool boundedLogin = false;
};

struct Row {
    const Client* client;
    Behaviour behaviour;
    Bounds bounds;
    Expect expect;
};

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.client->name) + name(info.param.behaviour);
}

void PrintTo(const Row& row, std::ostream* out) { *out << row.client->name << ' ' << name(row.behaviour); }

// The most of `times` that fall within any one second.
int mostInASecond(std::vector<Ms> times) {
    std::sort(times.begin(), times.end());
    int most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] >= 1s) ++first;
        most = std::max(most, int(last - first + 1));
    }
    return most;
}

// Counts the events this thread's objects get, but those of one timer of the test's own; and, of every HTTP
// reply its network thread hands something, how far ahead of the client that thread may read.
class EventCounter : public QObject {
public:
    explicit EventCounter(const QObject* ignored) : m_ignored(ignored) { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::size_t count() const { return m_count; }
    // The most any reply may read ahead; a reply without a limit counts as the most there is.
    qint64 mostReadAhead() const { return m_mostReadAhead; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_ignored) ++m_count;
        const auto* reply = event->type() == QEvent::MetaCall ? qobject_cast<const QNetworkReply*>(watched) : nullptr;
        if (reply) {
            const qint64 size = reply->readBufferSize();
            m_mostReadAhead = std::max(m_mostReadAhead, size == 0 ? std::numeric_limits<qint64>::max() : size);
        }
        return false;
    }

private:
    const QObject* m_ignored;
    std::size_t m_count = 0;
    qint64 m_mostReadAhead = 0;
};

std::vector<Ms> timesOf(const std::vector<Peer::Request>& requests) {
    std::vector<Ms> times;
    for (const auto& request : requests) times.push_back(request.at);
    return times;
}

// The most entries of one connection.
int mostPerConnection(const std::vector<Peer::Request>& entries) {
    std::map<int, int> counts;
    int most = 0;
    for (const auto& entry : entries) most = std::max(most, ++counts[entry.connection]);
    return most;
}

// ---------------------------------------------------------------------------------------------------------
// The clients.

Shown shownOf(const LineStatus& status) {
    static const char* kinds[] = {"failed", "idle", "connecting", "connected"};
    return {kinds[int(status.kind)], QString::fromStdString(status.message)};
}

const Client projector{
    .name = "Projector",
    .greeting = "PJLINK 0\r",
    .answer = "%1POWR=0\r",
    .error = "%1POWR=ERR3\r",
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        ProjectorClient::Options options;
        options.timers = world.timers;
        options.port = world.port;
        auto client = std::make_unique<ProjectorClient>(world.host, options);
        client->start();
        return std::make_unique<Held<ProjectorClient>>(std::move(client), &ProjectorClient::statusChanged,
                                                       [](const ProjectorClient& c) -> Shown {
            static const char* kinds[] = {"failed", "connecting", "connected", "needsLogin"};
            return {kinds[int(c.status().kind)], c.status().message};
        });
    },
};

// A projector that asks for a password and refuses it 1.5 s after the first command.
const Client securedProjector{
    .name = "SecuredProjector",
    .login = {Peer::send("PJLINK 1 498e4a67\r"), Peer::request(), Peer::wait(1500ms), Peer::send("PJLINK ERRA\r"),
              Peer::hold()},
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        world.storePassword(DeviceSecret::projectors, world.host.toStdString());
        return projector.make(world);
    },
};

const Client display{
    .name = "Display",
    .requests = Peer::Requests::chunks,
    // A refusal (NAK) of the status query.
    .error = QByteArray("\xAA\xFF\x01\x03\x4E\x11\x01\x64", 8),
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        DisplayClient::Options options;
        options.timers = world.timers;
        options.port = [port = world.port](Displays::Brand) { return port; };
        auto client = std::make_unique<DisplayClient>(
            Displays::Config{world.host.toStdString(), Displays::Brand::samsung, 1, std::nullopt, std::nullopt}, options);
        client->start();
        return std::make_unique<Held<DisplayClient>>(std::move(client), &DisplayClient::statusChanged,
                                                     [](const DisplayClient& c) -> Shown {
            static const char* kinds[] = {"failed", "connecting", "connected"};
            return {kinds[int(c.status().kind)], c.status().message};
        });
    },
};

std::unique_ptr<Subject> powerClient(const World& world, Power::Brand brand, const QString& host) {
    world.storePassword(DeviceSecret::power, host.toStdString());
    PowerClient::Options options;
    options.timers = world.timers;
    auto client = std::make_unique<PowerClient>(Power::Config{host.toStdString(), brand, user, false}, options);
    client->start();
    auto held = std::make_unique<Held<PowerClient>>(std::move(client), &PowerClient::changed, [](const PowerClient& c) -> Shown {
        static const char* kinds[] = {"needsLogin", "failed", "connecting", "connected"};
        return {kinds[int(c.status().kind)], c.status().message};
    });
    held->withLogin([](const PowerClient& c) { return &c.login(); });
    return held;
}

const Client telnetPower{
    .name = "TelnetPower",
    .error = "E101: Command Not Found\r\napc>",
    .userPrompt = "User Name : ",
    .passwordPrompt = "Password  : ",
    .refusal = "\r\n",
    .make = [](const World& world) { return powerClient(world, Power::Brand::apc, world.hostAndPort()); },
};

const Client httpPower{
    .name = "HttpPower",
    .transport = Client::Transport::http,
    .make = [](const World& world) { return powerClient(world, Power::Brand::synaccess, world.hostAndPort()); },
};

// A Raritan PX whose first answer lists four outlets.
const Client raritan{
    .name = "RaritanPower",
    .transport = Client::Transport::http,
    .answer = R"({"result":{"_ret_":[{"rid":"/tfwopaque/outlet.1"},{"rid":"/tfwopaque/outlet.2"},)"
              R"({"rid":"/tfwopaque/outlet.3"},{"rid":"/tfwopaque/outlet.4"}]}})",
    .make = [](const World& world) { return powerClient(world, Power::Brand::raritan, world.hostAndPort()); },
};

const Client matrix{
    .name = "Matrix",
    .error = "E10\r\n",
    .userPrompt = "Username:",
    .passwordPrompt = "Password:",
    .refusal = "\r\nLogin incorrect\r\n",
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        world.storePassword(DeviceSecret::matrix, world.hostAndPort().toStdString());
        MatrixClient::Options options;
        options.timers = world.timers;
        auto client = std::make_unique<MatrixClient>(options);
        Matrix::Config config;
        config.host = world.hostAndPort().toStdString();
        config.brand = Matrix::Brand::extron;
        config.user = user;
        client->connectTo(config);
        auto held = std::make_unique<Held<MatrixClient>>(std::move(client), &MatrixClient::changed, [](const MatrixClient& c) -> Shown {
            static const char* kinds[] = {"needsLogin", "failed", "idle", "connecting", "connected"};
            return {kinds[int(c.status().kind)], c.status().message};
        });
        held->withLogin([](const MatrixClient& c) { return &c.login(); });
        return held;
    },
};

// A client that talks over a LineConnection and shows its line's status.
template <class LineClient>
std::unique_ptr<Subject> lineClient(const World& world) {
    LineConnection::Options options;
    options.timers = world.timers;
    auto client = std::make_unique<LineClient>(options);
    client->line().connectTo(world.host, world.port);
    return std::make_unique<Held<LineClient>>(std::move(client), &LineClient::statusChanged,
                                              [](const LineClient& c) { return shownOf(c.status()); });
}

const Client videohub{
    .name = "Videohub",
    .make = lineClient<VideohubClient>,
};

const Client hyperDeck{
    .name = "HyperDeck",
    .greeting = "500 connection info:\r\nprotocol version: 1.11\r\nmodel: HyperDeck Studio\r\n\r\n",
    .answer = "200 ok\r\n",
    // A recorder in trouble: every command is answered with a slot notice.
    .error = "502 slot info:\r\nslot id: 1\r\nstatus: mounted\r\n\r\n",
    .make = lineClient<HyperDeckClient>,
};

const Client kumo{
    .name = "Kumo",
    .transport = Client::Transport::http,
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        KumoClient::Options options;
        options.timers = world.timers;
        auto client = std::make_unique<KumoClient>(options);
        client->connect(world.hostAndPort());
        return std::make_unique<Held<KumoClient>>(std::move(client), &KumoClient::changed, [](const KumoClient& c) -> Shown {
            static const char* kinds[] = {"failed", "idle", "connecting", "connected", "needsLogin"};
            return {kinds[int(c.status().kind)], c.status().message};
        });
    },
};

// The ATEM client keeps time with a clock of its own and a tick; both follow the fake clock here.
class ATEMSubject : public Subject {
public:
    explicit ATEMSubject(const World& world) : m_timers(world.timers) {
        ATEMClient::Options options;
        options.port = world.port;
        options.runTimer = false;
        options.now = [timers = m_timers] { return ATEMClient::Clock::time_point(timers->now()); };
        m_client = std::make_unique<ATEMClient>(options);
        follow(m_client.get(), &ATEMClient::statusChanged);
        m_client->connect(world.host);
        tick();
    }
    ~ATEMSubject() override { m_timers->cancel(m_tick); }
    Shown shown() const override {
        static const char* kinds[] = {"idle", "connecting", "connected", "failed"};
        return {kinds[int(m_client->status().kind)], QString::fromStdString(m_client->status().message)};
    }

private:
    void tick() {
        m_tick = m_timers->after(ATEMLimits::tickInterval, [this] {
            m_client->tick();
            tick();
        });
    }
    std::shared_ptr<ManualTimers> m_timers;
    std::unique_ptr<ATEMClient> m_client;
    Timers::Handle m_tick = 0;
};

const Client atem{
    .name = "ATEM",
    .transport = Client::Transport::udp,
    .requests = Peer::Requests::chunks,
    // The answer to the hello: a new session, packet id 0.
    .answer = QByteArray("\x10\x0C\x53\x21\x00\x00\x00\x00\x00\x00\x00\x00", 12),
    .make = [](const World& world) -> std::unique_ptr<Subject> { return std::make_unique<ATEMSubject>(world); },
};

QByteArray qsysError(int code, const char* message) {
    return QByteArray("{\"jsonrpc\":\"2.0\",\"id\":11,\"error\":{\"code\":") + QByteArray::number(code) +
           ",\"message\":\"" + message + "\"}}" + QByteArray(1, '\0');
}

const Client qsys{
    .name = "QSYS",
    .error = qsysError(5, "Bad request"),
    // A Core that demands a logon for every request, the one the client sent included.
    .login = {Peer::answerEvery(qsysError(10, "Logon required"))},
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        world.storePassword(DeviceSecret::qsys, world.host.toStdString());
        Defaults::set(QSYSClient::userKey(world.host), QString::fromStdString(user));
        QSYSClient::Options options;
        options.timers = world.timers;
        options.port = world.port;
        auto client = std::make_unique<QSYSClient>(options);
        client->connectTo(world.host);
        return std::make_unique<Held<QSYSClient>>(std::move(client), &QSYSClient::statusChanged, [](const QSYSClient& c) -> Shown {
            static const char* kinds[] = {"failed", "idle", "connecting", "connected", "needsLogin"};
            return {kinds[int(c.status().kind)], c.status().message};
        });
    },
};

const Client tesira{
    .name = "Tesira",
    .greeting = "Welcome to the Tesira Text Protocol Server...\r\n",
    .error = "-ERR address not found: {\"deviceId\":0 \"classCode\":0 \"instanceNum\":0}\r\n",
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        TesiraClient::Options options;
        options.timers = world.timers;
        auto client = std::make_unique<TesiraClient>(options);
        client->connectTo(world.hostAndPort());
        return std::make_unique<Held<TesiraClient>>(std::move(client), &TesiraClient::statusChanged, [](const TesiraClient& c) -> Shown {
            static const char* kinds[] = {"idle", "connecting", "connected", "failed"};
            return {kinds[int(c.status().kind)], c.status().message};
        });
    },
};

// The Shure clients' clock, on the fake one.
class ShureTimers : public ShureClock {
public:
    explicit ShureTimers(std::shared_ptr<ManualTimers> timers) : m_timers(std::move(timers)) {}
    Handle schedule(Ms delay, QObject* context, std::function<void()> action) override {
        return m_timers->after(delay, [context = QPointer<QObject>(context), action = std::move(action)] {
            if (context) action();
        });
    }
    void cancel(Handle handle) override { m_timers->cancel(handle); }

private:
    std::shared_ptr<ManualTimers> m_timers;
};

template <class ShureClient>
std::unique_ptr<Subject> shureClient(const World& world) {
    ShureConnection::Options options;
    options.port = world.port;
    options.clock = std::make_shared<ShureTimers>(world.timers);
    auto client = std::make_unique<ShureClient>(world.host, options);
    client->start();
    return std::make_unique<Held<ShureClient>>(std::move(client), &ShureConnection::statusChanged, [](const ShureClient& c) -> Shown {
        static const char* kinds[] = {"connecting", "connected", "failed"};
        return {kinds[int(c.status().kind)], c.status().message};
    });
}

const Client shureAudio{
    .name = "ShureAudio",
    .requests = Peer::Requests::bracketed,
    .error = "< REP ERR >",
    .make = shureClient<ShureAudioClient>,
};

const Client shureReceiver{
    .name = "ShureReceiver",
    .requests = Peer::Requests::bracketed,
    .error = "< REP ERR >",
    .make = shureClient<ShureReceiverClient>,
};

std::unique_ptr<Subject> ledWall(const World& world, LEDWall::Brand brand) {
    LEDWallClient::Options options;
    options.timers = world.timers;
    auto client = std::make_unique<LEDWallClient>(LEDWall::Config{world.hostAndPort().toStdString(), brand, 8}, options);
    client->start();
    return std::make_unique<Held<LEDWallClient>>(std::move(client), &LEDWallClient::changed, [](const LEDWallClient& c) -> Shown {
        static const char* kinds[] = {"failed", "connecting", "connected"};
        return {kinds[int(c.status().kind)], c.status().message};
    });
}

const Client novaStar{
    .name = "NovaStar",
    .requests = Peer::Requests::chunks,
    .make = [](const World& world) { return ledWall(world, LEDWall::Brand::novastar); },
};

const Client tessera{
    .name = "Tessera",
    .transport = Client::Transport::http,
    .make = [](const World& world) { return ledWall(world, LEDWall::Brand::brompton); },
};

const Client visca{
    .name = "Visca",
    .transport = Client::Transport::udp,
    .requests = Peer::Requests::chunks,
    // Syntax error, behind the VISCA-over-IP reply header.
    .error = QByteArray("\x01\x11\x00\x04\x00\x00\x00\x01\x90\x60\x02\xFF", 12),
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        ViscaCameraClient::Options options;
        options.port = world.port;
        options.timers = world.timers;
        auto client = std::make_unique<ViscaCameraClient>(ViscaCameraClient::Brand::sony, options);
        client->connect(world.host);
        return std::make_unique<Held<ViscaCameraClient>>(std::move(client), &ViscaCameraClient::statusChanged,
                                                         [](const ViscaCameraClient& c) { return shownOf(c.status()); });
    },
};

const Client panasonic{
    .name = "Panasonic",
    .transport = Client::Transport::http,
    .make =
        [](const World& world) -> std::unique_ptr<Subject> {
        PanasonicPTZClient::Options options;
        options.port = world.port;
        options.timers = world.timers;
        auto client = std::make_unique<PanasonicPTZClient>(options);
        client->connect(world.host);
        return std::make_unique<Held<PanasonicPTZClient>>(std::move(client), &PanasonicPTZClient::statusChanged,
                                                          [](const PanasonicPTZClient& c) -> Shown {
            static const char* kinds[] = {"failed", "idle", "connecting", "connected", "needsLogin"};
            return {kinds[int(c.status().kind)], c.status().message};
        });
    },
};

// The console shows its connection state, and a login it gave up in its log. `prepare` has the device and
// the session before the session connects.
class ConsoleSubject : public Subject {
public:
    ConsoleSubject(const World& world, ConsoleDevice::Transport transport, std::optional<ConsoleDevice::Auth> auth,
                   const std::function<void(ConsoleDevice&, ConsoleSession&)>& prepare = {}) {
        ConsoleDevice device;
        device.id = Uuid::random();
        device.name = "Device";
        device.host = world.host.toStdString();
        device.port = world.port;
        device.transport = transport;
        device.auth = auth;
        device.user = user;
        auto passwords = std::make_shared<ConsolePasswords>();
        passwords->remember(password, device);
        m_session.setPasswords(passwords);
        if (prepare) prepare(device, m_session);
        follow(&m_session, &ConsoleSession::stateChanged);
        // An HTTP device is asked once, as a command sent to it does.
        if (transport == ConsoleDevice::Transport::http)
            m_session.sendHTTP({}, "/status", "GET", device);
        else
            m_session.connect(device);
    }
    const ConsoleSession& session() const { return m_session; }
    Shown shown() const override {
        static const char* kinds[] = {"idle", "connecting", "connected", "failed"};
        QString message = m_session.state().message;
        for (const auto& entry : m_session.log())
            if (entry.kind == ConsoleSession::LogEntry::Kind::error) message = entry.note.value_or(QString());
        return {kinds[int(m_session.state().kind)], message};
    }
    const TelnetLogin* login() const override { return &m_session.telnetLogin(); }

private:
    ConsoleSession m_session;
};

const Client consoleTcp{
    .name = "ConsoleTcp",
    .make = [](const World& world) -> std::unique_ptr<Subject> {
        return std::make_unique<ConsoleSubject>(world, ConsoleDevice::Transport::tcp, std::nullopt);
    },
};

const Client consoleTelnet{
    .name = "ConsoleTelnet",
    .userPrompt = "login: ",
    .passwordPrompt = "Password: ",
    .again = "Password: ",
    .make = [](const World& world) -> std::unique_ptr<Subject> {
        return std::make_unique<ConsoleSubject>(world, ConsoleDevice::Transport::telnet, ConsoleDevice::Auth::telnetLogin);
    },
};

// A plain TCP device that asks for a login as a Telnet one does.
const Client consoleTcpLogin{
    .name = "ConsoleTcpLogin",
    .userPrompt = "login: ",
    .passwordPrompt = "Password: ",
    .make = [](const World& world) -> std::unique_ptr<Subject> {
        return std::make_unique<ConsoleSubject>(world, ConsoleDevice::Transport::tcp, ConsoleDevice::Auth::telnetLogin);
    },
};

// A device's own certificate, made once.
std::optional<QSslConfiguration> deviceCertificate() {
    static const QTemporaryDir folder;
    static const std::optional<QSslConfiguration> made = [] () -> std::optional<QSslConfiguration> {
        const auto files = FakeHttp::Certificates::make(folder.path(), QStringLiteral("device"));
        if (!files) return std::nullopt;
        return FakeHttp::tlsFromFiles(files->certificate, files->key);
    }();
    return made;
}

const Client consoleHttp{
    .name = "ConsoleHttp",
    .transport = Client::Transport::http,
    .make = [](const World& world) -> std::unique_ptr<Subject> {
        return std::make_unique<ConsoleSubject>(world, ConsoleDevice::Transport::http, std::nullopt);
    },
};

// Where nothing listens.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress(deviceAddress), 0);
    return probe.serverPort();
}

Shown shownOf(const std::optional<SwitchState>& state) {
    if (!state) return {"idle", {}};
    static const char* kinds[] = {"needsLogin", "failed", "idle", "connecting", "connected"};
    return {kinds[int(state->kind)], QString::fromStdString(state->message.value_or(""))};
}

// A Luminex switch the service polls, over HTTP: nothing answers HTTPS.
class LuminexSubject : public Subject {
public:
    explicit LuminexSubject(const World& world) {
        LuminexService::Options options;
        options.httpsPort = closedPort();
        options.httpPort = world.port;
        options.schedule = [timers = world.timers](Ms delay, std::function<void()> action) {
            timers->after(delay, std::move(action));
        };
        options.now = [] { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC); };
        options.eventsFolder = world.folder + QStringLiteral("/LuminexEvents");
        m_service = std::make_unique<LuminexService>(options);
        follow(m_service.get(), &SwitchService::changed);
        m_id = m_service->add(world.host.toStdString()).id;
        m_service->startPolling();
    }
    Shown shown() const override { return shownOf(m_service->state(m_id)); }

private:
    std::unique_ptr<LuminexService> m_service;
    Uuid m_id;
};

const Client luminex{
    .name = "Luminex",
    .transport = Client::Transport::http,
    .make = [](const World& world) -> std::unique_ptr<Subject> { return std::make_unique<LuminexSubject>(world); },
};

// A NETGEAR switch with a saved login, read once: over HTTPS, its first certificate pinned.
class NetgearSubject : public Subject {
public:
    explicit NetgearSubject(const World& world) {
        NetgearService::Options options;
        options.port = world.port;
        options.readARP = [](const std::string&) { return std::string(); };
        m_service = std::make_unique<NetgearService>(options);
        follow(m_service.get(), &SwitchService::changed);
        const auto record = m_service->add(world.host.toStdString());
        m_id = record.id;
        m_service->saveLogin({user, password}, record);
        m_service->refresh(m_id);
    }
    Shown shown() const override { return shownOf(m_service->state(m_id)); }

private:
    std::unique_ptr<NetgearService> m_service;
    Uuid m_id;
};

const Client netgear{
    .name = "Netgear",
    .transport = Client::Transport::http,
    .tls = true,
    .make = [](const World& world) -> std::unique_ptr<Subject> { return std::make_unique<NetgearSubject>(world); },
};

// A UniFi account whose Site Manager answers on this machine (plain HTTP, which loopback allows), connected once.
class UniFiSubject : public Subject {
public:
    explicit UniFiSubject(const World& world) {
        world.keychain->store(UniFiService::keychainService, UniFiService::keychainAccount, "UniFi", password);
        UniFiService::Options options;
        options.siteManagerBase = ("http://" + world.hostAndPort() + "/v1").toStdString();
        options.readGatewayMAC = [] { return std::optional<std::string>("00:50:c2:aa:bb:cc"); };
        options.now = [] { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC); };
        m_service = std::make_unique<UniFiService>(options);
        follow(m_service.get(), &UniFiService::changed);
        m_service->reloadKey([service = m_service.get()] { service->connectAccount(); });
    }
    Shown shown() const override {
        if (const auto& error = m_service->error()) return {"failed", QString::fromStdString(*error)};
        if (m_service->busy()) return {"connecting", {}};
        return {m_service->consoles().empty() ? "idle" : "connected", {}};
    }

private:
    std::unique_ptr<UniFiService> m_service;
};

const Client unifi{
    .name = "UniFi",
    .transport = Client::Transport::http,
    .make = [](const World& world) -> std::unique_ptr<Subject> { return std::make_unique<UniFiSubject>(world); },
};

// The update feed, checked as the user asks: what failed is told.
class UpdateFeedSubject : public Subject {
public:
    explicit UpdateFeedSubject(const World& world) {
        UpdateConfig config;
        config.feedURL = QUrl(QStringLiteral("http://%1/appcast.xml").arg(world.hostAndPort()));
        config.currentVersion = QStringLiteral("1.0");
        config.downloadFolder = world.folder + QStringLiteral("/Downloads");
        auto presenter = std::make_unique<Presenter>();
        m_presenter = presenter.get();
        m_controller = std::make_unique<UpdateController>(config, std::move(presenter));
        follow(m_controller.get(), &UpdateController::canCheckChanged);
        m_controller->start();
        m_controller->checkForUpdates();
    }
    Shown shown() const override {
        if (m_presenter->failure) return {"failed", *m_presenter->failure};
        return {m_controller->canCheck() ? "idle" : "connecting", {}};
    }

private:
    struct Presenter : UpdatePresenter {
        std::optional<QString> failure;
        void upToDate(const QString&) override {}
        void offer(const UpdateItem&, const QString&, std::function<void(bool)> answer) override { answer(false); }
        void failed(const QString& message) override { failure = message; }
        void downloaded(const UpdateItem&, const QString&) override {}
    };
    Presenter* m_presenter = nullptr;
    std::unique_ptr<UpdateController> m_controller;
};

const Client updateFeed{
    .name = "UpdateFeed",
    .transport = Client::Transport::http,
    .make = [](const World& world) -> std::unique_ptr<Subject> { return std::make_unique<UpdateFeedSubject>(world); },
};

// A paired PC whose relay program refuses or fails every request; the refresh loop runs every 2 s here.
class RelaySubject : public Subject {
public:
    static constexpr Ms interval = 2s;

    explicit RelaySubject(const World& world) {
        WindowsRelayService::Relay relay;
        relay.id = m_id;
        relay.name = QStringLiteral("Stage PC");
        relay.host = world.host;
        relay.port = world.port;
        Defaults::set(QString::fromLatin1(WindowsRelayService::relaysKey), WindowsRelayService::encodeRelays({relay}));
        world.keychain->store(RelayKeyStore::service, m_id.toStdString(), "Stage PC", std::string(WindowsRelay::Key::size, 'k'));
        NetworkRelayTransport::Options transport;
        // The search a failed refresh starts goes to a port of this machine where nothing listens.
        transport.aim = [port = closedPort()](const std::optional<std::string>&) {
            RelayDiscovery::Aim aim;
            aim.destinations = {deviceAddress.toStdString()};
            aim.port = port;
            return aim;
        };
        WindowsRelayService::Options options;
        options.timers = world.timers;
        options.refreshInterval = interval;
        options.searchWait = 0;
        options.clock = [timers = world.timers] { return std::chrono::steady_clock::time_point(timers->now()); };
        m_service = std::make_unique<WindowsRelayService>(std::make_unique<NetworkRelayTransport>(transport), options);
        follow(m_service.get(), &WindowsRelayService::stateChanged);
    }
    Shown shown() const override {
        static const char* kinds[] = {"idle", "connecting", "connected", "failed"};
        const auto state = m_service->state(m_id);
        return {kinds[int(state.kind)], state.message};
    }

private:
    const QString m_id = QStringLiteral("relay-1");
    std::unique_ptr<WindowsRelayService> m_service;
};

const Client relay{
    .name = "Relay",
    .transport = Client::Transport::http,
    .make = [](const World& world) -> std::unique_ptr<Subject> { return std::make_unique<RelaySubject>(world); },
};

using B = Behaviour;

const Row rows[] = {
    // A projector that closes before serving anything is tried again after the reconnect delay; one that
    // serves a command per connection is opened again at once at most once per reconnect delay. Replies
    // end each command: the opening queries, then a poll every 5 s. One that never greets is left waiting.
    {&projector, B::closesAtOnce, {.connections = 4, .connectionsPerSecond = 3}, {"failed", ProjectorClient::closedText}},
    {&projector, B::greetsAndCloses, {.connections = 4, .connectionsPerSecond = 3}, {"failed", ProjectorClient::closedText}},
    {&projector, B::answersOnceAndCloses, {.connections = 16, .connectionsPerSecond = 6}, {}},
    {&projector, B::answersWithErrors, {.connections = 1, .requests = 20, .requestsPerSecond = 10}, {"connected"}},
    {&projector, B::silent, {.connections = 1, .requests = 0}, {"connecting"}},
    {&securedProjector, B::asksLoginAgain, {.connections = 1, .requests = 1}, {"needsLogin"}},

    // A display that closes is opened again by the next poll, its status left as it was; frames go 0.3 s
    // apart whatever comes back.
    {&display, B::closesAtOnce, {.connections = 2, .connectionsPerSecond = 1}, {"connected"}},
    {&display, B::answersWithErrors, {.connections = 1, .requests = 8, .requestsPerSecond = 4}, {"connected"}},

    // Telnet power: a failed session is opened again by the next poll, 5 s after the last one ended; one
    // password per connection, and a refusal pauses polling.
    {&telnetPower, B::closesAtOnce, {.connections = 2, .connectionsPerSecond = 1}, {"failed", PowerClient::closedText}},
    {&telnetPower, B::answersWithErrors, {.connections = 1, .requests = 3, .requestsPerSecond = 1}, {"connected"}},
    {&telnetPower, B::asksLoginAgain, {.connections = 1, .passwordsPerConnection = 1}, {"needsLogin", PowerClient::rejectedText}},
    {&telnetPower, B::renegotiates, {.connections = 2, .negotiationsPerConnection = 10}, {"connected"}},
    {&telnetPower, B::silent, {.connections = 1, .requests = 2}, {"connected"}},
    // HTTP power: a refusal pauses polling, also one partway through a poll; another failure is polled again.
    {&httpPower, B::http401, {.requests = 1}, {"needsLogin", "The PDU refused the login (HTTP 401).", true}},
    {&httpPower, B::http403, {.requests = 1}, {"needsLogin", "The PDU refused the login (HTTP 403).", true}},
    {&httpPower, B::http500, {.requests = 2, .requestsPerSecond = 1}, {"failed", "HTTP 500", true}},
    {&raritan, B::refusesPartway, {.requests = 2}, {"needsLogin", "The PDU refused the login (HTTP 401)."}},

    // The matrix client does not reconnect by itself and polls every 3 s.
    {&matrix, B::closesAtOnce, {.connections = 1}, {"failed", MatrixClient::closedText}},
    {&matrix, B::answersWithErrors, {.connections = 1, .requests = 4, .requestsPerSecond = 2}, {"connected"}},
    {&matrix, B::asksLoginAgain, {.connections = 1, .passwordsPerConnection = 1}, {"needsLogin", MatrixClient::rejectedText}},
    {&matrix, B::renegotiates, {.connections = 1, .negotiationsPerConnection = 10}, {"connected"}},

    // KUMO: a refused or failed first read ends the connection (the panel connects again); so does a router
    // whose size cannot be read.
    {&kumo, B::http401, {.requests = 1}, {"needsLogin", {}, true}},
    {&kumo, B::http403, {.requests = 1}, {"needsLogin", {}, true}},
    {&kumo, B::http500, {.requests = 1}, {"failed", "No KUMO answered at " + deviceAddress, true}},
    {&kumo, B::refusesPartway, {.requests = 6}, {"failed", "couldn't read the router size", true}},

    // The line connection of Videohub and HyperDeck tries again 3 s after every loss; HyperDeck polls the
    // transport every 0.5 s and reads the clip list once per slot change.
    {&videohub, B::closesAtOnce, {.connections = 3, .connectionsPerSecond = 1}, {"failed", "Connection closed by " + deviceAddress}},
    {&hyperDeck, B::closesAtOnce, {.connections = 3, .connectionsPerSecond = 1}, {"failed", "Connection closed by " + deviceAddress}},
    {&hyperDeck, B::answersOnceAndCloses, {.connections = 3, .connectionsPerSecond = 1, .requests = 24},
     {"failed", "Connection closed by " + deviceAddress}},
    {&hyperDeck, B::answersWithErrors, {.connections = 1, .requests = 40, .requestsPerSecond = 16}, {"connected"}},
    {&hyperDeck, B::silent, {.connections = 1, .requests = 24, .requestsPerSecond = 9}, {"connected"}},

    // ATEM: one hello; an answer without the initial state ends the attempt 4 s after it began.
    {&atem, B::silent, {.requests = 1}, {"failed", "No answer from an ATEM at " + deviceAddress, true}},
    {&atem, B::answersOnceAndCloses, {.requests = 2}, {"failed", "No answer from an ATEM at " + deviceAddress, true}},

    // Q-SYS does not reconnect by itself; refusals send nothing again, a logon demand included.
    {&qsys, B::closesAtOnce, {.connections = 1}, {"failed", QSYSClient::closedText}},
    {&qsys, B::answersWithErrors, {.connections = 1, .requests = 3}, {"connected"}},
    {&qsys, B::asksLoginAgain, {.connections = 1, .requests = 3, .passwordsPerConnection = 1}, {"needsLogin"}},

    // Tesira does not reconnect by itself; a refused or unanswered query ends discovery.
    {&tesira, B::closesAtOnce, {.connections = 1}, {"failed", TesiraClient::closedText}},
    {&tesira, B::answersWithErrors, {.connections = 1, .requests = 3}, {"connected"}},
    {&tesira, B::renegotiates, {.connections = 1, .negotiationsPerConnection = 10}, {"connected"}},
    {&tesira, B::silent, {.connections = 1, .requests = 3}, {"connected"}},

    // Shure: a new attempt 4 s after every loss; the opening queries, then one at a time 1.5 s later.
    {&shureAudio, B::closesAtOnce, {.connections = 3, .connectionsPerSecond = 1}, {"failed", ShureConnection::closedText}},
    {&shureAudio, B::answersWithErrors, {.connections = 1, .requests = 30, .requestsPerSecond = 16}, {"connected"}},
    {&shureReceiver, B::answersWithErrors, {.connections = 1, .requests = 3}, {"connected"}},

    // LED walls: NovaStar is opened again 4 s after a loss; Tessera reads its twelve resources every 8 s.
    {&novaStar, B::closesAtOnce, {.connections = 3, .connectionsPerSecond = 1}, {"connecting"}},
    {&tessera, B::http401, {.requests = 24, .requestsPerSecond = 12}, {"connecting", {}, true}},
    {&tessera, B::http500, {.requests = 24, .requestsPerSecond = 12}, {"connecting", {}, true}},

    // Cameras: VISCA polls every 5 s in every status; Panasonic stops at a failed first answer and at a refusal.
    {&visca, B::silent, {.requests = 6, .requestsPerSecond = 3}, {"failed", "No VISCA answer from " + deviceAddress, true}},
    {&visca, B::answersWithErrors, {.requests = 6, .requestsPerSecond = 3}, {"connected"}},
    {&panasonic, B::http401, {.requests = 1}, {"needsLogin", {}, true}},
    {&panasonic, B::http403, {.requests = 1}, {"failed", "HTTP 403", true}},
    {&panasonic, B::http500, {.requests = 1}, {"failed", "HTTP 500", true}},
    {&panasonic, B::refusesPartway, {.requests = 2}, {"needsLogin"}},

    // The console connects when asked to, never by itself; a login it gives up on is said in its log.
    {&consoleTcp, B::closesAtOnce, {.connections = 1}, {"idle"}},
    {&consoleTelnet, B::asksLoginAgain, {.connections = 1, .passwordsPerConnection = 4},
     {"connected", "Login rejected \u2014 check the user and password in the device settings."}},
    {&consoleTelnet, B::renegotiates, {.connections = 1, .negotiationsPerConnection = 10}, {"connected"}},

    // Luminex: a refusal, also one partway through a poll, waits for a login; a failed poll is polled again a
    // pause after its round. A poll asks for the device, then for its fourteen reads at once: the refusal of
    // the first read calls off those the network's thread has not sent by then, which may be none of them.
    {&luminex, B::http401, {.requests = 2}, {"needsLogin", {}, true}},
    {&luminex, B::http403, {.requests = 2}, {"needsLogin", {}, true}},
    {&luminex, B::http500, {.requests = 4, .requestsPerSecond = 2}, {"failed", {}, true}},
    {&luminex, B::refusesPartway, {.requests = 16}, {"needsLogin"}},

    // The relay's refresh loop: one request per pass, whatever the PC answers.
    {&relay, B::http401, {.requests = 5, .requestsPerSecond = 1}, {"failed", "Pair again.", true}},
    {&relay, B::http500, {.requests = 5, .requestsPerSecond = 1}, {"failed", "signed by Stage PC", true}},

    // A device that floods without a line end after its login: the login is judged on the end of the
    // unfinished line alone, so the prompt search and what the judge holds stay within its line limit
    // however much comes; the client logs in once and stays connected.
    {&telnetPower, B::floodsAfterLogin, {.connections = 1, .passwordsPerConnection = 1}, {"connected", {}, false, true}},
    {&matrix, B::floodsAfterLogin, {.connections = 1, .passwordsPerConnection = 1}, {"connected", {}, false, true}},
    {&consoleTelnet, B::floodsAfterLogin, {.connections = 1, .passwordsPerConnection = 1}, {"connected", {}, false, true}},
    {&consoleTcpLogin, B::floodsAfterLogin, {.connections = 1, .passwordsPerConnection = 1}, {"connected", {}, false, true}},

    // Every HTTP client against an endless body that inflates twenty-fold: it takes no more of it than its
    // cap allows (compressed, plus what the network's thread reads ahead and loopback holds), ends the request
    // with a failure and shows it, never "connected".
    {&httpPower, B::inflatesEndlessly, {.requests = 2, .requestsPerSecond = 1},
     {"failed", HttpClient::tooLargeText, true}},
    {&raritan, B::inflatesEndlessly, {.requests = 2, .requestsPerSecond = 1},
     {"failed", HttpClient::tooLargeText, true}},
    {&kumo, B::inflatesEndlessly, {.requests = 1}, {"failed", HttpClient::tooLargeText, true}},
    {&tessera, B::inflatesEndlessly, {.requests = 24, .requestsPerSecond = 12},
     {"failed", HttpClient::tooLargeText, true}},
    {&panasonic, B::inflatesEndlessly, {.requests = 1}, {"failed", HttpClient::tooLargeText, true}},
    {&consoleHttp, B::inflatesEndlessly, {.requests = 1},
     {"failed", "Request failed: " + HttpClient::tooLargeText, true}},
    {&luminex, B::inflatesEndlessly, {.requests = 4, .requestsPerSecond = 2},
     {"failed", HttpClient::tooLargeText, true}},
    {&netgear, B::inflatesEndlessly, {.requests = 2}, {"failed", HttpClient::tooLargeText, true}},
    {&unifi, B::inflatesEndlessly, {.requests = 2}, {"failed", HttpClient::tooLargeText, true}},
    {&relay, B::inflatesEndlessly, {.requests = 5, .requestsPerSecond = 1},
     {"failed", "No answer from Stage PC", true}},
    {&updateFeed, B::inflatesEndlessly, {.requests = 1}, {"failed", UpdateController::badFeedMessage, true}},
};

class MisbehavingDevicesTest : public ModelTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        world.host = deviceAddress;
        world.timers = timers;
        world.keychain = keychain;
        world.folder = home.path();
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
    }
    void TearDown() override {
        subject.reset();
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }

    // Serves events until every HTTP request the client made has had its answer handled and a few short
    // turns pass with none (the keychain's thread answers within them), or until the client runs away. The
    // network's thread brings an answer back at its own pace: the clock waits for it, so that the load of the
    // machine never decides at which step an answer comes.
    void settle() {
        int quiet = 0;
        while (quiet < 2 && peer->events() < runaway) {
            if (!KeychainQueue::idle()) KeychainQueue::waitUntilIdle();
            if (HttpClient::callsUnderWay() > 0 &&
                !QTest::qWaitFor([this] { return HttpClient::callsUnderWay() == 0 || peer->events() >= runaway; }, 20000)) {
                ADD_FAILURE() << "an HTTP request went without an answer";
                return;
            }
            const std::size_t before = counter.count();
            QEventLoop loop;
            QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
            wake.start(2ms);
            loop.exec();
            QObject::disconnect(&wake, nullptr, &loop, nullptr);
            quiet = counter.count() == before ? quiet + 1 : 0;
        }
    }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    World world;
    QTimer wake;
    EventCounter counter{&wake};
    std::unique_ptr<Peer> peer;
    std::unique_ptr<Subject> subject;
};

TEST_P(MisbehavingDevicesTest, StaysWithinItsBounds) {
    const Row& row = GetParam();
    const Client& client = *row.client;
    Peer::Options options;
    options.transport = client.transport == Client::Transport::udp ? Peer::Transport::udp : Peer::Transport::tcp;
    options.address = deviceAddress;
    options.requests = client.requests;
    options.password = QByteArray::fromStdString(password);
    options.timers = timers;
    options.now = [timers = timers] { return timers->now(); };
    if (client.tls) {
        ASSERT_TRUE(deviceCertificate()) << "openssl could not make the device's certificate";
        options.tls = deviceCertificate();
    }
    if (client.transport == Client::Transport::http)
        peer = std::make_unique<Peer>(options, httpAnswers(client, row.behaviour));
    else
        peer = std::make_unique<Peer>(options, script(client, row.behaviour));
    ASSERT_TRUE(peer->listening());
    world.port = peer->port();

    subject = client.make(world);
    for (Ms at{0}; at < runTime && peer->events() < runaway; at += step) {
        settle();
        timers->advance(step);
    }
    settle();
    // An answer still on its way from another thread is waited for, without moving the clock.
    const Expect& expect = row.expect;
    const auto shows = [&] {
        const Shown shown = subject->shown();
        return expect.kind.isEmpty() || (shown.kind == expect.kind && shown.message.contains(expect.message));
    };
    if (peer->events() < runaway) eventually(shows, 10000);

    const Bounds& bounds = row.bounds;
    const auto within = [](std::optional<int> bound, int seen, const char* what) {
        if (bound) {
            EXPECT_LE(seen, *bound) << what;
        }
    };
    within(bounds.connections, int(peer->connections().size()), "connections in all");
    within(bounds.connectionsPerSecond, mostInASecond(peer->connections()), "connections in one second");
    std::string log;
    for (const auto& request : peer->requests())
        log += "\n  " + std::to_string(request.at.count()) + " ms: " + request.text.left(80).toStdString();
    within(bounds.requests, int(peer->requests().size()), ("requests in all:" + log).c_str());
    within(bounds.requestsPerSecond, mostInASecond(timesOf(peer->requests())), "requests in one second");
    within(bounds.passwordsPerConnection, peer->passwordsPerConnection(), "passwords on one connection");
    within(bounds.negotiationsPerConnection, mostPerConnection(peer->negotiations()), "negotiation answers on one connection");
    if (row.behaviour == Behaviour::inflatesEndlessly) {
        EXPECT_LE(peer->mostStreamed(), endlessTaken) << "body bytes taken in one reply";
    }
    // Whatever a device sends, the network's thread holds little of it beyond what the client took.
    EXPECT_LE(counter.mostReadAhead(), 64 * 1024) << "an HTTP reply read ahead without a bound";
    EXPECT_LT(peer->events(), runaway) << "the client ran away";

    const Shown shown = subject->shown();
    EXPECT_TRUE(shows()) << "shows " << shown.kind.toStdString() << " \"" << shown.message.toStdString() << "\", not "
                         << expect.kind.toStdString() << " \"" << expect.message.toStdString() << '"';
    if (expect.neverConnected) {
        for (const Shown& seen : subject->seen())
            EXPECT_NE(seen.kind.toStdString(), "connected") << "a refusing device showed as connected";
    }
    if (expect.boundedLogin) {
        const TelnetLogin* login = subject->login();
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(login->loggedIn());
        // The judge holds 1 KB of an unfinished line (written out, so that a limit raised past it fails).
        constexpr std::size_t lineHeld = 1024;
        EXPECT_LE(login->work().mostSearched, lineHeld) << "bytes searched for a prompt at once";
        EXPECT_LE(login->work().mostHeld, 2 * lineHeld) << "bytes the login judge held";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MisbehavingDevicesTest, ::testing::ValuesIn(rows), rowName);

// ---------------------------------------------------------------------------------------------------------
// Devices that flood once logged in: text without a line end over TCP and Telnet, the largest datagrams over
// UDP, the smallest messages over a WebSocket. However much waits, one read hands the client a bounded
// amount, one turn of the event loop handles a bounded amount, nothing is lost or reordered, and the
// console's log stays within its bytes. The bounds are on the work, not on time.

constexpr qint64 floodStreamBytes = 24 * 1024 * 1024;  // more than the console's log keeps
constexpr qsizetype floodPiece = 256 * 1024;
constexpr qsizetype floodDatagramSize = 65507;   // the largest UDP datagram over IPv4
constexpr int floodDatagrams = 400;
constexpr int floodDatagramsAtOnce = 3;          // as many as the client's receive buffer holds
constexpr int floodMessages = 200'000;           // of a few bytes each: their numbers
// What the links and the console promise, written out rather than read from their constants, so that a
// limit raised past its promise fails here: a stream hands on at most 64 KB a read, a datagram link 32
// datagrams or 64 KB a turn (one datagram whatever its size), a WebSocket 64 messages a turn; the console's log
// holds 16 MB and 64 KB of one entry.
constexpr qint64 mostPerRead = 64 * 1024;
constexpr int mostDatagramsPerTurn = 32;
constexpr qint64 mostDatagramBytesPerTurn = 64 * 1024;
constexpr int mostMessagesPerTurn = 64;
constexpr std::size_t mostLogBytes = 16 * 1024 * 1024;
constexpr std::size_t mostEntryBytes = 64 * 1024;

// Watches every stream and datagram link made while it lives, and the console links handed to it: the most
// one read handed on, and the most bytes and pieces (datagrams, messages) handed on while one event was
// handled (a turn of the event loop handles the news of a socket, or a queued call, as an event of its own).
class ReadMeter : public QObject {
public:
    ReadMeter() {
        QCoreApplication::instance()->installEventFilter(this);
        s_current = this;
    }
    ~ReadMeter() override {
        QCoreApplication::instance()->removeEventFilter(this);
        s_current = nullptr;
    }
    static ReadMeter* current() { return s_current; }

    // Messages are their numbers, counted from 0: any other is out of order.
    void watchMessages(ConsoleConnection* connection) {
        connect(connection, &ConsoleConnection::received, this, [this](const QByteArray& message) {
            if (message != QByteArray::number(m_messages++)) ++m_outOfOrder;
            count(message.size(), 1);
        });
    }

    qint64 total() const { return m_total; }
    qint64 largestRead() const { return m_largestRead; }
    qint64 mostBytesInOneEvent() const { return std::max(m_mostBytes, m_bytes); }
    int mostPiecesInOneEvent() const { return std::max(m_mostPieces, m_pieces); }
    int messages() const { return m_messages; }
    int outOfOrder() const { return m_outOfOrder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // These come from inside whatever runs; they start nothing of their own.
        case QEvent::ChildAdded: watch(watched); break;
        case QEvent::ChildRemoved:
        case QEvent::ChildPolished: break;
        default:
            m_mostBytes = std::max(m_mostBytes, std::exchange(m_bytes, 0));
            m_mostPieces = std::max(m_mostPieces, std::exchange(m_pieces, 0));
        }
        return false;
    }

private:
    // A link gets its first child (its socket or timer) as it is made, before any read.
    void watch(QObject* object) {
        if (m_watched.contains(object)) return;
        if (auto* stream = qobject_cast<StreamLink*>(object))
            connect(stream, &StreamLink::received, this, [this](const QByteArray& bytes) { count(bytes.size(), 0); });
        else if (auto* datagrams = qobject_cast<DatagramLink*>(object))
            connect(datagrams, &DatagramLink::received, this, [this](const QByteArray& bytes) { count(bytes.size(), 1); });
        else
            return;
        m_watched.insert(object);
        connect(object, &QObject::destroyed, this, [this, object] { m_watched.erase(object); });
    }
    void count(qint64 bytes, int pieces) {
        m_total += bytes;
        m_largestRead = std::max(m_largestRead, bytes);
        m_bytes += bytes;
        m_pieces += pieces;
    }

    static inline ReadMeter* s_current = nullptr;
    std::set<const QObject*> m_watched;
    qint64 m_total = 0, m_largestRead = 0, m_bytes = 0, m_mostBytes = 0;
    int m_pieces = 0, m_mostPieces = 0, m_messages = 0, m_outOfOrder = 0;
};

enum class FloodOver { tcp, udp, webSocket };

// A device that answers its login and then floods. Over TCP, on a thread of its own and as fast as the
// network takes it: each prompt, then a line from the client; then text without a line end until
// floodStreamBytes went out or the client hung up. Over UDP: once the client has written, the largest
// datagrams to it, a few on every turn of the event loop. Over a WebSocket: floodMessages text messages, all at
// once, then it closes.
class FloodingDevice {
public:
    FloodingDevice(FloodOver over, std::vector<std::string> prompts) : m_prompts(std::move(prompts)) {
        switch (over) {
        case FloodOver::tcp:
            m_tcp = std::make_unique<LoopbackPeer>(deviceAddress.toStdString(), [this](LoopbackPeer& peer, int fd) { serve(peer, fd); });
            break;
        case FloodOver::udp:
            m_udp = std::make_unique<QUdpSocket>();
            if (!m_udp->bind(QHostAddress(deviceAddress), 0)) return;
            QObject::connect(m_udp.get(), &QUdpSocket::readyRead, m_udp.get(), [this] { heard(); });
            m_pace.setInterval(0);
            QObject::connect(&m_pace, &QTimer::timeout, &m_pace, [this] { sendSome(); });
            break;
        case FloodOver::webSocket:
            m_webSocket = std::make_unique<QWebSocketServer>(QStringLiteral("device"), QWebSocketServer::NonSecureMode);
            if (!m_webSocket->listen(QHostAddress(deviceAddress), 0)) return;
            QObject::connect(m_webSocket.get(), &QWebSocketServer::newConnection, m_webSocket.get(), [this] {
                QWebSocket* client = m_webSocket->nextPendingConnection();
                client->setParent(m_webSocket.get());
                m_flooding = true;
                for (int i = 0; i < floodMessages; ++i) client->sendTextMessage(QString::number(i));
                client->close();
                m_finished = true;
            });
            break;
        }
    }

    bool listening() const {
        if (m_tcp) return m_tcp->listening();
        if (m_webSocket) return m_webSocket->isListening();
        return m_udp && m_udp->localPort() != 0;
    }
    quint16 port() const {
        if (m_tcp) return quint16(m_tcp->port());
        return m_webSocket ? m_webSocket->serverPort() : m_udp->localPort();
    }
    bool flooding() const { return m_flooding; }
    // Everything went out, or the client hung up.
    bool finished() const { return m_finished; }

private:
    void serve(LoopbackPeer& peer, int fd) {
        std::string unread;
        for (const std::string& prompt : m_prompts) {
            LoopbackPeer::send(fd, prompt);
            if (!answered(peer, fd, unread)) return;
        }
        m_flooding = true;
        const std::string piece(std::size_t(floodPiece), 'x');
        for (qint64 sent = 0; sent < floodStreamBytes && peer.sendAll(fd, piece); sent += floodPiece) {}
        m_finished = true;
        peer.drain(fd);
    }

    // Waits for a line that is not empty; false once the client has gone.
    static bool answered(LoopbackPeer& peer, int fd, std::string& unread) {
        const auto isEnd = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
        while (!peer.stopping()) {
            const auto start = std::find_if_not(unread.begin(), unread.end(), isEnd);
            const auto end = std::find_if(start, unread.end(), isEnd);
            if (end != unread.end()) {
                unread.erase(unread.begin(), end);
                return true;
            }
            pollfd poller{fd, POLLIN, 0};
            if (::poll(&poller, 1, 20) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            unread.append(buffer, std::size_t(n));
        }
        return false;
    }

    void heard() {
        while (m_udp->hasPendingDatagrams()) m_udp->readDatagram(nullptr, 0, &m_client, &m_clientPort);
        if (m_flooding) return;
        m_flooding = true;
        m_pace.start();
    }

    void sendSome() {
        const QByteArray datagram(floodDatagramSize, 'x');
        for (int i = 0; i < floodDatagramsAtOnce && m_sentDatagrams < floodDatagrams; ++i, ++m_sentDatagrams)
            m_udp->writeDatagram(datagram, m_client, m_clientPort);
        if (m_sentDatagrams < floodDatagrams) return;
        m_pace.stop();
        m_finished = true;
    }

    std::vector<std::string> m_prompts;
    std::atomic<bool> m_flooding{false};
    std::atomic<bool> m_finished{false};
    std::unique_ptr<QUdpSocket> m_udp;
    QTimer m_pace;
    QHostAddress m_client;
    quint16 m_clientPort = 0;
    int m_sentDatagrams = 0;
    std::unique_ptr<QWebSocketServer> m_webSocket;
    std::unique_ptr<LoopbackPeer> m_tcp;  // last: its thread may serve as soon as it is made
};

struct FloodRow {
    const char* name;
    FloodOver over = FloodOver::tcp;
    std::vector<std::string> prompts{};  // the login the device asks for before it floods
    std::function<std::unique_ptr<Subject>(const World&)> make{};
};

void PrintTo(const FloodRow& row, std::ostream* out) { *out << row.name; }

// A console whose UDP device is written to first (the connect handshake), so that it knows where to send,
// and whose WebSocket links are handed to the meter.
template <ConsoleDevice::Transport transport, ConsoleDevice::Auth auth = ConsoleDevice::Auth::none>
std::unique_ptr<Subject> floodedConsole(const World& world) {
    return std::make_unique<ConsoleSubject>(world, transport, auth, [](ConsoleDevice& device, ConsoleSession& session) {
        if (device.transport == ConsoleDevice::Transport::udp) device.onConnectHex = "00";
        session.setConnectionFactory([](const ConsoleConnection::Target& target) {
            auto link = ConsoleConnection::open(target);
            if (target.transport == ConsoleDevice::Transport::websocket && ReadMeter::current())
                ReadMeter::current()->watchMessages(link.get());
            return link;
        });
    });
}

const FloodRow floodRows[] = {
    {"TelnetPower", FloodOver::tcp, {"User Name : ", "Password  : "},
     [](const World& world) { return powerClient(world, Power::Brand::apc, world.hostAndPort()); }},
    {"Matrix", FloodOver::tcp, {"Username:", "Password:"}, matrix.make},
    {"ConsoleTcp", FloodOver::tcp, {}, floodedConsole<ConsoleDevice::Transport::tcp>},
    {"ConsoleTelnet", FloodOver::tcp, {"login: ", "Password: "},
     floodedConsole<ConsoleDevice::Transport::telnet, ConsoleDevice::Auth::telnetLogin>},
    {"ConsoleUdp", FloodOver::udp, {}, floodedConsole<ConsoleDevice::Transport::udp>},
    {"ConsoleWebSocket", FloodOver::webSocket, {}, floodedConsole<ConsoleDevice::Transport::websocket>},
};

class FloodingDevicesTest : public ModelTest, public ::testing::WithParamInterface<FloodRow> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        world.host = deviceAddress;
        world.timers = std::make_shared<ManualTimers>();
        world.keychain = keychain;
        world.folder = home.path();
    }
    void TearDown() override {
        subject.reset();
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }

    World world;
    std::unique_ptr<Subject> subject;
};

TEST_P(FloodingDevicesTest, EachReadAndEachTurnHandBoundedWorkToTheClient) {
    const FloodRow& row = GetParam();
    FloodingDevice device(row.over, row.prompts);
    ASSERT_TRUE(device.listening());
    world.port = device.port();
    ReadMeter meter;
    subject = row.make(world);
    ASSERT_TRUE(runUntil([&] { return device.flooding(); }, 10s)) << "the client never logged in";
    ASSERT_TRUE(runUntil([&] { return device.finished(); }, 120s));

    switch (row.over) {
    case FloodOver::tcp:
        EXPECT_GE(meter.total(), 4 * mostPerRead) << "the flood hardly reached the client";
        EXPECT_LE(meter.largestRead(), mostPerRead);
        EXPECT_LE(meter.mostBytesInOneEvent(), mostPerRead);
        break;
    case FloodOver::udp:
        EXPECT_GE(meter.total(), 4 * floodDatagramSize) << "the flood hardly reached the client";
        EXPECT_LE(meter.mostPiecesInOneEvent(), mostDatagramsPerTurn);
        EXPECT_LE(meter.mostBytesInOneEvent(), std::max(mostDatagramBytesPerTurn, floodDatagramSize));
        break;
    case FloodOver::webSocket:
        ASSERT_TRUE(runUntil([&] { return meter.messages() == floodMessages; }, 120s)) << meter.messages();
        EXPECT_EQ(meter.outOfOrder(), 0);
        EXPECT_LE(meter.mostPiecesInOneEvent(), mostMessagesPerTurn);
        if (const auto* console = dynamic_cast<const ConsoleSubject*>(subject.get())) {
            // The close comes after the last message, however many waited when the device closed.
            ASSERT_TRUE(runUntil([&] { return !console->session().hasConnection(); }, 10s));
            const auto& log = console->session().log();
            ASSERT_GE(log.size(), 2u);
            const auto& lastMessage = log[log.size() - 2];
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lastMessage.bytes.data()), qsizetype(lastMessage.bytes.size())),
                      QByteArray::number(floodMessages - 1));
            EXPECT_TRUE(log.back().note && log.back().note->startsWith(QStringLiteral("Receive error: ")));
        }
        break;
    }
    if (const auto* console = dynamic_cast<const ConsoleSubject*>(subject.get())) {
        std::size_t bytes = 0;
        std::size_t largest = 0;
        for (const auto& entry : console->session().log()) {
            bytes += entry.bytes.size();
            largest = std::max(largest, entry.bytes.size());
        }
        EXPECT_LE(bytes, mostLogBytes);
        EXPECT_LE(largest, mostEntryBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FloodingDevicesTest, ::testing::ValuesIn(floodRows),
                         [](const ::testing::TestParamInfo<FloodRow>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace MisbehavingDevicesTests
