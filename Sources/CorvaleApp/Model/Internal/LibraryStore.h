#pragma once
// The preset library in memory and on disk: the five collections, each published at once when it
// changes, and the library file, kept as every file of the program is (KeptFile): written once at the end
// of the event-loop turn in which changes were made (an import of a thousand records writes once), a
// failed write tried again until one works. A file that exists but can't be read is moved aside before
// anything could overwrite it, and said (through the status). Nothing is written without a change.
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
#include "Platform/KeptFile.h"
#include "Platform/SaveStatus.h"

class LibraryStore : public QObject {
    Q_OBJECT
public:
    explicit LibraryStore(QObject* parent = nullptr);
    // `files`: how a failed write is tried again (tests move its time by hand).
    explicit LibraryStore(KeptFile::Options files, QObject* parent = nullptr);
    // A change not yet written is written now.
    ~LibraryStore() override;

    // Reads the file at `path` (a missing file is an empty library). Nothing is written by loading.
    void load(const QString& path);
    bool loaded() const { return m_loaded; }
    // Empty once the file could not be moved aside: nothing is written during this run.
    QString path() const;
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

signals:
    void presetsChanged();
    void globalsChanged();
    void pingGroupsChanged();
    void plannedVLANsChanged();
    void consoleDevicesChanged();

private:
    void changed();
    // Takes a library file's bytes: nothing when they were read, else why not.
    std::optional<QString> decode(const QByteArray& bytes);

    std::vector<NetworkPreset> m_presets;
    std::vector<GlobalPreset> m_globals;
    std::vector<PingGroup> m_pingGroups;
    std::vector<PlannedVLAN> m_plannedVLANs;
    std::vector<ConsoleDevice> m_consoleDevices;
    bool m_loaded = false;
    SaveStatus* m_status = nullptr;
    const KeptFile::Options m_fileOptions;
    KeptFile* m_file = nullptr;
};
