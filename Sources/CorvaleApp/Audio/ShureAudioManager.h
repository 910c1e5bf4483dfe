#pragma once
// The user's Shure microphones, speakers and audio DSPs: one client per saved address, the list kept in
// the user defaults, and a search for such devices among the Shure devices in the ARP table.
#include <QList>
#include <QString>

#include "Audio/ShureAudioClient.h"
#include "Audio/ShureManager.h"
#include "Platform/StoredList.h"

class ShureAudioManager : public ShureManager {
    Q_OBJECT
public:
    static inline const QString key = QStringLiteral("shureaudio.hosts");

    explicit ShureAudioManager(QObject* parent = nullptr);
    explicit ShureAudioManager(Options options, QObject* parent = nullptr);

    // In the order they were added; none is opened here.
    const QList<ShureAudioClient*>& clients() const { return m_list.clients(); }

    // Trims blanks and tabs (not line breaks); the client already listed under that exact text, or a new
    // one appended and saved. Not opened.
    ShureAudioClient* add(const QString& host);
    // Stops the client and takes it out of the list, which is saved.
    void remove(ShureAudioClient* client);
    void save() const { m_list.save(); }

    // Looks for microphones and DSPs among the ARP table's Shure devices; `found` changes at its end.
    void search();

private:
    using List = StoredList<ShureAudioClient, QString, QList<ShureAudioClient*>>;

    List m_list;  // it reads its saved clients, made with the manager's options, at once
};
