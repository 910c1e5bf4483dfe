#include "Scanner/ControlDetection.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace ControlDetection {
namespace {

struct KeywordGroup {
    std::vector<std::string> words;
    std::vector<std::string> templateIDs;
};

// Maker words by template, grouped where templates share their words. A word is a plain substring of the
// lower-cased maker name, so "etc " keeps its trailing space.
const std::vector<KeywordGroup>& keywordGroups() {
    static const std::vector<KeywordGroup> groups{
        {{}, {"pjlink", "vmix", "companion", "resolume", "obs-websocket", "playbackpro", "propresenter", "shure-intellimix-room", "casparcg", "h2r-graphics", "obsidian-onyx", "madmapper", "mitti", "isadora", "green-go-osc", "tsl-umd-v31", "tsl-umd-v5", "dune-hd", "madrix-http", "lightkey-osc"}},
        {{"seiko epson"}, {"epson-escvp"}},
        {{"panasonic"}, {"panasonic-projector", "panasonic-display", "panasonic-aw"}},
        {{"christie"}, {"christie-hs", "christie-spyder", "christie-suhd"}},
        {{"samsung"}, {"samsung-mdc"}},
        {{"nec"}, {"nec-display"}},
        {{"sony"}, {"sony-bravia", "sony-avr", "sony-adcp"}},
        {{"sharp"}, {"sharp-pn"}},
        {{"lg electronics"}, {"lg-tv-ip"}},
        {{"qsc"}, {"qsys-ecp", "qsys-qrc"}},
        {{"biamp"}, {"biamp-tesira", "biamp-nexia", "biamp-devio"}},
        {{"shure"}, {"shure-mxa", "shure-ulxd", "shure-slxd", "shure-axient", "shure-mxw", "shure-mxw-next", "shure-p300", "shure-ani", "shure-psm1000", "shure-mxa920", "shure-scm820", "shure-dca901"}},
        {{"yamaha corporation"}, {"yamaha-rcp", "yamaha-tf", "yamaha-ynca"}},
        {{"d&m holdings", "sound united", "denon"}, {"denon-avr", "denon-heos"}},
        {{"extron"}, {"extron-sis"}},
        {{"kramer"}, {"kramer-p3000", "kramer-via"}},
        {{"nec", "sharp"}, {"nec-projector"}},
        {{"ptzoptics"}, {"ptzoptics-visca"}},
        {{"allen"}, {"ah-dlive", "ah-avantis", "ah-sq", "ah-ahm", "ah-qu", "ah-cq"}},
        {{"bose corporation"}, {"bose-controlspace"}},
        {{"lea professional"}, {"lea-connect"}},
        {{"blackmagic"}, {"bmd-videohub", "bmd-hyperdeck", "bmd-streaming-encoder"}},
        {{"roland corporation"}, {"roland-v160hd", "roland-v60hd", "roland-xs", "roland-vr6hd", "roland-vr120hd", "roland-m5000", "roland-m200i"}},
        {{"aja video"}, {"aja-kipro", "aja-helo", "aja-bridge-live"}},
        {{"novastar"}, {"novastar-coex"}},
        {{"avpro"}, {"avpro-matrix"}},
        {{"atlona"}, {"atlona-matrix"}},
        {{"snapav", "snap one"}, {"wattbox", "binary-moip"}},
        {{"lyntec"}, {"lyntec-rpc"}},
        {{"philips", "tpv display"}, {"philips-sicp"}},
        {{"barco nv", "barco projection"}, {"barco-pulse"}},
        {{"lutron"}, {"lutron"}},
        {{"symetrix"}, {"symetrix"}},
        {{"clearone"}, {"clearone-cp2"}},
        {{"global cache"}, {"globalcache"}},
        {{"american power conversion", "schneider"}, {"apc-pdu"}},
        {{"epiphan"}, {"epiphan-pearl"}},
        {{"mersive"}, {"mersive"}},
        {{"blustream"}, {"blustream-mv41"}},
        {{"ross video"}, {"rosstalk", "ross-xpression"}},
        {{"middle atlantic", "legrand"}, {"racklink"}},
        {{"magewell", "nanjing magewell"}, {"magewell-proconvert-decoder", "magewell-proconvert-encoder", "magewell-ultra-encode"}},
        {{"benq"}, {"benq-projector", "benq-interactive"}},
        {{"viewsonic"}, {"viewsonic-projector", "viewsonic-display", "viewsonic-viewboard"}},
        {{"planar"}, {"planar-simplicity"}},
        {{"vivitek", "delta electronics"}, {"vivitek"}},
        {{"optoma"}, {"optoma", "optoma-ifp"}},
        {{"birddog", "bird dog"}, {"birddog"}},
        {{"xilica"}, {"xilica"}},
        {{"audio-technica"}, {"at-atdm", "at-atnd1061"}},
        {{"newtek", "vizrt"}, {"tricaster"}},
        {{"analog way"}, {"analogway-awj"}},
        {{"barco nv"}, {"barco-eventmaster"}},
        {{"dataton"}, {"watchout6"}},
        {{"disguise"}, {"disguise"}},
        {{"matrox"}, {"monarch-hdx"}},
        {{"yealink"}, {"yealink"}},
        {{"just add power"}, {"jap-3g"}},
        {{"wyrestorm"}, {"wyrestorm-nhd"}},
        {{"lightware"}, {"lightware-lw3"}},
        {{"electronic theatre", "etc "}, {"etc-eos-tcp"}},
        {{"panamax", "nortek"}, {"panamax"}},
        {{"juice goose"}, {"juicegoose"}},
        {{"sonance", "dana innovations"}, {"sonance-dsp"}},
        {{"audiocontrol"}, {"audiocontrol-director"}},
        {{"maxell"}, {"maxell-projector"}},
        {{"canon"}, {"canon-realis", "canon-lx"}},
        {{"digital projection"}, {"digital-projection", "dp-insight-4k"}},
        {{"jvc"}, {"jvc-dila"}},
        {{"hisense"}, {"hisense-e", "hisense-dm"}},
        {{"vaddio"}, {"vaddio-telnet"}},
        {{"cisco webex"}, {"cisco-roomos"}},
        {{"barco nv", "barconet"}, {"barco-clickshare"}},
        {{"brompton"}, {"brompton-tessera"}},
        {{"electronic theatre"}, {"pharos-designer"}},
        {{"screen innovations"}, {"si-troy"}},
        {{"converging systems"}, {"stewart-cvm"}},
        {{"harman"}, {"bss-london"}},
        {{"sennheiser"}, {"sennheiser-ewdx"}},
        {{"lectrosonics"}, {"lectrosonics-dsqd", "lectrosonics-aspen"}},
        {{"raritan"}, {"raritan-px"}},
        {{"cyberpower", "cyber power"}, {"cyberpower-pdu"}},
        {{"tripp lite", "eaton"}, {"tripplite-padm"}},
        {{"eaton"}, {"eaton-epdu-g3"}},
        {{"meyer sound"}, {"meyer-galaxy"}},
        {{"d&b audiotechnik"}, {"db-ds100"}},
        {{"powersoft"}, {"powersoft-unica"}},
        {{"teac"}, {"tascam-sscdr250n", "tascam-da6400", "tascam-bdmp4k", "tascam-mx8a"}},
        {{"inmusic", "denon"}, {"denon-dn900r"}},
        {{"barix"}, {"barix-exstreamer"}},
        {{"telos", "axia"}, {"axia-lwrp"}},
        {{"canon inc"}, {"canon-ptz-xc"}},
        {{"harman", "amx"}, {"svsi-decoder"}},
        {{"zeevee"}, {"zeevee-zyper"}},
        {{"avolites"}, {"avolites-titan"}},
        {{"ma lighting"}, {"grandma2-telnet"}},
        {{"dynalite"}, {"dynalite-cgi"}},
        {{"helvar"}, {"helvar-helvarnet"}},
        {{"shelly", "allterco"}, {"shelly-gen2", "shelly-gen1"}},
        {{"dataprobe"}, {"iboot-g2", "iboot-pdu"}},
        {{"synaccess"}, {"synaccess-netbooter"}},
        {{"philips lighting", "signify"}, {"philips-hue"}},
        {{"newline"}, {"newline-stv"}},
        {{"promethean"}, {"promethean-activpanel"}},
        {{"lenbrook"}, {"bluos"}},
        {{"russound"}, {"russound-rio"}},
        {{"key digital"}, {"key-digital-matrix"}},
        {{"hdanywhere"}, {"hdanywhere-mhub"}},
        {{"pulse eight", "pulse-eight"}, {"pulse-eight-neo"}},
        {{"atlasied", "atlas sound"}, {"atlasied-atmosphere"}},
        {{"ecler"}, {"ecler-tpnet"}},
        {{"audac"}, {"audac-mtx", "audac-xmp"}},
        {{"cloud electronics"}, {"cloud-dcm1e"}},
        {{"rane corporation"}, {"rane-hal"}},
        {{"polycom"}, {"poly-soundstructure"}},
        {{"toa corporation"}, {"toa-m864d"}},
        {{"bosch"}, {"bosch-plena-matrix"}},
        {{"fohhn"}, {"fohhn-net"}},
        {{"gefen"}, {"gefen-matrix"}},
        {{"liberty av", "liberty wire"}, {"digitalinx-matrix"}},
        {{"black box"}, {"blackbox-mcx"}},
        {{"adder technology"}, {"adder-aim"}},
        {{"onkyo", "pioneer"}, {"onkyo-eiscp"}},
        {{"anthem", "paradigm electronics"}, {"anthem-mrx"}},
        {{"arcam"}, {"arcam-sa30", "arcam-avr"}},
        {{"nad electronics", "lenbrook"}, {"nad-v2"}},
        {{"trinnov"}, {"trinnov-altitude"}},
        {{"lyngdorf", "steinway"}, {"lyngdorf-mp"}},
        {{"kaleidescape"}, {"kaleidescape"}},
        {{"roku"}, {"roku-ecp"}},
        {{"netio products"}, {"netio-json"}},
        {{"gude systems", "gude analog"}, {"gude-epc"}},
        {{"surgex", "ametek, inc"}, {"surgex-axess"}},
        {{"ag neovo", "associated industries china"}, {"agneovo-display"}},
        {{"sunbrite", "snap one"}, {"sunbrite-veranda2"}},
        {{"clevertouch"}, {"clevertouch-ifp"}},
        {{"linea research"}, {"linea-tipi"}},
    };
    return groups;
}

bool containsText(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

const std::vector<Greeting>& greetings() {
    static const std::vector<Greeting> table{
        {"pjlink", "PJLINK "},
        {"sony-adcp", "NOKEY"},
        {"panasonic-projector", "NTCONTROL"},
        {"biamp-tesira", "Welcome to the Tesira Text Protocol Server"},
        {"extron-sis", "Extron"},
    };
    return table;
}

const std::set<int>& greetingPorts() {
    static const std::set<int> ports{23, 1024, 4352, 53595};
    return ports;
}

const std::set<int>& ambiguousPorts() {
    static const std::set<int> ports{23, 80, 443, 5000, 7000, 8000, 8080, 9999};
    return ports;
}

const std::unordered_map<std::string, std::vector<std::string>>& vendorKeywords() {
    static const std::unordered_map<std::string, std::vector<std::string>> table = [] {
        std::unordered_map<std::string, std::vector<std::string>> out;
        for (const auto& group : keywordGroups())
            for (const auto& id : group.templateIDs) out.emplace(id, group.words);
        return out;
    }();
    return table;
}

std::vector<int> probePorts(const std::vector<ConsoleTemplate>& templates) {
    std::set<int> ports;
    for (const auto& t : templates) {
        using Transport = ConsoleDevice::Transport;
        if (t.transport == Transport::tcp || t.transport == Transport::telnet || t.transport == Transport::http)
            ports.insert(t.port);
    }
    return {ports.begin(), ports.end()};
}

std::vector<ControlMatch> matches(const std::set<int>& openPorts, const std::map<int, std::string>& greetingTexts,
                                  const std::optional<std::string>& vendor, const std::vector<ConsoleTemplate>& templates) {
    using Confidence = ControlMatch::Confidence;
    const std::string maker = vendor ? Text::lowercasedUnicode(*vendor) : std::string();
    const bool makerKnown = !maker.empty();
    const auto& markers = greetings();
    const auto& keywords = vendorKeywords();

    std::vector<ControlMatch> found;
    for (const auto& t : templates) {
        if (!openPorts.contains(t.port)) continue;
        const auto greetingEntry = greetingTexts.find(t.port);
        const std::string_view greeting = greetingEntry == greetingTexts.end() ? std::string_view() : greetingEntry->second;

        // The display shares the projector's NTCONTROL greeting.
        const auto isOwn = [&](const Greeting& g) {
            return g.templateID == t.id || (t.id == "panasonic-display" && g.templateID == "panasonic-projector");
        };
        std::optional<Confidence> confidence;
        bool otherProtocol = false;
        for (const auto& g : markers)
            if (isOwn(g) && containsText(greeting, g.marker)) confidence = Confidence::confirmed;
        if (!confidence)
            for (const auto& g : markers)
                if (!isOwn(g) && containsText(greeting, g.marker)) otherProtocol = true;
        if (otherProtocol) continue;

        if (!confidence) {
            const auto words = keywords.find(t.id);
            if (words != keywords.end() && !words->second.empty()) {
                const bool makerFits = std::any_of(words->second.begin(), words->second.end(),
                                                   [&](const std::string& w) { return containsText(maker, w); });
                if (makerFits) confidence = Confidence::likely;
                else if (makerKnown) continue;  // a device of another maker
            }
        }
        if (!confidence) {
            if (ambiguousPorts().contains(t.port)) continue;
            confidence = Confidence::possible;
        }
        found.push_back({t.id, t.name, t.port, *confidence});
    }

    std::map<int, Confidence> best;
    for (const auto& m : found) {
        auto [it, inserted] = best.emplace(m.port, m.confidence);
        if (!inserted && m.confidence > it->second) it->second = m.confidence;
    }
    std::erase_if(found, [&](const ControlMatch& m) { return m.confidence < best[m.port]; });
    std::stable_sort(found.begin(), found.end(), [](const ControlMatch& a, const ControlMatch& b) {
        if (a.confidence != b.confidence) return a.confidence > b.confidence;
        return a.port < b.port;
    });
    return found;
}

}  // namespace ControlDetection
