#include "Ui/PresetCardList.h"

#include <QVBoxLayout>

#include "Ui/InlinePresetSection.h"

PresetCardList::PresetCardList(AppModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
}

void PresetCardList::showPresets(const std::vector<Uuid>& ids) {
    std::map<Uuid, InlinePresetSection*> kept;
    std::vector<Uuid> order;
    for (const auto& id : ids) {
        if (kept.contains(id)) continue;
        InlinePresetSection* card = nullptr;
        if (const auto it = m_cards.find(id); it != m_cards.end()) {
            card = it->second;
            m_cards.erase(it);
        } else {
            card = new InlinePresetSection(m_model, id, this);
        }
        // A preset deleted between two drawings gets no card.
        if (!card->refresh()) {
            card->hide();
            card->deleteLater();
            continue;
        }
        kept.emplace(id, card);
        order.push_back(id);
    }
    for (auto& [id, card] : m_cards) {
        card->hide();
        card->deleteLater();
    }
    m_cards = std::move(kept);
    if (order != m_order) {
        for (const auto& id : order) m_layout->removeWidget(m_cards[id]);
        for (const auto& id : order) {
            m_layout->addWidget(m_cards[id]);
            m_cards[id]->show();
        }
        m_order = std::move(order);
    }
}

InlinePresetSection* PresetCardList::card(const Uuid& id) const {
    const auto it = m_cards.find(id);
    return it == m_cards.end() ? nullptr : it->second;
}

std::vector<InlinePresetSection*> PresetCardList::cards() const {
    std::vector<InlinePresetSection*> out;
    for (const auto& id : m_order) out.push_back(m_cards.at(id));
    return out;
}
