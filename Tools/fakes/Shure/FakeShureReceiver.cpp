#include "Shure/FakeShureReceiver.h"

#include <QTimer>

#include <algorithm>

namespace {

QByteArray padded(qint64 value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

// Receivers write every address part with three digits: 192.168.001.050.
QByteArray threeDigitParts(const QString& address) {
    const QStringList parts = address.isEmpty() ? QStringList{"0", "0", "0", "0"} : address.split('.');
    QByteArrayList out;
    for (const QString& part : parts) out << padded(part.toLongLong(), 3);
    return out.join('.');
}

QByteArray rep(int channel, const QByteArray& rest) { return "< REP " + QByteArray::number(channel) + ' ' + rest + " >"; }

}  // namespace

FakeShureReceiver::FakeShureReceiver(const QString& model, QObject* parent)
    : FakeShureServer(parent), m_model(model), m_dialect(dialectOf(model)) {
    const QString upper = model.toUpper();
    int count = 1;
    if (m_dialect == Dialect::other) count = 0;
    else if (upper.startsWith("ULXD4Q") || upper.startsWith("AD4Q") || upper.startsWith("SLXD4Q")) count = 4;
    else if (upper.startsWith("ULXD4D") || upper.startsWith("AD4D") || upper.startsWith("SLXD4D")) count = 2;
    for (int n = 1; n <= count; ++n) {
        Channel c;
        c.name = QStringLiteral("Vocal %1").arg(n);
        c.frequencyKHz = 518125 + 375 * (n - 1);
        m_channels.insert(n, c);
    }
    setNetworkMode(NetworkMode::redundant);
}

FakeShureReceiver::Dialect FakeShureReceiver::dialectOf(const QString& model) {
    const QString upper = model.toUpper();
    if (upper.startsWith("ULXD")) return Dialect::ulxd;
    if (upper.startsWith("QLXD")) return Dialect::qlxd;
    if (upper.startsWith("SLXD")) return Dialect::slxd;
    if (upper.startsWith("AD4")) return Dialect::axient;
    return Dialect::other;
}

bool FakeShureReceiver::hasNetSettings() const { return m_dialect == Dialect::ulxd || m_dialect == Dialect::axient; }
bool FakeShureReceiver::hasMute() const { return hasNetSettings(); }

void FakeShureReceiver::setNetworkMode(NetworkMode mode) {
    m_interfaces.clear();
    if (!hasNetSettings()) return;
    m_interfaces["SC"] = {false, "192.168.1.50", "255.255.255.0", "192.168.1.1", "00:0E:DD:11:22:33"};
    // The single-channel ULX-D has the Shure control interface only.
    const QString upper = m_model.toUpper();
    if (upper.startsWith("ULXD4") && !upper.startsWith("ULXD4D") && !upper.startsWith("ULXD4Q")) return;
    switch (mode) {
    case NetworkMode::switched:
        // The secondary Dante interface does not exist: its query is refused.
        m_interfaces["D1"] = {false, "192.168.1.51", "255.255.255.0", "", "00:0E:DD:11:22:34"};
        break;
    case NetworkMode::redundant:
        m_interfaces["D1"] = {false, "192.168.1.51", "255.255.255.0", "", "00:0E:DD:11:22:34"};
        m_interfaces["D2"] = {false, "192.168.2.51", "255.255.255.0", "", "00:0E:DD:11:22:35"};
        break;
    case NetworkMode::split:
        m_interfaces["D1"] = {false, "10.0.0.51", "255.255.255.0", "", "00:0E:DD:11:22:34"};
        m_interfaces["D2"] = {false, "10.0.1.51", "255.255.255.0", "", "00:0E:DD:11:22:35"};
        break;
    }
}

QByteArray FakeShureReceiver::respond(const QString& body) {
    const QStringList words = body.split(' ', Qt::SkipEmptyParts);
    const QByteArray refused = "< REP ERR >";
    const auto channelOf = [&](int at) -> int {
        bool ok = false;
        const int n = at < words.size() ? words[at].toInt(&ok) : 0;
        return ok ? n : -1;
    };
    if (words.size() >= 2 && words[0] == "GET") {
        if (words[1] == "MODEL") return m_knobs.refuseModel ? refused : "< REP MODEL {" + m_model.toUtf8() + "} >";
        if (words[1] == "DEVICE_ID") return "< REP DEVICE_ID {FAKE-" + m_model.toUtf8() + "} >";
        if (words[1] == "FW_VER") return "< REP FW_VER {2.7.6} >";
        if (words[1] == "NET_SETTINGS" && words.size() == 3) return netReply(words[2]);
        const int channel = channelOf(1);
        if (channel == 0 && words.size() == 3 && words[2] == "ALL") return allReplies();
        if (m_channels.contains(channel) && words.size() == 3) {
            if (words[2] == "ALL") return channelReplies(channel);
            QByteArray matching;
            for (const QByteArray& line : channelReplies(channel).split('\n'))
                if (line.contains(' ' + words[2].toUtf8() + ' ')) matching += line.trimmed() + "\r\n";
            return matching.isEmpty() ? refused : matching;
        }
        return refused;
    }
    if (words.size() >= 3 && words[0] == "SET") {
        if (words[1] == "FLASH") return "< REP FLASH ON >";
        if (words[1] == "NET_SETTINGS" && words.size() >= 4 && m_interfaces.count(words[2])) {
            Interface& i = m_interfaces[words[2]];
            if (words[3] == "AUTO") {
                i.dhcp = true;
            } else if (words[3] == "MANUAL" && words.size() >= 7) {
                i = {false, words[4], words[5], words[6] == "0.0.0.0" ? QString() : words[6], i.mac};
            } else {
                return refused;
            }
            return netReply(words[2]);
        }
        const int channel = channelOf(1);
        if (!m_channels.contains(channel) || words.size() < 4) return refused;
        Channel& c = m_channels[channel];
        const QString& key = words[2];
        if (key == "AUDIO_GAIN") {
            c.gain = std::clamp(words[3].toInt(), 0, 60);
            return rep(channel, "AUDIO_GAIN " + padded(c.gain, 3));
        }
        if (key == "AUDIO_MUTE" && hasMute() && (words[3] == "ON" || words[3] == "OFF")) {
            c.muted = words[3] == "ON";
            return rep(channel, "AUDIO_MUTE " + words[3].toUtf8());
        }
        if (key == "CHAN_NAME") {
            const qsizetype open = body.indexOf('{'), close = body.lastIndexOf('}');
            c.name = open >= 0 && close > open ? body.mid(open + 1, close - open - 1) : words[3];
            return rep(channel, "CHAN_NAME {" + c.name.leftJustified(8).toUtf8() + "}");
        }
        if (key == "FLASH") return rep(channel, "FLASH ON");
        if (key == "METER_RATE") {
            bool ok = false;
            const int ms = words[3].toInt(&ok);
            if (!ok || ms < 0) return refused;
            setMeterRate(channel, ms);
            return rep(channel, "METER_RATE " + padded(ms, 5));
        }
    }
    return refused;
}

QByteArray FakeShureReceiver::allReplies() const {
    QByteArray out = "< REP MODEL {" + m_model.toUtf8() + "} >\r\n< REP DEVICE_ID {FAKE-" + m_model.toUtf8() +
                     "} >\r\n< REP FW_VER {2.7.6} >\r\n";
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it) out += channelReplies(it.key());
    return out;
}

