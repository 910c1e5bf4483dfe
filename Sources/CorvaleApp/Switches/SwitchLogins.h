#pragma once
// The logins of one family of switches in the keychain: one generic password an account, "mac:<MAC>" once
// the switch's MAC is known, else "host:<host>", whose data is the JSON {"user": …, "password": …}. Each
// account is read from the keychain once and then served from memory (a poll asks on every request). A
// read that failed (a keyring out of reach, or locked with its window dismissed) serves as no login until
// the next connect or sign-in asks again; a poll never does. A login is stored over the one saved before,
// so a store the keychain refuses keeps that one; the login still serves this run, and the user hears of
// it once.
// Every keychain call runs on the keychain's thread and answers on the main thread; memory answers at
// once, and a store or removal changes memory before the keychain (but the address's item, moved to the
// MAC, leaves memory once the keychain has removed it).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QObject;

class SwitchLogins {
public:
    struct Login {
        std::string user;
        std::string password;
        bool operator==(const Login&) const = default;
    };

    // Items carry the label `labelPrefix` + the switch's name (or host).
    SwitchLogins(std::string service, std::string labelPrefix);

    static std::string account(const std::optional<std::string>& mac, const std::string& host);

    // What a find does with an account whose last read failed: a connect or sign-in reads it again; a poll
    // takes it as none, so that a keyring whose window was dismissed is not asked again every few seconds.
    enum class Unread { readAgain, asNone };

    // From memory alone: a switch's login (the one under its MAC, else the one under its host), none, or
    // nothing when an account it depends on was not read yet. An account whose read failed counts as none.
    std::optional<std::optional<Login>> known(const std::optional<std::string>& mac, const std::string& host) const;
    // Whether the login that `known` gives is kept in the keychain: not while its store is under way, nor
    // after the keychain refused it.
    bool kept(const std::optional<std::string>& mac, const std::string& host) const;
    // Reads the accounts not in memory yet (and, with `readAgain`, those whose read failed) on the
    // keychain's thread, then calls `done` on the main thread (unless `context` is gone). An account stored
    // or forgotten meanwhile keeps the newer value.
    void fetch(QObject* context, std::vector<std::string> accounts, Unread unread, std::function<void()> done);
    // `fetch` for one switch (its MAC and host accounts), `done` receiving its login.
    void findQueued(QObject* context, const std::optional<std::string>& mac, const std::string& host,
                    std::function<void(std::optional<Login>)> done, Unread unread = Unread::readAgain);
    // The next find of an account whose read failed asks the keychain again, whatever it is for. False
    // when no read had failed.
    bool forgetFailedReads();
    // Once a switch's MAC is known, a login saved under its address is to move to the MAC, unless one is
    // saved there already (or the MAC's item could not be read): `done` receives the login to save for the
    // switch, or none.
    void hostLoginForMAC(QObject* context, const std::string& host, const std::string& mac,
                         std::function<void(std::optional<Login>)> done);
    // Runs on the main thread when what memory knows changed: a switch's login was read for the first
    // time, or the keychain took or refused a login (the sidebar's key marks).
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // Saves under the switch's account, over the item saved there before; once its MAC is known, the item
    // under its host goes, but only after the keychain has kept the new one. `answered` runs on the main
    // thread once the keychain has taken the login or refused it; `firstRefusal` is true for the first
    // login of the run that it refused, which the user hears of.
    void saveQueued(QObject* context, const Login& login, const std::optional<std::string>& mac, const std::string& host,
                    const std::string& label, std::function<void(bool firstRefusal)> answered);
    // Deletes the items of the switch's account and of its host.
    void forgetQueued(const std::optional<std::string>& mac, const std::string& host);

    // Set at the first login the keychain would not keep.
    const std::optional<std::string>& problem() const { return m_problem; }

private:
    struct Entry {
        std::optional<Login> login;
        bool kept = true;       // in the keychain as it is here
        bool unread = false;    // the keychain could not be read: none until it is asked again
        unsigned version = 0;   // counts the stores and removals made here
    };

    static std::optional<Login> decode(std::string secret);
    const Entry* entryOf(const std::optional<std::string>& mac, const std::string& host) const;
    void removeQueued(const std::string& account);

    std::string m_service;
    std::string m_labelPrefix;
    std::map<std::string, Entry> m_cache;  // by account
    std::optional<std::string> m_problem;
    std::function<void()> m_changed;
};
