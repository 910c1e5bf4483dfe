// The event log of each switch: what changed between two good polls, lost and regained contact, and this
// program's own changes; kept in memory and in one file per switch.
#include <QDir>

#include "Platform/Migration.h"
#include "Switches/LuminexEvents.h"
#include "Switches/LuminexService.h"

QString LuminexService::eventsFile(const Uuid& id) const {
    const QString folder = m_options.eventsFolder.isEmpty() ? Migration::supportDirectory() + "/LuminexEvents"
                                                            : m_options.eventsFolder;
    QDir().mkpath(folder);
    return folder + "/" + QString::fromStdString(id.string()) + ".json";
}

KeptFile& LuminexService::eventsKept(const Uuid& id) {
    KeptFile*& file = m_eventFiles[id];
    if (!file) {
        file = new KeptFile(
            eventsFile(id),
            [this, id]() -> std::optional<QByteArray> {
                const auto found = m_events.find(id);
                const auto bytes = Luminex::encodeEvents(found == m_events.end() ? std::vector<Luminex::Event>{} : found->second);
                if (!bytes) return std::nullopt;
                return QByteArray::fromStdString(*bytes);
            },
            m_options.eventFiles, this);
        m_eventsStatus->watch(*file);
    }
    return *file;
}

// The next entry would overwrite the whole history: a log that cannot be read is kept beside it first, and
// where it cannot be moved nothing is written over it.
void LuminexService::loadEvents(const Uuid& id) {
    auto& log = m_events[id];
    m_eventsStatus->read(eventsKept(id).load([&log](const QByteArray& bytes) -> std::optional<QString> {
        if (auto decoded = Luminex::decodeEvents(bytes.toStdString())) {
            log = std::move(decoded).value();
            return std::nullopt;
        }
        return bytes.trimmed().isEmpty() ? QStringLiteral("the file is empty") : QStringLiteral("the file isn’t an event log");
    }));
}

void LuminexService::record(const Uuid& id, const std::optional<Live>& old, const Live& fresh) {
    const Switch* record = find(id);
    if (!record) return;
    const std::string name = record->name.value_or(record->host);
    const std::string mac = record->mac.value_or(std::string());
    std::optional<OwnChange> own;
    if (const auto found = m_ownChange.find(id); found != m_ownChange.end()) {
        own = std::move(found->second);
        m_ownChange.erase(found);
    }
    if (!old) return;

    const Luminex::EventDate date = eventDate();
    std::vector<Luminex::Event> added = Luminex::events(old->snapshot(name, mac), fresh.snapshot(name, mac), date, &Uuid::random);
    if (own || m_changing.count(id))
        for (auto& event : added) event.text += " \u2014 by Vantrel";
    if (own && added.empty())
        added.push_back(Luminex::Event::make(date, Luminex::Event::Level::info, own->port, "Vantrel: " + own->text, &Uuid::random));
    // Only after a poll that found no answer: a refused change is no loss of contact.
    if (m_outOfContact.count(id))
        added.push_back(Luminex::Event::make(date, Luminex::Event::Level::info, std::nullopt, "Back in contact", &Uuid::random));
    appendEvents(id, std::move(added));
}

void LuminexService::appendEvents(const Uuid& id, std::vector<Luminex::Event> added) {
    if (added.empty()) return;
    auto& log = m_events[id];
    log.insert(log.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    if (log.size() > maxEvents) log.erase(log.begin(), log.begin() + std::ptrdiff_t(log.size() - maxEvents));
    emit changed();
    // One write for all the entries of a poll.
    saveEvents(id);
}

// A failed write leaves the file as it was; the log in memory is still shown, and is written again with
// the next entry, on its own a little later, or before quitting.
void LuminexService::saveEvents(const Uuid& id) { eventsKept(id).writeNow(); }

void LuminexService::clearEvents(const Uuid& id) {
    m_events[id].clear();
    emit changed();
    saveEvents(id);
}
