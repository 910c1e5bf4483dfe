#include "Presets/GlobalDetail.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "Interfaces/GlobalDetailRules.h"
#include "Platform/QtText.h"
#include "Ui/SymbolText.h"
#include "Model/AppModel.h"
#include "Presets/GlobalMemberRow.h"
#include "Ui/DetailWidgets.h"

namespace {

std::optional<GlobalPreset> findGlobal(const AppModel& model, const Uuid& id) {
    for (const auto& global : model.globals())
        if (global.id == id) return global;
    return std::nullopt;
}

QLabel* footer(const QString& text) {
    QLabel* label = Ui::secondaryLabel(text);
    label->setWordWrap(true);
    QFont caption = label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    label->setFont(caption);
    return label;
}

// The entries of a picker, replaced only when they differ, so an open list is not disturbed.
void setEntries(QComboBox* picker, const std::vector<std::pair<QString, QString>>& entries, int separatorAfter) {
    std::vector<std::pair<QString, QString>> current;
    for (int i = 0; i < picker->count(); ++i)
        if (!picker->itemText(i).isEmpty() || picker->itemData(i).isValid())
            current.emplace_back(picker->itemText(i), picker->itemData(i).toString());
    if (current == entries && picker->count() > 0) return;
    const QSignalBlocker block(picker);
    picker->clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        picker->addItem(entries[i].first, entries[i].second);
        if (int(i) == separatorAfter) picker->insertSeparator(picker->count());
    }
}

void select(QComboBox* picker, const QString& value) {
    const QSignalBlocker block(picker);
    picker->setCurrentIndex(picker->findData(value));
}

}  // namespace

GlobalDetail::GlobalDetail(AppModel& model, Uuid id, QWidget* parent)
    : QWidget(parent), m_model(model), m_id(id), m_refresh(this, [this] { refresh(); }) {
    setObjectName(QStringLiteral("globalDetail"));
    build();
    for (auto signal : {&AppModel::servicesChanged, &AppModel::presetsChanged, &AppModel::globalsChanged,
                        &AppModel::busyChanged, &AppModel::expandedChanged, &AppModel::hiddenServicesChanged,
                        &AppModel::pingGroupsChanged, &AppModel::serviceOrderChanged})
        connect(&m_model, signal, this, [this] { m_refresh.request(); });
    if (auto* relay = m_model.windowsRelay())
        connect(relay, &WindowsRelayService::adaptersChanged, this, [this] { m_refresh.request(); });
    refresh();
}

