#pragma once
// A Binding on one record of a library collection of the model, found by `id`. Writes go through the
// collection's setter, so they are published and saved like any other change.
#include <QPointer>

#include <cstddef>
#include <optional>
#include <vector>

#include "Model/AppModel.h"

// Position of the first record with that identifier.
template <class T>
std::optional<std::size_t> libraryIndex(const std::vector<T>& items, const Uuid& id) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return i;
    return std::nullopt;
}

template <class T>
std::optional<Binding<T>> libraryBinding(AppModel* model, const Uuid& id,
                                         const std::vector<T>& (AppModel::*list)() const,
                                         void (AppModel::*set)(std::vector<T>)) {
    const auto indexIn = [id](const std::vector<T>& items) { return libraryIndex(items, id); };
    const auto index = indexIn((model->*list)());
    if (!index) return std::nullopt;
    const T snapshot = (model->*list)()[*index];
    QPointer<AppModel> weak(model);
    return Binding<T>{
        [weak, list, indexIn, snapshot] {
            if (weak) {
                const auto& current = (weak.data()->*list)();
                if (const auto i = indexIn(current)) return current[*i];
            }
            return snapshot;
        },
        [weak, list, set, indexIn](const T& value) {
            if (!weak) return;
            auto changed = (weak.data()->*list)();
            const auto i = indexIn(changed);
            if (!i) return;
            changed[*i] = value;
            (weak.data()->*set)(std::move(changed));
        }};
}
