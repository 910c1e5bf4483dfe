#include "Platform/SaveStatus.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

SaveStatus::SaveStatus(Kind kind, QObject* parent) : QObject(parent), m_kind(std::move(kind)) {}

void SaveStatus::wrote(const QString& path, const std::optional<QString>& error) {
    bool nowClear = false;
    {
        QMutexLocker locker(&m_lock);
        if (error)
            m_failing[path] = *error;
        else
            nowClear = m_failing.erase(path) > 0 && m_failing.empty();
    }
    if (error) emit failed(*error);
    if (nowClear) emit recovered();
}

// Heard on the thread that wrote, whichever thread the status was made on.
void SaveStatus::watch(KeptFile& file) { connect(&file, &KeptFile::wrote, this, &SaveStatus::wrote, Qt::DirectConnection); }

bool SaveStatus::failing() const {
    QMutexLocker locker(&m_lock);
    return !m_failing.empty();
}

QStringList SaveStatus::failingFolders() const {
    QMutexLocker locker(&m_lock);
    QStringList folders;
    for (const auto& [path, error] : m_failing) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder)) folders << folder;
    }
    return folders;
}

QString SaveStatus::notice() const {
    QStringList errors;
    {
        QMutexLocker locker(&m_lock);
        for (const auto& [path, error] : m_failing)
            if (!errors.contains(error)) errors << error;
    }
    return errors.isEmpty() ? QString() : failureText(errors.join(QStringLiteral("; ")));
}

void SaveStatus::read(const KeptFile::Reading& reading) {
    if (reading.problem) setAside(*reading.problem, reading.aside);
}

void SaveStatus::setAside(const QString& reason, const std::optional<QString>& aside) {
    const QString message =
        aside ? QStringLiteral("Vantrel couldn’t read its %1 (%2). The file was kept as “%3” in %4, and Vantrel starts "
                               "with %5.")
                    .arg(m_kind.noun, reason, QFileInfo(*aside).fileName(), QFileInfo(*aside).absolutePath(), m_kind.fresh)
              : QStringLiteral("Vantrel couldn’t read its %1 (%2) and couldn’t move it aside. Changes to its %1 won’t "
                               "be saved until Vantrel is restarted.")
                    .arg(m_kind.noun, reason);
    tell(message);
}

void SaveStatus::keptAside(const QString& key, const QString& path) {
    tell(QStringLiteral("Vantrel couldn’t read all of a value in its %1. It uses what it could read, and the value "
                        "as it was is kept under “%2” in “%3”.")
             .arg(m_kind.noun, key, QDir::toNativeSeparators(path)));
}

void SaveStatus::tell(const QString& message) {
    {
        QMutexLocker locker(&m_lock);
        m_untold << message;
    }
    emit setAsideReported();
}

QStringList SaveStatus::takeSetAsideMessages() {
    QMutexLocker locker(&m_lock);
    return std::exchange(m_untold, {});
}

QString SaveStatus::failureText(const QString& error) const {
    return QStringLiteral("Couldn't save the %1 — %2").arg(m_kind.noun, error);
}

void SaveStatus::reset() {
    QMutexLocker locker(&m_lock);
    m_failing.clear();
    m_untold.clear();
}
