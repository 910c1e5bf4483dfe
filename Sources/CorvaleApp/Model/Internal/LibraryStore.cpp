#include "Model/Internal/LibraryStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "Library/PresetLibrary.h"
#include "Platform/AtomicFile.h"

LibraryStore::LibraryStore(QObject* parent) : QObject(parent) {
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
                // The reader's own words are for the log; the user reads the short sentence.
                qWarning("Preset library %s: %s", qUtf8Printable(m_path), problem.detail.c_str());
                keepUnreadable(QString::fromStdString(problem.sentence));
            }
        }
    }
    m_loaded = true;
}

// A library that exists but cannot be read is moved aside, so that the first change cannot replace the
// user's presets with an empty library.
void LibraryStore::keepUnreadable(const QString& reason) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString aside = m_path + QStringLiteral(".unreadable-") + stamp;
    const QString name = QFileInfo(aside).fileName();
    if (QFile::rename(m_path, aside)) {
        m_unreadableMessage = QStringLiteral("Vantrel couldn’t read its preset library (%1). The file was kept as "
                                             "“%2” in %3, and Vantrel starts with an empty library.")
                                  .arg(reason, name, QFileInfo(aside).absolutePath());
    } else {
        // It could not be moved: nothing may be written over it during this run.
        m_unreadableMessage = QStringLiteral("Vantrel couldn’t read its preset library (%1) and couldn’t move it "
                                             "aside. Changes to presets won’t be saved until Vantrel is restarted.")
                                  .arg(reason);
        m_path.clear();
    }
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
    if (!m_writeTimer->isActive()) m_writeTimer->start();
}

bool LibraryStore::writePending() const { return m_writeTimer->isActive(); }

void LibraryStore::flush() {
    m_writeTimer->stop();
    if (!m_loaded || m_path.isEmpty()) return;
    const auto bytes = encoded();
    if (!bytes) return;
    ++m_writeCount;
    if (const auto error = AtomicFile::write(m_path, *bytes)) {
        m_lastWriteFailed = true;
        emit writeFailed(*error);
        return;
    }
    m_lastWriteFailed = false;
    emit written();
}
