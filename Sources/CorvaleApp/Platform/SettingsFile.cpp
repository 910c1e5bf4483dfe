#include "Platform/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QThread>

#include <string_view>
#include <utility>

#include "Platform/AtomicFile.h"

namespace {

// Two values are the same setting when the file would hold the same for both: a list of texts is a list
// however it was made.
bool sameInFile(const QVariant& a, const QVariant& b) { return QJsonValue::fromVariant(a) == QJsonValue::fromVariant(b); }

}  // namespace

SettingsFile::Read SettingsFile::read(const QString& path) {
    QFile file(path);
    if (!file.exists()) return QVariantMap();
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return file.errorString();
    if (bytes.trimmed().isEmpty()) return QStringLiteral("the file is empty");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return QStringLiteral("the file isn’t valid JSON");
    if (!document.isObject()) return QStringLiteral("the file isn’t a settings file");
    return document.object().toVariantMap();
}

SettingsFile::SettingsFile(QObject* parent)
    : QObject(parent), m_status({QStringLiteral("settings"), QStringLiteral("settings"), QStringLiteral("its default settings")}) {
    m_status.flush = [this] { flush(); };
    // What changed in the last turn before quitting is written too.
    if (auto* app = QCoreApplication::instance()) connect(app, &QCoreApplication::aboutToQuit, this, &SettingsFile::flush);
}

void SettingsFile::setPath(const QString& path) {
    if (writePending() && QFileInfo(QFileInfo(this->path()).absolutePath()).isDir()) flush();
    {
        QMutexLocker locker(&m_lock);
        m_path = path;
        m_loaded = false;
        m_values.clear();
        m_dirty = false;
        m_readOnly = false;
        ++m_generation;
    }
    m_status.reset();
}

QString SettingsFile::path() const {
    QMutexLocker locker(&m_lock);
    return m_path;
}

void SettingsFile::ensureLoaded() {
    QString reason;
    std::optional<QString> aside;
    {
        QMutexLocker locker(&m_lock);
        if (m_loaded) return;
        m_loaded = true;
        AtomicFile::removeLeftovers(m_path);
        Read read = SettingsFile::read(m_path);
        if (auto* values = std::get_if<QVariantMap>(&read)) {
            m_values = std::move(*values);
            return;
        }
        reason = std::get<QString>(read);
        qWarning("Settings %s: %s", qUtf8Printable(m_path), qUtf8Printable(reason));
        // Out of the way of the next write; the settings start from their defaults.
        aside = AtomicFile::setAside(m_path);
        m_readOnly = !aside;
    }
    m_status.setAside(reason, aside);
}

QMutexLocker<QMutex> SettingsFile::locked() {
    for (;;) {
        ensureLoaded();
        QMutexLocker locker(&m_lock);
        if (m_loaded) return locker;  // else another file was chosen meanwhile: read that one
    }
}

QVariant SettingsFile::value(const QString& key) {
    const auto locker = locked();
    return m_values.value(key);
}

bool SettingsFile::contains(const QString& key) {
    const auto locker = locked();
    return m_values.contains(key);
}

QStringList SettingsFile::keys() {
    const auto locker = locked();
    return m_values.keys();
}

void SettingsFile::set(const QString& key, const QVariant& value) {
    auto locker = locked();
    if (const auto found = m_values.constFind(key); found != m_values.cend() && sameInFile(*found, value)) return;
    m_values.insert(key, value);
    changed(locker);
}

void SettingsFile::remove(const QString& key) {
    auto locker = locked();
    if (m_values.remove(key) == 0) return;
    changed(locker);
}

void SettingsFile::keepAside(const QString& key, const QVariant& value) {
    auto locker = locked();
    QString slot = key;
    for (int n = 2;; ++n) {
        const auto found = m_values.constFind(slot);
        if (found == m_values.cend()) break;
        if (sameInFile(*found, value)) return;
        slot = key + QLatin1Char('-') + QString::number(n);
    }
    m_values.insert(slot, value);
    const QString path = m_path;
    changed(locker);
    // Said once the lock is free: whoever hears of it may read a setting. A value kept already is not said
    // again, at this start or the next.
    if (locker.isLocked()) locker.unlock();
    m_status.keptAside(slot, path);
}

void SettingsFile::changed(QMutexLocker<QMutex>& locker) {
    m_dirty = true;
    ++m_generation;
    if (m_scheduled) return;
    if (!QCoreApplication::instance()) {
        locker.unlock();
        flush();
        return;
    }
    m_scheduled = true;
    locker.unlock();
    QMetaObject::invokeMethod(this, &SettingsFile::flush, Qt::QueuedConnection);
}

bool SettingsFile::writePending() const {
    QMutexLocker locker(&m_lock);
    return m_dirty && !m_readOnly;
}

void SettingsFile::flush() {
    if (QCoreApplication::instance() && QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &SettingsFile::flush, Qt::QueuedConnection);
        return;
    }
    QMutexLocker writing(&m_writing);
    QVariantMap values;
    QString path;
    std::uint64_t generation = 0;
    {
        QMutexLocker locker(&m_lock);
        m_scheduled = false;
        if (!m_dirty || m_readOnly) return;
        values = m_values;
        path = m_path;
        generation = m_generation;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Indented);
    const auto error = AtomicFile::write(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    {
        QMutexLocker locker(&m_lock);
        // A change made during the write is still to be written.
        if (!error && path == m_path && generation == m_generation) m_dirty = false;
    }
    m_status.wrote(path, error);
}
