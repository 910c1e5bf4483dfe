#include "Platform/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#include "Platform/Migration.h"

namespace {

// The one request a later start sends, and the running copy's answers to it.
const QByteArray showMessage = QByteArrayLiteral("show\n");
const QByteArray shownAnswer = QByteArrayLiteral("shown\n");
const QByteArray quittingAnswer = QByteArrayLiteral("quitting\n");
// The longest line either side reads: anything longer is not ours.
constexpr qint64 lineLimit = 16;
// How long one who connects may take to say what it wants.
constexpr int requestTimeLimitMs = 2000;
// How often a waiting start looks at the lock and the socket again.
constexpr int retryIntervalMs = 50;
// What the lock file holds: who holds it, and where it listens.
constexpr qint64 noteLimit = 4096;

// A descriptor, closed with the object.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// A folder of the user's own, without any of the `forbidden` mode bits.
bool ownFolder(int fd, mode_t forbidden) {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & forbidden) == 0;
}

// The lock `name` in the folder, made when missing; only ever the user's own regular file under no other
// name: never through a link, never a file that a hard link makes the settings or the library. -1 otherwise.
int openLockIn(int folder, const QByteArray& name) {
    const int fd = ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                            0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1) return fd;
    ::close(fd);
    return -1;
}

// A local socket's address holds at most 107 bytes of path.
bool fitsSocketAddress(const QString& path) {
    return !path.isEmpty() && std::size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

// Whether the other end of a local connection runs as this user.
bool peerIsUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

// Asks the copy listening at `path` to show itself; `done` hears once whether it said it did. A copy that
// says nothing at all is not heard of here: the waiting start's patience ends that.
void askToShow(QLocalSocket& socket, const QString& path, const std::function<void(bool)>& done) {
    auto heard = std::make_shared<bool>(false);
    auto reply = std::make_shared<QByteArray>();
    const auto settle = [heard, done](bool shown) {
        if (!std::exchange(*heard, true)) done(shown);
    };
    const auto read = [&socket, reply, settle] {
        if (!socket.isReadable()) return;
        *reply += socket.read(lineLimit - reply->size());
        const qsizetype end = reply->indexOf('\n');
        if (end >= 0)
            settle(reply->left(end + 1) == shownAnswer);
        else if (reply->size() >= lineLimit)
            settle(false);
    };
    QObject::connect(&socket, &QLocalSocket::connected, &socket, [&socket, settle] {
        // Only a copy of this user's is asked: nobody else's answer counts.
        if (!peerIsUser(socket.socketDescriptor())) return settle(false);
        socket.write(showMessage);
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &socket, read);
    // Closed without "shown" (a copy on its way out), or nobody there: not taken.
    const auto ended = [read, settle] {
        read();
        settle(false);
    };
    QObject::connect(&socket, &QLocalSocket::disconnected, &socket, ended);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &socket, ended);
    socket.connectToServer(path);
}

}  // namespace

SingleInstance::SingleInstance(QString folder, std::chrono::milliseconds patience, QString privateBase, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_patience(patience), m_privateBase(std::move(privateBase)) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();  // the socket file goes first: a later start then finds nobody listening
    if (m_lock >= 0) ::close(m_lock);  // and the lock with it
}

QString SingleInstance::defaultFolder() { return Migration::supportDirectory(); }

SingleInstance::Role SingleInstance::claim() {
    if (!openLock()) {
        // Nowhere of our own to keep a lock: this copy runs, as it would have before there was one.
        qWarning("Vantrel has no folder of its own to keep its lock for %s in: it runs without one.",
                 qPrintable(m_folder));
        return Role::first;
    }
    std::optional<Role> role;
    QEventLoop loop;
    const auto settle = [&](Role r) {
        if (role) return;
        role = r;
        loop.quit();
    };
    QTimer retry;
    retry.setSingleShot(true);
    retry.setInterval(retryIntervalMs);
    std::unique_ptr<QLocalSocket> asking;
    // A request given up on goes unheard: its end is no answer to anything.
    const auto dropAsking = [&] {
        if (asking) asking->disconnect();
        asking.reset();
    };
    const auto attempt = [&] {
        if (role) return;
        if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) return settle(Role::first);
        dropAsking();
        const QString socket = readHolder();
        // A copy that has only just taken the lock says where it listens a moment later.
        if (socket.isEmpty()) return retry.start();
        asking = std::make_unique<QLocalSocket>();
        askToShow(*asking, socket, [&](bool shown) {
            // Not taken (a copy on its way out, or one not listening yet): the lock is looked at again, and
            // this start runs itself once that copy has ended.
            if (shown)
                settle(Role::handedOver);
            else
                retry.start();
        });
    };
    connect(&retry, &QTimer::timeout, &loop, attempt);
    QTimer::singleShot(m_patience, &loop, [&] { settle(Role::unanswered); });
    attempt();
    if (!role) loop.exec();
    dropAsking();

    if (*role == Role::first) {
        m_holder = QCoreApplication::applicationPid();
        listen();
        noteHolder();
    } else {
        ::close(m_lock);
        m_lock = -1;
    }
    return *role;
}

void SingleInstance::quitting() {
    m_quitting = true;
    // The socket goes: a later start finds nobody to hand over to, and waits for the lock.
    if (m_server) m_server->close();
}

