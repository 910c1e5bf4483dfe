#pragma once
// Finding library records by identifier, and the read-and-write handles the editors hold on one record.
// They go through the model's public getters and setters, so every write through a handle is saved (and
// runs whatever else the collection's setter does) like any other change.
#include <QPointer>

#include <cstddef>
#include <optional>
#include <vector>

#include "AppModel.h"

namespace RecordBinding {

// Position of the first record with that identifier.
template <class T>
std::optional<std::size_t> indexOf(const std::vector<T>& records, const Uuid& id) {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].id == id) return i;
    return std::nullopt;
}

// A handle on the record `id` of one collection; nothing when no record has that identifier now. Reads
// give the current record, or the copy taken here once the record is gone; writes replace the whole
// record and are dropped once it is gone (or the model is).
template <class T>
std::optional<Binding<T>> make(AppModel* model, const std::vector<T>& (AppModel::*get)() const,
                               void (AppModel::*set)(std::vector<T>), const Uuid& id) {
    const auto index = indexOf((model->*get)(), id);
    if (!index) return std::nullopt;
    const T snapshot = (model->*get)()[*index];
    QPointer<AppModel> weak(model);
    return Binding<T>{
        [weak, get, id, snapshot] {
            if (weak)
                if (const auto i = indexOf(((*weak).*get)(), id)) return ((*weak).*get)()[*i];
            return snapshot;
        },
        [weak, get, set, id](const T& value) {
            if (!weak) return;
            auto records = ((*weak).*get)();
            const auto i = indexOf(records, id);
            if (!i) return;
            records[*i] = value;
            ((*weak).*set)(std::move(records));
        }};
}

}  // namespace RecordBinding
