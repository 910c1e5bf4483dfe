// Comparisons that need Unicode tables; ICU keeps them out of hand-written code.
#include <unicode/ubrk.h>
#include <unicode/ucasemap.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Foundation/Text.h"

namespace Text {

namespace {

std::u16string utf16(std::string_view s) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &status);
    std::u16string out(static_cast<size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, &length, s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) return {};
    return out;
}

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const std::u16string ua = utf16(a);
    const std::u16string ub = utf16(b);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t order = unorm_compare(ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                                        static_cast<int32_t>(ub.size()), U_COMPARE_IGNORE_CASE | U_FOLD_CASE_DEFAULT,
                                        &status);
    if (U_FAILURE(status)) return a == b;
    return order == 0;
}

}  // namespace Text

// Cuts as a reader sees them: grapheme clusters from ICU's break iterator.
namespace Text {

namespace {

struct BreakIteratorDeleter {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Opening an iterator loads rules; one per thread is kept and pointed at each new text.
UBreakIterator* characterIterator() {
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorDeleter> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) it = nullptr;
        return std::unique_ptr<UBreakIterator, BreakIteratorDeleter>(it);
    }();
    return iterator.get();
}

}  // namespace

std::vector<size_t> graphemeBoundaries(std::string_view s) {
    std::vector<size_t> out{0};
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    UBreakIterator* it = ascii ? nullptr : characterIterator();
    if (!it) {
        // In ASCII every character stands alone except CR LF, which is one. Without ICU the code
        // points are the fallback.
        for (size_t i = 0; i < s.size();) {
            if (ascii) {
                i += (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
            } else {
                decodeUtf8(s, i);
            }
            out.push_back(i);
        }
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    ubrk_setUText(it, text, &status);
    if (U_FAILURE(status)) {
        utext_close(text);
        out.push_back(s.size());
        return out;
    }
    // The iterator reports positions in the text's own (UTF-8 byte) indices.
    for (int32_t pos = ubrk_next(it); pos != UBRK_DONE; pos = ubrk_next(it)) {
        if (pos > 0 && static_cast<size_t>(pos) <= s.size()) out.push_back(static_cast<size_t>(pos));
    }
    static const UChar empty[1] = {0};
    ubrk_setText(it, empty, 0, &status);  // no pointer into the caller's text stays behind
    utext_close(text);
    if (out.back() != s.size()) out.push_back(s.size());
    return out;
}

std::string_view prefixGraphemes(std::string_view s, size_t count) {
    const std::vector<size_t> bounds = graphemeBoundaries(s);
    if (count + 1 >= bounds.size()) return s;
    return s.substr(0, bounds[count]);
}

namespace {

std::string caseMapped(std::string_view s, bool upper) {
    const std::string valid = validUtf8(s);
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return valid;
    const auto convert = upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower;
    std::string out(valid.size() + 8, '\0');
    int32_t length = convert(map, out.data(), static_cast<int32_t>(out.size()), valid.data(),
                             static_cast<int32_t>(valid.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<size_t>(length), '\0');
        length = convert(map, out.data(), length, valid.data(), static_cast<int32_t>(valid.size()), &status);
    }
    ucasemap_close(map);
    if (U_FAILURE(status)) return valid;
    out.resize(static_cast<size_t>(length));
    return out;
}

}  // namespace

std::string lowercasedUnicode(std::string_view s) { return caseMapped(s, false); }
std::string uppercasedUnicode(std::string_view s) { return caseMapped(s, true); }

}  // namespace Text
