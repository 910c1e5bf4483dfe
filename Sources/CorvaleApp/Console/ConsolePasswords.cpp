#include "Console/ConsolePasswords.h"

#include <utility>
#include <vector>

#include "Console/ConsoleSecrets.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"

namespace {

// The accounts a login looks under, in order.
std::vector<std::string> accounts(const ConsoleDevice& device) {
    std::vector<std::string> out{device.id.string()};
    if (device.mac && !device.mac->empty()) out.push_back(ConsoleSecrets::macAccount(*device.mac));
    return out;
}

using Found = std::map<std::string, std::string>;

// The first non-empty password in `order`, taken from `known`; `unknown` collects the accounts before it
// that `known` holds nothing for (all of them when none is found).
std::string firstKnown(const Found& known, const std::vector<std::string>& order, std::vector<std::string>* unknown) {
    for (const auto& account : order) {
        const auto found = known.find(account);
        if (found == known.end()) {
            if (unknown) unknown->push_back(account);
            continue;
        }
        if (!found->second.empty()) return found->second;
    }
    return {};
}

void wipe(Found& found) {
    for (auto& entry : found) Keychain::wipeSecret(entry.second);
}

}  // namespace

ConsolePasswords::~ConsolePasswords() { wipe(m_known); }

void ConsolePasswords::remember(const std::string& password, const ConsoleDevice& device) {
    for (const auto& account : accounts(device)) {
        auto& slot = m_known[account];
        Keychain::wipeSecret(slot);
        slot = password;
    }
}

void ConsolePasswords::fetch(const ConsoleDevice& device, QObject* context, std::function<void(std::string)> done) {
    const auto order = accounts(device);
    std::vector<std::string> unknown;
    std::string known = firstKnown(m_known, order, &unknown);
    // Known this run, with no account before it left to ask: the keychain is not asked again.
    if (unknown.empty()) {
        done(known);
        Keychain::wipeSecret(known);
        return;
    }
    Keychain::wipeSecret(known);
    KeychainQueue::call(
        context,
        [unknown] {
            Found read;
            for (const auto& account : unknown)
                if (auto answer = ConsoleSecrets::find(account); answer.password) read[account] = std::move(*answer.password);
            return read;
        },
        [self = weak_from_this(), order, done = std::move(done)](Found read) {
            // What the user typed meanwhile wins over what the keychain held; a read that failed or found
            // nothing is not kept, so the next login asks again.
            std::string password;
            if (const auto passwords = self.lock()) {
                for (const auto& [account, value] : read) passwords->m_known.try_emplace(account, value);
                password = firstKnown(passwords->m_known, order, nullptr);
            } else {
                password = firstKnown(read, order, nullptr);
            }
            wipe(read);
            done(std::move(password));
            Keychain::wipeSecret(password);
        });
}
