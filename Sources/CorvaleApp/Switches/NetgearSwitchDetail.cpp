#include "Switches/NetgearSwitchDetail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/NetgearController.h"
#include "Switches/NetgearPortGrid.h"
#include "Switches/NetgearService.h"
#include "Switches/SwitchDetailHeader.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

NetgearSwitchDetail::NetgearSwitchDetail(NetgearController& controller, Uuid id, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_id(std::move(id)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    SwitchDetailHeader header(this);
    m_title = header.title;
    m_title->setWordWrap(true);
    m_identity = header.identity;
    QFont small = m_identity->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_identity->setFont(small);
    m_progress = header.spinner;
    m_progress->setMaximumWidth(40);
    connect(header.refresh, &QToolButton::clicked, this, [this] { m_controller.refresh(m_id); });
    m_actions = header.actions;
    QMenu* menu = header.menu;
    menu->addAction(tr("Save Config (running \u2192 startup)"), this, [this] { m_controller.saveConfig(m_id); });
    menu->addAction(tr("Reboot\u2026"), this, [this] { m_controller.ask(NetgearRules::Pending::reboot(m_id)); });
    menu->addSeparator();
    menu->addAction(tr("Open Web UI"), this, [this] { m_controller.openWebUI(m_id); });
    menu->addAction(tr("Trust New Certificate"), this, [this] { m_controller.trustNewCertificate(m_id); });
    menu->addAction(tr("Forget Login"), this, [this] { m_controller.forgetLogin(m_id); });
    layout->addLayout(header.row);

    m_banner = new QWidget(this);
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(0, 0, 0, 0);
    auto* bannerText = new SymbolText("exclamationmark.circle",
                                      tr("VLAN changes are live but not saved \u2014 they're lost if the switch reboots."),
                                      StateColors::orange(), m_banner);
    bannerText->setWordWrap(true);
    banner->addWidget(bannerText, 1);
    auto* save = new QPushButton(tr("Save Config"), m_banner);
    connect(save, &QPushButton::clicked, this, [this] { m_controller.saveConfig(m_id); });
    banner->addWidget(save);
    layout->addWidget(m_banner);

    m_status = new SymbolText({}, QString(), QColor(), this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    m_portsHeader = new QWidget(this);
    auto* portsHeader = new QHBoxLayout(m_portsHeader);
    portsHeader->setContentsMargins(0, 0, 0, 0);
    portsHeader->addWidget(Ui::sectionTitle(tr("Ports"), m_portsHeader));
    portsHeader->addStretch();
    m_poeDraw = Ui::secondaryLabel(QString(), m_portsHeader);
    m_poeDraw->setFont(small);
    portsHeader->addWidget(m_poeDraw);
    layout->addWidget(m_portsHeader);
    m_grid = new NetgearPortGrid(
        [this](std::int64_t port, NetgearRules::TileAction action) {
            const auto& live = m_controller.netgear().live();
            const auto found = live.find(m_id);
            if (found == live.end()) return;
            for (const auto& p : found->second.ports) {
                if (p.id != port) continue;
                switch (action) {
                    case NetgearRules::TileAction::cycle: m_controller.ask(NetgearRules::Pending::cycle(m_id, port)); break;
                    case NetgearRules::TileAction::poe: m_controller.ask(NetgearRules::poeRequest(m_id, p)); break;
                    case NetgearRules::TileAction::admin: m_controller.ask(NetgearRules::adminRequest(m_id, p)); break;
                    case NetgearRules::TileAction::vlan: m_controller.editVLAN(port); break;
                }
                return;
            }
        },
        this);
    layout->addWidget(m_grid);
    m_noPorts = Ui::secondaryLabel(tr("The switch reported no ports."), this);
    layout->addWidget(m_noPorts);
    layout->addStretch();
    redraw();
}

void NetgearSwitchDetail::redraw() {
    auto& netgear = m_controller.netgear();
    const NetgearService::Switch* record = nullptr;
    for (const auto& s : netgear.switches())
        if (s.id == m_id) record = &s;
    if (!record) return;
    const auto liveAt = netgear.live().find(m_id);
    const NetgearService::Live* live = liveAt == netgear.live().end() ? nullptr : &liveAt->second;
    const auto state = netgear.state(m_id);
    using Kind = NetgearService::State::Kind;

    m_title->setText(qs(NetgearRules::title(*record, live)));
    m_identity->setText(qs(NetgearRules::identityLine(*record, live)));
    m_progress->setVisible(state && state->kind == Kind::loading);
    m_banner->setVisible(netgear.unsaved().count(m_id) > 0);
    if (const auto note = SwitchDetailHeader::note(state, netgear.loginProblem(*record), netgear.lastAction())) {
        m_status->set(note->symbol, note->text, note->good ? StateColors::green() : StateColors::orange());
        m_status->show();
    } else {
        m_status->hide();
    }
    const bool ports = live && !live->ports.empty();
    m_portsHeader->setVisible(ports);
    m_grid->setVisible(ports);
    m_noPorts->setVisible(!ports && state && state->kind == Kind::ready);
    if (ports) {
        const auto draw = NetgearRules::poeDraw(live->ports);
        m_poeDraw->setVisible(draw.has_value());
        m_poeDraw->setText(qs(draw.value_or("")));
        m_grid->setPorts(live->ports, NetgearRules::devicesByPort(live->fdb), netgear.names());
    }
}
