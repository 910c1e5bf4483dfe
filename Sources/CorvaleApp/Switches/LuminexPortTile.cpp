#include "Switches/LuminexPortTile.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/LuminexScreen.h"
#include "Switches/LuminexWidgets.h"
#include "Switches/MACAddress.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QLabel* small(QWidget* parent, bool secondary = true) { return LuminexWidgets::small(QString(), parent, secondary); }

using LuminexWidgets::swatchColor;
using LuminexWidgets::tint;
using Dot = LuminexSwatch;

QString figure(const std::optional<std::int64_t>& value) {
    return value ? QLocale().toString(qlonglong(*value)) : QStringLiteral("\u2014");
}

// A popover: a frameless window that closes on a click outside or Escape.
QFrame* popover(QWidget* owner) {
    auto* frame = new QFrame(owner, Qt::Popup);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setLayout(new QVBoxLayout);
    return frame;
}

// Empties a layout: its widgets, and its inner layouts (each of which is its own item).
void clear(QLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) delete widget;
        if (auto* inner = item->layout()) clear(inner);
        delete item;
    }
}

}  // namespace

LuminexPortTile::LuminexPortTile(Data data, Actions actions, QWidget* parent)
    : QFrame(parent), m_data(std::move(data)), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("luminexPortTile"));
    setAutoFillBackground(true);
    QPalette tilePalette = palette();
    QColor fill = tilePalette.color(QPalette::PlaceholderText);
    fill.setAlphaF(0.08);
    tilePalette.setColor(QPalette::Window, fill);
    setPalette(tilePalette);
    setFrameShape(QFrame::StyledPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_dot = new Dot(8, this);
    m_title = Ui::plainLabel(QString(), this);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_sfp = small(this);
    m_sfp->setText(QStringLiteral("SFP"));
    m_lock = Icons::symbolLabel("lock.fill", QColor(), 11);
    m_lock->setToolTip(QStringLiteral("Marked protected on the switch"));
    m_laptop = Icons::symbolLabel("laptopcomputer", StateColors::accent(), 11);
    m_laptop->setToolTip(QStringLiteral("This Mac reaches the switch through this port"));
    m_menuButton = new QToolButton(this);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    Icons::setButtonSymbol(m_menuButton, "ellipsis", QStringLiteral("Port actions"));
    m_menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    header->addWidget(m_dot);
    header->addWidget(m_title);
    header->addWidget(m_sfp);
    header->addWidget(m_lock);
    header->addWidget(m_laptop);
    header->addStretch(1);
    header->addWidget(m_menuButton);
    layout->addLayout(header);

    m_legend = Ui::plainLabel(QString(), this);
    layout->addWidget(m_legend);

    m_memberRow = new QWidget(this);
    auto* memberLayout = new QHBoxLayout(m_memberRow);
    memberLayout->setContentsMargins(0, 0, 0, 0);
    memberLayout->setSpacing(4);
    m_swatch = new Dot(7, m_memberRow);
    m_member = small(m_memberRow, false);
    m_lag = small(m_memberRow, false);
    m_lag->setStyleSheet(QStringLiteral("QLabel { background: palette(midlight); border-radius: 6px; padding: 0 3px; }"));
    memberLayout->addWidget(m_swatch);
    memberLayout->addWidget(m_member);
    memberLayout->addWidget(m_lag);
    memberLayout->addStretch(1);
    layout->addWidget(m_memberRow);

    m_status = small(this);
    layout->addWidget(m_status);
    m_rates = new QPushButton(this);
    m_rates->setFlat(true);
    m_rates->setCursor(Qt::PointingHandCursor);
    m_rates->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; border: none; }"));
    m_rates->setToolTip(QStringLiteral("Statistics"));
    connect(m_rates, &QPushButton::clicked, this, [this] { showStats(); });
    layout->addWidget(m_rates);
    m_redundancy = small(this, false);
    layout->addWidget(m_redundancy);
    m_neighbor = small(this);
    layout->addWidget(m_neighbor);

    m_poeRow = new QWidget(this);
    auto* poeLayout = new QHBoxLayout(m_poeRow);
    poeLayout->setContentsMargins(0, 0, 0, 0);
    poeLayout->setSpacing(4);
    m_poe = small(m_poeRow);
    // "PoE on · 4.5 W · class 4 · high priority" is longer than a narrow tile holds beside Cycle.
    m_poe->setWordWrap(true);
    m_cycle = new QPushButton(QStringLiteral("Cycle"), m_poeRow);
    connect(m_cycle, &QPushButton::clicked, this, [this] {
        if (m_actions.onCycle) m_actions.onCycle();
    });
    poeLayout->addWidget(m_poe, 1);
    poeLayout->addWidget(m_cycle);
    layout->addWidget(m_poeRow);

    m_devices = new QPushButton(this);
    m_devices->setFlat(true);
    m_devices->setCursor(Qt::PointingHandCursor);
    m_devices->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; border: none; color: palette(link); }"));
    connect(m_devices, &QPushButton::clicked, this, [this] {
        if (m_macs && m_macs->isVisible())
            m_macs->hide();
        else
            showMACs();
    });
    layout->addWidget(m_devices);
    layout->addStretch(1);

    draw();
}

