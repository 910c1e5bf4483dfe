#include "Platform/KeptFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <utility>

KeptFile::KeptFile(QString path, Encode encode, QObject* parent)
    : KeptFile(std::move(path), std::move(encode), Options{}, parent) {}

KeptFile::KeptFile(QString path, Encode encode, Options options, QObject* parent)
    : QObject(parent),
      m_encode(std::move(encode)),
      m_retryInterval(options.retryInterval),
      m_timers(std::move(options.timers)),
      m_calls(options.calls),
      m_path(std::move(path)) {}

KeptFile::~KeptFile() {
    if (m_timers) m_timers->cancel(m_retry);
}

void KeptFile::setOptions(Options options) {
    if (m_timers) m_timers->cancel(std::exchange(m_retry, 0));
    m_retryInterval = options.retryInterval;
    m_timers = std::move(options.timers);
    m_calls = options.calls;
    if (failing()) retryLater();
}

QString KeptFile::path() const {
    QMutexLocker locker(&m_lock);
    return m_path;
}

void KeptFile::setPath(const QString& path) {
    QMutexLocker locker(&m_lock);
    m_path = path;
    m_dirty = false;
    m_failing = false;
    m_readOnly = false;
    // A write of the former file still under way marks nothing of this one written.
    ++m_generation;
}

KeptFile::Reading KeptFile::load(const Decode& decode) {
    const QString path = this->path();
    AtomicFile::removeLeftovers(path);
    Reading reading;
    // No file, or a link to none: nothing to read, and the first write makes it.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.problem = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        reading.problem = file.error() != QFileDevice::NoError ? std::optional<QString>(file.errorString()) : decode(bytes);
    }
    if (!reading.problem) return reading;
    // Out of the way of the next write, which would otherwise replace what the user had with what is left.
    reading.aside = AtomicFile::setAside(path);
    if (!reading.aside) {
        QMutexLocker locker(&m_lock);
        m_readOnly = true;
    }
    return reading;
}

void KeptFile::changed() {
    {
        QMutexLocker locker(&m_lock);
        if (m_readOnly) return;
        m_dirty = true;
        ++m_generation;
        if (m_scheduled) return;
        m_scheduled = true;
    }
    if (!QCoreApplication::instance()) {
        flush();
        return;
    }
    QMetaObject::invokeMethod(this, &KeptFile::flush, Qt::QueuedConnection);
}

void KeptFile::writeNow() {
    {
        QMutexLocker locker(&m_lock);
        if (m_readOnly) return;
        m_dirty = true;
        ++m_generation;
    }
    flush();
}

void KeptFile::flush() {
    if (QCoreApplication::instance() && QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &KeptFile::flush, Qt::QueuedConnection);
        return;
    }
    QMutexLocker writing(&m_writing);
    QString path;
    std::uint64_t generation = 0;
    {
        QMutexLocker locker(&m_lock);
        m_scheduled = false;
        if (!m_dirty || m_readOnly) return;
        path = m_path;
        generation = m_generation;
    }
    // Encoded after the count was taken: a change made from now on is counted as not yet written.
    const auto bytes = m_encode();
    if (!bytes) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto error = AtomicFile::write(path, std::string_view(bytes->constData(), std::size_t(bytes->size())),
                                         m_calls ? *m_calls : AtomicFile::systemCalls());
    {
        QMutexLocker locker(&m_lock);
        if (path != m_path) return;  // another file meanwhile: this outcome is none of its
        m_failing = error.has_value();
        if (!error && generation == m_generation) m_dirty = false;
    }
    if (error) {
        retryLater();
    } else if (m_retry) {
        m_timers->cancel(std::exchange(m_retry, 0));
    }
    emit wrote(path, error);
}

void KeptFile::retryLater() {
    if (m_retry) return;
    if (!m_timers) {
        if (!QCoreApplication::instance()) return;  // no event loop to wait in: the next change or flush tries
        m_timers = Timers::system();
    }
    m_retry = m_timers->after(m_retryInterval, [this] {
        m_retry = 0;
        flush();
    });
}

bool KeptFile::pending() const {
    QMutexLocker locker(&m_lock);
    return m_dirty && !m_readOnly;
}

bool KeptFile::failing() const {
    QMutexLocker locker(&m_lock);
    return m_failing;
}

bool KeptFile::readOnly() const {
    QMutexLocker locker(&m_lock);
    return m_readOnly;
}
