#include "Shell/ToolVisibility.h"

#include <QVariantMap>

#include "Platform/Defaults.h"

namespace {

// The stored dictionary counts only when every value is a Boolean.
ToolChoices readChoices() {
    ToolChoices out;
    const QVariant stored = Defaults::value(ToolVisibility::key);
    if (stored.typeId() != QMetaType::QVariantMap) return out;
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::Bool) return {};
        out.choices[it.key().toStdString()] = it.value().toBool();
    }
    return out;
}

}  // namespace

ToolVisibility& ToolVisibility::shared() {
    static ToolVisibility* instance = new ToolVisibility();  // lives for the whole run
    return *instance;
}

ToolVisibility::ToolVisibility(QObject* parent) : QObject(parent), choices_(readChoices()) {
    if (const auto legacy = Defaults::stringList(legacyKey)) {
        std::vector<std::string> names;
        for (const QString& name : *legacy) names.push_back(name.toStdString());
        choices_.mergeLegacyHidden(names);
        Defaults::remove(legacyKey);
        write();
    }
    rebuildHidden();
}

void ToolVisibility::set(Tool tool, bool shown) {
    choices_.set(tool, shown);
    write();
    rebuildHidden();
}

void ToolVisibility::showAll() {
    choices_.showAll();
    write();
    rebuildHidden();
}

void ToolVisibility::resetToDefaults() {
    choices_.resetToDefaults();
    write();
    rebuildHidden();
}

void ToolVisibility::write() {
    QVariantMap map;
    for (const auto& [name, shown] : choices_.choices) map.insert(QString::fromStdString(name), shown);
    Defaults::set(key, map);
}

void ToolVisibility::rebuildHidden() {
    QSet<QString> hidden;
    for (const std::string& raw : choices_.hidden()) hidden.insert(QString::fromStdString(raw));
    hidden_ = std::move(hidden);
    emit hiddenChanged(hidden_);
}
