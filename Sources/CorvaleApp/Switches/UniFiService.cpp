#include "Switches/UniFiService.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include "Foundation/Text.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Switches/MACAddress.h"

namespace {

// The account's requests carry nothing between them but the key.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// A key that could not go into a request header as it is.
bool hasControlCharacter(const std::string& key) {
    return std::any_of(key.begin(), key.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

template <class Map>
std::optional<typename Map::mapped_type> lookUp(const Map& map, const std::optional<std::string>& mac) {
    if (!mac) return std::nullopt;
    const auto key = UniFi::normalizeMAC(*mac);
    if (!key) return std::nullopt;
    const auto found = map.find(*key);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

}  // namespace

void UniFiService::Flight::cancel() {
    cancelled = true;
    for (auto& call : calls) call.cancel();
    calls.clear();
}

UniFiService::UniFiService(QObject* parent) : UniFiService(Options{}, parent) {}

UniFiService::UniFiService(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    m_network = new QNetworkAccessManager(this);
    m_network->setCookieJar(new NoCookies(m_network));
    m_network->setCache(nullptr);
}

UniFiService::~UniFiService() = default;

QDateTime UniFiService::now() const { return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc(); }

std::chrono::steady_clock::time_point UniFiService::monotonicNow() const {
    return m_options.monotonic ? m_options.monotonic() : std::chrono::steady_clock::now();
}

std::optional<std::chrono::milliseconds> UniFiService::portMapAge() const {
    if (!m_portMapBuilt) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(monotonicNow() - *m_portMapBuilt);
}

void UniFiService::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

std::optional<std::string> UniFiService::loadKey() const {
    if (!m_key || m_key->empty() || hasControlCharacter(*m_key)) return std::nullopt;
    return m_key;
}

void UniFiService::reloadKey(Done done) {
    if (m_keyInMemoryOnly) {
        QMetaObject::invokeMethod(this, [done] { if (done) done(); }, Qt::QueuedConnection);
        return;
    }
    const bool waiting = waitingForKeychain();
    ++m_pendingReads;
    if (waitingForKeychain() != waiting) emit changed();
    KeychainQueue::call(
        this, [] { return Keychain::lookup(keychainService, keychainAccount); },
        [this, generation = m_keyGeneration, done](KeychainBackend::Secret stored) {
            takeKey(generation, std::move(stored));
            if (done) done();
        });
}

void UniFiService::takeKey(unsigned generation, KeychainBackend::Secret stored) {
    if (generation != m_keyGeneration) return;
    const bool waiting = waitingForKeychain();
    const bool hadKey = m_hasKey;
    --m_pendingReads;
    // A keychain that could not be asked says nothing about the key: the one in use stays, and the next
    // reload asks again.
    if (stored.presence != KeychainBackend::Presence::unknown) {
        if (m_key) Keychain::wipeSecret(*m_key);
        m_key.reset();
        if (stored.found()) m_key = std::move(stored.value);
        m_hasKey = loadKey().has_value();
    }
    if (m_hasKey != hadKey || waitingForKeychain() != waiting) emit changed();
}

void UniFiService::saveKey(const std::optional<std::string>& key, std::function<void(bool kept)> done) {
    std::optional<std::string> trimmed;
    if (key) {
        // Line breaks go too: a pasted key often ends in one, and it could never go into a header.
        std::string text = Text::trimmedAll(*key);
        if (!text.empty() && !hasControlCharacter(text)) trimmed = std::move(text);
    }
    // The key given is the one in use, whatever the keychain makes of it; reads queued before this change
    // answer with the key before it and are set aside.
    if (m_key) Keychain::wipeSecret(*m_key);
    m_key = trimmed;
    m_hasKey = trimmed.has_value();
    m_keyInMemoryOnly = true;
    m_pendingReads = 0;
    m_keyProblem.reset();
    // Stored over the item before, never removed first: a store the keychain refuses keeps the key saved
    // before for the next launch.
    KeychainQueue::call(
        this,
        [trimmed]() mutable {
            if (!trimmed) return Keychain::removePassword(keychainService, keychainAccount);
            const bool kept = Keychain::setPassword(keychainService, keychainAccount, keychainLabel, *trimmed);
            Keychain::wipeSecret(*trimmed);
            return kept;
        },
        [this, generation = ++m_keyGeneration, storing = trimmed.has_value(), done = std::move(done)](bool kept) {
            if (generation != m_keyGeneration) return;
            m_keyInMemoryOnly = !kept;
            if (storing && !kept) {
                m_keyProblem = keyNotKeptText;
                emit changed();
            }
            if (done) done(kept);
        });
    m_consoles.clear();
    m_sitesByConsole.clear();
    m_accountSites.clear();
    setCurrent(std::nullopt);
    m_devices.clear();
    m_clients.clear();
    m_portMap.clear();
    Defaults::remove(cacheKey);
    emit changed();
}

void UniFiService::setError(std::string message) {
    m_error = std::move(message);
    m_keyProblem.reset();
}

void UniFiService::setLastAction(std::string message) {
    m_lastAction = std::move(message);
    m_keyProblem.reset();
}

void UniFiService::saveCache() {
    Json consoles = Json::array();
    for (const Console& console : m_consoles) consoles.push_back(Json::array({console.id, console.name}));
    Json sites = Json::array();
    for (UniFi::AccountSite site : m_accountSites) {
        site.raw.clear();
        sites.push_back(Json(site));
    }
    const Json cache = {{"consoles", std::move(consoles)}, {"sites", std::move(sites)}};
    Defaults::set(cacheKey, QString::fromStdString(cache.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

void UniFiService::loadCache() {
    if (!m_consoles.empty()) return;
    const QVariant stored = Defaults::value(cacheKey);
    if (!stored.isValid()) return;
    const std::string text = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray().toStdString()
                                                                       : stored.toString().toStdString();
    const Json cache = Json::parse(text, nullptr, false);
    if (!cache.is_object() || !cache.contains("consoles") || !cache.contains("sites")) return;
    const Json& storedConsoles = cache["consoles"];
    const Json& storedSites = cache["sites"];
    if (!storedConsoles.is_array() || !storedSites.is_array()) return;
    std::vector<Console> consoles;
    for (const Json& entry : storedConsoles) {
        if (!entry.is_array() || !std::all_of(entry.begin(), entry.end(), [](const Json& e) { return e.is_string(); }))
            return;
        if (entry.size() == 2) consoles.push_back({entry[0].get<std::string>(), entry[1].get<std::string>()});
    }
    const auto sites = JsonRead::decode<std::vector<UniFi::AccountSite>>(storedSites);
    if (!sites.ok()) return;
    m_consoles = std::move(consoles);
    m_accountSites = sites.value();
    emit changed();
}

std::string UniFiService::consoleName(const std::string& id) const {
    const Console* console = consoleWithID(id);
    return console ? console->name : "Console";
}

const UniFiService::Console* UniFiService::consoleWithID(const std::string& id) const {
    for (const Console& console : m_consoles)
        if (console.id == id) return &console;
    return nullptr;
}

void UniFiService::setCurrent(std::optional<Location> location) {
    const bool same = location == m_current;
    m_current = std::move(location);
    emit changed();
    if (same) return;
    // A new task, as the change handler: the assignment returns before the load starts.
    QMetaObject::invokeMethod(this, [this] { loadCurrent(); }, Qt::QueuedConnection);
}

std::optional<UniFi::PortLocation> UniFiService::location(const std::optional<std::string>& mac) const {
    return lookUp(m_portMap, mac);
}

std::optional<std::string> UniFiService::name(const std::optional<std::string>& mac) const { return lookUp(m_names, mac); }

std::string UniFiService::siteBase() const { return m_current ? siteBase(*m_current) : std::string(); }

std::string UniFiService::siteBase(const Location& location) const {
    return UniFi::connectorBase(location.console.id, m_options.siteManagerBase) + "/v1/sites/" +
           UniFi::pathSegment(location.site.id);
}

void UniFiService::act(const std::string& url, const char* body, std::string message, Done done) {
    m_busy = true;
    m_error.reset();
    emit changed();
    request(url, "POST", std::string(body), [this, message = std::move(message), done](const Outcome& outcome) {
        if (outcome.body)
            setLastAction(message);
        else
            setError(outcome.error);
        setBusy(false);
        if (done) done();
    });
}

void UniFiService::powerCycle(const std::string& deviceID, const std::string& name, long long port, Done done) {
    const std::string url = siteBase() + "/devices/" + UniFi::pathSegment(deviceID) + "/interfaces/ports/" +
                            Text::formatInt(port) + "/actions";
    act(url, UniFi::powerCycleBody, "Power-cycled PoE on " + name + " port " + Text::formatInt(port) + ".",
        [this, done] {
            // Whatever the outcome: the next port refresh reloads the site.
            m_portMapUpdated.reset();
            m_portMapBuilt.reset();
            emit changed();
            if (done) done();
        });
}

void UniFiService::powerCycle(const UniFi::Device& device, long long port, Done done) {
    const std::string url = siteBase() + "/devices/" + UniFi::pathSegment(device.id) + "/interfaces/ports/" +
                            Text::formatInt(port) + "/actions";
    act(url, UniFi::powerCycleBody,
        "Power-cycled PoE on " + device.displayName() + " port " + Text::formatInt(port) + ".", std::move(done));
}

void UniFiService::restart(const UniFi::Device& device, Done done) {
    const std::string url = siteBase() + "/devices/" + UniFi::pathSegment(device.id) + "/actions";
    act(url, UniFi::restartBody, "Restarting " + device.displayName() + "\u2026", std::move(done));
}
