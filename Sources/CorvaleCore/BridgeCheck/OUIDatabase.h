#pragma once
// The maker of a MAC address, by its first three bytes, from the vendor table file: one row per line,
// the key (six upper-case hexadecimal digits), a tab, the maker name as published.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class OUIDatabase {
public:
    // No rows.
    OUIDatabase() = default;
    // Rows are cut at line feeds (empty lines and lines without a tab are skipped); the key is the text
    // before the first tab, the maker everything after it, both untouched. A later key replaces an earlier.
    explicit OUIDatabase(std::string_view tsv);

    // The shared table with no rows.
    static const OUIDatabase& empty();

    // The tidied maker of a MAC in any common notation; nothing when fewer than six hexadecimal digits
    // remain, when the address is locally administered (bit 0x02 of the first byte), or for no row.
    std::optional<std::string> vendor(std::string_view mac) const;

    // Names written entirely in capitals are given word capitals, legal-form words ("LLC", "GMBH", …)
    // kept upper case; any other name is returned as it is.
    static std::string tidy(std::string_view name);

    const std::unordered_map<std::string, std::string>& table() const { return m_table; }

private:
    std::unordered_map<std::string, std::string> m_table;
};
