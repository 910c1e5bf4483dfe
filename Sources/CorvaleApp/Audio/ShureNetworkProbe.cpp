#include "Audio/ShureNetworkProbe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <deque>

#include "Audio/ShureWirelessScreen.h"
#include "Foundation/Text.h"
#include "Net/StreamLink.h"

namespace ShureNetworkProbe {

namespace {

using ShureWireless::Message;
using Interface = ShureWireless::NetSettings::Interface;

// The outcome of one question that was answered: the first matching reply, or a refusal ("REP ERR").
struct Answer {
    bool refused = false;
    std::optional<Message> reply;
};

std::chrono::milliseconds toDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::llround(std::min(seconds, 86400.0) * 1000));
}

// One connection and its questions. Every callback, timer and field belongs to the thread that made
// the session; each open and each question completes exactly once, whichever of answer, time-out and
// connection event comes first.
class Session : public QObject {
public:
    Session(const QString& host, const Options& options)
        : m_host(host), m_options(options), m_clock(options.clock ? options.clock : ShureClock::system()) {
        m_link = new StreamLink(this);
        connect(m_link, &StreamLink::received, this, [this](const QByteArray& bytes) { receive(bytes); });
    }

    void open(std::function<void(bool)> done) {
        auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
        auto complete = [this, once](bool ok) {
            if (!*once) return;
            auto call = std::exchange(*once, nullptr);
            m_clock->cancel(std::exchange(m_openTimer, 0));
            call(ok);
        };
        connect(m_link, &StreamLink::stateChanged, this, [this, complete](StreamLink::State state) {
            switch (state) {
            case StreamLink::State::connected:
                complete(true);
                break;
            case StreamLink::State::failed:
            case StreamLink::State::closed:
                complete(false);
                // The input has ended for a question that may be waiting.
                m_closed = true;
                runWaiter();
                break;
            default:
                break;
            }
        });
        m_openTimer = m_clock->schedule(m_options.connectTimeout, this, [complete] { complete(false); });
        StreamLink::Options linkOptions;
        linkOptions.connectTimeout = m_options.connectTimeout;
        m_link->open(m_host, m_options.port, linkOptions);
    }

    void ask(std::string_view command, std::chrono::milliseconds timeout, std::function<bool(const Message&)> match,
             std::function<void(std::optional<Answer>)> done) {
        m_inbox.clear();
        auto once = std::make_shared<std::function<void(std::optional<Answer>)>>(std::move(done));
        auto timer = std::make_shared<ShureClock::Handle>(0);
        auto complete = [this, once, timer](std::optional<Answer> answer) {
            if (!*once) return;
            auto call = std::exchange(*once, nullptr);
            m_waiter = nullptr;
            m_clock->cancel(*timer);
            call(std::move(answer));
        };
        m_waiter = [this, complete, match = std::move(match)] {
            while (!m_inbox.empty()) {
                const Message m = std::move(m_inbox.front());
                m_inbox.pop_front();
                if (m.kind == "REP" && m.key == "ERR") return complete(Answer{true, std::nullopt});
                if (m.kind == "REP" && match(m)) return complete(Answer{false, m});
            }
            if (m_closed) complete(std::nullopt);
        };
        m_link->send(QByteArray(command.data(), qsizetype(command.size())));
        *timer = m_clock->schedule(timeout, this, [complete] { complete(std::nullopt); });
    }

    void close() {
        m_link->disconnect(this);
        m_link->close();
        deleteLater();
    }

private:
    void receive(const QByteArray& bytes) {
        // Reads are taken in blocks of at most 64 KiB.
        for (qsizetype at = 0; at < bytes.size(); at += 65536) {
            const QByteArray block = bytes.mid(at, 65536);
            const std::string text = Text::validUtf8(std::string_view(block.constData(), std::size_t(block.size())), m_textCarry);
            for (const std::string& body : m_splitter.feed(text))
                if (auto message = ShureWireless::parse(body)) m_inbox.push_back(std::move(*message));
            runWaiter();
        }
    }

    void runWaiter() {
        // A copy runs: the waiter ends its question and removes itself while it runs.
        if (const std::function<void()> waiter = m_waiter) waiter();
    }

