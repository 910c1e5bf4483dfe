// Export of the whole preset library to a file of the user's choice, and import of such a file (or of a
// bare list of presets), merged record by record by identifier.
#include <QFile>
#include <QFileInfo>

#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Platform/AtomicFile.h"
#include "Model/LibraryBinding.h"
#include "Model/ModelUI.h"
#include "Library/PresetLibrary.h"
#include "Foundation/Text.h"

namespace {

std::string counted(std::size_t count, const char* word) {
    return Text::formatInt(static_cast<long long>(count)) + " " + word + (count == 1 ? "" : "s");
}

// Each imported record replaces the model's record of the same identifier where it stands, or is appended;
// every record is one assignment, so each is saved (and handed on) like any other change.
template <class T>
void mergeById(AppModel& model, const std::vector<T>& imported, const std::vector<T>& (AppModel::*get)() const,
               void (AppModel::*set)(std::vector<T>)) {
    for (const T& record : imported) {
        auto records = (model.*get)();
        if (const auto i = libraryIndex(records, record.id))
            records[*i] = record;
        else
            records.push_back(record);
        (model.*set)(std::move(records));
    }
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
