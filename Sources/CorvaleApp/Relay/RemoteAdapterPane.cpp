#include "Relay/RemoteAdapterPane.h"

#include <algorithm>

#include <QFormLayout>
#include <QTextDocument>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Platform/QtText.h"
#include "Relay/RemoteInterface.h"
#include "Relay/RelayStatusDot.h"
#include "Relay/WindowsRelayService.h"
#include "Ui/Icons.h"
#include "Ui/InlinePresetSection.h"
#include "Ui/StrandedPresetsSection.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

namespace {

const QColor orange(230, 126, 0);

SymbolText* notice(std::string_view symbol, const QString& text, const QColor& color) {
    auto* label = new SymbolText(symbol, text, color);
    label->setWordWrap(true);
    return label;
}

QToolButton* symbolButton(const std::string& symbol, const QString& help) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);  // borderless
    Icons::setButtonSymbol(button, symbol, help);
    return button;
}

}  // namespace

RemoteAdapterPane::RemoteAdapterPane(AppModel& model, std::string key, QWidget* parent)
    : RebuildingPane(parent), m_model(model), m_relay(*model.windowsRelay()), m_key(std::move(key)) {
    for (auto signal : {&AppModel::presetsChanged, &AppModel::busyChanged, &AppModel::hiddenServicesChanged,
                        &AppModel::expandedChanged})
        connect(&m_model, signal, this, &RemoteAdapterPane::requestRebuild);
    connect(&m_relay, &WindowsRelayService::relaysChanged, this, &RemoteAdapterPane::requestRebuild);
    connect(&m_relay, &WindowsRelayService::adaptersChanged, this, &RemoteAdapterPane::requestRebuild);
    connect(&m_relay, &WindowsRelayService::stateChanged, this, &RemoteAdapterPane::requestRebuild);
    rebuild();
}

RemoteInterfaceDetail::Input RemoteAdapterPane::input() const {
    RemoteInterfaceDetail::Input in;
    in.key = m_key;
    if (const auto parsed = RemoteInterface::parse(m_key))
        if (const auto* record = m_relay.relay(qs(parsed->relayId))) in.pc = m_relay.remotePC(*record);
    if (const auto found = m_model.remoteAdapter(m_key)) in.adapter = found->adapter;
    for (const auto& preset : m_model.presets())
        if (preset.service == m_key) ++in.presetCount;
    in.presetsCollapsed = Defaults::boolValue(presetsCollapsedKey).value_or(false);
    in.hidden = m_model.hiddenServices().contains(m_key);
    in.busy = m_model.busy();
    return in;
}

RemoteInterfaceDetail::View RemoteAdapterPane::view() const { return RemoteInterfaceDetail::describe(input()); }

void RemoteAdapterPane::build(QVBoxLayout* layout) {
    const auto shown = view();
    setWindowTitle(qs(shown.title));
    addHeader(layout, shown);
    addPresets(layout, shown);
    addStranded(layout, shown);
    addSettings(layout, shown);
    addActions(layout, shown);
}

void RemoteAdapterPane::addHeader(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->setContentsMargins(0, 4, 0, 4);

    auto* pc = new QLabel;
    pc->setFixedWidth(40);
    pc->setAlignment(Qt::AlignCenter);
    Icons::setSymbol(pc, "pc", palette().color(QPalette::WindowText), 32);
    row->addWidget(pc);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* heading = Ui::plainLabel(qs(view.heading));
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    texts->addWidget(heading);
    QLabel* caption = Ui::secondaryLabel(qs(view.caption));
    caption->setObjectName(QStringLiteral("caption"));
    caption->setToolTip(Qt::convertFromPlainText(qs(view.caption)));
    // One line that gives way to the pane's width rather than widening it.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(caption);
    row->addLayout(texts, 1);

    if (view.status && view.dot) {
        auto* status = new QHBoxLayout;
        status->setSpacing(6);
        auto* dot = new RelayStatusDot(RelayStatusDot::color(*view.dot), 9);
        dot->setObjectName(QStringLiteral("statusDot"));
        dot->setAccessibleName(RelayStatusDot::name(*view.dot));
        status->addWidget(dot);
        QLabel* text = Ui::secondaryLabel(qs(*view.status));
        text->setObjectName(QStringLiteral("status"));
        status->addWidget(text);
        row->addLayout(status);
    }
    if (view.refreshShown) {
        QToolButton* refresh = symbolButton("arrow.clockwise", qs(RemoteInterfaceDetail::refreshHelp));
        refresh->setObjectName(QStringLiteral("refresh"));
        const auto parsed = RemoteInterface::parse(m_key);
        const QString relayId = parsed ? qs(parsed->relayId) : QString();
        connect(refresh, &QToolButton::clicked, this, [this, relayId] { m_relay.refresh(relayId); });
        row->addWidget(refresh);
    }
    QToolButton* hide = symbolButton(view.hideIcon, qs(view.hideHelp));
    hide->setObjectName(QStringLiteral("hide"));
    connect(hide, &QToolButton::clicked, this, [this] {
        m_model.setHidden(m_key, !m_model.hiddenServices().contains(m_key));
    });
    row->addWidget(hide);
    layout->addLayout(row);

    for (const auto& item : view.notices) {
        using Kind = RemoteInterfaceDetail::Notice::Kind;
        const bool warning = item.kind != Kind::carriesConnection;
        SymbolText* label = notice(warning ? "exclamationmark.triangle.fill" : "info.circle", qs(item.text),
                                   warning ? orange : palette().color(QPalette::PlaceholderText));
        label->setObjectName(item.kind == Kind::unreachable       ? QStringLiteral("unreachableNotice")
                             : item.kind == Kind::selfAssigned     ? QStringLiteral("selfAssignedNotice")
                                                                   : QStringLiteral("connectionNotice"));
        layout->addWidget(label);
    }
}

