#include "DMX/DMXSceneStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

#include "Platform/AtomicFile.h"
#include "Platform/Migration.h"

namespace {

// The file under a name of its own beside it: ".unreadable", or ".unreadable-2" and so on when an
// earlier one is still there, so no older copy is replaced either.
void moveAside(const QString& path) {
    QString target = path + QStringLiteral(".unreadable");
    for (int n = 2; QFile::exists(target); ++n) target = path + QStringLiteral(".unreadable-") + QString::number(n);
    QFile::rename(path, target);
}

}  // namespace

DMXSceneStore::DMXSceneStore(QObject* parent) : DMXSceneStore(Environment{}, parent) {}

DMXSceneStore::DMXSceneStore(Environment environment, QObject* parent)
    : QObject(parent),
      m_file(environment.file.isEmpty() ? QDir(Migration::supportDirectory()).filePath(QString::fromLatin1(fileName))
                                        : environment.file),
      m_player(std::make_unique<DMXPlayer>(std::move(environment.player))) {
    load();
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DMXSceneStore::applicationWillTerminate);
}

DMXSceneStore::~DMXSceneStore() = default;

void DMXSceneStore::load() {
    QFile file(m_file);
    if (!file.exists()) return;
    std::optional<JsonRead::Result<std::vector<DMXScene>>> decoded;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        decoded = DMXScene::decodeList(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    if (!decoded || !decoded->ok()) {
        // The list starts empty; the scenes in the file stay there for the user, out of the next save's way.
        moveAside(m_file);
        return;
    }
    m_scenes = std::move(*decoded).value();
    save();  // in the current form
}

void DMXSceneStore::setScenes(std::vector<DMXScene> scenes) {
    m_scenes = std::move(scenes);
    emit scenesChanged();
    save();
}

void DMXSceneStore::save() {
    if (const auto text = DMXScene::encodeList(m_scenes)) AtomicFile::write(m_file, *text);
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
