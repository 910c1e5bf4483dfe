#include "BridgeCheck/OUIDatabase.h"

#include <algorithm>
#include <array>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "BridgeCheck/TcpdumpParser.h"
#include "Foundation/Text.h"

namespace {

constexpr std::size_t keyDigits = 6;
constexpr unsigned locallyAdministeredBit = 0x02;

// Legal-form words that stay in capitals when a name is tidied; with punctuation attached they are
// ordinary words ("inc." becomes "Inc.").
constexpr std::array<std::string_view, 9> legalForms{"llc", "ltd", "inc", "co.", "ag", "gmbh", "bv", "sa", "spa"};

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

OUIDatabase::OUIDatabase(std::string_view tsv) {
    std::size_t start = 0;
    while (start < tsv.size()) {
        std::size_t end = tsv.find('\n', start);
        if (end == std::string_view::npos) end = tsv.size();
        const std::string_view row = tsv.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = row.find('\t');
        if (tab == std::string_view::npos) continue;
        m_table.insert_or_assign(std::string(row.substr(0, tab)), std::string(row.substr(tab + 1)));
    }
}

const OUIDatabase& OUIDatabase::empty() {
    static const OUIDatabase table;
    return table;
}

std::optional<std::string> OUIDatabase::vendor(std::string_view mac) const {
    const std::string text = mac.find(':') != std::string_view::npos ? TcpdumpParser::normalizeMAC(mac) : std::string(mac);
    std::string digits;
    for (char c : text) {
        const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        if (hexValue(upper) >= 0) digits += upper;
        if (digits.size() == keyDigits) break;
    }
    if (digits.size() < keyDigits) return std::nullopt;
    const unsigned firstByte = unsigned(hexValue(digits[0]) * 16 + hexValue(digits[1]));
    if (firstByte & locallyAdministeredBit) return std::nullopt;
    const auto row = m_table.find(digits);
    if (row == m_table.end()) return std::nullopt;
    return tidy(row->second);
}

std::string OUIDatabase::tidy(std::string_view name) {
    const icu::UnicodeString original = unicode(name);
    icu::UnicodeString upper = original;
    upper.toUpper(icu::Locale::getRoot());
    if (upper != original) return std::string(name);

    icu::UnicodeString lower = original;
    lower.toLower(icu::Locale::getRoot());
    std::string out;
    for (const auto& word : Text::words(utf8(lower), " ")) {
        if (!out.empty()) out += ' ';
        if (std::find(legalForms.begin(), legalForms.end(), word) != legalForms.end()) {
            for (char c : word) out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            continue;
        }
        const icu::UnicodeString letters = unicode(word);
        const int32_t firstLength = letters.moveIndex32(0, 1);
        icu::UnicodeString first(letters, 0, firstLength);
        first.toUpper(icu::Locale::getRoot());
        out += utf8(first);
        out += utf8(icu::UnicodeString(letters, firstLength));
    }
    return out;
}
