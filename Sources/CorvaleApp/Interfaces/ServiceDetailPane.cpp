#include "Interfaces/ServiceDetailPane.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Interfaces/ServiceDetailRules.h"
#include "Platform/QtText.h"
#include "Ui/FlowLayout.h"
#include "Ui/Icons.h"
#include "Interfaces/StaticRoutesSection.h"
#include "Interfaces/TrafficSection.h"
#include "Interfaces/VLANSection.h"
#include "Model/AppModel.h"
#include "Ui/CollapsibleHeader.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/PresetCardList.h"
#include "Shell/StatusDot.h"
#include "Ui/StatusDotView.h"
#include "Ui/StrandedPresetsSection.h"

namespace {

std::string toneName(ServiceDetailRules::Tone tone) {
    switch (tone) {
    case ServiceDetailRules::Tone::green: return "green";
    case ServiceDetailRules::Tone::orange: return "orange";
    case ServiceDetailRules::Tone::red: return "red";
    case ServiceDetailRules::Tone::yellow: return "yellow";
    case ServiceDetailRules::Tone::secondary: break;
    }
    return "secondary";
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

ServiceDetailPane::ServiceDetailPane(AppModel& model, std::string name, QWidget* parent, Section extra)
    : QWidget(parent), m_model(model), m_name(std::move(name)), m_refresh(this, [this] { refresh(); }),
      m_extra(std::move(extra)) {
    setObjectName(QStringLiteral("serviceDetail"));
    setWindowTitle(qs(m_name));
    build();
    for (auto signal : {&AppModel::servicesChanged, &AppModel::presetsChanged, &AppModel::busyChanged,
                        &AppModel::expandedChanged, &AppModel::hiddenServicesChanged, &AppModel::internetDeviceChanged,
                        &AppModel::serviceOrderChanged, &AppModel::vlansChanged, &AppModel::vlanCapableChanged,
                        &AppModel::plannedVLANsChanged})
        connect(&m_model, signal, this, [this] { m_refresh.request(); });
    refresh();
}

void ServiceDetailPane::build() {
    const DetailWidgets::PaneFrame frame = DetailWidgets::addPaneFrame(this);
    m_empty = frame.empty;
    m_content = frame.content;
    QVBoxLayout* outer = frame.outer;
    QVBoxLayout* form = frame.form;

    // Header row.
    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("icon"));
    const DetailWidgets::PaneHeader top = DetailWidgets::paneHeader(m_icon);
    m_title = top.title;
    m_subtitle = top.subtitle;
    m_header = top.row;
    // The badge, the dot and the status stay together: beside the titles where the pane is wide enough,
    // on a line of their own under them where it is not (arrangeHeader).
    m_statusGroup = new QWidget;
    m_statusGroup->setObjectName(QStringLiteral("statusGroup"));
    auto* statusRow = new QHBoxLayout(m_statusGroup);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(12);
    m_badge = DetailWidgets::internetBadge();
    statusRow->addWidget(m_badge);
    auto* dotAndStatus = new QHBoxLayout;
    dotAndStatus->setSpacing(6);
    m_dot = new StatusDotView;
    dotAndStatus->addWidget(m_dot);
    m_status = Ui::secondaryLabel(QString());
    m_status->setObjectName(QStringLiteral("status"));
    dotAndStatus->addWidget(m_status);
    statusRow->addLayout(dotAndStatus);
    m_header->addWidget(m_statusGroup);
    QHBoxLayout* header = m_header;
    m_hide = new QToolButton;
    m_hide->setObjectName(QStringLiteral("hide"));
    m_hide->setAutoRaise(true);
    connect(m_hide, &QToolButton::clicked, this, [this] {
        m_model.setHidden(m_name, !m_model.hiddenServices().contains(m_name));
    });
    header->addWidget(m_hide);
    form->addLayout(header);
    m_secondLine = new QHBoxLayout;
    m_secondLine->setContentsMargins(52, 0, 0, 0);  // under the titles, past the icon
    m_secondLine->addStretch(1);
    form->addLayout(m_secondLine);
    m_content->installEventFilter(this);

    // Hints.
    m_hint = DetailWidgets::message(QString(), "", DetailWidgets::tone("secondary"));
    m_hint->setObjectName(QStringLiteral("stateHint"));
    form->addWidget(m_hint);
    m_internetRow = new QWidget;
    m_internetRow->setObjectName(QStringLiteral("internetRow"));
    // The message wraps; its button follows it, on the same line where there is room.
    auto* internet = new FlowLayout(m_internetRow);
    internet->setContentsMargins(0, 0, 0, 0);
    m_internetMessage = DetailWidgets::message(QString(), "", DetailWidgets::tone("secondary"));
    internet->addWidget(m_internetMessage, FlowLayout::Placement::fill);
    m_internetButton = new QPushButton;
    m_internetButton->setObjectName(QStringLiteral("useForInternet"));
    connect(m_internetButton, &QPushButton::clicked, this, [this] {
        AppModel* model = &m_model;
        Ui::post(model, [model, target = m_internetTarget] { model->useForInternet(target); });
    });
    internet->addWidget(m_internetButton, FlowLayout::Placement::trailing);
    form->addWidget(m_internetRow);
    m_scanRow = new QWidget;
    m_scanRow->setObjectName(QStringLiteral("scanRow"));
    auto* scan = new FlowLayout(m_scanRow);
    scan->setContentsMargins(0, 0, 0, 0);
    QLabel* scanText = Ui::secondaryLabel(QStringLiteral("Find devices on this network, or check for bridged networks."));
    scanText->setWordWrap(true);
    scan->addWidget(scanText, FlowLayout::Placement::fill);
    auto* scanButton = new QPushButton(QStringLiteral("Scan Network\u2026"));
    scanButton->setObjectName(QStringLiteral("scanNetwork"));
    connect(scanButton, &QPushButton::clicked, this, [this] { m_model.setScanRequest(ScanRequest{m_name, false}); });
    scan->addWidget(scanButton, FlowLayout::Placement::trailing);
    m_bridgeCheck = new QPushButton(QStringLiteral("Bridge Check\u2026"));
    m_bridgeCheck->setObjectName(QStringLiteral("bridgeCheck"));
    connect(m_bridgeCheck, &QPushButton::clicked, this,
            [this] { m_model.setBridgeCheck(BridgeCheckRequest{m_name, false}); });
    scan->addWidget(m_bridgeCheck, FlowLayout::Placement::trailing);
    form->addWidget(m_scanRow);

    // Presets.
    form->addSpacing(8);
    m_presetsHeader = new CollapsibleHeader(QStringLiteral("Presets for this interface"), QStringLiteral("collapsed.presets"));
    m_presetsHeader->setObjectName(QStringLiteral("presetsHeader"));
    connect(m_presetsHeader, &CollapsibleHeader::toggled, this, [this] { refresh(); });
    form->addWidget(m_presetsHeader);
    m_noPresets = Ui::secondaryLabel(QStringLiteral("No presets yet \u2014 click Add Preset to create one."));
    m_noPresets->setObjectName(QStringLiteral("noPresets"));
    form->addWidget(m_noPresets);
    m_cards = new PresetCardList(m_model);
    form->addWidget(m_cards);

    m_stranded = new StrandedPresetsSection(m_model, m_name, m_name);
    form->addWidget(m_stranded);

    // Current settings.
    form->addSpacing(8);
    m_settingsHeader = new CollapsibleHeader(QStringLiteral("Current settings"), QStringLiteral("collapsed.settings"));
    m_settingsHeader->setObjectName(QStringLiteral("settingsHeader"));
    connect(m_settingsHeader, &CollapsibleHeader::toggled, this, [this] { refresh(); });
    form->addWidget(m_settingsHeader);
    m_settings = new QWidget;
    m_settings->setObjectName(QStringLiteral("currentSettings"));
    auto* settings = new QFormLayout(m_settings);
    settings->setContentsMargins(18, 0, 0, 0);
    for (const char* label : {"Configure", "IP Address", "Subnet Mask", "Router", "DNS Servers"}) {
        QLabel* value = Ui::plainLabel(QString());
        value->setObjectName(QString::fromLatin1(label));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (std::string(label) != "Configure") value->setFont(DetailWidgets::monospacedFont(value->font()));
        settings->addRow(Ui::plainLabel(QString::fromLatin1(label)), value);
        m_settingValues.push_back(value);
    }
    form->addWidget(m_settings);

    // Traffic, then what the shell adds (the speed test), then the static routes.
    form->addSpacing(8);
    m_traffic = new TrafficSection(m_model, *m_model.traffic(), m_name);
    form->addWidget(m_traffic);
    m_extraHost = new QWidget;
    m_extraHost->setObjectName(QStringLiteral("extraSections"));
    auto* extraLayout = new QVBoxLayout(m_extraHost);
    extraLayout->setContentsMargins(0, 0, 0, 0);
    form->addWidget(m_extraHost);
    form->addSpacing(8);
    m_routes = new StaticRoutesSection(m_model, m_name);
    form->addWidget(m_routes);

    // VLANs.
    form->addSpacing(8);
    m_vlans = new VLANSection(m_model, m_name);
    form->addWidget(m_vlans);
    form->addStretch(1);

    // Action bar.
    outer->addWidget(divider());
    // On one row where the pane is wide enough, otherwise "Set to DHCP" takes a second one: never cut.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("actionBar"));
    auto* actions = new FlowLayout(bar);
    actions->setContentsMargins(14, 12, 14, 12);
    m_saveCurrent = new QPushButton(QStringLiteral("Save Current as Preset"));
    m_saveCurrent->setObjectName(QStringLiteral("saveCurrent"));
    connect(m_saveCurrent, &QPushButton::clicked, this, [this] {
        if (const auto info = m_model.service(m_name)) m_model.presetFromCurrent(*info);
    });
    actions->addWidget(m_saveCurrent);
    m_addPreset = new QPushButton(Icons::icon("plus"), QStringLiteral("Add Preset"));
    m_addPreset->setObjectName(QStringLiteral("addPreset"));
    m_addPreset->setProperty("symbolName", QStringLiteral("plus"));
    connect(m_addPreset, &QPushButton::clicked, this, [this] { m_model.addPreset(m_name, true); });
    actions->addWidget(m_addPreset);
    m_setDHCP = new QPushButton(QStringLiteral("Set to DHCP"));
    m_setDHCP->setObjectName(QStringLiteral("setDHCP"));
    m_setDHCP->setMinimumHeight(32);
    connect(m_setDHCP, &QPushButton::clicked, this, [this] {
        // Applied like any preset, never stored.
        NetworkPreset preset;
        preset.id = Uuid::random();
        preset.name = "DHCP";
        preset.service = m_name;
        preset.mode = NetworkPreset::Mode::dhcp;
        preset.subnet = "255.255.255.0";
        AppModel* model = &m_model;
        Ui::post(model, [model, preset] {
            if (!model->busy()) model->apply(preset);
        });
    });
    actions->addWidget(m_setDHCP, FlowLayout::Placement::trailing);
    outer->addWidget(bar);
}

bool ServiceDetailPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize) arrangeHeader();
    return QWidget::eventFilter(watched, event);
}

