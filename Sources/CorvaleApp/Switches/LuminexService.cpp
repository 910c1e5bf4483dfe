#include "Switches/LuminexService.h"

#include <QFile>
#include <QTimer>

#include "Foundation/Text.h"
#include "Net/CertificatePins.h"
#include "Net/EphemeralNetwork.h"

Luminex::Snapshot LuminexService::Live::snapshot(const std::string& name, const std::string& mac) const {
    Luminex::Snapshot out;
    out.name = name;
    out.mac = mac;
    out.ports = ports;
    out.poe = poe;
    out.macTable = macTable;
    out.neighbors = neighbors;
    out.rlinkx = rlinkx;
    out.stp = stp;
    out.lags = lagStatus;
    out.snoop = snoop;
    out.groups = groups;
    if (status) out.statusMessage = status->message;
    out.powerMessages = powerMessages;
    out.duplicateIPs = duplicateIPs;
    return out;
}

LuminexService::LuminexService(QObject* parent) : LuminexService(Options{}, parent) {}

LuminexService::LuminexService(Options options, QObject* parent)
    : SavedSwitchService({switchesKey, unreadableKey, keychainService, "Vantrel \u2014 Luminex ", Text::trimmed, options.readARP},
                         parent),
      m_options(std::move(options)),
      m_eventsStatus(new SaveStatus({QStringLiteral("Luminex event log"), QStringLiteral("Luminex events"),
                                     QStringLiteral("an empty log for that switch")},
                                    this)) {
    m_eventsStatus->flush = [this] {
        for (const auto& [id, file] : m_eventFiles) file->flush();
    };
    m_network = EphemeralNetwork::make(this);
    for (const Switch& record : m_switches) loadEvents(record.id);
}

LuminexService::~LuminexService() = default;

QDateTime LuminexService::now() const { return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc(); }

Luminex::EventDate LuminexService::eventDate() const {
    return double(now().toMSecsSinceEpoch()) / 1000.0 - Luminex::referenceDateUnixSeconds;
}

void LuminexService::later(std::chrono::milliseconds delay, std::function<void()> action) {
    if (!m_options.schedule) {
        QTimer::singleShot(delay, this, std::move(action));
        return;
    }
    QPointer<LuminexService> self(this);
    m_options.schedule(delay, [self, action = std::move(action)] {
        if (self) action();
    });
}

void LuminexService::setMAC(size_t at, const std::string& mac) {
    Switch& record = m_switches[at];
    const QString before = pinKey(record);
    record.mac = mac;
    // The certificate pinned while only the address was known stays the switch's, rather than the next one
    // presented under the new key being trusted blindly.
    CertificatePins(CertificatePins::switchStore).adopt(before, pinKey(record));
    save();
}

void LuminexService::removed(const Uuid& id) {
    m_live.erase(id);
    m_events.erase(id);
    m_outOfContact.erase(id);
    // Nothing of that switch is left to save.
    if (const auto found = m_eventFiles.find(id); found != m_eventFiles.end()) {
        delete found->second;
        m_eventFiles.erase(found);
    }
    QFile::remove(eventsFile(id));
    m_eventsStatus->wrote(eventsFile(id), std::nullopt);
    rebuildMaps();
}

QString LuminexService::pinKey(const Switch& record) {
    return QString::fromStdString("luminex:" + record.mac.value_or(record.host));
}
