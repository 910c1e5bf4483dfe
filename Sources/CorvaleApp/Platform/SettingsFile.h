#pragma once
// The user defaults in memory and in their file, a JSON object of settings. The file is read once, when a
// setting is first asked for, and kept as every file of the program is (KeptFile): written whole only when
// a setting changed, once for all the changes of an event-loop turn, and at quit; a failed write tried
// again until one works. A file that cannot be read is set aside under a name of its own and said (through
// the status); the settings then start from their defaults, and nothing is written over a file that could
// not be set aside. Safe from any thread; the file is written on the application's thread.
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <variant>

#include "Platform/KeptFile.h"
#include "Platform/SaveStatus.h"

class SettingsFile : public QObject {
    Q_OBJECT
public:
    // The settings of the file at `path` (none for a missing file), or why they cannot be read.
    using Read = std::variant<QVariantMap, QString>;
    static Read read(const QString& path);
    // The settings in a file's bytes, or why they cannot be read.
    static Read decode(const QByteArray& bytes);

    explicit SettingsFile(QObject* parent = nullptr);

    // Another file from now on (tests). A change still waiting goes to the former file first, unless that
    // file's folder has gone meanwhile.
    void setPath(const QString& path);
    QString path() const;

    QVariant value(const QString& key);
    bool contains(const QString& key);
    QStringList keys();
    // A value equal to the one stored (as the file would hold it) changes nothing and writes nothing.
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Keeps `value` under `key`, or under "<key>-2" and on where an older value is kept: none is ever
    // replaced, and each is said once (through the status). Nothing changes when an equal value is kept
    // already.
    void keepAside(const QString& key, const QVariant& value);

    // Writes a waiting change now; off the application's thread, as soon as that thread gets to it.
    void flush();
    bool writePending() const;

    SaveStatus& status() { return m_status; }
    // The file's keeper: its retries' timers and the writer's calls are set through it in tests.
    KeptFile& kept() { return *m_file; }

private:
    // The lock, held, over settings read from the file.
    QMutexLocker<QMutex> locked();
    // Reads the file when it has not been read. A file set aside is reported once the lock is free again:
    // whoever hears of it may read a setting.
    void ensureLoaded();
    // The settings as the file holds them.
    std::optional<QByteArray> encoded();

    mutable QMutex m_lock;
    bool m_loaded = false;
    QVariantMap m_values;
    SaveStatus m_status;
    KeptFile* m_file = nullptr;
};
