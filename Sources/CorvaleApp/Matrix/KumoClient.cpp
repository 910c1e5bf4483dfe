#include "Matrix/KumoClient.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QUrl>

#include <algorithm>
#include <array>

#include "Foundation/Text.h"
#include "Matrix/AJAKumo.h"
#include "Platform/QtText.h"

namespace {

constexpr qint64 bodyLimit = 256 * 1024;
constexpr std::array<std::int64_t, 4> probeSizes{64, 32, 16, 4};

// An optional sign and decimal digits, nothing else, within 64 bits.
std::optional<std::int64_t> decimal(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (!Text::isAsciiDigits(digits)) return std::nullopt;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto value = Text::parseInt(text);
    if (!value) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

std::optional<std::int64_t> decimalValue(const std::optional<std::string>& text) {
    return text ? decimal(std::string_view(*text)) : std::nullopt;
}

}  // namespace

struct KumoClient::Pending {
    std::uint64_t id = 0;
    std::uint64_t owner = 0;
    HttpClient::Request request;
    std::chrono::milliseconds limit{0};
    Done done;
    HttpClient::Call call;
    Timers::Handle timer = 0;
    bool started = false;
};

KumoClient::KumoClient(QObject* parent) : KumoClient(Options{}, parent) {}

KumoClient::KumoClient(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.timers) m_options.timers = Timers::system();
    // The client's own network: no cache, and a cookie jar in memory that keeps the router's login for as
    // long as the client lives, across disconnects and reconnects.
    m_network = new QNetworkAccessManager(this);
    m_network->setCookieJar(new QNetworkCookieJar(m_network));
}

KumoClient::~KumoClient() {
    for (auto& [id, pending] : m_requests) {
        pending->call.cancel();
        m_options.timers->cancel(pending->timer);
    }
    m_options.timers->cancel(m_pollTimer);
}

bool KumoClient::busy() const { return !m_requests.empty() || m_pollTimer != 0; }

// ---- Published fields ----------------------------------------------------------------------------------

void KumoClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit changed();
}

void KumoClient::setLastError(std::optional<QString> error) {
    if (m_lastError == error) return;
    m_lastError = std::move(error);
    emit changed();
}

// ---- Requests ------------------------------------------------------------------------------------------

void KumoClient::fetch(std::uint64_t owner, const std::string& path, Done done) {
    auto pending = std::make_unique<Pending>();
    pending->owner = owner;
    pending->request.url = QUrl(QStringLiteral("http://") + m_host + qs(path), QUrl::StrictMode);
    pending->limit = m_options.requestLimit;
    pending->done = std::move(done);
    enqueue(std::move(pending));
}

void KumoClient::post(std::uint64_t owner, const QUrl& url, QByteArray body, Done done) {
    auto pending = std::make_unique<Pending>();
    pending->owner = owner;
    pending->request.url = url;
    pending->request.method = "POST";
    pending->request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    pending->request.body = std::move(body);
    pending->limit = m_options.loginLimit;
    pending->done = std::move(done);
    enqueue(std::move(pending));
}

void KumoClient::enqueue(std::unique_ptr<Pending> pending) {
    pending->id = ++m_lastRequest;
    pending->request.redirects = HttpClient::Redirects::none;
    pending->request.maxBodyBytes = bodyLimit;
    // The limit below runs on the client's timers; the transfer's own idle limit only backs it up.
    pending->request.idleTimeout = pending->limit + std::chrono::milliseconds(1000);
    const std::uint64_t id = pending->id;
    m_requests.emplace(id, std::move(pending));
    m_waiting.push_back(id);
    pump();
}

void KumoClient::pump() {
    while (m_inFlight < maxInFlight && !m_waiting.empty()) {
        const std::uint64_t id = m_waiting.front();
        m_waiting.pop_front();
        const auto found = m_requests.find(id);
        if (found != m_requests.end()) begin(*found->second);
    }
}

