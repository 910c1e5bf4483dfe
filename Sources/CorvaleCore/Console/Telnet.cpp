#include "Console/Telnet.h"

namespace Telnet {

namespace {

Filtered run(const std::vector<std::uint8_t>& chunk, Refusals* refusals) {
    Filtered out;
    out.data.reserve(chunk.size());
    const std::size_t n = chunk.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = chunk[i];
        if (b != IAC || i + 1 == n) {
            out.data.push_back(b);
            ++i;
            continue;
        }
        const std::uint8_t command = chunk[i + 1];
        switch (command) {
        case IAC:
            out.data.push_back(IAC);
            i += 2;
            break;
        case WILL:
        case DO: {
            if (i + 2 >= n) return out;  // the option byte is in the next chunk, if anywhere
            const std::uint8_t option = chunk[i + 2];
            std::uint8_t* sent = nullptr;
            if (refusals) sent = &(command == WILL ? refusals->offers : refusals->requests)[option];
            if (!sent || *sent < Refusals::limit) {
                if (sent) ++*sent;
                out.replies.insert(out.replies.end(), {IAC, command == WILL ? DONT : WONT, option});
            }
            i += 3;
            break;
        }
        case WONT:
        case DONT:
            if (i + 2 >= n) return out;
            i += 3;
            break;
        case SB: {
            if (i + 3 >= n) return out;
            std::size_t p = i + 2;
            while (p + 1 < n && !(chunk[p] == IAC && chunk[p + 1] == SE)) ++p;
            if (p + 1 >= n) return out;  // no IAC SE in this chunk
            i = p + 2;
            break;
        }
        default:  // any other two-byte command, or IAC before a plain byte
            i += 2;
            break;
        }
    }
    return out;
}

}  // namespace

Filtered filter(const std::vector<std::uint8_t>& chunk) { return run(chunk, nullptr); }

Filtered filter(const std::vector<std::uint8_t>& chunk, Refusals& refusals) { return run(chunk, &refusals); }

}  // namespace Telnet
