#include "Platform/ToolVisibility.h"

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

ToolVisibility::ToolVisibility(QObject* parent) : QObject(parent), m_choices(readChoices()) {
    if (const auto legacy = Defaults::stringList(legacyKey)) {
        std::vector<std::string> names;
        for (const QString& name : *legacy) names.push_back(name.toStdString());
        m_choices.mergeLegacyHidden(names);
        Defaults::remove(legacyKey);
        write();
    }
    rebuildHidden();
}

void ToolVisibility::set(Tool tool, bool shown) {
    m_choices.set(tool, shown);
    write();
    rebuildHidden();
}

void ToolVisibility::showAll() {
    m_choices.showAll();
    write();
    rebuildHidden();
}

void ToolVisibility::resetToDefaults() {
    m_choices.resetToDefaults();
    write();
    rebuildHidden();
}

void ToolVisibility::write() {
    QVariantMap map;
    for (const auto& [name, shown] : m_choices.choices) map.insert(QString::fromStdString(name), shown);
    Defaults::set(key, map);
}

void ToolVisibility::rebuildHidden() {
    QSet<QString> hidden;
    for (const std::string& raw : m_choices.hidden()) hidden.insert(QString::fromStdString(raw));
    m_hidden = std::move(hidden);
    emit hiddenChanged(m_hidden);
}
