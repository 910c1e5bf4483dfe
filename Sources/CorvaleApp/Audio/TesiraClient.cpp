#include "Audio/TesiraClient.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "Console/Telnet.h"
#include "Foundation/HostPort.h"

namespace {
constexpr const char* welcomeMark = "Welcome to the Tesira";
}  // namespace

// One run of discovery: the aliases still to look at and the blocks found so far.
struct TesiraClient::Discovery {
    std::uint64_t generation = 0;
    std::uint64_t number = 0;
    std::vector<std::string> aliases;
    std::size_t next = 0;
    std::vector<Tesira::Block> found;
    std::function<void()> done;
};

// One refresh of the selected block, with the channel count and flags it had when the refresh began.
struct TesiraClient::Refresh {
    std::uint64_t generation = 0;
    std::string alias;
    int channels = 0;
    bool hasLevel = false;
    bool hasMute = false;
    int channel = 1;
    std::function<void()> done;
};

TesiraClient::TesiraClient(QObject* parent) : TesiraClient(Options{}, parent) {}

TesiraClient::TesiraClient(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      // Read in blocks of at most 64 KiB; the Telnet filter looks at each on its own.
      m_link(this, [this](StreamLink::State state) { linkStateChanged(state); },
             [this](const QByteArray& bytes) { handleBytes(bytes); }, readLimit) {
    m_timers = m_options.timers ? m_options.timers : Timers::system();
}

TesiraClient::~TesiraClient() {
    // Pending callers are dropped unanswered: their chains would only ask this client again.
    m_destroying = true;
    m_timers->cancel(m_welcomeTimer);
    m_timers->cancel(m_replyTimer);
    m_timers->cancel(m_settleTimer);
    m_timers->cancel(m_pollTimer);
    closeLink();
}

const Tesira::Block* TesiraClient::block(const std::string& alias) const {
    const auto found = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const Tesira::Block& b) { return b.alias == alias; });
    return found == m_blocks.end() ? nullptr : &*found;
}

Tesira::Block* TesiraClient::findBlock(const std::string& alias) { return const_cast<Tesira::Block*>(block(alias)); }

void TesiraClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void TesiraClient::setProbing(bool probing) {
    if (m_probing == probing) return;
    m_probing = probing;
    emit probingChanged();
}

void TesiraClient::setLastResult(const QString& text) {
    m_lastResult = text;
    emit lastResultChanged();
}

void TesiraClient::setSelected(std::optional<std::string> alias) {
    if (m_selected == alias) return;
    m_selected = std::move(alias);
    emit selectedChanged();
    refreshSelected();
}

// MARK: - Connection

void TesiraClient::connectTo(const QString& text) {
    disconnect();
    ++m_generation;
    m_host = text;
    setStatus(Status::connecting());
    if (!m_aliases.empty()) {
        m_aliases.clear();
        emit aliasesChanged();
    }
    if (!m_blocks.empty()) {
        m_blocks.clear();
        emit blocksChanged();
    }
    setSelected(std::nullopt);
    m_lines.clear();
    m_refusals = {};
    m_welcomed = false;

    const HostPort::Endpoint endpoint = HostPort::split(text.toStdString(), Tesira::port);
    m_linkReady = false;
    StreamLink::Options linkOptions;
    linkOptions.connectTimeout = m_options.connectTimeout;
    m_link.open(QString::fromStdString(endpoint.host), endpoint.port, linkOptions);

    m_polling = true;
    schedulePoll();
}

