#include "Matrix/MatrixSavedList.h"

#include <QByteArray>
#include <QVariant>

#include <optional>
#include <string_view>

#include "Platform/Defaults.h"
#include "Platform/QtText.h"

namespace MatrixSavedList {

namespace {


struct Reading {
    QVariant stored;
    std::optional<JsonRead::ListReading<Matrix::Config>> list;  // none: nothing stored, or nothing readable
    bool whole = true;                                          // nothing of what is stored was left out
};

Reading readStored() {
    Reading reading;
    reading.stored = Defaults::value(key);
    if (!reading.stored.isValid()) return reading;
    QByteArray data;
    if (reading.stored.typeId() == QMetaType::QByteArray)
        data = reading.stored.toByteArray();
    else if (reading.stored.typeId() == QMetaType::QString)
        data = reading.stored.toString().toUtf8();
    else
        reading.whole = false;  // a value of another kind: nothing of it reads as a set-up
    if (data.isEmpty()) return reading;
    reading.list = Matrix::decodeConfigs(std::string_view(data.constData(), std::size_t(data.size())));
    reading.whole = reading.list && reading.list->whole();
    return reading;
}

}  // namespace

std::vector<Matrix::Config> read() {
    auto reading = readStored();
    return reading.list ? std::move(reading.list->items) : std::vector<Matrix::Config>{};
}

void checkAtStart() {
    const Reading reading = readStored();
    if (!reading.whole) Defaults::keepAside(unreadableKey, reading.stored);
}

void store(const Matrix::Config& config) {
    Reading reading = readStored();
    // The list is about to be replaced; what could not be read of it (labels included) is kept aside. A value
    // kept aside already is not kept, nor said, again.
    if (!reading.whole) Defaults::keepAside(unreadableKey, reading.stored);
    std::vector<Matrix::Config> list = reading.list ? std::move(reading.list->items) : std::vector<Matrix::Config>{};
    std::erase_if(list, [&](const Matrix::Config& c) { return c.host == config.host; });
    list.insert(list.begin(), config);
    if (list.size() > limit) list.resize(limit);
    // The defaults file is JSON and keeps no raw bytes: the list is kept as its UTF-8 text.
    Defaults::set(key, qs(Matrix::encodeConfigs(list)));
}

}  // namespace MatrixSavedList
