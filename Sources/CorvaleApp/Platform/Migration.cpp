#include "Platform/Migration.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

#include "Platform/Defaults.h"

namespace Migration {
namespace {

struct SupportCache {
    QMutex lock;
    std::optional<QString> path;
    std::optional<QString> base;  // tests only
};

SupportCache& cache() {
    static SupportCache c;
    return c;
}

}  // namespace

void run() {
    if (Defaults::boolValue(QString::fromLatin1(flagKey)) == true) return;
    // A former file that cannot be read only skips the copy; the flag is still set below. A current file
    // that could not be read was set aside before anything here is written.
    if (const auto former = Defaults::readDomain(QString::fromLatin1(formerDomain))) {
        for (const char* key : {"hiddenServices", "showPing", "activePingGroup"}) {
            const QString k = QString::fromLatin1(key);
            if (Defaults::contains(k)) continue;  // a value of the current product always wins
            if (former->contains(k)) Defaults::set(k, former->value(k));
        }
    }
    Defaults::set(QString::fromLatin1(flagKey), true);
}

QString prepareSupportDirectory(const QString& base) {
    const QString currentPath = QDir(base).filePath(QStringLiteral("Vantrel"));
    const QString formerPath = QDir(base).filePath(QStringLiteral("Corvale"));
    QDir root;
    if (!QFileInfo::exists(currentPath) && QFileInfo(formerPath).isDir())
        root.rename(formerPath, currentPath);  // one rename; a failure leaves the former folder in place
    root.mkpath(currentPath);
    return currentPath;
}

QString supportDirectory() {
    SupportCache& c = cache();
    QMutexLocker locker(&c.lock);
    if (!c.path) {
        QString base = c.base.value_or(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
        c.path = prepareSupportDirectory(base);
    }
    return *c.path;
}

void setSupportBaseForTesting(std::optional<QString> base) {
    SupportCache& c = cache();
    QMutexLocker locker(&c.lock);
    c.base = std::move(base);
    c.path.reset();
}

}  // namespace Migration
