// Feeds arbitrary bytes, as a matrix switcher would send them, through the CR/LF line cutter into the reply
// reader of every brand, with Extron name answers pending for some lines. Besides a crash, a sanitizer
// report or a hang, a finding is a broken invariant: a count or a port beyond the largest switcher, a line
// that changes the state again when it is read a second time, or a cutter holding more than one line's limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/LineCutter.h"
#include "Matrix/MatrixState.h"

namespace {

void broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void check(const Matrix::State& state) {
    if (state.inputs < 0 || state.inputs > Matrix::maxPorts || state.outputs < 0 || state.outputs > Matrix::maxPorts)
        broken("a count beyond the largest switcher");
    for (const auto& [output, input] : state.routes)
        if (output > Matrix::maxPorts || input > Matrix::maxPorts) broken("a route beyond the largest switcher");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const Matrix::Brand brand : allCases<Matrix::Brand>()) {
        LineCutter cutter("\r\n");
        Matrix::State state;
        std::int64_t line = 0;
        // Cut the input in two at its first byte's value, so that split lines are exercised too.
        const std::size_t cut = size == 0 ? 0 : data[0] % size;
        for (std::string_view chunk : {bytes.substr(0, cut), bytes.substr(cut)}) {
            for (const std::string& text : cutter.feed(chunk)) {
                ++line;
                const auto pending = line % 3 == 0 ? std::nullopt
                                                   : std::optional(Matrix::PendingName{line % 3 == 1, line});
                Matrix::apply(brand, text, state, pending);
                const Matrix::State once = state;
                Matrix::apply(brand, text, state, pending);
                if (!(state == once)) broken("a line changed the state again when read twice");
                check(state);
            }
            if (cutter.pending() > LineCutter::maxLine) broken("the line cutter holds more than one line's limit");
        }
        // The reader takes bytes that are not UTF-8 too.
        Matrix::apply(brand, bytes, state, Matrix::PendingName{true, 1});
        check(state);
    }
    (void)Matrix::ints(bytes);
    return 0;
}
