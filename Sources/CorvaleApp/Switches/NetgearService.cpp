#include "Switches/NetgearService.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QtConcurrent>

#include "Net/CertificatePins.h"
#include "Net/DnsSd.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Scanner/SubnetScan.h"
#include "Switches/MACAddress.h"

QPointer<NetgearService> NetgearService::s_shared;

namespace {

// The switches' REST sessions keep nothing between requests but their bearer tokens.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

std::string trimmedBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The stored list, or nothing when any element lacks a readable "id" or "host".
std::optional<std::vector<NetgearService::Switch>> decodeSwitches(const std::string& text) {
    const auto json = Netgear::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    std::vector<NetgearService::Switch> out;
    for (const auto& element : json) {
        if (!element.is_object()) return std::nullopt;
        const auto id = element.find("id");
        const auto host = element.find("host");
        if (id == element.end() || !id->is_string() || host == element.end() || !host->is_string()) return std::nullopt;
        const auto uuid = Uuid::parse(id->get<std::string>());
        if (!uuid) return std::nullopt;
        NetgearService::Switch record{*uuid, host->get<std::string>(), std::nullopt, std::nullopt};
        for (auto [key, field] : {std::pair{"mac", &record.mac}, std::pair{"name", &record.name}}) {
            const auto value = element.find(key);
            if (value == element.end() || value->is_null()) continue;
            if (!value->is_string()) return std::nullopt;
            *field = value->get<std::string>();
        }
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace

NetgearService::NetgearService(QObject* parent) : NetgearService(Options{}, parent) {}

NetgearService::NetgearService(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    m_network = new QNetworkAccessManager(this);
    m_network->setCookieJar(new NoCookies(m_network));
    m_network->setCache(nullptr);
    load();
    s_shared = this;
}

NetgearService::~NetgearService() = default;

NetgearService* NetgearService::shared() { return s_shared.data(); }

std::optional<NetgearService::State> NetgearService::state(const Uuid& id) const {
    const auto found = m_state.find(id);
    if (found == m_state.end()) return std::nullopt;
    return found->second;
}

QDateTime NetgearService::now() const { return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc(); }

void NetgearService::load() {
    const QVariant stored = Defaults::value(switchesKey);
    if (!stored.isValid()) return;
    const std::string text = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray().toStdString()
                                                                       : stored.toString().toStdString();
    if (auto list = decodeSwitches(text)) {
        m_switches = std::move(*list);
        save();
        return;
    }
    // The next change would overwrite every switch; the unreadable list is kept beside it first.
    if (!Defaults::contains(unreadableKey)) Defaults::set(unreadableKey, stored);
}

void NetgearService::save() {
    Netgear::Json list = Netgear::Json::array();
    for (const Switch& record : m_switches) {
        Netgear::Json element = {{"id", record.id.string()}, {"host", record.host}};
        if (record.mac) element["mac"] = *record.mac;
        if (record.name) element["name"] = *record.name;
        list.push_back(std::move(element));
    }
    const std::string text = list.dump(-1, ' ', false, Netgear::Json::error_handler_t::replace);
    Defaults::set(switchesKey, QString::fromStdString(text));
}

std::optional<size_t> NetgearService::index(const Uuid& id) const {
    for (size_t i = 0; i < m_switches.size(); ++i)
        if (m_switches[i].id == id) return i;
    return std::nullopt;
}

const NetgearService::Switch* NetgearService::find(const Uuid& id) const {
    const auto at = index(id);
    return at ? &m_switches[*at] : nullptr;
}

void NetgearService::setState(const Uuid& id, State state) {
    m_state[id] = std::move(state);
    emit changed();
}

void NetgearService::setLastAction(std::string text) {
    m_lastAction = std::move(text);
    emit changed();
}

NetgearService::Switch NetgearService::add(const std::string& host) {
    const std::string trimmed = trimmedBlanks(host);
    for (const Switch& record : m_switches)
        if (record.host == trimmed) return record;
    Switch record{Uuid::random(), trimmed, std::nullopt, std::nullopt};
    m_switches.push_back(record);
    save();
    emit changed();
    QPointer<NetgearService> self(this);
    const Uuid id = record.id;
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            if (!self) return;
            self->learnMAC(id, [self, id] {
                if (self) self->refresh(id);
            });
        },
        Qt::QueuedConnection);
    return record;
}

void NetgearService::learnMAC(const Uuid& id, Done done) {
    const Switch* record = find(id);
    if (!record || !m_options.readARP) {
        if (done) done();
        return;
    }
    using Table = std::map<std::string, std::string>;
    auto* watcher = new QFutureWatcher<Table>(this);
    connect(watcher, &QFutureWatcher<Table>::finished, this, [this, watcher, id, done] {
        watcher->deleteLater();
        Table arp;
        for (const auto& [address, mac] : watcher->result())
            if (auto normalised = UniFi::normalizeMAC(mac)) arp[address] = *normalised;
        const auto at = index(id);
        if (!at) {
            if (done) done();
            return;
        }
        const Switch current = m_switches[*at];
        if (!current.mac) {
            const auto found = arp.find(current.host);
            if (found != arp.end()) {
                const auto hostLogin = keychainLogin("host:" + current.host);
                m_switches[*at].mac = found->second;
                save();
                const Switch updated = m_switches[*at];
                if (hostLogin && !keychainLogin("mac:" + found->second)) saveLogin(*hostLogin, updated);
                emit changed();
            }
        } else if (const auto here = arp.find(current.host); here == arp.end() || here->second != *current.mac) {
            for (const auto& [address, mac] : arp) {
                if (mac != *current.mac) continue;
                setLastAction(current.name.value_or(current.host) + " moved to " + address + " (found by MAC).");
                m_switches[*at].host = address;
                save();
                m_tokens.erase(id);
                emit changed();
                break;
            }
        }
        if (done) done();
    });
    watcher->setFuture(QtConcurrent::run([read = m_options.readARP, host = record->host] {
        return SubnetScan::parseARP(read(host));
    }));
}

void NetgearService::forgetLogin(const Switch& record) {
    storeLogin(std::nullopt, account(record), {});
    storeLogin(std::nullopt, "host:" + record.host, {});
    m_tokens.erase(record.id);
    setState(record.id, State::needsLogin());
}

void NetgearService::remove(const Uuid& id) {
    std::erase_if(m_switches, [&](const Switch& record) { return record.id == id; });
    save();
    m_live.erase(id);
    m_state.erase(id);
    m_tokens.erase(id);
    rebuildMaps();
}

std::string NetgearService::account(const Switch& record) {
    return record.mac ? "mac:" + *record.mac : "host:" + record.host;
}

std::optional<NetgearService::Login> NetgearService::keychainLogin(const std::string& account) {
    if (const auto cached = m_logins.find(account); cached != m_logins.end()) return cached->second;
    std::optional<Login> login;
    if (auto secret = Keychain::password(keychainService, account)) {
        const auto json = Netgear::Json::parse(*secret, nullptr, false);
        Keychain::wipeSecret(*secret);
        if (json.is_object() && json.contains("user") && json["user"].is_string() && json.contains("password") &&
            json["password"].is_string())
            login = Login{json["user"].get<std::string>(), json["password"].get<std::string>()};
    }
    m_logins[account] = login;
    return login;
}

void NetgearService::storeLogin(const std::optional<Login>& login, const std::string& account, const std::string& label) {
    Keychain::removePassword(keychainService, account);
    m_logins[account] = login;
    if (!login) return;
    std::string data = Netgear::Json{{"user", login->user}, {"password", login->password}}.dump(
        -1, ' ', false, Netgear::Json::error_handler_t::replace);
    const bool stored = Keychain::setPassword(keychainService, account, "Vantrel \u2014 NETGEAR " + label, data);
    Keychain::wipeSecret(data);
    // The login still serves this run; the user hears once that it will be asked for again.
    if (!stored && !m_keychainProblem) {
        m_keychainProblem = "The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.";
        emit changed();
    }
}

std::optional<NetgearService::Login> NetgearService::login(const Switch& record) {
    if (record.mac)
        if (auto found = keychainLogin("mac:" + *record.mac)) return found;
    return keychainLogin("host:" + record.host);
}

void NetgearService::saveLogin(const Login& login, const Switch& record) {
    storeLogin(login, account(record), record.name.value_or(record.host));
    if (record.mac) storeLogin(std::nullopt, "host:" + record.host, {});
    emit changed();
}