void TesiraClient::linkStateChanged(StreamLink::State state) {
    switch (state) {
    case StreamLink::State::connected: {
        m_linkReady = true;
        const std::uint64_t generation = m_generation;
        m_timers->cancel(m_welcomeTimer);
        m_welcomeTimer = m_timers->after(m_options.welcomeWait, [this, generation, link = m_link.get()] {
            m_welcomeTimer = 0;
            if (generation != m_generation || m_link.get() != link || m_welcomed) return;
            declareOpen();
        });
        break;
    }
    case StreamLink::State::failed:
        // Once the connection was up, a read error ends it like the end of the stream.
        if (m_linkReady) {
            closeLink();
            setStatus(Status::failed(closedText));
        } else {
            const QString message = m_host + QStringLiteral(": ") + m_link->errorText();
            closeLink();
            setStatus(Status::failed(message));
        }
        break;
    case StreamLink::State::closed:
        // Commands in flight are left to their time-outs.
        closeLink();
        setStatus(Status::failed(closedText));
        break;
    default:
        break;
    }
}

void TesiraClient::declareOpen() {
    m_welcomed = true;
    setStatus(Status::connected());
    discover();
}

void TesiraClient::closeLink() {
    m_link.close();
    m_linkReady = false;
    m_timers->cancel(std::exchange(m_welcomeTimer, 0));
}

void TesiraClient::disconnect() {
    m_polling = false;
    m_timers->cancel(std::exchange(m_pollTimer, 0));
    closeLink();
    releaseAll();
    if (m_status.kind != Status::Kind::idle) setStatus(Status::idle());
}

void TesiraClient::releaseAll() {
    m_timers->cancel(std::exchange(m_replyTimer, 0));
    m_timers->cancel(std::exchange(m_settleTimer, 0));
    m_awaitingLate = false;
    if (auto pending = std::exchange(m_inFlight, std::nullopt)) pending->done(std::nullopt);
    while (!m_outbox.empty()) {
        Pending pending = std::move(m_outbox.front());
        m_outbox.pop_front();
        pending.done(std::nullopt);
    }
}

// MARK: - Receiving

void TesiraClient::handleBytes(const QByteArray& bytes) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const Telnet::Filtered filtered = Telnet::filter(std::vector<std::uint8_t>(begin, begin + bytes.size()), m_refusals);
    if (!filtered.replies.empty() && m_link)
        m_link->send(QByteArray(reinterpret_cast<const char*>(filtered.replies.data()), qsizetype(filtered.replies.size())));
    const std::string_view data(reinterpret_cast<const char*>(filtered.data.data()), filtered.data.size());
    const std::uint64_t generation = m_generation;
    for (const std::string& text : m_lines.feed(data)) {
        line(text);
        if (generation != m_generation) return;  // a handler connected elsewhere
    }
}

void TesiraClient::line(const std::string& text) {
    if (!m_welcomed && text.find(welcomeMark) != std::string::npos) {
        declareOpen();
        return;
    }
    const auto reply = Tesira::parse(text);
    // Subscriptions are not used, so publish lines are not expected; they and other lines are dropped.
    if (!reply || reply->kind == Tesira::Reply::Kind::publish) return;
    answer(*reply);
}

void TesiraClient::answer(const Tesira::Reply& reply) {
    if (auto pending = std::exchange(m_inFlight, std::nullopt)) {
        m_timers->cancel(std::exchange(m_replyTimer, 0));
        pending->done(reply);
    } else if (m_awaitingLate) {
        // The late answer to a command that has timed out.
        m_awaitingLate = false;
        m_timers->cancel(std::exchange(m_settleTimer, 0));
    }
    pump();
}

// MARK: - Command queue

void TesiraClient::ask(const std::string& command, ReplyHandler done) {
    if (!m_link) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    m_outbox.push_back({++m_lastId, command, std::move(done)});
    pump();
}

void TesiraClient::pump() {
    if (m_destroying || m_inFlight || m_awaitingLate || !m_link || m_outbox.empty()) return;
    m_inFlight = std::move(m_outbox.front());
    m_outbox.pop_front();
    m_link->send(QByteArray::fromStdString(m_inFlight->command + '\n'));
    const std::uint64_t id = m_inFlight->id;
    m_replyTimer = m_timers->after(m_options.replyTimeout, [this, id] { timedOut(id); });
}

