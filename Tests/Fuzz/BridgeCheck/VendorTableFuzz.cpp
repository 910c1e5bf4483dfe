// Feeds arbitrary text to the registry reader that makes the vendor table, and the table it makes to the
// table reader. Besides a crash or a sanitizer report, a finding is a row that breaks what the table file
// promises (a key of six upper-case hexadecimal digits, a tab, a name without tabs or line breaks and
// without blanks at its ends, keys ascending and each once), or a row the table reader then cannot find.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "BridgeCheck/OUIDatabase.h"
#include "BridgeCheck/OUIRegistry.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view row) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, int(row.size()), row.data());
    std::abort();
}

bool isKey(std::string_view key) {
    if (key.size() != 6) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // With and without the registry's header row, so the rows themselves get reached.
    for (const std::string& csv : {std::string(input), "Registry,Assignment,Organization Name\n" + std::string(input)}) {
        const std::string table = OUIRegistry::tsv(csv);
        if (!table.empty() && table.back() != '\n') broken("no line feed at the end", table);
        const OUIDatabase database(table);
        std::string previous;
        std::size_t start = 0;
        while (start < table.size()) {
            const std::size_t end = table.find('\n', start);
            const std::string_view row = std::string_view(table).substr(start, end - start);
            start = end + 1;
            const std::size_t tab = row.find('\t');
            if (tab == std::string_view::npos) broken("a row without a tab", row);
            const std::string_view key = row.substr(0, tab);
            const std::string_view name = row.substr(tab + 1);
            if (!isKey(key)) broken("a key that is not six upper-case hexadecimal digits", row);
            if (!previous.empty() && std::string(key) <= previous) broken("keys out of order or repeated", row);
            previous = std::string(key);
            if (name.find_first_of("\t\r\n") != std::string_view::npos) broken("a tab or line break in a name", row);
            if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) broken("a name with blanks at its ends", row);
            const auto stored = database.table().find(std::string(key));
            if (stored == database.table().end() || stored->second != name) broken("a row the table reader lost", row);
        }
    }
    return 0;
}