    QString m_host;
    Options m_options;
    std::shared_ptr<ShureClock> m_clock;
    StreamLink* m_link = nullptr;
    ShureWireless::Splitter m_splitter;
    std::string m_textCarry;  // the start of a character the last block cut, for the next one
    std::deque<Message> m_inbox;
    std::function<void()> m_waiter;
    bool m_closed = false;
    ShureClock::Handle m_openTimer = 0;
};

// The questions of one probe, one after the other.
struct Run : std::enable_shared_from_this<Run> {
    Session* session = nullptr;
    std::chrono::milliseconds timeout{0};
    std::function<void(std::optional<Result>)> done;
    Result result;
    bool secondaryRefused = false;

    void finish(std::optional<Result> outcome) {
        session->close();
        auto call = std::exchange(done, nullptr);
        call(std::move(outcome));
    }

    void start() {
        auto self = shared_from_this();
        session->open([self](bool ok) {
            if (!ok) return self->finish(std::nullopt);
            self->askModel();
        });
    }

    void askModel() {
        auto self = shared_from_this();
        session->ask(ShureWireless::getModel, timeout, [](const Message& m) { return m.key == "MODEL"; },
                     [self](std::optional<Answer> answer) {
                         if (!answer || !answer->reply) return self->finish(std::nullopt);
                         self->result.model = QString::fromStdString(answer->reply->value);
                         const std::string model = answer->reply->value;
                         if (!ShureWireless::hasNetSettings(ShureWireless::familyOf(model))) return self->finish(self->result);
                         const auto interfaces = ShureWireless::netInterfaces(model);
                         if (std::find(interfaces.begin(), interfaces.end(), Interface::danteSecondary) == interfaces.end())
                             return self->finish(self->result);
                         self->askNet(0);
                     });
    }

    void askNet(std::size_t index) {
        const auto all = allCases<Interface>();
        if (index >= all.size()) {
            result.mode = ShureNetworkMode::infer(result.control, result.primary, result.secondary, secondaryRefused);
            return finish(result);
        }
        const Interface interface = all[index];
        const std::string code(toRaw(interface));
        auto self = shared_from_this();
        session->ask(
            ShureWireless::getNet(interface), timeout,
            [code](const Message& m) { return m.key == "NET_SETTINGS" && !m.fields.empty() && m.fields.front() == code; },
            [self, interface, index](std::optional<Answer> answer) {
                if (answer && answer->reply) {
                    const auto settings = ShureWireless::NetSettings::fromFields(answer->reply->fields);
                    switch (interface) {
                    case Interface::control: self->result.control = settings; break;
                    case Interface::dantePrimary: self->result.primary = settings; break;
                    case Interface::danteSecondary: self->result.secondary = settings; break;
                    }
                } else if (answer && answer->refused && interface == Interface::danteSecondary) {
                    self->secondaryRefused = true;
                }
                self->askNet(index + 1);
            });
    }
};

}  // namespace

void probe(const QString& host, double timeoutSeconds, std::function<void(std::optional<Result>)> done, Options options) {
    auto run = std::make_shared<Run>();
    run->session = new Session(host, options);
    // A probe still waiting when the application ends goes with it.
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
        run->session->setParent(app);
    run->timeout = toDuration(timeoutSeconds);
    run->done = std::move(done);
    run->start();
}

std::optional<Result> probeAndWait(const QString& host, double timeoutSeconds, Options options) {
    QEventLoop loop;
    std::optional<Result> result;
    bool finished = false;
    probe(host, timeoutSeconds, [&](std::optional<Result> outcome) {
        result = std::move(outcome);
        finished = true;
        loop.quit();
    }, std::move(options));
    if (!finished) loop.exec();
    return result;
}

void registerBadgeConversion() {
    static const bool registered = QMetaType::registerConverter<Result, QVariantMap>([](const Result& result) {
        QVariantMap map;
        if (!result.mode) return map;
        const auto title = ShureWireless::Screen::badgeTitle(*result.mode);
        map.insert(QStringLiteral("title"), QString::fromUtf8(title.data(), qsizetype(title.size())));
        map.insert(QStringLiteral("help"), QString::fromStdString(ShureWireless::Screen::badgeHelp(
                                               *result.mode, result.control, result.primary, result.secondary)));
        return map;
    });
    (void)registered;
}

}  // namespace ShureNetworkProbe
