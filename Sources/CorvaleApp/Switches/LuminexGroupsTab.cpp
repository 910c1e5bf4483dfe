#include "Switches/LuminexGroupsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/LuminexViewController.h"
#include "Switches/LuminexWidgets.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

LuminexGroupsTab::LuminexGroupsTab(LuminexViewController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(LuminexWidgets::small(
                          QStringLiteral("A port belongs to one group (its VLAN) or the ISL trunk. IGMP settings apply per group."), this),
                      1);
    auto* add = new QPushButton(QStringLiteral("New Group\u2026"), this);
    add->setObjectName(QStringLiteral("newGroup"));
    add->setFlat(true);
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_shown) m_controller.editGroup(LuminexViewController::GroupRef{m_shown->sw, std::nullopt});
    });
    header->addWidget(add);
    layout->addLayout(header);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(10);
    layout->addLayout(m_rows);
    layout->addStretch(1);
}

void LuminexGroupsTab::draw(const Uuid& sw, const LuminexService::Live& live) {
    Shown shown;
    shown.sw = sw;
    for (const auto& group : live.groups)
        shown.groups.push_back({group, LuminexScreen::memberPorts(live.ports, "group", group.id),
                                LuminexScreen::snoopStatus(group, live), m_controller.igmpBusy(sw, group.id)});
    for (const auto& trunk : live.trunks) shown.trunks.push_back({trunk, LuminexScreen::memberPorts(live.ports, "trunk", trunk.id)});
    if (m_shown == shown) return;
    m_shown = shown;
    while (auto* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& group : shown.groups) m_rows->addWidget(groupRow(group));
    if (!shown.trunks.empty()) {
        auto* heading = Ui::sectionTitle(QStringLiteral("Trunks"), this);
        heading->setContentsMargins(0, 6, 0, 0);
        m_rows->addWidget(heading);
        for (const auto& trunk : shown.trunks) m_rows->addWidget(trunkRow(trunk));
    }
}

QWidget* LuminexGroupsTab::groupCard(std::int64_t group) const {
    return findChild<QWidget*>(QStringLiteral("group-%1").arg(group));
}