// One line while the icon, the start of the name (about twelve characters), the status and the hide button
// fit; otherwise the status goes on the line under the titles, so that neither it nor the name is cut.
void ServiceDetailPane::arrangeHeader() {
    const QMargins margins = m_content->layout()->contentsMargins();
    const int room = m_content->width() - margins.left() - margins.right();
    const int spacing = m_header->spacing();
    const int name = std::min(m_title->sizeHint().width(), m_title->fontMetrics().averageCharWidth() * 12);
    const int oneLine = m_icon->width() + name + m_statusGroup->sizeHint().width() + m_hide->sizeHint().width() + 3 * spacing;
    const bool wide = oneLine <= room;
    const bool onFirstLine = m_header->indexOf(m_statusGroup) >= 0;
    if (wide == onFirstLine) return;
    if (wide) {
        m_secondLine->removeWidget(m_statusGroup);
        m_header->insertWidget(m_header->indexOf(m_hide), m_statusGroup);
    } else {
        m_header->removeWidget(m_statusGroup);
        m_secondLine->insertWidget(0, m_statusGroup);
    }
}

void ServiceDetailPane::refresh() {
    const auto found = m_model.service(m_name);
    m_empty->setVisible(!found);
    m_content->setVisible(found.has_value());
    if (!found) {
        for (QPushButton* button : {m_saveCurrent, m_addPreset, m_setDHCP}) button->setEnabled(false);
        return;
    }
    const ServiceInfo& info = *found;
    const auto vlan = m_model.vlan(info);
    const bool busy = m_model.busy();

    // The added section follows the service's information; it is kept while that stays the same.
    if (m_extra && m_extraInfo != info) {
        delete m_extraSection;
        m_extraSection = m_extra(info, m_extraHost);
        if (m_extraSection) m_extraHost->layout()->addWidget(m_extraSection);
        m_extraInfo = info;
    }
    m_extraHost->setVisible(m_extraSection != nullptr);

    // Header.
    Icons::setSymbol(m_icon, ServiceDetailRules::icon(info, vlan.has_value()), palette().color(QPalette::Highlight), 28);
    m_icon->setFixedSize(40, 28);  // the symbol in a frame 40 wide
    m_icon->setAlignment(Qt::AlignCenter);
    m_title->setFullText(qs(info.name));
    const auto parentName = vlan ? m_model.serviceName(vlan->parentDevice) : std::nullopt;
    Ui::setPlainText(m_subtitle, qs(ServiceDetailRules::headerSubtitle(info, vlan, parentName)));
    m_badge->setVisible(m_model.internetService() == info.name);
    m_dot->setService(info);
    Ui::setPlainText(m_status, qs(ServiceStatus::longStatus(info)));
    const bool hidden = m_model.hiddenServices().contains(m_name);
    Icons::setButtonSymbol(m_hide, hidden ? "eye.slash" : "eye",
                           hidden ? QStringLiteral("Hidden from the sidebar \u2014 click to show")
                                  : QStringLiteral("Hide from the sidebar"));

    // Hints.
    const auto hint = ServiceDetailRules::stateHint(info, vlan ? std::optional<std::string>(parentName.value_or(
                                                                     vlan->parentDevice))
                                                               : std::nullopt);
    m_hint->setVisible(hint.has_value());
    if (hint) DetailWidgets::setMessage(m_hint, qs(hint->text), hint->icon, DetailWidgets::tone(toneName(hint->tone)));
    const auto internet = ServiceDetailRules::internetRow(info, m_model.internetService(), m_model.services());
    m_internetRow->setVisible(internet.has_value());
    if (internet) {
        DetailWidgets::setMessage(m_internetMessage, qs(internet->text), internet->icon,
                                  DetailWidgets::tone(toneName(internet->tone)));
        m_internetButton->setText(qs(internet->buttonTitle));
        m_internetTarget = internet->target;
    }
    m_internetButton->setEnabled(!busy);
    m_scanRow->setVisible(ServiceDetailRules::showsScanRow(info));
    m_bridgeCheck->setEnabled(!busy);

    // Presets, in library order.
    std::vector<Uuid> ids;
    for (const auto& preset : m_model.presets())
        if (preset.service == m_name) ids.push_back(preset.id);
    const bool folded = m_presetsHeader->collapsed();
    const auto active = m_model.activePreset(m_name);
    m_presetsHeader->setSummary(qs(ServiceDetailRules::presetsSummary(
        ids.size(), active ? std::optional<std::string>(active->name) : std::nullopt)));
    m_noPresets->setVisible(ids.empty() && !folded);
    m_cards->setVisible(!folded);
    m_cards->showPresets(folded ? std::vector<Uuid>{} : ids);

    m_stranded->refresh(m_model.strandedPresets(std::nullopt));

    // Current settings.
    m_settingsHeader->setSummary(qs(ServiceDetailRules::settingsSummary(info)));
    m_settings->setVisible(!m_settingsHeader->collapsed());
    const auto rows = ServiceDetailRules::currentSettings(info);
    for (size_t i = 0; i < rows.size() && i < m_settingValues.size(); ++i)
        Ui::setPlainText(m_settingValues[i], qs(rows[i].value));

    m_routes->setVisible(info.device.has_value());
    if (info.device) m_routes->refresh();
    m_vlans->refresh(info);

    m_saveCurrent->setEnabled(info.enabled);
    m_addPreset->setEnabled(true);
    m_setDHCP->setEnabled(info.enabled && !busy);
    arrangeHeader();
}
