#include "Shell/DetailPane.h"

#include <algorithm>

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Model/PresetCommands.h"
#include "Foundation/Text.h"
#include "Shell/Tool.h"

namespace {

const QString dash = QStringLiteral("\u2014");

// Every text shown here may come from outside (service, preset and adapter names): never rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* secondaryLabel(const QString& text) {
    QLabel* label = plainLabel(text);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* sectionTitle(const QString& text) {
    QLabel* label = plainLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

DetailPane::DetailPane(AppModel& model, QWidget* parent) : QScrollArea(parent), model_(model) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    for (auto signal : {&AppModel::selectionChanged, &AppModel::servicesChanged, &AppModel::presetsChanged,
                        &AppModel::globalsChanged, &AppModel::plannedVLANsChanged, &AppModel::busyChanged})
        connect(&model_, signal, this, &DetailPane::scheduleRebuild);
    rebuild();
}

void DetailPane::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (rebuildPending_) rebuild();
    });
}

void DetailPane::rebuild() {
    rebuildPending_ = false;
    const int scrolled = verticalScrollBar()->value();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);

    const auto& selection = model_.selection();
    using Kind = SidebarItem::Kind;
    if (!selection) {
        addEmpty(layout);
    } else if (selection->kind() == Kind::service) {
        if (model_.service(*selection->text()))
            addServiceContent(layout, *selection->text());
        else
            addEmpty(layout);
    } else if (selection->kind() == Kind::remote) {
        addHeading(layout, qs(model_.displayName(*selection->text())), QString());
        addPresets(layout, *selection->text());
    } else if (selection->kind() == Kind::global) {
        const auto& globals = model_.globals();
        const auto it = std::find_if(globals.begin(), globals.end(),
                                     [&](const GlobalPreset& g) { return g.id == *selection->identifier(); });
        if (it != globals.end())
            addGlobalContent(layout, *it);
        else
            addEmpty(layout);
    } else if (selection->kind() == Kind::plannedVLAN) {
        const auto& plans = model_.plannedVLANs();
        const auto it = std::find_if(plans.begin(), plans.end(),
                                     [&](const PlannedVLAN& p) { return p.id == *selection->identifier(); });
        if (it != plans.end())
            addHeading(layout, it->name.empty() ? QStringLiteral("Planned VLAN") : qs(it->name), QString());
        else
            addEmpty(layout);
    } else if (const auto tool = Tool::of(selection)) {
        addHeading(layout, QString::fromUtf8(tool->title().data(), static_cast<qsizetype>(tool->title().size())),
                   QString());
    }
    layout->addStretch(1);

    setWidget(content);  // deletes the previous content
    verticalScrollBar()->setValue(scrolled);
}

void DetailPane::addHeading(QVBoxLayout* layout, const QString& title, const QString& subtitle) {
    QLabel* heading = plainLabel(title);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    layout->addWidget(heading);
    if (!subtitle.isEmpty()) layout->addWidget(secondaryLabel(subtitle));
}

void DetailPane::addEmpty(QVBoxLayout* layout) {
    layout->addStretch(1);
    QLabel* empty = secondaryLabel(QStringLiteral("Select an interface"));
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty);
}

void DetailPane::addServiceContent(QVBoxLayout* layout, const std::string& name) {
    const ServiceInfo info = *model_.service(name);
    addHeading(layout, qs(info.name), qs(info.state().title()));

    layout->addSpacing(8);
    layout->addWidget(sectionTitle(QStringLiteral("Current settings")));
    auto* form = new QFormLayout;
    const auto& config = info.config;
    const QString configure = !info.enabled ? QStringLiteral("Disabled") : config ? qs(config->modeLabel()) : dash;
    auto value = [&](const std::optional<std::string>& text) { return text ? qs(*text) : dash; };
    form->addRow(plainLabel(QStringLiteral("Configure")), plainLabel(configure));
    form->addRow(plainLabel(QStringLiteral("IP Address")), plainLabel(value(config ? config->ip : std::nullopt)));
    form->addRow(plainLabel(QStringLiteral("Subnet Mask")), plainLabel(value(config ? config->subnet : std::nullopt)));
    form->addRow(plainLabel(QStringLiteral("Router")), plainLabel(value(config ? config->router : std::nullopt)));
    form->addRow(plainLabel(QStringLiteral("DNS Servers")),
                 plainLabel(config && !config->dns.empty() ? qs(Text::joined(config->dns, ", "))
                                                           : QStringLiteral("Automatic")));
    layout->addLayout(form);

    layout->addSpacing(8);
    addPresets(layout, name);
}

QPushButton* DetailPane::applyButton(std::function<void()> apply, bool enabled) {
    auto* button = new QPushButton(QStringLiteral("Apply"));
    button->setEnabled(enabled && !model_.busy());
    // Started on the next turn: applying runs its own event loop, during which this pane is redrawn.
    connect(button, &QPushButton::clicked, &model_, [this, apply = std::move(apply)] {
        QTimer::singleShot(0, &model_, apply);
    });
    return button;
}

void DetailPane::addPresets(QVBoxLayout* layout, const std::string& key) {
    layout->addWidget(sectionTitle(QStringLiteral("Presets for this interface")));
    bool any = false;
    for (const auto& preset : model_.presets()) {
        if (preset.service != key) continue;
        any = true;
        auto* row = new QHBoxLayout;
        // Several presets of one interface can match at once; the check follows the current settings.
        const bool live = PresetCommands::isLive(model_, preset);
        QLabel* check = plainLabel(live ? QStringLiteral("\u2713") : QString());
        check->setObjectName(QStringLiteral("check"));
        check->setFixedWidth(16);
        check->setToolTip(live ? QStringLiteral("Currently applied") : QString());
        row->addWidget(check);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(plainLabel(preset.name.empty() ? QStringLiteral("Untitled") : qs(preset.name)));
        texts->addWidget(secondaryLabel(qs(preset.summary())));
        row->addLayout(texts, 1);
        const Uuid id = preset.id;
        AppModel* model = &model_;
        row->addWidget(applyButton([model, id] { PresetCommands::applyPreset(*model, id); }, true));
        layout->addLayout(row);
    }
    if (!any) layout->addWidget(secondaryLabel(QStringLiteral("None")));
}

void DetailPane::addGlobalContent(QVBoxLayout* layout, const GlobalPreset& global) {
    addHeading(layout, global.name.empty() ? QStringLiteral("Untitled") : qs(global.name), QString());
    const auto members = global.resolve(model_.presets());
    for (const auto& member : members)
        layout->addWidget(plainLabel(qs(model_.displayName(member.service) + "  \u2014  " + member.name + " \u00B7 " +
                                        member.summary())));
    if (members.empty()) layout->addWidget(secondaryLabel(QStringLiteral("No interfaces")));
    const Uuid id = global.id;
    AppModel* model = &model_;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(applyButton([model, id] { PresetCommands::applyGlobal(*model, id); }, !members.empty()));
    layout->addLayout(row);
}
