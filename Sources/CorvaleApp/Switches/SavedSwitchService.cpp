#include "Switches/SavedSwitchService.h"

#include <QPointer>
#include <QVariant>

#include "Platform/Defaults.h"
#include "Switches/SavedSwitchCodec.h"

template <class Record>
SavedSwitchService<Record>::SavedSwitchService(Family family, QObject* parent)
    : SwitchService(family.keychainService, family.keychainLabel, parent), m_family(std::move(family)) {
    load();
}

template <class Record>
void SavedSwitchService<Record>::load() {
    const QVariant stored = Defaults::value(m_family.switchesKey);
    if (!stored.isValid()) return;
    const std::string text = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray().toStdString()
                                                                       : stored.toString().toStdString();
    if (auto list = SavedSwitchCodec::decode<Record>(text)) {
        m_switches = std::move(*list);
        save();
        return;
    }
    // The next change would overwrite every switch; the unreadable list is kept beside it first, and
    // beside any kept before.
    Defaults::keepAside(m_family.unreadableKey, stored);
}

template <class Record>
void SavedSwitchService<Record>::save() {
    Defaults::set(m_family.switchesKey, QString::fromStdString(SavedSwitchCodec::encode(m_switches)));
}

template <class Record>
std::optional<size_t> SavedSwitchService<Record>::index(const Uuid& id) const {
    for (size_t i = 0; i < m_switches.size(); ++i)
        if (m_switches[i].id == id) return i;
    return std::nullopt;
}

template <class Record>
const Record* SavedSwitchService<Record>::find(const Uuid& id) const {
    const auto at = index(id);
    return at ? &m_switches[*at] : nullptr;
}

template <class Record>
Record SavedSwitchService<Record>::add(const std::string& host) {
    const std::string trimmed = m_family.trimmed(host);
    for (const Switch& record : m_switches)
        if (record.host == trimmed) return record;
    Switch record{};
    record.id = Uuid::random();
    record.host = trimmed;
    m_switches.push_back(record);
    save();
    emit changed();
    QPointer<SavedSwitchService> self(this);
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

template <class Record>
void SavedSwitchService<Record>::remove(const Uuid& id) {
    std::erase_if(m_switches, [&](const Switch& record) { return record.id == id; });
    save();
    m_state.erase(id);
    removed(id);
}

template <class Record>
void SavedSwitchService<Record>::setMAC(size_t at, const std::string& mac) {
    m_switches[at].mac = mac;
    save();
}

template <class Record>
void SavedSwitchService<Record>::learnMAC(const Uuid& id, Done done) {
    const Switch* record = find(id);
    if (!record || !m_family.readARP) {
        if (done) done();
        return;
    }
    SwitchARP::read(this, m_family.readARP, record->host, [this, id, done](const SwitchARP::Table& arp) {
        // The record may have changed or gone while the table was read.
        if (const auto at = index(id)) {
            const Switch current = m_switches[*at];
            const auto found = SwitchARP::find(arp, current.host, current.mac);
            if (found.mac) {
                setMAC(*at, *found.mac);
                emit changed();
                m_logins.hostLoginForMAC(this, current.host, *found.mac, [this, id, mac = *found.mac, done](auto moving) {
                    const auto at = index(id);
                    if (moving && at && m_switches[*at].mac == mac) saveLogin(*moving, m_switches[*at]);
                    if (done) done();
                });
                return;
            } else if (found.movedTo) {
                setLastAction(current.name.value_or(current.host) + " moved to " + *found.movedTo + " (found by MAC).");
                m_switches[*at].host = *found.movedTo;
                save();
                dropSession(id);
                emit changed();
            }
        }
        if (done) done();
    });
}

template <class Record>
void SavedSwitchService<Record>::forgetLogin(const Switch& record) {
    m_logins.forgetQueued(record.mac, record.host);
    m_loginProblemFor.reset();
    dropSession(record.id);
    setState(record.id, State::needsLogin());
}

template <class Record>
std::optional<SwitchService::Login> SavedSwitchService<Record>::login(const Switch& record) const {
    return m_logins.known(record.mac, record.host).value_or(std::nullopt);
}

template <class Record>
bool SavedSwitchService<Record>::loginKnown(const Switch& record) const {
    return m_logins.known(record.mac, record.host).has_value();
}

template <class Record>
bool SavedSwitchService<Record>::loginKept(const Switch& record) const {
    return m_logins.kept(record.mac, record.host);
}

template <class Record>
void SavedSwitchService<Record>::withLogin(const Switch& record, std::function<void(std::optional<Login>)> done,
                                           SwitchLogins::Unread unread) {
    m_logins.findQueued(this, record.mac, record.host, std::move(done), unread);
}

template <class Record>
void SavedSwitchService<Record>::saveLogin(const Login& login, const Switch& record) {
    m_logins.saveQueued(this, login, record.mac, record.host, record.name.value_or(record.host),
                        [this, id = record.id](bool firstRefusal) {
                            if (firstRefusal) m_loginProblemFor = id;
                        });
    emit changed();
}

template <class Record>
std::optional<std::string> SavedSwitchService<Record>::loginProblem(const Switch& record) const {
    return m_loginProblemFor == record.id ? m_logins.problem() : std::nullopt;
}

template class SavedSwitchService<LuminexSwitch>;
template class SavedSwitchService<NetgearSwitch>;
