#pragma once
// A Shure wireless receiver on TCP, written from Shure's published command strings: it answers
// "< GET … >" and "< SET … >" commands the way ULX-D (ULXD4, ULXD4D, ULXD4Q), QLX-D (QLXD4), SLX-D
// (SLXD4, SLXD4D) and Axient Digital (AD4D, AD4Q) receivers do, reports network settings per interface,
// echoes meter rates and sends meter samples at the set rate. Any other model (MXA910 …) answers its
// model and refuses the rest. Knobs bring the faults a client must survive; every command is logged.
#include <QByteArray>
#include <QMap>
#include <QString>

#include <map>
#include <optional>

#include "Shure/FakeShureServer.h"

class QTimer;

class FakeShureReceiver : public FakeShureServer {
    Q_OBJECT
public:
    enum class Dialect { ulxd, qlxd, slxd, axient, other };
    enum class NetworkMode { switched, redundant, split };

    struct Knobs : FakeShureServer::Knobs {
        bool refuseModel = false;  // "< GET MODEL >" gets "< REP ERR >"
    };

    struct Interface {
        bool dhcp = false;
        QString ip, mask, gateway;  // dotted, as the user would write them
        QString mac;
    };

    struct Channel {
        QString name;
        int gain = 30;  // raw, 0 to 60 (dB + 18)
        bool muted = false;
        int frequencyKHz = 518125;
        std::optional<int> meterRate = 0;  // the receiver's own rate; none: never reported
        int rf = 90;     // raw RF level as the family reports it
        int audio = 35;  // raw audio level as the family reports it
    };

    explicit FakeShureReceiver(const QString& model = QStringLiteral("ULXD4Q"), QObject* parent = nullptr);

    static Dialect dialectOf(const QString& model);

    QString model() const { return m_model; }
    Dialect dialect() const { return m_dialect; }
    Knobs& knobs() { return m_knobs; }
    QMap<int, Channel>& channels() { return m_channels; }
    std::map<QString, Interface>& interfaces() { return m_interfaces; }
    void setNetworkMode(NetworkMode mode);

protected:
    const FakeShureServer::Knobs& serverKnobs() const override { return m_knobs; }
    QByteArray respond(const QString& body) override;

private:
    QByteArray allReplies() const;
    QByteArray channelReplies(int channel) const;
    QByteArray netReply(const QString& code) const;
    QByteArray sample(int channel) const;
    void setMeterRate(int channel, int ms);
    bool hasNetSettings() const;
    bool hasMute() const;

    QString m_model;
    Dialect m_dialect;
    Knobs m_knobs;
    QMap<int, Channel> m_channels;
    std::map<QString, Interface> m_interfaces;
    QMap<int, QTimer*> m_meters;
};