QByteArray FakeShureReceiver::channelReplies(int n) const {
    const Channel& c = m_channels[n];
    QByteArrayList lines;
    const auto line = [&](const QByteArray& rest) { lines << rep(n, rest); };
    line("CHAN_NAME {" + c.name.leftJustified(8).toUtf8() + "}");
    line("AUDIO_GAIN " + padded(c.gain, 3));
    if (hasMute()) line(QByteArray("AUDIO_MUTE ") + (c.muted ? "ON" : "OFF"));
    line("FREQUENCY " + padded(c.frequencyKHz, 7));
    switch (m_dialect) {
    case Dialect::ulxd:
    case Dialect::qlxd:
        line("GROUP_CHAN {1,5}");
        line(m_dialect == Dialect::ulxd ? "TX_TYPE ULX2" : "TX_TYPE QLXD2");
        line("BATT_BARS 005");
        line("BATT_RUN_TIME 00125");
        line("TX_MUTE_STATUS OFF");
        line("RF_INT_DET NONE");
        line("RF_ANTENNA AX");
        line("RX_RF_LVL " + padded(c.rf, 3));
        line("AUDIO_LVL " + padded(c.audio, 3));
        break;
    case Dialect::slxd:
        line("GROUP_CHANNEL {1,5}");
        line("TX_MODEL SLXD2");
        line("TX_BATT_BARS 004");
        line("TX_BATT_MINS 00240");
        line("RSSI 1 " + padded(c.rf, 3));
        line("AUDIO_LEVEL_RMS " + padded(c.audio, 3));
        break;
    case Dialect::axient:
        line("GROUP_CHANNEL {1,5}");
        line("TX_MODEL AD2");
        line("TX_BATT_BARS 005");
        line("TX_BATT_MINS 00310");
        line("TX_BATT_CHARGE_PERCENT 080");
        line("TX_MUTE_STATUS OFF");
        line("INTERFERENCE_STATUS NONE");
        line("ENCRYPTION_WARNING OFF");
        line("ANTENNA_STATUS {AX}");
        line("RSSI 1 " + padded(c.rf, 3));
        line("RSSI 2 " + padded(c.rf - 5, 3));
        line("AUDIO_LEVEL_RMS " + padded(c.audio, 3));
        break;
    case Dialect::other:
        break;
    }
    if (c.meterRate) line("METER_RATE " + padded(*c.meterRate, 5));
    return lines.join("\r\n") + "\r\n";
}

