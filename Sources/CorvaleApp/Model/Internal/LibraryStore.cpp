#include "Model/Internal/LibraryStore.h"

#include <QFile>
#include <QTimer>

#include "Library/PresetLibrary.h"
#include "Platform/AtomicFile.h"

LibraryStore::LibraryStore(QObject* parent)
    : QObject(parent),
      m_status(new SaveStatus({QStringLiteral("preset library"), QStringLiteral("preset changes"),
                               QStringLiteral("an empty library")},
                              this)) {
    m_status->flush = [this] { flush(); };
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(0);
    connect(m_writeTimer, &QTimer::timeout, this, &LibraryStore::flush);
}

LibraryStore::~LibraryStore() {
    if (writePending()) flush();
}

void LibraryStore::load(const QString& path) {
    m_path = path;
    AtomicFile::removeLeftovers(m_path);
    QFile file(m_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            keepUnreadable(file.errorString());
        } else {
            const QByteArray bytes = file.readAll();
            file.close();
            auto decoded = PresetLibrary::read(std::string_view(bytes.constData(), bytes.size()));
            if (auto* library = std::get_if<PresetLibrary>(&decoded)) {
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
            } else {
                const auto& problem = std::get<PresetLibrary::ReadProblem>(decoded);
                // The reader's own words are for the log, cut short (they may quote the file); the user
                // reads the short sentence.
                qWarning("Preset library %s: %.500s", qUtf8Printable(m_path), problem.detail.c_str());
                keepUnreadable(QString::fromStdString(problem.sentence));
            }
        }
    }
    m_loaded = true;
}

// A library that exists but cannot be read is moved aside, so that the first change cannot replace the
// user's presets with an empty library. Where it cannot be moved, nothing is written during this run.
void LibraryStore::keepUnreadable(const QString& reason) {
    const auto aside = AtomicFile::setAside(m_path);
    if (!aside) m_path.clear();
    m_status->setAside(reason, aside);
}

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
    if (!m_loaded || m_path.isEmpty()) return;
    m_unwritten = true;
    if (!m_writeTimer->isActive()) m_writeTimer->start();
}

bool LibraryStore::writePending() const { return m_unwritten; }

void LibraryStore::flush() {
    m_writeTimer->stop();
    // Only a change is written: the file stays as it is when nothing changed since it was read or written.
    if (!m_unwritten || !m_loaded || m_path.isEmpty()) return;
    const auto bytes = encoded();
    if (!bytes) return;
    ++m_writeCount;
    const auto error = AtomicFile::write(m_path, *bytes);
    // A change that could not be written is tried again with the next change, and at quit.
    m_unwritten = error.has_value();
    m_status->wrote(m_path, error);
}
