#include "Platform/Defaults.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStandardPaths>

#include "Platform/SettingsFile.h"

namespace Defaults {
namespace {

constexpr char domain[] = "Vantrel";

QString domainFile(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name + QStringLiteral(".json"); }

QMutex& folderLock() {
    static QMutex lock;
    return lock;
}

QString& folderStorage() {
    static QString path;
    return path;
}

// Keeps the value as stored out of the way of the next save when part of it could not be read.
void keepUnlessWhole(const QString& key, const QVariant& stored, bool whole) {
    if (!whole) keepAside(unreadableKey(key), stored);
}

}  // namespace

void setFolder(const QString& path) {
    {
        QMutexLocker locker(&folderLock());
        folderStorage() = path;
    }
    file().setPath(domainFile(path, QString::fromLatin1(domain)));
}

QString folder() {
    QMutexLocker locker(&folderLock());
    if (folderStorage().isEmpty())
        folderStorage() = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vantrel");
    return folderStorage();
}

SettingsFile& file() {
    // Made on first use, from whichever thread, and handed to the application's thread, where it writes.
    static SettingsFile* const settings = [] {
        auto* made = new SettingsFile;
        if (auto* app = QCoreApplication::instance()) made->moveToThread(app->thread());
        made->setPath(domainFile(folder(), QString::fromLatin1(domain)));
        return made;
    }();
    return *settings;
}

SaveStatus& saveStatus() { return file().status(); }

std::optional<QVariantMap> readDomain(const QString& name) {
    SettingsFile::Read read = SettingsFile::read(domainFile(folder(), name));
    if (auto* values = std::get_if<QVariantMap>(&read)) return std::move(*values);
    return std::nullopt;
}

QVariant value(const QString& key) { return file().value(key); }

std::optional<bool> boolValue(const QString& key) {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

std::optional<QString> stringValue(const QString& key) {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

std::optional<QStringList> asStringList(const QVariant& v, bool* whole) {
    if (whole) *whole = true;
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList) return std::nullopt;
    QStringList out;
    for (const QVariant& element : v.toList()) {
        if (element.typeId() == QMetaType::QString)
            out << element.toString();
        else if (whole)
            *whole = false;
    }
    return out;
}

std::optional<QStringList> stringList(const QString& key) {
    const QVariant stored = value(key);
    bool whole = true;
    auto texts = asStringList(stored, &whole);
    keepUnlessWhole(key, stored, whole);
    return texts;
}

std::optional<double> numberValue(const QString& key) {
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

std::map<std::string, std::string> textMap(const QString& key) {
    std::map<std::string, std::string> out;
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QVariantMap) return out;
    const QVariantMap map = stored.toMap();
    bool whole = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            out[it.key().toStdString()] = it.value().toString().toStdString();
        else
            whole = false;
    }
    keepUnlessWhole(key, stored, whole);
    return out;
}

void setTextMap(const QString& key, const std::map<std::string, std::string>& map) {
    QVariantMap stored;
    for (const auto& [name, value] : map) stored.insert(QString::fromStdString(name), QString::fromStdString(value));
    set(key, stored);
}

void set(const QString& key, const QVariant& value) { file().set(key, value); }
void remove(const QString& key) { file().remove(key); }
bool contains(const QString& key) { return file().contains(key); }
QStringList keys() { return file().keys(); }
void keepAside(const QString& key, const QVariant& value) { file().keepAside(key, value); }
QString unreadableKey(const QString& key) { return key + QStringLiteral(".unreadable"); }
void flush() { file().flush(); }

}  // namespace Defaults
