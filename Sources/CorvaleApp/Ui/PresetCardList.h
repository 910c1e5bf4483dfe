#pragma once
// A column of preset cards kept by identifier: showing a new list of identifiers reuses the card of
// every preset that stays (with whatever is being typed in it), adds cards for new ones and drops the
// cards of presets that left, in the order given.
#include <QWidget>

#include <map>
#include <vector>

#include "Foundation/Uuid.h"

class AppModel;
class InlinePresetSection;
class QVBoxLayout;

class PresetCardList : public QWidget {
    Q_OBJECT
public:
    explicit PresetCardList(AppModel& model, QWidget* parent = nullptr);

    // Shows the cards of these presets (those the library still holds), refreshed, in this order.
    void showPresets(const std::vector<Uuid>& ids);
    InlinePresetSection* card(const Uuid& id) const;
    std::vector<InlinePresetSection*> cards() const;

private:
    AppModel& m_model;
    QVBoxLayout* m_layout = nullptr;
    std::map<Uuid, InlinePresetSection*> m_cards;
    std::vector<Uuid> m_order;
};