void TesiraClient::timedOut(std::uint64_t id) {
    m_replyTimer = 0;
    if (!m_inFlight || m_inFlight->id != id) return;
    Pending pending = std::move(*m_inFlight);
    m_inFlight.reset();
    m_awaitingLate = true;
    m_settleTimer = m_timers->after(m_options.settleWait, [this] {
        m_settleTimer = 0;
        m_awaitingLate = false;
        pump();
    });
    pending.done(std::nullopt);
}

// MARK: - Discovery

void TesiraClient::discover(std::function<void()> done) {
    auto run = std::make_shared<Discovery>();
    run->generation = m_generation;
    run->number = ++m_discoveries;
    run->done = std::move(done);
    setProbing(true);
    ask(Tesira::aliases, [this, run](std::optional<Tesira::Reply> reply) {
        if (run->generation != m_generation) return finishDiscovery(run);
        if (!reply || reply->kind != Tesira::Reply::Kind::ok) {
            setLastResult(aliasesFailedText);
            return finishDiscovery(run);
        }
        std::vector<std::string> aliases = Tesira::list(reply->text);
        std::erase(aliases, std::string("DEVICE"));
        m_aliases = aliases;
        emit aliasesChanged();
        run->aliases = std::move(aliases);
        discoverNext(run);
    });
}

void TesiraClient::discoverNext(const std::shared_ptr<Discovery>& run) {
    // A discovery of a connection that has been replaced stops without touching the new one's blocks.
    if (run->generation != m_generation) return finishDiscovery(run);
    if (run->next >= run->aliases.size()) {
        if (!m_selected) setSelected(m_blocks.empty() ? std::nullopt : std::optional(m_blocks.front().alias));
        return finishDiscovery(run);
    }
    const std::string alias = run->aliases[run->next++];
    const auto isOK = [](const std::optional<Tesira::Reply>& reply) {
        return reply && reply->kind == Tesira::Reply::Kind::ok;
    };
    auto publish = [this, run](Tesira::Block block) {
        if (run->generation != m_generation) return finishDiscovery(run);
        run->found.push_back(std::move(block));
        m_blocks = run->found;
        emit blocksChanged();
        discoverNext(run);
    };
    ask(Tesira::get(alias, "numChannels"), [=, this](std::optional<Tesira::Reply> count) {
        const auto channels = isOK(count) ? Tesira::channelCount(count->text) : std::nullopt;
        if (!channels || run->generation != m_generation) return discoverNext(run);
        ask(Tesira::get(alias, "level", 1), [=, this](std::optional<Tesira::Reply> level) {
            const bool hasLevel = isOK(level) && Tesira::number(level->text).has_value();
            ask(Tesira::get(alias, "mute", 1), [=, this](std::optional<Tesira::Reply> mute) {
                const bool hasMute = isOK(mute) && Tesira::boolean(mute->text).has_value();
                if (!hasLevel && !hasMute) return discoverNext(run);
                Tesira::Block block(alias, *channels, hasLevel, hasMute);
                if (!hasLevel) return publish(std::move(block));
                ask(Tesira::get(alias, "minLevel", 1), [=, this](std::optional<Tesira::Reply> low) mutable {
                    if (isOK(low)) block.minLevel = Tesira::levelBound(low->text, Tesira::Block::defaultMinLevel);
                    ask(Tesira::get(alias, "maxLevel", 1), [=](std::optional<Tesira::Reply> high) mutable {
                        if (isOK(high)) block.maxLevel = Tesira::levelBound(high->text, Tesira::Block::defaultMaxLevel);
                        publish(std::move(block));
                    });
                });
            });
        });
    });
}

void TesiraClient::finishDiscovery(const std::shared_ptr<Discovery>& run) {
    // Only the latest discovery says when finding ends.
    if (run->number == m_discoveries) setProbing(false);
    if (auto done = std::exchange(run->done, nullptr)) done();
}

