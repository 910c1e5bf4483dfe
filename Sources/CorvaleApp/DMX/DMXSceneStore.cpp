#include "DMX/DMXSceneStore.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

#include "Platform/Migration.h"

DMXSceneStore::DMXSceneStore(QObject* parent) : DMXSceneStore(Environment{}, parent) {}

DMXSceneStore::DMXSceneStore(Environment environment, QObject* parent)
    : QObject(parent),
      m_file(environment.file.isEmpty() ? QDir(Migration::supportDirectory()).filePath(QString::fromLatin1(fileName))
                                        : environment.file),
      m_player(std::make_unique<DMXPlayer>(std::move(environment.player))),
      m_status(new SaveStatus({QStringLiteral("DMX scenes"), QStringLiteral("DMX scenes"), QStringLiteral("no scenes")},
                              this)) {
    m_kept = new KeptFile(
        m_file,
        [this]() -> std::optional<QByteArray> {
            const auto text = DMXScene::encodeList(m_scenes);
            if (!text) return std::nullopt;
            return QByteArray::fromStdString(*text);
        },
        std::move(environment.files), this);
    m_status->watch(*m_kept);
    // A list that could not be written is written again before quitting.
    m_status->flush = [this] { m_kept->flush(); };
    // The list starts empty when the file cannot be read; the scenes in it stay there for the user, out of
    // the next save's way. The file stays as it is until the list changes.
    m_status->read(m_kept->load([this](const QByteArray& bytes) { return decode(bytes); }));
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DMXSceneStore::applicationWillTerminate);
}

DMXSceneStore::~DMXSceneStore() = default;

std::optional<QString> DMXSceneStore::decode(const QByteArray& bytes) {
    if (bytes.trimmed().isEmpty()) return QStringLiteral("the file is empty");
    auto decoded = DMXScene::decodeList(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!decoded.ok()) return QStringLiteral("the file isn’t a list of scenes");
    m_scenes = std::move(decoded).value();
    return std::nullopt;
}

void DMXSceneStore::setScenes(std::vector<DMXScene> scenes) {
    m_scenes = std::move(scenes);
    emit scenesChanged();
    save();
}

void DMXSceneStore::save() { m_kept->writeNow(); }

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
