// Export of the whole preset library to a file of the user's choice, and import of such a file (or of a
// bare list of presets), merged record by record by identifier.
#include <QFile>
#include <QFileInfo>

#include <unordered_map>

#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Platform/AtomicFile.h"
#include "Model/ModelUI.h"
#include "Library/PresetLibrary.h"
#include "Foundation/Text.h"

namespace {

std::string counted(std::size_t count, const char* word) {
    return Text::formatInt(static_cast<long long>(count)) + " " + word + (count == 1 ? "" : "s");
}

// Each imported record replaces the model's record of the same identifier where it stands, or is appended,
// as if the records were assigned one after another; the list is then saved and handed on once.
template <class T>
void mergeById(AppModel& model, const std::vector<T>& imported, const std::vector<T>& (AppModel::*get)() const,
               void (AppModel::*set)(std::vector<T>)) {
    if (imported.empty()) return;
    auto records = (model.*get)();
    // The first record of each identifier is the one replaced.
    std::unordered_map<Uuid, std::size_t> position;
    position.reserve(records.size() + imported.size());
    for (std::size_t i = 0; i < records.size(); ++i) position.try_emplace(records[i].id, i);
    for (const T& record : imported) {
        const auto [at, added] = position.try_emplace(record.id, records.size());
        if (added)
            records.push_back(record);
        else
            records[at->second] = record;
    }
    (model.*set)(std::move(records));
}

}  // namespace

void AppModel::exportPresets() {
    const auto path = m_env.ui->chooseSaveFile(QStringLiteral("Vantrel Presets.json"));
    if (!path || path->isEmpty()) return;
    const auto bytes = encodedLibrary();
    if (!bytes) return;

    // A failed write leaves any file at the target as it was.
    if (const auto error = AtomicFile::write(*path, *bytes)) {
        m_env.ui->activate();
        m_env.ui->alert("Vantrel", error->toStdString());
        return;
    }
    flash("Exported " + counted(m_library->presets().size(), "preset") + " and " + counted(m_library->globals().size(), "global") + ".");
}

void AppModel::importPresets() {
    const auto path = m_env.ui->chooseOpenFile();
    if (!path || path->isEmpty()) return;

    std::optional<PresetLibrary> library;
    QFile file(*path);
    // Only a regular file: reading a pipe or a device could wait or grow without end.
    if (QFileInfo(*path).isFile() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            if (auto decoded = PresetLibrary::decode(std::string_view(bytes.constData(), bytes.size())); decoded.ok())
                library = std::move(decoded.value());
    }
    if (!library) {
        m_env.ui->activate();
        m_env.ui->alert("Vantrel", "That file isn't a Vantrel preset export.");
        return;
    }

    mergeById(*this, library->presets, &AppModel::presets, &AppModel::setPresets);
    mergeById(*this, library->globals, &AppModel::globals, &AppModel::setGlobals);
    mergeById(*this, library->consoleDevices, &AppModel::consoleDevices, &AppModel::setConsoleDevices);
    mergeById(*this, library->plannedVLANs, &AppModel::plannedVLANs, &AppModel::setPlannedVLANs);
    mergeById(*this, library->pingGroups, &AppModel::pingGroups, &AppModel::setPingGroups);

    if (!m_activePingGroup)
        setActivePingGroup(m_library->pingGroups().empty() ? std::nullopt : std::optional<Uuid>(m_library->pingGroups().front().id));

    flash("Imported " + counted(library->presets.size(), "preset") + " and " +
          counted(library->globals.size(), "global") + ".");
}
