// ouitable: makes the vendor table file (KEY<TAB>Maker lines, sorted) from the public MAC address
// registry's CSV (Debian's ieee-data ships it as /usr/share/ieee-data/oui.csv).
//   ouitable INPUT.csv OUTPUT.tsv
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "BridgeCheck/OUIRegistry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ouitable INPUT.csv OUTPUT.tsv\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ouitable: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string table = OUIRegistry::tsv(csv);
    if (table.empty()) {
        std::fprintf(stderr, "ouitable: %s has no Assignment and Organization Name columns\n", argv[1]);
        return 1;
    }
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << table;
        if (!out.flush()) {
            std::fprintf(stderr, "ouitable: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "ouitable: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
