// What the user is told of the files the program keeps: a write that failed (a notice until one works
// again, and the question before quitting) and a file set aside because it could not be read (an alert,
// once). The same for every kind of file: the library, the settings, the DMX scenes, the event logs.
#include "Model/AppModel.h"

#include <QStringList>

#include "Model/ModelUI.h"
#include "Platform/SaveStatus.h"

void AppModel::watchSaving(SaveStatus& status) {
    m_saving.push_back(&status);
    // The notice follows what each kind's status holds: a file that was written again takes its line away
    // only once no other file of its kind still fails.
    connect(&status, &SaveStatus::failed, this, &AppModel::updateSaveNotice);
    connect(&status, &SaveStatus::recovered, this, &AppModel::updateSaveNotice);
    // Told when the event loop comes round, not in the middle of whatever was reading the file.
    connect(&status, &SaveStatus::setAsideReported, this, &AppModel::tellSetAside, Qt::QueuedConnection);
}

void AppModel::updateSaveNotice() {
    QStringList lines;
    for (const SaveStatus* status : m_saving)
        if (const QString line = status->notice(); !line.isEmpty()) lines << line;
    std::optional<std::string> notice;
    if (!lines.isEmpty()) notice = lines.join(QLatin1Char('\n')).toStdString();
    if (notice == m_saveNotice) return;
    m_saveNotice = std::move(notice);
    emit saveNoticeChanged();
}

void AppModel::tellSetAside() {
    QStringList messages;
    for (SaveStatus* status : m_saving) messages << status->takeSetAsideMessages();
    if (messages.isEmpty()) return;
    m_env.ui->activate();
    m_env.ui->alert("Vantrel", messages.join(QStringLiteral("\n\n")).toStdString());
}

bool AppModel::saveEverything() {
    bool saved = true;
    for (SaveStatus* status : m_saving) {
        if (status->flush) status->flush();
        saved = saved && !status->failing();
    }
    return saved;
}

bool AppModel::readyToQuit() {
    if (saveEverything()) return true;
    std::vector<const SaveStatus*> failing;
    for (const SaveStatus* status : m_saving)
        if (status->failing()) failing.push_back(status);
    // "its preset library in “…”, its settings in “…” or its DMX scenes in “…”"
    QStringList places;
    for (const SaveStatus* status : failing)
        places << QStringLiteral("its %1 in “%2”").arg(status->kind().noun, status->failingFolders().join(QStringLiteral("”, “")));
    const QString last = places.takeLast();
    const QString where = places.isEmpty() ? last : places.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    const QString latest = failing.size() == 1 ? failing.front()->kind().latest : QStringLiteral("changes");
    m_env.ui->activate();
    return m_env.ui->confirm(QStringLiteral("Your latest %1 couldn’t be saved.").arg(latest).toStdString(),
                             QStringLiteral("Vantrel can’t write %1. If you quit now, the changes since the last "
                                            "successful save will be lost.")
                                 .arg(where)
                                 .toStdString(),
                             "Quit Anyway", "Cancel");
}
