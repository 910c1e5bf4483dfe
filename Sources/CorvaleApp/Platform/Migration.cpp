#include "Platform/Migration.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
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
    const auto current = Defaults::open();
    const auto former = Defaults::open(QString::fromLatin1(formerDomain));
    // A former file that cannot be read only skips the copy; the flag is still set below.
    if (former->status() == QSettings::NoError) {
        for (const char* key : {"hiddenServices", "showPing", "activePingGroup"}) {
            const QString k = QString::fromLatin1(key);
            if (current->contains(k)) continue;  // a value of the current product always wins
            if (former->contains(k)) current->setValue(k, former->value(k));
        }
    }
    current->setValue(QString::fromLatin1(flagKey), true);
    current->sync();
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
