#pragma once
// One running copy of the program per user: two copies would each write back their own library and
// settings over the other's. The first start holds a lock beside the data it guards (the application's
// data folder, so that starts from any session or runtime folder meet it) and listens on a local socket;
// a later start finds the lock held, asks the running copy to show its window, and ends once that copy
// said it did. A copy that is quitting takes no more hand-overs: a start that meets it waits for it to
// end and then runs itself. The lock is the kernel's (flock), which goes with the process that held it
// however that process ended: a copy that crashed never stops or delays the next start.
//
// The lock and the socket are made only in a folder of the user's own that nobody else may write in: the
// data folder where it is such a folder, else a private folder of ours (mode 0700) in `privateBase`,
// named after the data folder so that every start still meets the same lock. Nothing is opened through a
// link, and nothing but our own regular file is ever written.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        first,       // this is the running copy
        handedOver,  // another copy runs and has shown itself: this one ends
        unanswered,  // another copy holds the lock but did not answer in time (it hangs, or is stopped)
    };

    // How long a later start waits for the running copy: to answer, or to end when it is quitting.
    static constexpr std::chrono::milliseconds defaultPatience{10000};

    // `folder`: the data folder the lock guards (by default the application's data folder).
    explicit SingleInstance(QString folder = defaultFolder(), std::chrono::milliseconds patience = defaultPatience,
                            QString privateBase = QStringLiteral("/tmp"), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();
    // Where the lock and the socket are, once claimed (empty before, or when there is none).
    QString lockPath() const { return m_lockPath; }
    QString socketPath() const { return m_socketPath; }

    // Takes the lock (and listens), or hands over to the copy that holds it. Runs the event loop while it
    // waits, at most for the patience above; done once, before the application's own event loop runs.
    Role claim();
    // The process that holds the lock, as it wrote itself there; nothing when it could not be read.
    std::optional<qint64> holder() const { return m_holder; }

    // The running copy is on its way out: it takes no more hand-overs (its socket goes) but holds the lock
    // until it ends. Called when the application's event loop has ended.
    void quitting();

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    bool openLock();
    int openPrivateFolder() const;
    QString privateFolder() const;
    QByteArray privateName(const char* suffix) const;
    QString ownSocketPath();
    // Who holds the lock (into m_holder) and the socket it listens on, as its note says.
    QString readHolder();
    void noteHolder();
    void listen();
    void serve();
    void answer(QLocalSocket* socket);

    QString m_folder;
    std::chrono::milliseconds m_patience;
    QString m_privateBase;
    QString m_dataPath;  // the data folder, canonical: what the private names are made from
    QString m_lockPath;
    QString m_socketPath;
    int m_lock = -1;
    bool m_lockInDataFolder = false;
    bool m_quitting = false;
    std::optional<qint64> m_holder;
    QLocalServer* m_server = nullptr;
};
