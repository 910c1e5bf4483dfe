// Feeds arbitrary greetings and maker names of scanned devices to the control detection, and arbitrary
// address texts to the sweep's lenient address reader. Besides a crash or a sanitizer report, a finding is
// a match on a port that is not open, a template on a port other than its own, two confidences on one port,
// an order that is not best first, a greeting confirming without a marker of its port, or an address from no four numbers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "Scanner/ControlDetection.h"
#include "Scanner/IPv4Parse.h"
#include "Support/TemplateFixtures.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, int(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const auto catalogue = TemplateFixtures::catalogue();

    std::set<int> open = ControlDetection::greetingPorts();
    for (int port : ControlDetection::probePorts(catalogue)) open.insert(port);
    std::map<int, std::string> greetings;
    for (int port : ControlDetection::greetingPorts()) greetings[port] = std::string(text);

    for (const auto& vendor : {std::optional<std::string>(), std::optional<std::string>(text)}) {
        const auto found = ControlDetection::matches(open, greetings, vendor, catalogue);
        std::map<int, ControlMatch::Confidence> perPort;
        for (size_t i = 0; i < found.size(); ++i) {
            const auto& match = found[i];
            if (!open.contains(match.port)) broken("a match on a closed port", match.id());
            bool own = false;
            for (const auto& t : catalogue) own = own || (t.id == match.templateID && t.port == match.port);
            if (!own) broken("a template on a port other than its own", match.id());
            const auto [at, fresh] = perPort.emplace(match.port, match.confidence);
            if (!fresh && at->second != match.confidence) broken("two confidences on one port", match.id());
            if (i > 0 && found[i - 1].confidence < match.confidence) broken("not best first", match.id());
            if (match.confidence == ControlMatch::Confidence::confirmed) {
                // The marker of a protocol on that port (a display shares its projector's greeting).
                bool marked = false;
                for (const auto& g : ControlDetection::greetings())
                    for (const auto& t : catalogue)
                        marked = marked || (t.id == g.templateID && t.port == match.port &&
                                            text.find(g.marker) != std::string_view::npos);
                if (!marked) broken("confirmed without the greeting's marker", match.id());
            }
        }
    }

    if (const auto address = IPv4Parse::value(text)) {
        // Four numbers of at most 255 remain among the pieces between dots.
        int numbers = 0;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t dot = std::min(text.find('.', start), text.size());
            const std::string_view piece = text.substr(start, dot - start);
            bool digits = !piece.empty();
            for (char c : piece) digits = digits && c >= '0' && c <= '9';
            if (digits) ++numbers;
            start = dot + 1;
        }
        if (numbers < 4) broken("an address from fewer than four numbers", text);
    }
    return 0;
}
