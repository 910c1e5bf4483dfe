#pragma once
// Turns the public MAC address registry (the IEEE MA-L assignments as comma-separated values, header row
// "Registry,Assignment,Organization Name,Organization Address") into the vendor table file that
// OUIDatabase reads.
#include <string>
#include <string_view>
#include <vector>

namespace OUIRegistry {

// Comma-separated records: fields may be quoted ("" inside quotes is one quote; quoted fields may hold
// commas and line breaks); records end at LF or CR LF. An unterminated quote runs to the end of the text.
std::vector<std::vector<std::string>> parseCSV(std::string_view csv);

// One "KEY<TAB>Maker<LF>" row per assignment, sorted by key. The columns are found by their header names;
// keys are six hexadecimal digits (upper-cased; other rows are left out); tabs and line breaks in a name
// become spaces and the name is trimmed. Of two rows with one key, the later one is kept. Empty when the
// header lacks either column.
std::string tsv(std::string_view csv);

}  // namespace OUIRegistry