// A section title that folds its section: a chevron, the title, and while folded the summary.
QWidget* RemoteAdapterPane::foldHeader(const QString& title, const QString& summary, const QString& key) {
    const bool collapsed = Defaults::boolValue(key).value_or(false);
    auto* button = new QToolButton;
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    QString text = title;
    if (collapsed && !summary.isEmpty()) text += QStringLiteral("   ") + summary;
    button->setText(text);  // tool buttons draw their text as plain text
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    connect(button, &QToolButton::clicked, this, [this, key, collapsed] {
        Defaults::set(key, !collapsed);
        requestRebuild();
    });
    return button;
}

void RemoteAdapterPane::addPresets(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view) {
    layout->addSpacing(8);
    layout->addWidget(foldHeader(qs(RemoteInterfaceDetail::presetsTitle), qs(view.presetsSummary), presetsCollapsedKey));
    if (view.presetsHint) {
        QLabel* hint = Ui::secondaryLabel(qs(*view.presetsHint));
        hint->setObjectName(QStringLiteral("presetsHint"));
        layout->addWidget(hint);
    }
    if (Defaults::boolValue(presetsCollapsedKey).value_or(false)) return;
    const auto& presets = m_model.presets();
    if (std::none_of(presets.begin(), presets.end(), [this](const NetworkPreset& p) { return p.service == m_key; }))
        return;
    // The shared preset section draws its own title; the fold header above carries it here.
    auto* section = new QVBoxLayout;
    InlinePresetSection::add(section, m_model, m_key);
    if (section->count() > 0)
        if (QWidget* title = section->itemAt(0)->widget(); title && qobject_cast<QLabel*>(title)) title->hide();
    layout->addLayout(section);
}

void RemoteAdapterPane::addStranded(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view) {
    if (!view.strandedShown) return;
    const auto parsed = RemoteInterface::parse(m_key);
    const auto stranded = m_model.strandedPresets(parsed->relayId);
    if (stranded.empty()) return;
    layout->addSpacing(8);
    // The service pane's section: the same rows, names and footer, with this adapter as the target.
    auto* section = new StrandedPresetsSection(m_model, m_key, view.strandedDisplayTarget);
    section->refresh(stranded);
    layout->addWidget(section);
}

void RemoteAdapterPane::addSettings(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view) {
    layout->addSpacing(8);
    layout->addWidget(foldHeader(qs(RemoteInterfaceDetail::settingsTitle), qs(view.settingsSummary), settingsCollapsedKey));
    if (Defaults::boolValue(settingsCollapsedKey).value_or(false)) return;
    if (view.settingsMessage) {
        QLabel* message = Ui::secondaryLabel(qs(*view.settingsMessage));
        message->setObjectName(QStringLiteral("settingsMessage"));
        layout->addWidget(message);
        return;
    }
    auto* form = new QFormLayout;
    for (const auto& row : view.settingsRows) {
        QLabel* value = Ui::plainLabel(qs(row.value));
        value->setObjectName(qs(row.label));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(Ui::plainLabel(qs(row.label)), value);
    }
    layout->addLayout(form);
}

void RemoteAdapterPane::addActions(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view) {
    layout->addSpacing(12);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 0, 14, 0);

    auto* save = new QPushButton(QStringLiteral("Save Current as Preset"));
    save->setObjectName(QStringLiteral("saveCurrent"));
    save->setEnabled(view.canSaveCurrent);
    connect(save, &QPushButton::clicked, this, [this] { m_model.presetFromRemote(m_key); });
    row->addWidget(save);

    auto* add = new QPushButton(QStringLiteral("Add Preset"));
    add->setObjectName(QStringLiteral("addPreset"));
    add->setIcon(Icons::icon("plus"));
    connect(add, &QPushButton::clicked, this, [this] { m_model.addPreset(m_key, true); });
    row->addWidget(add);
    row->addStretch(1);

    auto* dhcp = new QPushButton(QStringLiteral("Set to DHCP"));
    dhcp->setObjectName(QStringLiteral("setDHCP"));
    dhcp->setEnabled(view.canSetDHCP);
    dhcp->setMinimumHeight(32);
    // Applying may ask for confirmation and keep the event loop going: start on the next turn.
    connect(dhcp, &QPushButton::clicked, this, [this] {
        AppModel* model = &m_model;
        Ui::post(model, [model, key = m_key] { model->apply(RemoteInterfaceDetail::dhcpPreset(key, Uuid::random())); });
    });
    row->addWidget(dhcp);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setFixedHeight(56);
    bar->setLayout(row);
    layout->addWidget(bar);
}