void GlobalDetail::build() {
    const DetailWidgets::PaneFrame frame = DetailWidgets::addPaneFrame(this);
    m_empty = frame.empty;
    m_content = frame.content;
    QVBoxLayout* outer = frame.outer;
    QVBoxLayout* form = frame.form;

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Ui::plainLabel(QStringLiteral("Name")));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (auto binding = m_model.globalBinding(m_id)) {
            GlobalPreset global = binding->get();
            global.name = text.toStdString();
            binding->set(global);
        }
    });
    nameRow->addWidget(m_name, 1);
    form->addLayout(nameRow);
    form->addWidget(footer(QStringLiteral(
        "Check the interfaces this global preset should change and pick a preset for each. Unchecked interfaces aren't touched.")));

    form->addSpacing(8);
    form->addWidget(Ui::sectionTitle(QStringLiteral("Interfaces")));
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("rows"));
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    form->addWidget(rows);

    form->addSpacing(8);
    form->addWidget(Ui::sectionTitle(QStringLiteral("Service order")));
    auto* internetRow = new QHBoxLayout;
    internetRow->addWidget(Ui::plainLabel(QStringLiteral("Internet via")));
    m_internetVia = new QComboBox;
    m_internetVia->setObjectName(QStringLiteral("internetVia"));
    connect(m_internetVia, &QComboBox::activated, this, [this](int index) {
        auto binding = m_model.globalBinding(m_id);
        if (!binding) return;
        GlobalPreset global = binding->get();
        const QString value = m_internetVia->itemData(index).toString();
        global.internetService = value.isEmpty() ? std::nullopt : std::optional<std::string>(value.toStdString());
        binding->set(global);
    });
    internetRow->addWidget(m_internetVia, 1);
    form->addLayout(internetRow);
    form->addWidget(footer(QStringLiteral(
        "Moves this interface to the top of the service order when the global preset is applied, so it carries "
        "internet \u2014 e.g. keep Wi-Fi first while you're on a show network.")));

    form->addSpacing(8);
    form->addWidget(Ui::sectionTitle(QStringLiteral("Ping")));
    auto* pingRow = new QHBoxLayout;
    pingRow->addWidget(Ui::plainLabel(QStringLiteral("Device List")));
    m_pingList = new QComboBox;
    m_pingList->setObjectName(QStringLiteral("deviceList"));
    connect(m_pingList, &QComboBox::activated, this, [this](int index) {
        auto binding = m_model.globalBinding(m_id);
        if (!binding) return;
        GlobalPreset global = binding->get();
        global.pingGroup = Uuid::parse(m_pingList->itemData(index).toString().toStdString());
        binding->set(global);
    });
    pingRow->addWidget(m_pingList, 1);
    form->addLayout(pingRow);
    m_pingButton = new QPushButton;
    m_pingButton->setObjectName(QStringLiteral("pingButton"));
    connect(m_pingButton, &QPushButton::clicked, this, &GlobalDetail::pingButtonClicked);
    auto* pingButtonRow = new QHBoxLayout;
    pingButtonRow->addWidget(m_pingButton);
    pingButtonRow->addStretch(1);
    form->addLayout(pingButtonRow);
    form->addWidget(footer(QStringLiteral(
        "After this global preset is applied, the ping panel opens on this list so you can watch the devices come up.")));

    m_problems = new QWidget;
    m_problems->setObjectName(QStringLiteral("problems"));
    m_problemsLayout = new QVBoxLayout(m_problems);
    m_problemsLayout->setContentsMargins(0, 8, 0, 0);
    form->addWidget(m_problems);
    form->addStretch(1);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setFixedHeight(56);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(14, 0, 14, 0);
    m_delete = new QPushButton(QStringLiteral("Delete Global Preset"));
    m_delete->setObjectName(QStringLiteral("delete"));
    connect(m_delete, &QPushButton::clicked, this, [this] {
        AppModel* model = &m_model;
        Ui::post(model, [model, id = m_id] { model->deleteGlobal(id); });
    });
    barLayout->addWidget(m_delete);
    barLayout->addStretch(1);
    m_applied = new SymbolText("checkmark.circle.fill", QStringLiteral("Applied"), DetailWidgets::tone("green"));
    m_applied->setObjectName(QStringLiteral("applied"));
    barLayout->addWidget(m_applied);
    m_apply = new QPushButton;
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setMinimumWidth(140);
    m_apply->setMinimumHeight(32);
    m_apply->setDefault(true);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        AppModel* model = &m_model;
        // Applying keeps the event loop going; the pane may be drawn anew meanwhile.
        Ui::post(model, [model, id = m_id] {
            const auto global = findGlobal(*model, id);
            if (global && !model->busy()) model->apply(*global);
        });
    });
    barLayout->addWidget(m_apply);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (m_apply->isEnabled() && m_apply->isVisible()) m_apply->click();
    });
    outer->addWidget(bar);
}

