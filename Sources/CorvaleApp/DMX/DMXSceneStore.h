#pragma once
// The user's DMX scenes, kept in "DMXScenes.json" in the application's folder as every file of the program
// is (KeptFile), and the one player that plays at most one of them at a time. Every change of the list is
// written at once (atomically), and nothing is written without one; a failed write is tried again until
// one works; a file that cannot be read is moved aside ("DMXScenes.json.unreadable-…") before anything is
// written over it. Failed writes and a file set aside are reported through the status. Playback stops
// when the application quits. Main thread only.
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "DMX/DMXPlayer.h"
#include "DMX/DMXScene.h"
#include "Foundation/Uuid.h"
#include "Platform/KeptFile.h"
#include "Platform/SaveStatus.h"

class DMXSceneStore : public QObject {
    Q_OBJECT
public:
    struct Environment {
        QString file;  // default: "DMXScenes.json" in the application's support folder
        DMXPlayer::Environment player;
        KeptFile::Options files;  // how a failed write is tried again
    };

    static constexpr const char* fileName = "DMXScenes.json";

    explicit DMXSceneStore(QObject* parent = nullptr);
    DMXSceneStore(Environment environment, QObject* parent = nullptr);
    ~DMXSceneStore() override;

    const std::vector<DMXScene>& scenes() const { return m_scenes; }
    // Publishes the list, then saves it.
    void setScenes(std::vector<DMXScene> scenes);
    // Writes the whole list; a failure leaves the list in memory as it is, and is reported.
    void save();
    SaveStatus& saveStatus() const { return *m_status; }

    // Removes every scene with this id (stopping it first when it plays) and saves.
    void deleteScene(const Uuid& id);
    // Replaces the stored scene with the same id, keeping its place; a playing scene changes on the
    // network at once. An unknown id changes nothing.
    void update(const DMXScene& scene);
    // Stops what plays, then plays the scene; the outcome shows in playing() and playError(). An unknown id
    // changes nothing.
    void play(const Uuid& id, const QString& interfaceIP, const std::optional<QString>& mask);

    const std::optional<Uuid>& playing() const { return m_playing; }
    void setPlaying(std::optional<Uuid> id);
    const std::optional<QString>& playError() const { return m_playError; }
    DMXPlayer& player() { return *m_player; }

    const QString& filePath() const { return m_file; }

    // Stops playback (its termination packets go out before this returns); runs when the application
    // is about to quit.
    void applicationWillTerminate();

signals:
    void scenesChanged();
    void playingChanged();
    void playErrorChanged();

private:
    std::optional<QString> decode(const QByteArray& bytes);
    void setPlayError(std::optional<QString> error);

    QString m_file;
    std::unique_ptr<DMXPlayer> m_player;
    std::vector<DMXScene> m_scenes;
    std::optional<Uuid> m_playing;
    std::optional<QString> m_playError;
    SaveStatus* m_status = nullptr;
    KeptFile* m_kept = nullptr;
};