QWidget* LuminexGroupsTab::groupRow(const GroupShown& shown) {
    using namespace LuminexWidgets;
    const auto& group = shown.group;
    auto* card = LuminexWidgets::card(this);
    card->setObjectName(QStringLiteral("group-%1").arg(group.id));
    // The card's own name is the style sheet's selector.
    card->setStyleSheet(card->styleSheet().replace(QStringLiteral("#luminexCard"), QStringLiteral("#group-%1").arg(group.id)));
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(8, 8, 8, 8);
    lines->setSpacing(6);

    auto* first = new QHBoxLayout;
    auto* swatch = new LuminexSwatch(10, card);
    swatch->setColor(swatchColor(group.color));
    first->addWidget(swatch);
    auto* title = Ui::plainLabel(qs(LuminexScreen::groupTitle(group)), card);
    QFont font = title->font();
    font.setWeight(QFont::Medium);
    title->setFont(font);
    first->addWidget(title);
    if (group.vid) first->addWidget(small(QStringLiteral("VLAN %1").arg(*group.vid), card));
    if (group.allowConfig) first->addWidget(badge(QStringLiteral("config allowed"), card));
    first->addStretch(1);
    auto* ports = small(qs(LuminexScreen::portsText(shown.ports)), card);
    ports->setObjectName(QStringLiteral("ports"));
    first->addWidget(ports);
    auto* edit = new QPushButton(QStringLiteral("Edit\u2026"), card);
    edit->setObjectName(QStringLiteral("edit"));
    const Uuid sw = m_shown->sw;
    const std::int64_t id = group.id;
    connect(edit, &QPushButton::clicked, this, [this, sw, id] { m_controller.editGroup(LuminexViewController::GroupRef{sw, id}); });
    first->addWidget(edit);
    if (!group.predefined) {
        auto* remove = new QPushButton(QStringLiteral("Delete\u2026"), card);
        remove->setObjectName(QStringLiteral("delete"));
        connect(remove, &QPushButton::clicked, this,
                [this, sw, id] { m_controller.raise(LuminexScreen::Pending::deleteGroup(sw, id)); });
        first->addWidget(remove);
    }
    lines->addLayout(first);

    if (group.igmp) {
        const Luminex::IGMP igmp = *group.igmp;
        auto* second = new QHBoxLayout;
        second->setSpacing(14);
        using Field = LuminexScreen::IGMPField;
        const auto toggle = [&](const char* name, const QString& text, bool value, Field field) {
            auto* box = new QCheckBox(text, card);
            box->setObjectName(QString::fromUtf8(name));
            QFont caption = box->font();
            caption.setPointSizeF(caption.pointSizeF() * 0.85);
            box->setFont(caption);
            box->setChecked(value);
            box->setEnabled(!shown.busy);
            // The box shows the switch's value; a click only starts the write.
            connect(box, &QCheckBox::clicked, this, [this, box, sw, id, igmp, value, field] {
                const QSignalBlocker block(box);
                box->setChecked(value);
                m_controller.setIGMP(sw, id, LuminexScreen::changed(igmp, field, !value));
            });
            second->addWidget(box);
        };
        toggle("snooping", QStringLiteral("Snooping"), igmp.snooping, Field::snooping);
        toggle("querier", QStringLiteral("Querier"), igmp.querier, Field::querier);
        toggle("fastLeave", QStringLiteral("Fast leave"), igmp.fastLeave, Field::fastLeave);
        toggle("unknownFlooding", QStringLiteral("Flood unknown"), igmp.unknownFlooding, Field::unknownFlooding);
        second->addWidget(small(QStringLiteral("Querier IP"), card, false));
        auto* mode = new QComboBox(card);
        mode->setObjectName(QStringLiteral("querierMode"));
        mode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const auto& [text, value] : LuminexScreen::querierModes()) mode->addItem(qs(text), qs(value));
        mode->setCurrentIndex(mode->findData(qs(igmp.querierIPMode)));
        mode->setEnabled(igmp.querier && !shown.busy);
        connect(mode, &QComboBox::activated, this, [this, mode, sw, id, igmp](int index) {
            const std::string value = mode->itemData(index).toString().toStdString();
            {
                const QSignalBlocker block(mode);
                mode->setCurrentIndex(mode->findData(qs(igmp.querierIPMode)));
            }
            m_controller.setIGMP(sw, id, LuminexScreen::changedMode(igmp, value));
        });
        second->addWidget(mode);
        second->addStretch(1);
        lines->addLayout(second);
    }

    if (shown.status) {
        const auto line = LuminexScreen::snoopLine(*shown.status, group.igmp);
        auto* status = small(qs(line.text), card, true, 0.75);
        status->setObjectName(QStringLiteral("snooping-status"));
        status->setProperty("warning", line.warning);
        if (line.warning) tint(status, StateColors::orange());
        lines->addWidget(status);
    }
    return card;
}

QWidget* LuminexGroupsTab::trunkRow(const TrunkShown& shown) {
    using namespace LuminexWidgets;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("trunk-%1").arg(shown.trunk.id));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* swatch = new LuminexSwatch(10, row);
    swatch->setColor(swatchColor(shown.trunk.color));
    layout->addWidget(swatch);
    auto* name = Ui::plainLabel(qs(shown.trunk.name), row);
    QFont font = name->font();
    font.setWeight(QFont::Medium);
    name->setFont(font);
    layout->addWidget(name);
    layout->addWidget(small(qs(LuminexScreen::carriesText(shown.trunk)), row));
    layout->addStretch(1);
    layout->addWidget(small(qs(LuminexScreen::portsText(shown.ports)), row));
    if (shown.trunk.multiLinkX.value_or(false)) layout->addWidget(badge(QStringLiteral("MultiLinkX"), row));
    return row;
}
