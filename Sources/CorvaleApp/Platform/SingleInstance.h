#pragma once
// One running copy of the program per user: two copies would each write back their own library and
// settings over the other's. The first start holds a lock in the user's runtime folder and listens on a
// local socket beside it; a later start finds the lock held, asks the running copy to show its window,
// and ends. The lock is the kernel's (flock), which goes with the process that held it however that
// process ended: a copy that crashed never stops or delays the next start.
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        first,       // this is the running copy
        handedOver,  // another copy runs and was asked to show itself: this one ends
        unanswered,  // another copy holds the lock but did not answer (it hangs)
    };

    // `folder`: where the lock and the socket are (by default the user's runtime folder). A starting copy
    // that holds the lock but does not listen yet is asked again, up to `attempts` times a tenth of a
    // second apart.
    explicit SingleInstance(QString folder = defaultFolder(), int attempts = 50, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();
    QString lockPath() const;
    QString socketPath() const;

    // Takes the lock (and listens), or hands over to the copy that holds it. Waits at most for the
    // attempts above; done once, before the event loop runs.
    Role claim();
    // The process that holds the lock, as it wrote itself there; nothing when it cannot be read.
    std::optional<qint64> holder() const;

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    bool askToShow() const;
    void listen();
    void serve();

    QString m_folder;
    int m_attempts;
    int m_lock = -1;
    QLocalServer* m_server = nullptr;
};
