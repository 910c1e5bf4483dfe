#pragma once
// The Tesira tool without its widgets: what the connect bar, the block list and the channel rows show for
// the client's state, the host requests other tools leave in the model, and one client call per action.
// Levels move on sliders of whole steps of 0.1 dB.
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "Audio/Tesira.h"
#include "Audio/TesiraClient.h"

class AppModel;

class TesiraPanelController : public QObject {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Biamp Tesira");
    static inline const QString icon = QStringLiteral("dial.medium");
    static inline const QString recentKey = QStringLiteral("tesira.recent");
    static inline const QString idleSubtitle = QStringLiteral("Tesira Text Protocol · Telnet 23");
    static inline const QString idleNote = QStringLiteral(
        "Enter the Tesira server's IP address and connect. Blocks need instance tags in the design; Telnet must be "
        "enabled.");
    static inline const QString connectingText = QStringLiteral("Connecting…");
    static inline const QString findingText = QStringLiteral("Finding level and mute blocks…");
    static inline const QString noBlocksNote = QStringLiteral("No level or mute blocks with instance tags were found.");
    static inline const QString selectNote = QStringLiteral("Select a block.");
    static inline const QString noLevelText = QStringLiteral("—");
    // Slider positions per dB.
    static constexpr int stepsPerDB = 10;

    // What fills the pane below the bar, and the detail pane beside the block list.
    enum class Content { idleNote, connecting, failedNote, blocks };
    enum class Detail { block, finding, noBlocks, selectBlock };

    struct Range {
        double min = Tesira::Block::defaultMinLevel;
        double max = Tesira::Block::defaultMaxLevel;
        bool operator==(const Range&) const = default;
    };

    static QString subtitle(const TesiraClient::Status& status, const QString& host, std::size_t aliases);
    // Disconnect rather than Connect while connecting or connected.
    static bool barConnected(const TesiraClient::Status& status);
    static Content content(const TesiraClient::Status& status);
    static Detail detail(const std::optional<std::string>& selected, const std::vector<Tesira::Block>& blocks,
                         bool probing);
    static QString listHeader(bool probing, std::size_t blocks);
    // "2 ch · level + mute".
    static QString rowSubtitle(const Tesira::Block& block);
    // The blocks whose alias holds the search text, neither side's letter case counting; the text is not
    // trimmed. In the client's order.
    static std::vector<const Tesira::Block*> filtered(const std::vector<Tesira::Block>& blocks, const QString& search);
    // From the block's lowest level to its highest, at least 1 dB wide; a bound that is not finite reads as
    // the default one.
    static Range sliderRange(const Tesira::Block& block);
    static int toSteps(double dB);
    static double fromSteps(int steps);
    // The channel's level, or the lowest level while it has not been read.
    static double sliderValue(const Tesira::Block& block, int channel);
    static QString levelLabel(const Tesira::Block& block, int channel);
    static bool muted(const Tesira::Block& block, int channel);
    // The preset field read as a whole signed 64-bit decimal ("+7", "-3"); nothing for anything else.
    static std::optional<long long> presetNumber(const QString& text);

    TesiraPanelController(AppModel& model, TesiraClient& client, QObject* parent = nullptr);

    TesiraClient& client() const { return m_client; }

    const QString& hostDraft() const { return m_hostDraft; }
    void setHostDraft(const QString& text);
    const QString& search() const { return m_search; }
    void setSearch(const QString& text);
    const QString& preset() const { return m_preset; }
    void setPreset(const QString& text);
    bool canRecall() const { return presetNumber(m_preset).has_value(); }

    void connectTo(const QString& host);
    void disconnect();
    // Takes the model's pending Tesira request, if any: the field shows it and the client connects to it
    // as given (neither trimmed nor remembered among the recent hosts).
    bool takeRequest();
    void select(std::optional<std::string> alias);
    void setLevelSteps(const std::string& alias, int channel, int steps);
    void setMute(const std::string& alias, int channel, bool on);
    void recall();

signals:
    void draftChanged();
    void searchChanged();
    void presetChanged();

private:
    AppModel& m_model;
    TesiraClient& m_client;
    QString m_hostDraft;
    QString m_search;
    QString m_preset;
};
