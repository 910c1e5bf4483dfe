#include "Shure/FakeShureAudio.h"

#include <QStringList>

namespace {

const QByteArray refused = "< REP ERR >";
const QStringList colours = {"RED",     "ORANGE", "GOLD",   "YELLOW",      "YELLOWGREEN", "GREEN",  "TURQUOISE",
                             "POWDERBLUE", "CYAN", "SKYBLUE", "BLUE",      "PURPLE",      "LIGHTPURPLE", "VIOLET",
                             "ORCHID",  "PINK",   "WHITE"};
const QStringList ledStates = {"ON", "FLASHING", "OFF"};

QByteArray onOff(bool on) { return on ? "ON" : "OFF"; }
QByteArray padded(int value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }
// Devices pad names with spaces inside the braces.
QByteArray braced(const QString& text, int width) { return "{" + text.leftJustified(width).toUtf8() + "}"; }

// A plain decimal number, digits only.
std::optional<int> number(const QString& text) {
    if (text.isEmpty() || text.size() > 6) return std::nullopt;
    for (const QChar c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return text.toInt();
}

// ON and OFF set, TOGGLE flips; anything else is refused.
std::optional<bool> switched(const QString& value, bool current) {
    if (value == "ON") return true;
    if (value == "OFF") return false;
    if (value == "TOGGLE") return !current;
    return std::nullopt;
}

}  // namespace

FakeShureAudio::FakeShureAudio(const QString& model, QObject* parent)
    : FakeShureServer(parent), m_model(model), m_dialect(dialectOf(model)), m_deviceID("FAKE-" + model) {
    int count = 0;
    QString first;
    switch (m_dialect) {
    case Dialect::dca901:
        count = 12;  // eight lobes, mono automix, stereo automix left and right, PFL out
        first = QStringLiteral("Presenter");
        break;
    case Dialect::mxa910:
        count = 10;  // eight lobes, automix out, AEC reference
        first = QStringLiteral("Table");
        break;
    case Dialect::p300:
        count = 28;
        first = QStringLiteral("Podium");
        break;
    case Dialect::scm820:
        count = 19;
        first = QStringLiteral("Chair");
        break;
    }
    for (int n = 1; n <= count; ++n) {
        Channel c;
        if (n == 1) c.name = first;
        c.gain = n == 2 ? 1060 : 1100;
        m_channels.insert(n, c);
    }
    if (isDCA()) {
        m_channels[1].pfl = true;
        m_channels[1].pan = 140;
    }
    const QStringList names = {"Main", "Lecture", "Panel Q&A"};
    for (int n = 1; n <= 10; ++n)
        m_presetNames.insert(n, n <= names.size() ? names[n - 1] : m_dialect == Dialect::p300 ? QString() : "Empty");
}

FakeShureAudio::Dialect FakeShureAudio::dialectOf(const QString& model) {
    const QString upper = model.toUpper();
    if (upper.startsWith("DCA")) return Dialect::dca901;
    if (upper.startsWith("MXA910") || upper.startsWith("MXA310") || upper.startsWith("ANI4IN")) return Dialect::mxa910;
    if (upper.startsWith("SCM820")) return Dialect::scm820;
    return Dialect::p300;
}

int FakeShureAudio::maxGain() const { return m_dialect == Dialect::scm820 ? 1280 : 1400; }

QByteArray FakeShureAudio::index(int channel) const {
    const bool plain = m_dialect == Dialect::mxa910 || m_dialect == Dialect::scm820;
    return plain && channel <= 9 ? QByteArray::number(channel) : padded(channel, 2);
}

QByteArray FakeShureAudio::presetNumber(int preset) const {
    return m_dialect == Dialect::mxa910 || m_dialect == Dialect::scm820 ? QByteArray::number(preset) : padded(preset, 2);
}

std::optional<int> FakeShureAudio::channelOf(const QString& text) const {
    const auto n = number(text);
    if (!n || !m_channels.contains(*n) || index(*n) != text.toUtf8()) return std::nullopt;
    return n;
}

QByteArray FakeShureAudio::respond(const QString& body) {
    const QStringList words = body.split(' ', Qt::SkipEmptyParts);
    if (words.size() >= 2 && words[0] == "GET") return get(words);
    if (words.size() >= 3 && words[0] == "SET") return set(words);
    return refused;
}

QByteArray FakeShureAudio::get(const QStringList& words) {
    if (words.size() == 2 && words[1] == "ALL") return m_knobs.individualOnly ? refused : deviceBurst();
    if (words.size() == 3 && words[1] == "0" && words[2] == "ALL") return m_knobs.individualOnly ? refused : channelBurst();
    if (words.size() == 2) {
        const QByteArray report = deviceReport(words[1]);
        return report.isEmpty() ? refused : report;
    }
    if (words.size() != 3) return refused;
    if (words[1] == "PRESET_NAME") {
        const auto n = number(words[2]);
        if (!n || !m_presetNames.contains(*n)) return refused;
        return "< REP PRESET_NAME " + presetNumber(*n) + " " + braced(m_presetNames[*n], 25) + " >";
    }
    // Channel 0 asks every channel that has the setting, one report each.
    if (words[1] == "0") {
        QByteArrayList reports;
        for (auto it = m_channels.begin(); it != m_channels.end(); ++it)
            if (const QByteArray r = channelReport(it.key(), words[2]); !r.isEmpty()) reports << r;
        return reports.isEmpty() ? refused : reports.join("\r\n");
    }
    const auto channel = channelOf(words[1]);
    const QByteArray report = channel ? channelReport(*channel, words[2]) : QByteArray();
    return report.isEmpty() ? refused : report;
}

QByteArray FakeShureAudio::deviceReport(const QString& key) const {
    const auto rep = [](const QByteArray& rest) { return "< REP " + rest + " >"; };
    if (key == "MODEL") return rep("MODEL {" + m_model.toUtf8() + "}");
    if (key == "DEVICE_ID") return rep("DEVICE_ID " + braced(m_deviceID, 31));
    if (key == "FW_VER") return rep("FW_VER {4.7.13}");
    if (key == "DEVICE_AUDIO_MUTE") return rep("DEVICE_AUDIO_MUTE " + onOff(m_deviceMuted));
    if (key == "PRESET") return rep("PRESET " + presetNumber(m_preset));
    if (key == "LED_BRIGHTNESS") return rep("LED_BRIGHTNESS " + QByteArray::number(m_ledBrightness));
    if (key == "LED_COLOR_MUTED") return rep("LED_COLOR_MUTED " + m_ledColorMuted.toUtf8());
    if (key == "LED_COLOR_UNMUTED") return rep("LED_COLOR_UNMUTED " + m_ledColorUnmuted.toUtf8());
    if (isDCA() && key == "LED_STATE_MUTED") return rep("LED_STATE_MUTED " + m_ledStateMuted.toUtf8());
    if (isDCA() && key == "LED_STATE_UNMUTED") return rep("LED_STATE_UNMUTED " + m_ledStateUnmuted.toUtf8());
    return {};
}

QByteArray FakeShureAudio::channelReport(int n, const QString& key) const {
    const Channel& c = m_channels[n];
    const auto rep = [&](const QByteArray& rest) { return "< REP " + index(n) + " " + rest + " >"; };
    if (key == "CHAN_NAME") return rep("CHAN_NAME " + braced(c.name, 31));
    if (key == "AUDIO_GAIN_HI_RES") return rep("AUDIO_GAIN_HI_RES " + padded(c.gain, 4));
    if (key == "AUDIO_MUTE") return rep("AUDIO_MUTE " + onOff(c.muted));
    // The automix, noise reduction and listen settings belong to the DCA901's lobes.
    if (!isDCA() || n > 8) return {};
    if (key == "PFL") return rep("PFL " + onOff(c.pfl));
    if (key == "MONO_AM") return rep("MONO_AM " + onOff(c.monoAM));
    if (key == "STEREO_AM") return rep("STEREO_AM " + onOff(c.stereoAM));
    if (key == "STEREO_AM_PAN") return rep("STEREO_AM_PAN " + padded(c.pan, 3));
    if (key == "NOISE_RED") return rep("NOISE_RED " + onOff(c.noiseReduction));
    if (key == "NOISE_RED_STRENGTH") return rep("NOISE_RED_STRENGTH " + padded(c.noiseStrength, 3));
    return {};
}

QByteArray FakeShureAudio::deviceBurst() const {
    QByteArrayList reports;
    for (const char* key : {"MODEL", "DEVICE_ID", "FW_VER", "DEVICE_AUDIO_MUTE", "PRESET", "LED_BRIGHTNESS",
                            "LED_COLOR_MUTED", "LED_COLOR_UNMUTED", "LED_STATE_MUTED", "LED_STATE_UNMUTED"})
        if (const QByteArray r = deviceReport(key); !r.isEmpty()) reports << r;
    return reports.join("\r\n");
}

QByteArray FakeShureAudio::channelBurst() const {
    QByteArrayList reports;
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it)
        for (const char* key : {"CHAN_NAME", "AUDIO_GAIN_HI_RES", "AUDIO_MUTE"}) reports << channelReport(it.key(), key);
    return reports.join("\r\n");
}

