#include "Platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray showMessage = QByteArrayLiteral("show\n");
// How long one who connects may take to say what it wants.
constexpr int answerTimeLimitMs = 2000;

}  // namespace

SingleInstance::SingleInstance(QString folder, int attempts, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_attempts(attempts) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();  // the socket file goes first: a later start then finds nobody listening
    if (m_lock >= 0) ::close(m_lock);  // and the lock with it
}

QString SingleInstance::defaultFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

QString SingleInstance::lockPath() const { return m_folder + QStringLiteral("/Vantrel.lock"); }
QString SingleInstance::socketPath() const { return m_folder + QStringLiteral("/Vantrel.socket"); }

SingleInstance::Role SingleInstance::claim() {
    QDir().mkpath(m_folder);
    const QByteArray path = QFile::encodeName(lockPath());
    m_lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        // Nowhere to keep a lock: this copy runs, as it would have before there was one.
        qWarning("Vantrel can't make its lock %s: %s", path.constData(), strerror(errno));
        return Role::first;
    }
    if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
        // Who holds it, for the message of a later start that gets no answer.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(m_lock, 0) == 0) (void)!::pwrite(m_lock, pid.constData(), std::size_t(pid.size()), 0);
        listen();
        return Role::first;
    }
    ::close(m_lock);
    m_lock = -1;
    // The copy that holds the lock listens right after taking it; one that is just starting gets a moment.
    for (int attempt = 0; attempt < m_attempts; ++attempt) {
        if (askToShow()) return Role::handedOver;
        QThread::msleep(100);
    }
    return Role::unanswered;
}

std::optional<qint64> SingleInstance::holder() const {
    QFile file(lockPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(pid) : std::nullopt;
}

bool SingleInstance::askToShow() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(1000)) return false;
    socket.write(showMessage);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
    return sent;
}

void SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that crashed: the lock says nobody listens on it any more.
    QLocalServer::removeServer(socketPath());
    if (!m_server->listen(socketPath())) {
        qWarning("Vantrel can't listen for later starts on %s: %s", qPrintable(socketPath()),
                 qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
}

void SingleInstance::serve() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(64);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // One short message a connection, and no connection kept open for long.
        QTimer::singleShot(answerTimeLimitMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < showMessage.size()) return;
            const bool show = socket->read(showMessage.size()) == showMessage;
            socket->readAll();
            socket->disconnectFromServer();
            if (show) emit showRequested();
        });
    }
}
