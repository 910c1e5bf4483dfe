#pragma once
// The saved switches of a NETGEAR or Luminex service, in the order added, with what the two do alike with
// them: the stored list (the user default `switchesKey`, written by SavedSwitchCodec after every change; a
// stored value that cannot be read is kept under `unreadableKey`, or beside an older one kept there, before
// anything overwrites it), adding and removing switches, learning a switch's MAC from the ARP table, and
// the switches' logins. Logins live in the keychain under "mac:<MAC>" (or "host:<host>"), are read on the
// keychain's thread and are kept in memory once read. `Record` is the family's saved switch (its id, host,
// MAC and name, and what else its list stores); the family's service derives from this class.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Switches/LuminexSwitch.h"
#include "Switches/NetgearSwitch.h"
#include "Switches/SwitchARP.h"
#include "Switches/SwitchService.h"

template <class Record>
class SavedSwitchService : public SwitchService {
public:
    using Switch = Record;
    using Done = std::function<void()>;

    const std::vector<Switch>& switches() const { return m_switches; }

    // Adds a switch by address (trimmed as the family does), or gives the saved one with that address.
    // A new switch then learns its MAC and is read.
    Switch add(const std::string& host);
    // Takes the switch off the list; the family forgets the rest of it.
    void remove(const Uuid& id);
    void learnMAC(const Uuid& id, Done done = {});
    void forgetLogin(const Switch& record);
    virtual void refresh(const Uuid& id, Done done = {}) = 0;

    // `login` answers from memory (nothing while unread); `loginKnown` says whether memory has the answer
    // yet. A switch's first request reads its login first, and `changed` follows the first read.
    std::optional<Login> login(const Switch& record) const;
    bool loginKnown(const Switch& record) const;
    // Whether the keychain holds the switch's login (the key mark).
    bool loginKept(const Switch& record) const;
    // The switch's login, read from the keychain first when memory does not have it. After a read that
    // failed, a connect or sign-in asks the keychain again; a poll (`asNone`) takes it as no login.
    void withLogin(const Switch& record, std::function<void(std::optional<Login>)> done,
                   SwitchLogins::Unread unread = SwitchLogins::Unread::readAgain);
    void saveLogin(const Login& login, const Switch& record);
    // The sentence of `keychainProblem`, for the switch whose login it was, until another message takes its place.
    std::optional<std::string> loginProblem(const Switch& record) const;

protected:
    struct Family {
        QString switchesKey;
        QString unreadableKey;
        const char* keychainService;
        std::string keychainLabel;                  // the start of the keychain items' labels
        std::string (*trimmed)(std::string_view);   // an address as typed, as it is saved
        SwitchARP::Reader readARP;                  // none: no MAC is learnt
    };

    // Reads the stored list.
    SavedSwitchService(Family family, QObject* parent);

    void save();
    std::optional<size_t> index(const Uuid& id) const;
    const Switch* find(const Uuid& id) const;
    // Records a MAC learnt for a saved switch.
    virtual void setMAC(size_t at, const std::string& mac);
    // The switch's address changed or its login went: what the family keeps for the session goes too.
    virtual void dropSession(const Uuid&) {}
    // The switch was taken off the list: the family forgets its data.
    virtual void removed(const Uuid& id) = 0;

    std::vector<Switch> m_switches;

private:
    void load();

    Family m_family;
};

// Made once, in SavedSwitchService.cpp, for the two families.
extern template class SavedSwitchService<LuminexSwitch>;
extern template class SavedSwitchService<NetgearSwitch>;
