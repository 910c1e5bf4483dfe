#pragma once
// The preset library in memory and on disk: the five collections, each published at once when it
// changes, and the library file, written once at the end of the event-loop turn in which changes were
// made (an import of a thousand records writes once). A file that exists but can't be read is moved
// aside before anything could overwrite it.
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "Console/Console.h"
#include "Interfaces/VLAN.h"
#include "Library/GlobalPreset.h"
#include "Library/NetworkPreset.h"
#include "Ping/Ping.h"

class QTimer;

class LibraryStore : public QObject {
    Q_OBJECT
public:
    explicit LibraryStore(QObject* parent = nullptr);
    // A change not yet written is written now.
    ~LibraryStore() override;

    // Reads the file at `path` (a missing file is an empty library). Nothing is written by loading.
    void load(const QString& path);
    bool loaded() const { return m_loaded; }
    // Empty once the file could not be moved aside: nothing is written during this run.
    QString path() const { return m_path; }
    // The sentence telling the user that the file could not be read, when it could not.
    const std::optional<QString>& unreadableMessage() const { return m_unreadableMessage; }

    const std::vector<NetworkPreset>& presets() const { return m_presets; }
    void setPresets(std::vector<NetworkPreset> presets);
    const std::vector<GlobalPreset>& globals() const { return m_globals; }
    void setGlobals(std::vector<GlobalPreset> globals);
    const std::vector<PingGroup>& pingGroups() const { return m_pingGroups; }
    void setPingGroups(std::vector<PingGroup> groups);
    const std::vector<PlannedVLAN>& plannedVLANs() const { return m_plannedVLANs; }
    void setPlannedVLANs(std::vector<PlannedVLAN> plans);
    const std::vector<ConsoleDevice>& consoleDevices() const { return m_consoleDevices; }
    void setConsoleDevices(std::vector<ConsoleDevice> devices);

    // The whole library in the file format.
    std::optional<std::string> encoded() const;

    // Writes a pending change now (at quit, or when a caller needs the file current).
    void flush();
    bool writePending() const;
    // Whether the last write failed (and nothing has been written since).
    bool lastWriteFailed() const { return m_lastWriteFailed; }
    std::size_t writeCount() const { return m_writeCount; }

signals:
    void presetsChanged();
    void globalsChanged();
    void pingGroupsChanged();
    void plannedVLANsChanged();
    void consoleDevicesChanged();
    // A write failed; what is in memory is kept.
    void writeFailed(const QString& error);
    // A write succeeded.
    void written();

private:
    void changed();
    void keepUnreadable(const QString& reason);

    std::vector<NetworkPreset> m_presets;
    std::vector<GlobalPreset> m_globals;
    std::vector<PingGroup> m_pingGroups;
    std::vector<PlannedVLAN> m_plannedVLANs;
    std::vector<ConsoleDevice> m_consoleDevices;
    QString m_path;
    bool m_loaded = false;
    std::optional<QString> m_unreadableMessage;
    QTimer* m_writeTimer = nullptr;
    bool m_lastWriteFailed = false;
    std::size_t m_writeCount = 0;
};