bool SingleInstance::openLock() {
    // The program makes its data folder anyway; it may be a link to wherever the user keeps it.
    QDir().mkpath(m_folder);
    const QFileInfo info(m_folder);
    m_dataPath = info.canonicalFilePath();
    if (m_dataPath.isEmpty()) m_dataPath = QDir::cleanPath(info.absoluteFilePath());
    {
        // Not in a folder that others may write in (a group may have other members): they could put
        // anything there under the lock's name, or take the lock away.
        const Descriptor data(::open(QFile::encodeName(m_dataPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (ownFolder(data.get(), S_IWGRP | S_IWOTH)) m_lock = openLockIn(data.get(), QByteArrayLiteral("Vantrel.lock"));
    }
    m_lockInDataFolder = m_lock >= 0;
    if (m_lockInDataFolder) {
        m_lockPath = m_dataPath + QStringLiteral("/Vantrel.lock");
        return true;
    }
    const Descriptor own(openPrivateFolder());
    if (own.get() < 0) return false;
    m_lock = openLockIn(own.get(), privateName(".lock"));
    if (m_lock < 0) return false;
    m_lockPath = privateFolder() + QLatin1Char('/') + QString::fromLatin1(privateName(".lock"));
    return true;
}

int SingleInstance::openPrivateFolder() const {
    const Descriptor base(::open(QFile::encodeName(m_privateBase).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (base.get() < 0 || ::fstat(base.get(), &st) != 0) return -1;
    // Where others may write, only the sticky bit (as on /tmp) keeps them from moving our folder away.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) return -1;
    const QByteArray name = QFile::encodeName(QFileInfo(privateFolder()).fileName());
    if (::mkdirat(base.get(), name.constData(), 0700) != 0 && errno != EEXIST) return -1;
    // One somebody else made before us, or a link, is not ours.
    Descriptor folder(::openat(base.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return ownFolder(folder.get(), S_IRWXG | S_IRWXO) ? folder.release() : -1;
}

QString SingleInstance::privateFolder() const {
    return m_privateBase + QStringLiteral("/Vantrel-") + QString::number(::geteuid());
}

QByteArray SingleInstance::privateName(const char* suffix) const {
    // Named after the data folder, so that every start for the same data meets the same lock.
    return QCryptographicHash::hash(QFile::encodeName(m_dataPath), QCryptographicHash::Sha256).toHex().left(16) + suffix;
}

QString SingleInstance::ownSocketPath() {
    if (m_lockInDataFolder) {
        const QString beside = m_dataPath + QStringLiteral("/Vantrel.socket");
        if (fitsSocketAddress(beside)) return beside;
    }
    // A data folder whose path is too long for a socket's address (or that could not hold the lock) has
    // its socket in our private folder; later starts find it named in the lock.
    const Descriptor own(openPrivateFolder());
    const QString inside = privateFolder() + QLatin1Char('/') + QString::fromLatin1(privateName(".socket"));
    return own.get() >= 0 && fitsSocketAddress(inside) ? inside : QString();
}

QString SingleInstance::readHolder() {
    QByteArray note(noteLimit, '\0');
    const ssize_t size = ::pread(m_lock, note.data(), std::size_t(note.size()), 0);
    note.truncate(size > 0 ? qsizetype(size) : 0);
    // A line counts only with its end: one being written is read again later.
    const QList<QByteArray> lines = note.split('\n');
    bool ok = false;
    const qint64 pid = lines.size() > 1 ? lines[0].toLongLong(&ok) : 0;
    m_holder = ok ? std::optional<qint64>(pid) : std::nullopt;
    return lines.size() > 2 ? QFile::decodeName(lines[1]) : QString();
}

void SingleInstance::noteHolder() {
    // Who holds it (for the message of a later start that gets no answer), and where it listens. Written
    // over the note of an earlier holder and then cut to length, so that a reader never finds it empty.
    QByteArray note = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (m_server) note += QFile::encodeName(m_socketPath) + '\n';
    if (::pwrite(m_lock, note.constData(), std::size_t(note.size()), 0) == note.size())
        (void)!::ftruncate(m_lock, note.size());
}

void SingleInstance::listen() {
    m_socketPath = ownSocketPath();
    if (m_socketPath.isEmpty()) {
        qWarning("Vantrel has no folder of its own for the socket by which a later start reaches it.");
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that crashed: the lock says nobody listens on it any more.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        qWarning("Vantrel can't listen for later starts on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server->errorString()));
        delete std::exchange(m_server, nullptr);
        m_socketPath.clear();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    // Once the application's event loop has ended, this copy is on its way out.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::quitting);
}

void SingleInstance::serve() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // One short message a connection, and no connection kept open for long.
        socket->setReadBufferSize(lineLimit);
        QTimer::singleShot(requestTimeLimitMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
    }
}

void SingleInstance::answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= lineLimit) socket->abort();  // no line that short: not a request of ours
        return;
    }
    socket->disconnect(this);  // one request a connection
    if (socket->readLine(lineLimit + 1) != showMessage) {
        socket->abort();
        return;
    }
    if (m_quitting) {
        socket->write(quittingAnswer);
    } else {
        emit showRequested();
        socket->write(shownAnswer);
    }
    socket->disconnectFromServer();
}
