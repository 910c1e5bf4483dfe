#pragma once
// Text order: canonical (NFC) normalisation, then Unicode scalar values compared from the first
// character on. Not locale-aware, not case-insensitive, digits compared as characters: for ASCII it is
// byte order (digits, then upper case, then lower case). Every sort here is stable.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TextOrder {

// The comparison key: the NFC form in UTF-8, whose byte order is Unicode scalar order.
std::string key(const QString& text);
std::string key(std::string_view utf8);

bool less(const QString& a, const QString& b);
bool less(std::string_view a, std::string_view b);

QStringList sorted(QStringList texts);
std::vector<std::string> sorted(std::vector<std::string> texts);

// Stable sort of any list by a text taken from each element (std::string or QString).
template <class T, class KeyOf>
std::vector<T> sortedBy(std::vector<T> items, KeyOf keyOf) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const T& item : items) keys.push_back(key(keyOf(item)));
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<T> out;
    out.reserve(items.size());
    for (size_t i : order) out.push_back(std::move(items[i]));
    return out;
}

}  // namespace TextOrder
