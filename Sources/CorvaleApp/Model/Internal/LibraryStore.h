#pragma once
// The preset library in memory and on disk: the five collections, each published at once when it
// changes, and the library file, written once at the end of the event-loop turn in which changes were
// made (an import of a thousand records writes once). A file that exists but can't be read is moved
// aside before anything could overwrite it, and said (through the status). Nothing is written without a
// change.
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
#include "Platform/SaveStatus.h"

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
    // Failed writes and a file set aside, for the user to be told.
    SaveStatus& status() const { return *m_status; }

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

    // Writes a change not yet written now (at quit, or when a caller needs the file current); nothing
    // when there is none.
    void flush();
    // Whether a change waits for the end of the turn, or could not be written.
    bool writePending() const;
    std::size_t writeCount() const { return m_writeCount; }

signals:
    void presetsChanged();
    void globalsChanged();
    void pingGroupsChanged();
    void plannedVLANsChanged();
    void consoleDevicesChanged();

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
    SaveStatus* m_status = nullptr;
    QTimer* m_writeTimer = nullptr;
    bool m_unwritten = false;
    std::size_t m_writeCount = 0;
};