void LuminexPortTile::setData(Data data, Actions actions) {
    m_actions = std::move(actions);
    if (data == m_data) return;
    m_data = std::move(data);
    draw();
}

void LuminexPortTile::draw() {
    const auto& port = m_data.port;
    switch (LuminexScreen::dot(port)) {
    case LuminexScreen::Dot::red: static_cast<Dot*>(m_dot)->setColor(StateColors::red()); break;
    case LuminexScreen::Dot::green: static_cast<Dot*>(m_dot)->setColor(StateColors::green()); break;
    case LuminexScreen::Dot::grey: {
        QColor grey = StateColors::grey();
        grey.setAlphaF(0.4);
        static_cast<Dot*>(m_dot)->setColor(grey);
        break;
    }
    }
    m_title->setText(QStringLiteral("Port %1").arg(port.id));
    m_sfp->setVisible(port.type == "sfp");
    m_lock->setVisible(port.isProtected);
    m_laptop->setVisible(m_data.mine);

    m_legend->setVisible(port.legend.has_value());
    if (port.legend) m_legend->setText(qs(*port.legend));

    const auto membership = LuminexScreen::membership(port, m_data.groups, m_data.trunks);
    m_swatch->setVisible(membership && !membership->secondary);
    m_member->setVisible(membership.has_value());
    if (membership) {
        static_cast<Dot*>(m_swatch)->setColor(swatchColor(membership->color));
        m_member->setText(qs(membership->text));
        tint(m_member, membership->secondary ? QColor() : palette().color(QPalette::WindowText));
    }
    m_lag->setVisible(m_data.lag.has_value());
    if (m_data.lag) m_lag->setText(QStringLiteral("LAG %1").arg(*m_data.lag));
    m_memberRow->setVisible(membership || m_data.lag);

    m_status->setText(qs(LuminexScreen::status(port)));
    const auto rates = LuminexScreen::rates(port);
    m_rates->setVisible(rates.has_value());
    if (rates) m_rates->setText(qs(*rates));

    const auto line = LuminexScreen::redundancyLine(port, m_data.stp, m_data.rlinkx);
    m_redundancy->setVisible(line.has_value());
    if (line) {
        m_redundancy->setText(qs(line->text));
        tint(m_redundancy, line->warning ? StateColors::orange() : QColor());
    }

    m_neighbor->setVisible(m_data.neighbor.has_value());
    if (m_data.neighbor) {
        m_neighbor->setText(qs(LuminexScreen::neighborLine(*m_data.neighbor)));
        m_neighbor->setToolTip(qs(LuminexScreen::neighborHelp(*m_data.neighbor)));
    }

    m_poeRow->setVisible(m_data.poe.has_value());
    if (m_data.poe) {
        m_poe->setText(qs(LuminexScreen::poeText(*m_data.poe)));
        tint(m_poe, m_data.poe->fault() ? StateColors::orange() : QColor());
        m_cycle->setEnabled(m_data.poe->enabled != false);
    }

    m_devices->setVisible(!m_data.macs.empty());
    m_devices->setText(qs(LuminexScreen::devices(m_data.macs.size())));

    if (m_stats) drawStats();
    if (m_macs) drawMACs();
}

QMenu* LuminexPortTile::menu() {
    fillMenu();
    return m_menu;
}

void LuminexPortTile::fillMenu() {
    m_menu->clear();
    const auto call = [this](std::function<void()> Actions::*action) {
        return [this, action] {
            if (m_actions.*action) (m_actions.*action)();
        };
    };
    m_menu->addAction(m_data.port.enabled ? QStringLiteral("Disable Port\u2026") : QStringLiteral("Enable Port\u2026"), this,
                      call(&Actions::onAdmin));
    m_menu->addAction(MenuText::escaped(QStringLiteral("Settings & Group\u2026")), this, call(&Actions::onSettings));
    if (m_data.poe) {
        m_menu->addSeparator();
        const bool on = m_data.poe->enabled == true;
        m_menu->addAction(on ? QStringLiteral("Turn PoE Off\u2026") : QStringLiteral("Turn PoE On\u2026"), this,
                          call(&Actions::onPoE));
        m_menu->addAction(QStringLiteral("Power-Cycle PoE\u2026"), this, call(&Actions::onCycle))
            ->setEnabled(m_data.poe->enabled != false);
        auto* priorities = m_menu->addMenu(QStringLiteral("PoE Priority"));
        for (const std::string value : {"low", "high", "critical"}) {
            QString label = qs(value);
            label[0] = label[0].toUpper();
            if (m_data.poe->priority == value) label = QStringLiteral("\u2713 ") + label;
            priorities->addAction(label, this, [this, value] {
                if (m_actions.onPriority) m_actions.onPriority(value);
            });
        }
    }
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Statistics\u2026"), this, [this] { showStats(); });
    m_menu->addAction(QStringLiteral("Reset Counters"), this, call(&Actions::onReset));
    m_menu->addAction(QStringLiteral("Blink Port LED"), this, call(&Actions::onIdentify));
}

