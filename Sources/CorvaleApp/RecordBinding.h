#pragma once
// A Binding (AppModel.h) on one record of a library collection of the model, found by its `id`. Reads
// give the current record, or the copy taken when the binding was made once the record is gone; writes
// replace the record through the collection's setter (which saves) and are dropped once it is gone, or
// once the model is.
#include <QPointer>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "AppModel.h"
#include "Uuid.h"

template <class T>
std::optional<size_t> recordIndex(const std::vector<T>& records, const Uuid& id) {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].id == id) return i;
    return std::nullopt;
}

template <class T>
using RecordWritten = std::function<void(const T& before, const T& after)>;

// `written` runs after each write that took effect, with the record as it was and as it is now.
template <class Model, class T>
std::optional<Binding<T>> recordBinding(Model* model, const std::vector<T>& (Model::*records)() const,
                                        void (Model::*set)(std::vector<T>), const Uuid& id,
                                        std::type_identity_t<RecordWritten<T>> written = {}) {
    const auto index = recordIndex((model->*records)(), id);
    if (!index) return std::nullopt;
    const T snapshot = (model->*records)()[*index];
    QPointer<Model> weak(model);
    return Binding<T>{
        [weak, records, id, snapshot] {
            if (weak)
                if (const auto i = recordIndex((weak.data()->*records)(), id)) return (weak.data()->*records)()[*i];
            return snapshot;
        },
        [weak, records, set, id, written](const T& value) {
            if (!weak) return;
            const auto i = recordIndex((weak.data()->*records)(), id);
            if (!i) return;
            auto all = (weak.data()->*records)();
            const T before = all[*i];
            all[*i] = value;
            (weak.data()->*set)(std::move(all));
            if (written && weak) written(before, value);
        }};
}