QByteArray FakeShureReceiver::netReply(const QString& code) const {
    const auto it = m_interfaces.find(code);
    if (it == m_interfaces.end()) return "< REP ERR >";
    const Interface& i = it->second;
    return "< REP NET_SETTINGS " + code.toUtf8() + (i.dhcp ? " AUTO " : " MANUAL ") + threeDigitParts(i.ip) + ' ' +
           threeDigitParts(i.mask) + ' ' + threeDigitParts(i.gateway) + ' ' + i.mac.toUtf8() + " >";
}

QByteArray FakeShureReceiver::sample(int n) const {
    const Channel& c = m_channels[n];
    const QByteArray head = "< SAMPLE " + QByteArray::number(n) + " ALL ";
    switch (m_dialect) {
    case Dialect::ulxd:
    case Dialect::qlxd:
        return head + "AX " + padded(c.rf, 3) + ' ' + padded(c.audio, 3) + " >";
    case Dialect::slxd:
        return head + "000 " + padded(c.audio, 3) + ' ' + padded(c.rf, 3) + " >";
    case Dialect::axient:
        return head + "000 000 000 " + padded(c.audio, 3) + " AX 000 " + padded(c.rf, 3) + " 000 " + padded(c.rf - 5, 3) + " >";
    case Dialect::other:
        break;
    }
    return {};
}

void FakeShureReceiver::setMeterRate(int channel, int ms) {
    m_channels[channel].meterRate = ms;
    delete m_meters.take(channel);
    if (ms <= 0 || m_dialect == Dialect::other) return;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, channel] { sendToAll(sample(channel)); });
    timer->start(ms);
    m_meters.insert(channel, timer);
}
