#pragma once
// One sentence of a bridge check's result, with how strongly it points to two networks being joined.
#include <optional>
#include <string>

struct BridgeFinding {
    // Ordered: info < warning < bridged.
    enum class Level { info = 0, warning = 1, bridged = 2 };

    Level level = Level::info;
    std::string title;   // one line, the headline
    std::string detail;  // one or two sentences

    bool operator==(const BridgeFinding&) const = default;

    static std::optional<Level> levelFromRaw(int raw) {
        if (raw < 0 || raw > 2) return std::nullopt;
        return static_cast<Level>(raw);
    }
};