QByteArray FakeShureAudio::set(const QStringList& words) {
    const QString& key = words[1];
    const QString& value = words[2];
    if (key == "FLASH") return value == "ON" || value == "OFF" ? QByteArray("< REP FLASH " + value.toUtf8() + " >") : refused;
    if (key == "DEVICE_AUDIO_MUTE") {
        const auto on = switched(value, m_deviceMuted);
        if (!on) return refused;
        m_deviceMuted = *on;
        return deviceReport(key);
    }
    if (key == "PRESET") {
        const auto n = number(value);
        if (!n || !m_presetNames.contains(*n)) return refused;
        m_preset = *n;
        return deviceReport(key);
    }
    if (key == "LED_BRIGHTNESS") {
        const auto n = number(value);
        if (!n || *n > 5) return refused;
        m_ledBrightness = *n;
        return deviceReport(key);
    }
    if (key == "LED_COLOR_MUTED" || key == "LED_COLOR_UNMUTED") {
        if (!colours.contains(value)) return refused;
        (key == "LED_COLOR_MUTED" ? m_ledColorMuted : m_ledColorUnmuted) = value;
        return deviceReport(key);
    }
    if (key == "LED_STATE_MUTED" || key == "LED_STATE_UNMUTED") {
        if (!isDCA() || !ledStates.contains(value)) return refused;
        (key == "LED_STATE_MUTED" ? m_ledStateMuted : m_ledStateUnmuted) = value;
        return deviceReport(key);
    }
    const auto channel = channelOf(key);
    if (!channel || words.size() != 4) return refused;
    return setChannel(*channel, words[2], words[3]);
}

QByteArray FakeShureAudio::setChannel(int n, const QString& key, const QString& value) {
    Channel& c = m_channels[n];
    const bool lobe = isDCA() && n <= 8;
    const auto toggle = [&](bool& field) {
        const auto on = switched(value, field);
        if (!on) return false;
        field = *on;
        return true;
    };
    const auto within = [&](int& field, int highest) {
        const auto v = number(value);
        if (!v || *v > highest) return false;
        field = *v;
        return true;
    };
    bool taken = false;
    if (key == "AUDIO_MUTE") taken = toggle(c.muted);
    else if (key == "AUDIO_GAIN_HI_RES") taken = within(c.gain, maxGain());
    else if (lobe && key == "PFL") taken = toggle(c.pfl);
    else if (lobe && key == "MONO_AM") taken = toggle(c.monoAM);
    else if (lobe && key == "STEREO_AM") taken = toggle(c.stereoAM);
    else if (lobe && key == "STEREO_AM_PAN") taken = within(c.pan, 200);
    else if (lobe && key == "NOISE_RED") taken = toggle(c.noiseReduction);
    else if (lobe && key == "NOISE_RED_STRENGTH") taken = within(c.noiseStrength, 100);
    return taken ? channelReport(n, key) : refused;
}