// MARK: - Selection and polling

void TesiraClient::schedulePoll() {
    const std::uint64_t generation = m_generation;
    m_pollTimer = m_timers->after(m_options.pollInterval, [this, generation] {
        m_pollTimer = 0;
        if (!m_polling || generation != m_generation) return;
        if (m_status.kind != Status::Kind::connected || m_probing) return schedulePoll();
        refreshSelected([this, generation] {
            if (m_polling && generation == m_generation && !m_pollTimer) schedulePoll();
        });
    });
}

void TesiraClient::refreshSelected(std::function<void()> done) {
    const Tesira::Block* current = m_selected ? block(*m_selected) : nullptr;
    if (!current) {
        if (done) done();
        return;
    }
    auto run = std::make_shared<Refresh>();
    run->generation = m_generation;
    run->alias = current->alias;
    run->channels = current->channels;
    run->hasLevel = current->hasLevel;
    run->hasMute = current->hasMute;
    run->done = std::move(done);
    refreshNext(run);
}

void TesiraClient::refreshNext(const std::shared_ptr<Refresh>& run) {
    if (run->channel > run->channels || run->generation != m_generation) {
        if (auto done = std::exchange(run->done, nullptr)) done();
        return;
    }
    const int channel = run->channel++;
    const std::string alias = run->alias;
    auto readMute = [this, run, alias, channel] {
        if (!run->hasMute || run->generation != m_generation) return refreshNext(run);
        ask(Tesira::get(alias, "mute", channel), [this, run, alias, channel](std::optional<Tesira::Reply> reply) {
            const auto on = reply && reply->kind == Tesira::Reply::Kind::ok ? Tesira::boolean(reply->text) : std::nullopt;
            if (on && run->generation == m_generation) changeBlock(alias, [&](Tesira::Block& b) { b.mutes[channel] = *on; });
            refreshNext(run);
        });
    };
    if (!run->hasLevel) return readMute();
    ask(Tesira::get(alias, "level", channel), [this, run, alias, channel, readMute](std::optional<Tesira::Reply> reply) {
        const auto dB = reply && reply->kind == Tesira::Reply::Kind::ok ? Tesira::number(reply->text) : std::nullopt;
        if (dB && run->generation == m_generation) changeBlock(alias, [&](Tesira::Block& b) { b.levels[channel] = *dB; });
        readMute();
    });
}

void TesiraClient::changeBlock(const std::string& alias, const std::function<void(Tesira::Block&)>& change) {
    Tesira::Block* found = findBlock(alias);
    if (!found) return;
    const Tesira::Block before = *found;
    change(*found);
    if (*found != before) emit blocksChanged();
}

// MARK: - Setting and recalling

void TesiraClient::setLevel(const std::string& alias, int channel, double dB) {
    const auto command = Tesira::setLevel(alias, channel, dB);
    if (!command) return;
    changeBlock(alias, [&](Tesira::Block& b) { b.levels[channel] = dB; });
    ask(*command, [](std::optional<Tesira::Reply>) {});
}

void TesiraClient::setMute(const std::string& alias, int channel, bool on) {
    changeBlock(alias, [&](Tesira::Block& b) { b.mutes[channel] = on; });
    ask(Tesira::setMute(alias, channel, on), [](std::optional<Tesira::Reply>) {});
}

void TesiraClient::recallPreset(long long id) {
    ask(Tesira::recallPreset(id), [this, id](std::optional<Tesira::Reply> reply) {
        if (!reply) return;
        const QString number = QString::number(id);
        if (reply->kind == Tesira::Reply::Kind::error)
            setLastResult(QStringLiteral("Preset ") + number + QStringLiteral(": ") + QString::fromStdString(reply->text));
        else if (reply->kind == Tesira::Reply::Kind::ok)
            setLastResult(QStringLiteral("Recalled preset ") + number + QLatin1Char('.'));
    });
}