void GlobalDetail::refresh() {
    using namespace GlobalDetailRules;
    const auto found = findGlobal(m_model, m_id);
    m_empty->setVisible(!found);
    m_content->setVisible(found.has_value());
    m_delete->setEnabled(found.has_value());
    if (!found) {
        m_apply->setEnabled(false);
        m_applied->setVisible(false);
        return;
    }
    const GlobalPreset& global = *found;
    setWindowTitle(qs(title(global)));
    if (m_name->text() != qs(global.name)) m_name->setText(qs(global.name));

    // Rows: made again only when the listed interfaces change; each is then brought up to date.
    const auto& presets = m_model.presets();
    const auto locals = localRows(global, m_model.services(), m_model.hiddenServices(), presets);
    const auto remotes = remoteRows(global, m_model.remoteKeys(), m_model.hiddenServices(), presets);
    std::vector<std::string> keys;
    for (const auto& info : locals) keys.push_back(info.name);
    keys.insert(keys.end(), remotes.begin(), remotes.end());
    std::vector<std::string> shown;
    for (auto* row : m_rows) shown.push_back(row->key());
    if (shown != keys) {
        std::map<std::string, GlobalMemberRow*> kept;
        for (auto* row : m_rows) kept[row->key()] = row;
        m_rows.clear();
        for (const auto& key : keys) {
            GlobalMemberRow* row = kept.count(key) ? kept[key] : new GlobalMemberRow(m_model, m_id, key);
            kept.erase(key);
            m_rowsLayout->addWidget(row);  // moves a kept row to its new place
            m_rows.push_back(row);
        }
        for (auto& [key, row] : kept) delete row;
    }
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->refresh(i < locals.size() ? std::optional<ServiceInfo>(locals[i]) : std::nullopt);

    std::vector<std::pair<QString, QString>> services{{QStringLiteral("Don't change"), QString()}};
    for (const auto& info : m_model.services()) services.emplace_back(qs(info.name), qs(info.name));
    setEntries(m_internetVia, services, 0);
    select(m_internetVia, global.internetService ? qs(*global.internetService) : QString());

    const auto& groups = m_model.pingGroups();
    std::vector<std::pair<QString, QString>> lists{{QStringLiteral("None"), QString()}};
    for (const auto& group : groups) lists.emplace_back(qs(pingListEntry(group.name, group.targets.size())), qs(group.id.string()));
    setEntries(m_pingList, lists, groups.empty() ? -1 : 0);
    select(m_pingList, global.pingGroup ? qs(global.pingGroup->string()) : QString());
    const PingButton button = pingButton(global.pingGroup.has_value(), !groups.empty());
    m_pingButton->setVisible(button != PingButton::none);
    m_pingButton->setText(button == PingButton::showInPingPanel ? QStringLiteral("Show in Ping Panel")
                                                                 : QStringLiteral("Create a Device List\u2026"));

    const size_t members = global.resolve(presets).size();
    const auto problems = errors(global, presets, m_model.serviceOrder());
    QStringList texts;
    if (showsProblems(members, !problems.empty()))
        for (const auto& text : problems) texts << qs(text);
    if (texts != m_problemTexts) {
        while (auto* item = m_problemsLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& text : texts)
            m_problemsLayout->addWidget(DetailWidgets::message(text, "xmark.octagon.fill", DetailWidgets::tone("red")));
        m_problemTexts = texts;
    }
    m_problems->setVisible(!texts.isEmpty());

    m_applied->setVisible(m_model.isActive(global));
    m_apply->setText(qs(applyLabel(members)));
    m_apply->setEnabled(applyEnabled(members, global.internetService.has_value(), !problems.empty(), m_model.busy()));
}

void GlobalDetail::pingButtonClicked() {
    const auto global = findGlobal(m_model, m_id);
    if (!global) return;
    if (global->pingGroup) {
        m_model.setActivePingGroup(global->pingGroup);
        m_model.setShowPing(true);
        return;
    }
    if (!m_model.pingGroups().empty()) return;
    m_model.addPingGroup();
    if (auto binding = m_model.globalBinding(m_id)) {
        GlobalPreset changed = binding->get();
        changed.pingGroup = m_model.activePingGroup();
        binding->set(changed);
    }
    m_model.setShowPing(true);
}
