#include "Platform/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <utility>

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
    return decode(bytes);
}

SettingsFile::Read SettingsFile::decode(const QByteArray& bytes) {
    if (bytes.trimmed().isEmpty()) return QStringLiteral("the file is empty");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return QStringLiteral("the file isn’t valid JSON");
    if (!document.isObject()) return QStringLiteral("the file isn’t a settings file");
    return document.object().toVariantMap();
}

SettingsFile::SettingsFile(QObject* parent)
    : QObject(parent), m_status({QStringLiteral("settings"), QStringLiteral("settings"), QStringLiteral("its default settings")}) {
    m_file = new KeptFile(QString(), [this] { return encoded(); }, this);
    m_status.watch(*m_file);
    m_status.flush = [this] { flush(); };
    // What changed in the last turn before quitting is written too.
    if (auto* app = QCoreApplication::instance()) connect(app, &QCoreApplication::aboutToQuit, this, &SettingsFile::flush);
}

void SettingsFile::setPath(const QString& path) {
    if (writePending() && QFileInfo(QFileInfo(this->path()).absolutePath()).isDir()) flush();
    {
        QMutexLocker locker(&m_lock);
        m_loaded = false;
        m_values.clear();
        m_file->setPath(path);
    }
    m_status.reset();
}

QString SettingsFile::path() const { return m_file->path(); }

void SettingsFile::ensureLoaded() {
    KeptFile::Reading reading;
    {
        QMutexLocker locker(&m_lock);
        if (m_loaded) return;
        m_loaded = true;
        reading = m_file->load([this](const QByteArray& bytes) -> std::optional<QString> {
            Read decoded = decode(bytes);
            if (auto* values = std::get_if<QVariantMap>(&decoded)) {
                m_values = std::move(*values);
                return std::nullopt;
            }
            return std::get<QString>(decoded);
        });
        if (reading.problem) qWarning("Settings %s: %s", qUtf8Printable(m_file->path()), qUtf8Printable(*reading.problem));
    }
    // Said once the lock is free again: whoever hears of it may read a setting. The settings start from
    // their defaults.
    m_status.read(reading);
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

// Each change is marked once the lock is free: where no event loop runs, marking it writes at once, and
// the writer reads the settings.
void SettingsFile::set(const QString& key, const QVariant& value) {
    {
        const auto locker = locked();
        if (const auto found = m_values.constFind(key); found != m_values.cend() && sameInFile(*found, value)) return;
        m_values.insert(key, value);
    }
    m_file->changed();
}

void SettingsFile::remove(const QString& key) {
    {
        const auto locker = locked();
        if (m_values.remove(key) == 0) return;
    }
    m_file->changed();
}

void SettingsFile::keepAside(const QString& key, const QVariant& value) {
    QString slot = key;
    QString path;
    {
        const auto locker = locked();
        for (int n = 2;; ++n) {
            const auto found = m_values.constFind(slot);
            if (found == m_values.cend()) break;
            if (sameInFile(*found, value)) return;
            slot = key + QLatin1Char('-') + QString::number(n);
        }
        m_values.insert(slot, value);
        path = m_file->path();
    }
    m_file->changed();
    // Said once the lock is free: whoever hears of it may read a setting. A value kept already is not said
    // again, at this start or the next.
    m_status.keptAside(slot, path);
}

std::optional<QByteArray> SettingsFile::encoded() {
    QMutexLocker locker(&m_lock);
    return QJsonDocument(QJsonObject::fromVariantMap(m_values)).toJson(QJsonDocument::Indented);
}

bool SettingsFile::writePending() const { return m_file->pending(); }

void SettingsFile::flush() { m_file->flush(); }
