#pragma once
// One file the program keeps, kept the same way whoever owns it (the settings, the preset library, the DMX
// scenes, each switch's event log). At the start, what a killed write left is removed and the file read; a
// file that cannot be read is moved aside (nothing is written over one that cannot be moved), and a link
// to nothing counts as no file. From then on the file is written whole, through AtomicFile, when its owner
// marks a change: at the end of that event-loop turn, or at once with flush(). A write that fails is tried
// again on its own every `retryInterval`, as well as at the next change and at flush() (quitting), until
// one works: nothing waits for the user to change something again.
//
// Changes may be marked from any thread; the file is written on the thread this object lives in. A change
// marked while a write is under way is never counted as written by it.
#include <QMutex>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/AtomicFile.h"
#include "Platform/Timers.h"

class KeptFile : public QObject {
    Q_OBJECT
public:
    // What the file is to hold now; nothing when its owner has nothing it can write. Called on the file's
    // thread, with no lock of this object held.
    using Encode = std::function<std::optional<QByteArray>()>;
    // Takes the bytes read; nothing when they were taken, else why not, in a short phrase for the user
    // ("the file isn’t valid JSON").
    using Decode = std::function<std::optional<QString>(const QByteArray& bytes)>;

    static constexpr std::chrono::milliseconds defaultRetryInterval{30'000};

    struct Options {
        std::chrono::milliseconds retryInterval = defaultRetryInterval;
        // The timers of the retries; none: the event loop's.
        std::shared_ptr<Timers> timers;
        // The writer's system calls; tests put failing ones in place.
        const AtomicFile::Calls* calls = nullptr;
    };

    // What reading the file found: nothing wrong (it was read, or there is none), or why it could not be
    // read and where it was moved (nothing: it could not be moved, and nothing is written over it).
    struct Reading {
        std::optional<QString> problem;
        std::optional<QString> aside;
    };

    KeptFile(QString path, Encode encode, QObject* parent = nullptr);
    KeptFile(QString path, Encode encode, Options options, QObject* parent = nullptr);
    ~KeptFile() override;

    // Other retries and another writer from now on (tests); on the file's thread.
    void setOptions(Options options);

    QString path() const;
    // Another file from now on: nothing is read, waiting or failing of it yet (a change still waiting for
    // the former file is dropped; write it first).
    void setPath(const QString& path);

    // Removes what a killed write left, then reads the file. `decode` is called with its bytes when there
    // is a file; one it does not take, or that cannot be opened, is moved aside.
    Reading load(const Decode& decode);

    // The content changed: written at the end of this turn (at once where no event loop runs).
    void changed();
    // The content changed: written now.
    void writeNow();
    // Writes a change still waiting (or that failed), now; from another thread, as soon as this object's
    // thread gets to it. Nothing is written when nothing changed.
    void flush();

    // A change is waiting to be written, or its write failed.
    bool pending() const;
    // The last write failed and none has worked since.
    bool failing() const;
    // Nothing is written: the file could not be read and could not be moved aside.
    bool readOnly() const;

signals:
    // The outcome of every write: nothing when it worked, else the system's words for the failure.
    void wrote(const QString& path, const std::optional<QString>& error);

private:
    void retryLater();

    const Encode m_encode;
    std::chrono::milliseconds m_retryInterval;
    std::shared_ptr<Timers> m_timers;
    const AtomicFile::Calls* m_calls = nullptr;

    mutable QMutex m_lock;
    QMutex m_writing;  // one write at a time, whichever thread asked
    QString m_path;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_failing = false;
    bool m_readOnly = false;
    // Counts the changes marked, so that a write knows whether one came while it was under way.
    std::uint64_t m_generation = 0;
    Timers::Handle m_retry = 0;
};
