#include "Platform/DevicePassword.h"

#include <map>
#include <utility>

#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"

namespace {

using Key = std::pair<std::string, std::string>;  // service, account

// The passwords known this run, whichever client learnt them: a panel that is opened again, or a device
// that is removed and added back, finds what the user typed before. Main thread only.
class Session {
public:
    ~Session() { clear(); }
    const std::optional<std::string>* find(const Key& key) const {
        const auto found = m_known.find(key);
        return found == m_known.end() ? nullptr : &found->second;
    }
    void put(const Key& key, std::optional<std::string> password) {
        auto& slot = m_known[key];
        if (slot) Keychain::wipeSecret(*slot);
        slot = std::move(password);
    }
    void erase(const Key& key) {
        const auto found = m_known.find(key);
        if (found == m_known.end()) return;
        if (found->second) Keychain::wipeSecret(*found->second);
        m_known.erase(found);
    }
    void clear() {
        for (auto& [key, password] : m_known)
            if (password) Keychain::wipeSecret(*password);
        m_known.clear();
    }

private:
    std::map<Key, std::optional<std::string>> m_known;
};

Session& session() {
    static Session known;
    return known;
}

}  // namespace

DevicePassword::DevicePassword(QObject* owner, std::string service, std::string account)
    : m_owner(owner), m_service(std::move(service)), m_account(std::move(account)) {}

void DevicePassword::setAccount(std::string account) {
    if (account == m_account) return;
    m_account = std::move(account);
    ++m_generation;
    m_notKept = false;
    answerWaiting(std::nullopt);
}

bool DevicePassword::known() const { return session().find({m_service, m_account}) != nullptr; }

std::optional<std::string> DevicePassword::value() const {
    const auto* password = session().find({m_service, m_account});
    return password ? *password : std::nullopt;
}

void DevicePassword::fetch(std::function<void(std::optional<std::string>)> done) {
    if (const auto* password = session().find({m_service, m_account})) return done(*password);
    m_waiting.push_back(std::move(done));
    if (m_waiting.size() > 1) return;  // the read under way answers them all
    DeviceSecret::read(m_service, m_account, m_owner, [this, generation = m_generation](DeviceSecret::Answer answer) {
        if (generation != m_generation) return;  // a change made here meanwhile has answered
        // A failed read is not remembered: the next fetch asks the keychain again.
        if (answer.password) session().put({m_service, m_account}, answer.password);
        const auto* known = session().find({m_service, m_account});
        answerWaiting(known ? *known : answer.password);
        if (answer.password) Keychain::wipeSecret(*answer.password);
    });
}

void DevicePassword::set(const std::string& password, std::function<void(bool kept)> done) {
    const std::optional<std::string> given = password.empty() ? std::nullopt : std::optional<std::string>(password);
    session().put({m_service, m_account}, given);
    const unsigned generation = ++m_generation;
    answerWaiting(given);
    DeviceSecret::write(m_service, m_account, given, m_owner,
                        [this, generation, stored = given.has_value(), done = std::move(done)](bool kept) {
                            if (generation != m_generation) return;
                            m_notKept = stored && !kept;
                            if (done) done(kept);
                        });
}

void DevicePassword::forget() { session().erase({m_service, m_account}); }

void DevicePassword::forgetSession() { session().clear(); }

void DevicePassword::answerWaiting(const std::optional<std::string>& password) {
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& done : waiting) done(password);
}
