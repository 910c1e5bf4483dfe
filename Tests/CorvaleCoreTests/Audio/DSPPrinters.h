#pragma once
// Readable failure messages for the Q-SYS and Tesira values.
#include <optional>
#include <ostream>

#include "Audio/QSYS.h"
#include "Audio/Tesira.h"

namespace DSPPrinters {
inline void number(std::ostream* os, const std::optional<double>& value) {
    if (value)
        *os << *value;
    else
        *os << "absent";
}
}  // namespace DSPPrinters

namespace QSYS {
inline void PrintTo(const Component& c, std::ostream* os) { *os << "{\"" << c.name << "\", \"" << c.type << "\"}"; }
inline void PrintTo(const Control& c, std::ostream* os) {
    *os << "{\"" << c.name << "\", \"" << c.type << "\", value ";
    DSPPrinters::number(os, c.value);
    *os << ", \"" << c.string << "\", position ";
    DSPPrinters::number(os, c.position);
    *os << ", min ";
    DSPPrinters::number(os, c.min);
    *os << ", max ";
    DSPPrinters::number(os, c.max);
    *os << (c.writable ? ", writable}" : ", read-only}");
}
inline void PrintTo(const Change& c, std::ostream* os) {
    *os << "{component " << (c.component ? "\"" + *c.component + "\"" : std::string("absent")) << ", \"" << c.name
        << "\", value ";
    DSPPrinters::number(os, c.value);
    *os << ", \"" << c.string << "\", position ";
    DSPPrinters::number(os, c.position);
    *os << '}';
}
inline void PrintTo(const Status& s, std::ostream* os) {
    *os << "{\"" << s.platform << "\", \"" << s.state << "\", \"" << s.design << "\", emulator " << s.emulator << '}';
}
inline void PrintTo(const Call& c, std::ostream* os) { *os << c.method << ' ' << c.params.dump(); }
}  // namespace QSYS

namespace Tesira {
inline void PrintTo(const Reply& r, std::ostream* os) {
    switch (r.kind) {
    case Reply::Kind::ok: *os << "ok(\"" << r.text << "\")"; break;
    case Reply::Kind::error: *os << "error(\"" << r.text << "\")"; break;
    case Reply::Kind::publish: *os << "publish(\"" << r.token << "\", \"" << r.value << "\")"; break;
    }
}
}  // namespace Tesira
