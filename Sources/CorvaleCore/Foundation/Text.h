#pragma once
// Small locale-free text helpers shared by the parsers. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Text {

// "White space": the Unicode space separators (Zs) and the horizontal tab. Line breaks are not included.
bool isWhitespace(char32_t c);
// Line breaks: LF, VT, FF, CR, NEL, U+2028, U+2029.
bool isLineBreak(char32_t c);

// Trims white space (Zs and tab) from both ends; line breaks stay.
std::string trimmed(std::string_view s);
// Trims white space and line breaks from both ends.
std::string trimmedAll(std::string_view s);
// Trims only the ASCII characters given in `chars` from both ends.
std::string trimmedChars(std::string_view s, std::string_view chars);

// Cuts at every line feed and drops empty pieces (nothing else is trimmed).
std::vector<std::string> lines(std::string_view s);
// Splits at every occurrence of `sep`; empty pieces are kept.
std::vector<std::string> split(std::string_view s, std::string_view sep);
// Splits at runs of any of the ASCII characters in `seps`; there are no empty pieces.
std::vector<std::string> words(std::string_view s, std::string_view seps = " ");

std::string lowercased(std::string_view s);  // ASCII letters only
// Unicode-aware: full case folding, and canonically equivalent forms (composed or decomposed) are equal.
bool equalIgnoringCase(std::string_view a, std::string_view b);
bool contains(std::string_view haystack, std::string_view needle);
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);
std::string replacingAll(std::string_view s, std::string_view from, std::string_view to);
std::string joined(const std::vector<std::string>& parts, std::string_view sep);
// Byte offsets of the user-perceived characters (grapheme clusters): 0, every boundary, and s.size();
// an empty text gives {0}. Invalid UTF-8 bytes count as one character each.
std::vector<size_t> graphemeBoundaries(std::string_view s);
// The first `count` user-perceived characters (the whole text when it has no more).
std::string_view prefixGraphemes(std::string_view s, size_t count);
// Full Unicode case mapping (root locale); invalid bytes become U+FFFD.
std::string lowercasedUnicode(std::string_view s);
std::string uppercasedUnicode(std::string_view s);
// Drops the last `count` code points (never part of one); fewer code points give the empty text.
std::string droppingLast(std::string_view s, size_t count);

bool isAsciiDigits(std::string_view s);  // non-empty, all 0-9
// Locale-free number reading; the whole text must be the number.
std::optional<long long> parseInt(std::string_view s);
std::optional<unsigned long long> parseUInt(std::string_view s);
std::optional<double> parseDouble(std::string_view s);
// strtod's syntax in the C locale, whatever the process's locale: hexadecimal, "inf", "nan" and a leading
// sign included, out-of-range values as strtod gives them. The whole text must be the number: empty text,
// leading white space or anything after the number gives nothing.
std::optional<double> parseDoubleC(std::string_view s);
// Locale-free formatting: fixed decimals, '.' as the decimal point.
std::string formatFixed(double value, int decimals);
std::string formatInt(long long value);
// A count with its thousands grouped by commas, whatever the locale: 12,345.
std::string formatGrouped(std::size_t count);

// Decodes one UTF-8 code point at s[i]; advances i. Invalid bytes give U+FFFD and advance by one.
char32_t decodeUtf8(std::string_view s, size_t& i);
void appendUtf8(std::string& out, char32_t c);
// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string validUtf8(std::string_view bytes);
// The same for bytes that arrive in chunks: `carry` (the bytes of a character that the previous chunk's
// end cut) goes in front of `chunk`, and a character that this chunk's end cuts is left in `carry` for
// the next one instead of being replaced. Empty `carry` when the stream starts again.
std::string validUtf8(std::string_view chunk, std::string& carry);

}  // namespace Text
