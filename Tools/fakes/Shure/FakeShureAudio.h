#pragma once
// A Shure microphone or audio DSP on TCP, written from Shure's published command strings: it answers
// "< GET … >" queries and "< SET … >" commands the way a DCA901, an MXA910 (with the MXA310 and ANI4IN),
// a P300 (with the other DSPs and arrays) and an SCM820 do. "< GET ALL >" and "< GET 0 ALL >" answer in
// bursts, every accepted SET is reported back with the new value, and whatever the device does not take
// is refused with "< REP ERR >". Channel numbers are written, and must be sent, the way the model writes
// them: plain below 10 on the MXA910, MXA310, ANI4IN and SCM820, two digits elsewhere.
//
// It shares no code with the client: its texts are written here from the protocol's description.
#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

#include "Shure/FakeShureServer.h"

class FakeShureAudio : public FakeShureServer {
    Q_OBJECT
public:
    enum class Dialect { dca901, mxa910, p300, scm820 };

    struct Knobs : FakeShureServer::Knobs {
        bool individualOnly = false;  // the "ALL" queries are refused; every single query is answered
    };

    struct Channel {
        QString name;     // reported padded to 31 characters in braces; empty: a blank name
        int gain = 1100;  // raw: tenths of a dB above −110 dB
        bool muted = false;
        // DCA901 only.
        bool pfl = false;
        bool monoAM = true;
        bool stereoAM = true;
        int pan = 100;  // raw: 0 (left) to 200 (right)
        bool noiseReduction = false;
        int noiseStrength = 50;
    };

    explicit FakeShureAudio(const QString& model = QStringLiteral("DCA901"), QObject* parent = nullptr);

    static Dialect dialectOf(const QString& model);

    QString model() const { return m_model; }
    Dialect dialect() const { return m_dialect; }
    Knobs& knobs() { return m_knobs; }
    QMap<int, Channel>& channels() { return m_channels; }
    QMap<int, QString>& presetNames() { return m_presetNames; }
    int preset() const { return m_preset; }
    bool deviceMuted() const { return m_deviceMuted; }
    // The highest raw gain the device takes.
    int maxGain() const;

protected:
    const FakeShureServer::Knobs& serverKnobs() const override { return m_knobs; }
    QByteArray respond(const QString& body) override;

private:
    QByteArray get(const QStringList& words);
    QByteArray set(const QStringList& words);
    QByteArray setChannel(int channel, const QString& key, const QString& value);
    QByteArray deviceReport(const QString& key) const;
    QByteArray channelReport(int channel, const QString& key) const;
    QByteArray deviceBurst() const;
    QByteArray channelBurst() const;
    // The channel a command's index names, or none when the index is not written the model's way.
    std::optional<int> channelOf(const QString& index) const;
    QByteArray index(int channel) const;
    QByteArray presetNumber(int preset) const;
    bool isDCA() const { return m_dialect == Dialect::dca901; }

    QString m_model;
    Dialect m_dialect;
    Knobs m_knobs;
    QMap<int, Channel> m_channels;
    QMap<int, QString> m_presetNames;
    QString m_deviceID;
    int m_preset = 1;
    bool m_deviceMuted = false;
    int m_ledBrightness = 3;
    QString m_ledColorMuted = QStringLiteral("RED");
    QString m_ledColorUnmuted = QStringLiteral("GREEN");
    QString m_ledStateMuted = QStringLiteral("ON");
    QString m_ledStateUnmuted = QStringLiteral("ON");
};
