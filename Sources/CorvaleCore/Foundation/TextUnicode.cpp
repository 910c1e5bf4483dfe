// Comparisons that need Unicode tables; ICU keeps them out of hand-written code.
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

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
