#include "Model/Internal/LibraryStore.h"

#include "Library/PresetLibrary.h"

LibraryStore::LibraryStore(QObject* parent) : LibraryStore(KeptFile::Options{}, parent) {}

LibraryStore::LibraryStore(KeptFile::Options files, QObject* parent)
    : QObject(parent),
      m_status(new SaveStatus({QStringLiteral("preset library"), QStringLiteral("preset changes"),
                               QStringLiteral("an empty library")},
                              this)),
      m_fileOptions(std::move(files)) {
    m_status->flush = [this] { flush(); };
}

LibraryStore::~LibraryStore() {
    if (writePending()) flush();
}

// A library that exists but cannot be read is moved aside, so that the first change cannot replace the
// user's presets with an empty library. Where it cannot be moved, nothing is written during this run.
void LibraryStore::load(const QString& path) {
    delete m_file;
    m_file = new KeptFile(
        path,
        [this]() -> std::optional<QByteArray> {
            const auto bytes = encoded();
            if (!bytes) return std::nullopt;
            return QByteArray::fromStdString(*bytes);
        },
        m_fileOptions, this);
    m_status->watch(*m_file);
    m_status->read(m_file->load([this](const QByteArray& bytes) { return decode(bytes); }));
    m_loaded = true;
}

std::optional<QString> LibraryStore::decode(const QByteArray& bytes) {
    auto decoded = PresetLibrary::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    auto* library = std::get_if<PresetLibrary>(&decoded);
    if (!library) {
        const auto& problem = std::get<PresetLibrary::ReadProblem>(decoded);
        // The reader's own words are for the log, cut short (they may quote the file); the user reads the
        // short sentence.
        qWarning("Preset library %s: %.500s", qUtf8Printable(m_file->path()), problem.detail.c_str());
        return QString::fromStdString(problem.sentence);
    }
    m_presets = std::move(library->presets);
    m_globals = std::move(library->globals);
    m_pingGroups = std::move(library->pingGroups);
    m_plannedVLANs = std::move(library->plannedVLANs);
    m_consoleDevices = std::move(library->consoleDevices);
    emit presetsChanged();
    emit globalsChanged();
    emit pingGroupsChanged();
    emit plannedVLANsChanged();
    emit consoleDevicesChanged();
    return std::nullopt;
}

QString LibraryStore::path() const { return m_file && !m_file->readOnly() ? m_file->path() : QString(); }

void LibraryStore::setPresets(std::vector<NetworkPreset> presets) {
    m_presets = std::move(presets);
    emit presetsChanged();
    changed();
}

void LibraryStore::setGlobals(std::vector<GlobalPreset> globals) {
    m_globals = std::move(globals);
    emit globalsChanged();
    changed();
}

void LibraryStore::setPingGroups(std::vector<PingGroup> groups) {
    m_pingGroups = std::move(groups);
    emit pingGroupsChanged();
    changed();
}

void LibraryStore::setPlannedVLANs(std::vector<PlannedVLAN> plans) {
    m_plannedVLANs = std::move(plans);
    emit plannedVLANsChanged();
    changed();
}

void LibraryStore::setConsoleDevices(std::vector<ConsoleDevice> devices) {
    m_consoleDevices = std::move(devices);
    emit consoleDevicesChanged();
    changed();
}

std::optional<std::string> LibraryStore::encoded() const {
    PresetLibrary library{m_presets, m_globals, m_pingGroups, m_plannedVLANs, m_consoleDevices};
    return PresetLibrary::encode(library);
}

void LibraryStore::changed() {
    if (m_loaded && m_file) m_file->changed();
}

bool LibraryStore::writePending() const { return m_file && m_file->pending(); }

// Only a change is written: the file stays as it is when nothing changed since it was read or written.
void LibraryStore::flush() {
    if (m_file) m_file->flush();
}
