#pragma once
// Ordering names the way the user's locale orders words, ignoring letter case ("Alpha" and "alpha"
// compare equal). Sorts are stable, so names that compare equal keep their order.
#include <QCollator>
#include <QString>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace LocalizedOrder {

inline QCollator collator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Sorts `items` by the text `keyOf` gives for each (std::string in UTF-8).
template <class T, class KeyOf>
void sort(std::vector<T>& items, KeyOf keyOf) {
    const QCollator order = collator();
    std::vector<QString> keys;
    keys.reserve(items.size());
    for (const T& item : items) keys.push_back(QString::fromStdString(keyOf(item)));
    std::vector<size_t> positions(items.size());
    std::iota(positions.begin(), positions.end(), size_t{0});
    std::stable_sort(positions.begin(), positions.end(),
                     [&](size_t a, size_t b) { return order.compare(keys[a], keys[b]) < 0; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (size_t position : positions) sorted.push_back(std::move(items[position]));
    items = std::move(sorted);
}

// Whether `text` contains `part`, ignoring case.
inline bool contains(const std::string& text, const QString& part) {
    return QString::fromStdString(text).contains(part, Qt::CaseInsensitive);
}

}  // namespace LocalizedOrder