void KumoClient::begin(Pending& pending) {
    pending.started = true;
    m_peakInFlight = std::max(m_peakInFlight, ++m_inFlight);
    const std::uint64_t id = pending.id;
    pending.timer = m_options.timers->after(pending.limit, [this, id] {
        const auto found = m_requests.find(id);
        if (found == m_requests.end()) return;
        found->second->timer = 0;
        found->second->call.cancel();
        end(id, {Error::transport, HttpClient::timedOutText, {}});
    });
    pending.call = HttpClient::send(
        pending.request, this,
        [this, id](const HttpClient::Result& result) {
            Outcome outcome;
            if (result.failure == HttpClient::Failure::notAllowed) {
                outcome = {Error::badURL, QStringLiteral("The address is not valid."), {}};
            } else if (!result.arrived()) {
                outcome = {Error::transport, result.errorText, {}};
            } else if (*result.status == 200) {
                outcome.body = result.body;
            } else if (*result.status == 401 || *result.status == 403) {
                outcome = {Error::authenticationRequired, QStringLiteral("The router asks for a password."), {}};
            } else {
                outcome = {Error::badServerResponse,
                           QStringLiteral("The router answered with HTTP status %1.").arg(*result.status), {}};
            }
            end(id, outcome);
        },
        m_network);
}

void KumoClient::end(std::uint64_t id, const Outcome& outcome) {
    const auto found = m_requests.find(id);
    if (found == m_requests.end()) return;
    std::unique_ptr<Pending> pending = std::move(found->second);
    m_requests.erase(found);
    m_options.timers->cancel(pending->timer);
    if (pending->started) --m_inFlight;
    // The next waiting request takes the place before the answer is read, so one that the answer starts
    // queues behind those already waiting.
    pump();
    if (pending->done) pending->done(outcome);
}

void KumoClient::cancelOwner(std::uint64_t owner) {
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        Pending& pending = *it->second;
        if (pending.owner != owner) {
            ++it;
            continue;
        }
        pending.call.cancel();
        m_options.timers->cancel(pending.timer);
        if (pending.started) --m_inFlight;
        it = m_requests.erase(it);
    }
    std::erase_if(m_waiting, [this](std::uint64_t id) { return !m_requests.contains(id); });
    pump();
}

void KumoClient::read(std::uint64_t owner, const std::string& param,
                      std::function<void(std::optional<std::string>)> done) {
    fetch(owner, AJAKumo::get(param), [done = std::move(done)](const Outcome& outcome) {
        done(outcome.ok() ? AJAKumo::value(std::string_view(outcome.body.constData(), std::size_t(outcome.body.size())))
                          : std::nullopt);
    });
}

// ---- Connection ----------------------------------------------------------------------------------------

void KumoClient::connect(const QString& host, const std::optional<QString>& password) {
    disconnect();
    m_host = host;
    ++m_router;
    setStatus({Status::Kind::connecting, {}});
    m_state = AJAKumo::State();
    emit changed();
    const std::uint64_t connection = m_connection;
    if (password)
        login(connection, *password);
    else
        readProduct(connection);
}

void KumoClient::disconnect() {
    cancelOwner(m_connection);
    m_options.timers->cancel(m_pollTimer);
    m_pollTimer = 0;
    ++m_connection;
    setStatus({Status::Kind::idle, {}});
}

