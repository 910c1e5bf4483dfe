#include "DMX/DMXSceneStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

#include "Platform/AtomicFile.h"
#include "Platform/Migration.h"

DMXSceneStore::DMXSceneStore(QObject* parent) : DMXSceneStore(Environment{}, parent) {}

DMXSceneStore::DMXSceneStore(Environment environment, QObject* parent)
    : QObject(parent),
      m_file(environment.file.isEmpty() ? QDir(Migration::supportDirectory()).filePath(QString::fromLatin1(fileName))
                                        : environment.file),
      m_player(std::make_unique<DMXPlayer>(std::move(environment.player))),
      m_status(new SaveStatus({QStringLiteral("DMX scenes"), QStringLiteral("DMX scenes"), QStringLiteral("no scenes")},
                              this)) {
    // A list that could not be written is written again before quitting.
    m_status->flush = [this] {
        if (m_status->failing()) save();
    };
    load();
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DMXSceneStore::applicationWillTerminate);
}

DMXSceneStore::~DMXSceneStore() = default;

void DMXSceneStore::load() {
    AtomicFile::removeLeftovers(m_file);
    QFile file(m_file);
    if (!file.exists()) return;
    std::optional<JsonRead::Result<std::vector<DMXScene>>> decoded;
    QString reason = QStringLiteral("the file isn’t a list of scenes");
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes.trimmed().isEmpty()) reason = QStringLiteral("the file is empty");
        decoded = DMXScene::decodeList(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } else {
        reason = file.errorString();
    }
    if (!decoded || !decoded->ok()) {
        // The list starts empty; the scenes in the file stay there for the user, out of the next save's way.
        // One that cannot be moved is not written over during this run.
        const auto aside = AtomicFile::setAside(m_file);
        m_writable = aside.has_value();
        m_status->setAside(reason, aside);
        return;
    }
    // The file stays as it is until the list changes.
    m_scenes = std::move(*decoded).value();
}

void DMXSceneStore::setScenes(std::vector<DMXScene> scenes) {
    m_scenes = std::move(scenes);
    emit scenesChanged();
    save();
}

void DMXSceneStore::save() {
    if (!m_writable) return;
    if (const auto text = DMXScene::encodeList(m_scenes)) m_status->wrote(m_file, AtomicFile::write(m_file, *text));
}

void DMXSceneStore::deleteScene(const Uuid& id) {
    if (m_playing == id) {
        m_player->stop();
        setPlaying(std::nullopt);
    }
    auto scenes = m_scenes;
    std::erase_if(scenes, [&](const DMXScene& scene) { return scene.id == id; });
    setScenes(std::move(scenes));
}

void DMXSceneStore::update(const DMXScene& scene) {
    const auto found = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const DMXScene& s) { return s.id == scene.id; });
    if (found == m_scenes.end()) return;
    auto scenes = m_scenes;
    scenes[static_cast<size_t>(found - m_scenes.begin())] = scene;
    setScenes(std::move(scenes));
    if (m_playing == scene.id) m_player->update(scene);
}

void DMXSceneStore::play(const Uuid& id, const QString& interfaceIP, const std::optional<QString>& mask) {
    const auto found = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const DMXScene& s) { return s.id == id; });
    if (found == m_scenes.end()) return;
    const DMXScene scene = *found;
    m_player->stop();
    setPlaying(std::nullopt);
    const auto error = m_player->start(scene, interfaceIP, mask);
    setPlayError(error);
    if (!error) setPlaying(scene.id);
}

void DMXSceneStore::setPlaying(std::optional<Uuid> id) {
    if (id == m_playing) return;
    m_playing = id;
    emit playingChanged();
}

void DMXSceneStore::setPlayError(std::optional<QString> error) {
    if (error == m_playError) return;
    m_playError = std::move(error);
    emit playErrorChanged();
}

void DMXSceneStore::applicationWillTerminate() {
    m_player->stop();
    setPlaying(std::nullopt);
}