void LuminexPortTile::showStats() {
    if (!m_stats) {
        m_stats = popover(this);
        m_stats->setObjectName(QStringLiteral("luminexPortStatistics"));
    }
    drawStats();
    if (m_stats->isVisible()) return;
    m_stats->adjustSize();
    m_stats->move(mapToGlobal(QPoint(0, height())));
    m_stats->show();
}

void LuminexPortTile::drawStats() {
    auto* layout = m_stats->layout();
    clear(layout);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    auto* heading = Ui::sectionTitle(QStringLiteral("Port %1 statistics").arg(m_data.port.id), m_stats);
    layout->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(3);
    const auto& c = m_data.port.counters;
    const auto get = [&](std::optional<std::int64_t> Luminex::Counters::*field) {
        return c ? (*c).*field : std::optional<std::int64_t>();
    };
    const auto rate = [&](std::optional<std::int64_t> Luminex::Counters::*field) {
        const auto text = Luminex::rateLabel(get(field));
        return text ? qs(*text) : QStringLiteral("\u2014");
    };
    using C = Luminex::Counters;
    const std::vector<std::pair<QString, QString>> rows{
        {QStringLiteral("Receive rate"), rate(&C::rxBitRate)},
        {QStringLiteral("Transmit rate"), rate(&C::txBitRate)},
        {QStringLiteral("Frames in / s"), figure(get(&C::rxFrameRate))},
        {QStringLiteral("Frames out / s"), figure(get(&C::txFrameRate))},
        {QStringLiteral("Frames in"), figure(get(&C::rxFrames))},
        {QStringLiteral("  unicast"), figure(get(&C::rxUnicast))},
        {QStringLiteral("  multicast"), figure(get(&C::rxMulticast))},
        {QStringLiteral("  broadcast"), figure(get(&C::rxBroadcast))},
        {QStringLiteral("Frames out"), figure(get(&C::txFrames))},
        {QStringLiteral("  unicast"), figure(get(&C::txUnicast))},
        {QStringLiteral("  multicast"), figure(get(&C::txMulticast))},
        {QStringLiteral("  broadcast"), figure(get(&C::txBroadcast))},
        {QStringLiteral("Discarded in"), figure(get(&C::inDiscards))},
        {QStringLiteral("Discarded out"), figure(get(&C::outDiscards))},
        {QStringLiteral("Link downs"), figure(get(&C::linkDowns))},
        {QStringLiteral("Link flaps"), figure(get(&C::linkFlaps))},
    };
    int row = 0;
    for (const auto& [label, value] : rows) {
        grid->addWidget(Ui::secondaryLabel(label, m_stats), row, 0);
        auto* shown = Ui::plainLabel(value, m_stats);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(shown, row, 1);
        ++row;
    }
    static_cast<QVBoxLayout*>(layout)->addLayout(grid);
    auto* note = small(m_stats);
    note->setText(QStringLiteral("The GigaCore API reports frames, not bytes, and no error counters."));
    layout->addWidget(note);
}

void LuminexPortTile::showMACs() {
    if (!m_macs) {
        m_macs = popover(this);
        m_macs->setObjectName(QStringLiteral("luminexPortDevices"));
    }
    drawMACs();
    if (m_macs->isVisible()) return;
    m_macs->adjustSize();
    m_macs->move(m_devices->mapToGlobal(QPoint(0, m_devices->height())));
    m_macs->show();
}

void LuminexPortTile::drawMACs() {
    auto* layout = m_macs->layout();
    clear(layout);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);
    for (const auto& entry : m_data.macs) {
        auto* row = new QHBoxLayout;
        auto* mac = Ui::plainLabel(qs(UniFi::colonMAC(entry.mac)), m_macs);
        mac->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        mac->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(mac);
        if (entry.vid) row->addWidget(Ui::secondaryLabel(QStringLiteral("VLAN %1").arg(*entry.vid), m_macs));
        if (const auto name = m_data.names.find(entry.mac); name != m_data.names.end()) {
            auto* label = Ui::plainLabel(qs(name->second), m_macs);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->addWidget(label);
        }
        row->addStretch(1);
        static_cast<QVBoxLayout*>(layout)->addLayout(row);
    }
}