void KumoClient::login(std::uint64_t connection, const QString& password) {
    const QUrl url(QStringLiteral("http://") + m_host + qs(std::string(AJAKumo::loginPath)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        readProduct(connection);
        return;
    }
    // Only the cookie the router sets counts: the answer itself, or its failure, is not read.
    const QByteArray body = "password_provided=" + QByteArray::fromStdString(AJAKumo::encoded(password.toStdString()));
    post(connection, url, body, [this, connection](const Outcome&) {
        if (current(connection)) readProduct(connection);
    });
}

void KumoClient::readProduct(std::uint64_t connection) {
    fetch(connection, AJAKumo::get(AJAKumo::productID), [this, connection](const Outcome& outcome) {
        if (!current(connection)) return;
        if (outcome.error == Error::authenticationRequired) {
            setStatus({Status::Kind::needsPassword, {}});
            return;
        }
        if (!outcome.ok()) {
            setStatus(Status::failure(QStringLiteral("No KUMO answered at %1 (HTTP). %2").arg(m_host, outcome.description)));
            return;
        }
        m_state.productID =
            decimalValue(AJAKumo::value(std::string_view(outcome.body.constData(), std::size_t(outcome.body.size()))));
        emit changed();
        readName(connection);
    });
}

void KumoClient::readName(std::uint64_t connection) {
    read(connection, std::string(AJAKumo::systemName), [this, connection](std::optional<std::string> name) {
        if (!current(connection)) return;
        m_state.name = name.value_or(std::string());
        emit changed();
        if (const auto size = m_state.productID ? AJAKumo::size(*m_state.productID) : std::nullopt) {
            m_state.sources = size->sources;
            m_state.destinations = size->destinations;
            emit changed();
            sizeFound(connection);
        } else {
            probe(connection, 0);
        }
    });
}

void KumoClient::probe(std::uint64_t connection, std::size_t step) {
    if (step >= probeSizes.size()) {
        sizeFound(connection);
        return;
    }
    const std::int64_t n = probeSizes[step];
    read(connection, AJAKumo::destinationStatus(n), [this, connection, step, n](std::optional<std::string> value) {
        if (!current(connection)) return;
        if (!value) {
            probe(connection, step + 1);
            return;
        }
        m_state.destinations = n;
        m_state.sources = n == 4 ? 16 : n;
        emit changed();
        sizeFound(connection);
    });
}

void KumoClient::sizeFound(std::uint64_t connection) {
    if (m_state.destinations <= 0) {
        setStatus(Status::failure(QStringLiteral("Connected, but couldn't read the router size.")));
        return;
    }
    refreshRouting(connection, [this, connection] {
        setStatus({Status::Kind::connected, {}});
        loadLabels(connection, [this, connection] { schedulePoll(connection); });
    });
}

void KumoClient::schedulePoll(std::uint64_t connection) {
    m_pollTimer = m_options.timers->after(m_options.pollInterval, [this, connection] {
        m_pollTimer = 0;
        if (!current(connection)) return;
        refreshRouting(connection, [this, connection] { schedulePoll(connection); });
    });
}

void KumoClient::refreshRouting(std::uint64_t connection, std::function<void()> then) {
    each(
        connection, m_state.destinations,
        [this, connection](std::int64_t d, std::function<void(Answers)> done) {
            read(connection, AJAKumo::destinationStatus(d),
                 [done = std::move(done)](std::optional<std::string> value) { done({std::move(value)}); });
        },
        [this, then = std::move(then)](std::vector<std::pair<std::int64_t, Answers>> answers) {
            bool wrote = false;
            for (const auto& [d, values] : answers) {
                const std::optional<std::string>& value = values.front();
                if (!value || value->empty()) continue;
                if (const auto source = decimal(std::string_view(*value))) {
                    m_state.routing[d] = *source;
                    wrote = true;
                }
            }
            if (wrote) {
                emit changed();
                setLastError(std::nullopt);
            } else if (m_status.is(Status::Kind::connected)) {
                setLastError(QStringLiteral("Lost contact with %1.").arg(m_host));
            }
            then();
        });
}

void KumoClient::loadLabels(std::uint64_t connection, std::function<void()> then) {
    // Both lines of one number are read one after the other, in one place of the fan-out.
    using LineParam = std::string (*)(std::int64_t, std::int64_t);
    const auto lines = [this, connection](LineParam param) {
        return [this, connection, param](std::int64_t n, std::function<void(Answers)> done) {
            read(connection, param(n, 1),
                 [this, connection, param, n, done = std::move(done)](std::optional<std::string> first) mutable {
                     read(connection, param(n, 2),
                          [first = std::move(first), done = std::move(done)](std::optional<std::string> second) {
                              done({first, std::move(second)});
                          });
                 });
        };
    };
    const auto store = [this](std::map<std::int64_t, std::vector<std::string>>& labels) {
        return [this, &labels](const std::vector<std::pair<std::int64_t, Answers>>& answers) {
            for (const auto& [n, values] : answers)
                labels[n] = {values[0].value_or(std::string()), values[1].value_or(std::string())};
            emit changed();
        };
    };
    each(connection, m_state.sources, lines(&AJAKumo::sourceLine),
         [this, connection, lines, store, then = std::move(then)](std::vector<std::pair<std::int64_t, Answers>> sources) {
             store(m_state.sourceLabels)(sources);
             each(connection, m_state.destinations, lines(&AJAKumo::destinationLine),
                  [this, store, then](std::vector<std::pair<std::int64_t, Answers>> destinations) {
                      store(m_state.destinationLabels)(destinations);
                      then();
                  });
         });
}

// ---- Fan-out -------------------------------------------------------------------------------------------

struct KumoClient::FanOut {
    std::int64_t next = 1;
    std::int64_t count = 0;
    int running = 0;
    std::vector<std::pair<std::int64_t, Answers>> answers;
};

void KumoClient::each(std::uint64_t connection, std::int64_t n,
                      std::function<void(std::int64_t, std::function<void(Answers)>)> operation,
                      std::function<void(std::vector<std::pair<std::int64_t, Answers>>)> done) {
    auto run = std::make_shared<FanOut>();
    run->count = std::max<std::int64_t>(n, 0);
    if (run->count == 0) {
        done({});
        return;
    }
    auto start = std::make_shared<std::function<void()>>();
    *start = [this, connection, run, operation, done, weakStart = std::weak_ptr(start)] {
        const auto self = weakStart.lock();
        if (!self) return;
        while (run->running < maxInFlight && run->next <= run->count) {
            const std::int64_t index = run->next++;
            ++run->running;
            operation(index, [this, connection, run, done, index, self](Answers answers) {
                if (!current(connection)) return;
                --run->running;
                run->answers.emplace_back(index, std::move(answers));
                if (run->next <= run->count) {
                    (*self)();
                } else if (run->running == 0) {
                    done(std::move(run->answers));
                }
            });
        }
    };
    (*start)();
}

// ---- Routes and labels ---------------------------------------------------------------------------------

void KumoClient::route(std::int64_t destination, std::int64_t source) {
    const std::uint64_t router = m_router;
    fetch(0, AJAKumo::set(AJAKumo::destinationStatus(destination), std::to_string(source)),
          [this, router, destination, source](const Outcome& outcome) {
              if (router != m_router) return;
              if (!outcome.ok()) {
                  setLastError(QStringLiteral("Route failed: ") + outcome.description);
                  return;
              }
              m_state.routing[destination] = source;
              emit changed();
          });
}

void KumoClient::rename(std::optional<std::int64_t> source, std::optional<std::int64_t> destination,
                        const QString& line1, const QString& line2) {
    if (!source && !destination) return;
    const std::uint64_t router = m_router;
    const auto param = [source, destination](std::int64_t line) {
        return source ? AJAKumo::sourceLine(*source, line) : AJAKumo::destinationLine(*destination, line);
    };
    const auto labels = [this, source, destination]() -> std::vector<std::string>& {
        auto& lines = source ? m_state.sourceLabels[*source] : m_state.destinationLabels[*destination];
        if (lines.size() < 2) lines.resize(2);
        return lines;
    };
    // Each line is shown once the router has taken it; one it refused keeps the old text.
    auto written = std::make_shared<std::array<bool, 2>>();
    auto failure = std::make_shared<std::optional<QString>>();
    const std::string text1 = line1.toStdString();
    const std::string text2 = line2.toStdString();
    const auto finish = [this, router, written, failure, labels, text1, text2] {
        if (router != m_router) return;
        if ((*written)[0] || (*written)[1]) {
            auto& lines = labels();
            if ((*written)[0]) lines[0] = text1;
            if ((*written)[1]) lines[1] = text2;
            emit changed();
        }
        if (*failure) setLastError(QStringLiteral("Rename failed: ") + **failure);
    };
    fetch(0, AJAKumo::set(param(1), text1), [this, param, written, failure, finish, text2](const Outcome& first) {
        (*written)[0] = first.ok();
        if (!first.ok()) *failure = first.description;
        fetch(0, AJAKumo::set(param(2), text2), [written, failure, finish](const Outcome& second) {
            (*written)[1] = second.ok();
            if (!second.ok() && !*failure) *failure = second.description;
            finish();
        });
    });
}
