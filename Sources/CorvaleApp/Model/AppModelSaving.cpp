// What the user is told of the files the program keeps: a write that failed (a banner until one works
// again, and the question before quitting) and a file set aside because it could not be read (an alert,
// once). The same for every kind of file: the library, the settings, the DMX scenes, the event logs.
#include "Model/AppModel.h"

#include <QStringList>

#include "Model/ModelUI.h"
#include "Platform/SaveStatus.h"

void AppModel::watchSaving(SaveStatus& status) {
    m_saving.push_back(&status);
    SaveStatus* kind = &status;
    connect(kind, &SaveStatus::failed, this, [this, kind](const QString& error) {
        m_saveErrors[kind] = kind->failureText(error).toStdString();
        setBanner(Banner{m_saveErrors[kind], true});
    });
    // Once a write works again, that file on disk is current: its error no longer holds. Another kind
    // whose writes still fail shows in its place.
    connect(kind, &SaveStatus::recovered, this, [this, kind] {
        const auto found = m_saveErrors.find(kind);
        if (found == m_saveErrors.end()) return;
        const bool shown = m_banner && m_banner->isError && m_banner->text == found->second;
        m_saveErrors.erase(found);
        if (!shown) return;
        if (m_saveErrors.empty())
            setBanner(std::nullopt);
        else
            setBanner(Banner{m_saveErrors.begin()->second, true});
    });
    // Told when the event loop comes round, not in the middle of whatever was reading the file.
    connect(kind, &SaveStatus::setAsideReported, this, &AppModel::tellSetAside, Qt::QueuedConnection);
}

void AppModel::tellSetAside() {
    QStringList messages;
    for (SaveStatus* status : m_saving) messages << status->takeSetAsideMessages();
    if (messages.isEmpty()) return;
    m_env.ui->activate();
    m_env.ui->alert("Vantrel", messages.join(QStringLiteral("\n\n")).toStdString());
}

bool AppModel::readyToQuit() {
    std::vector<const SaveStatus*> failing;
    for (SaveStatus* status : m_saving) {
        if (status->flush) status->flush();
        if (status->failing()) failing.push_back(status);
    }
    if (failing.empty()) return true;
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
