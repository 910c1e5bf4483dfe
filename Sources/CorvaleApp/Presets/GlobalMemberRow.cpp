#include "Presets/GlobalMemberRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Interfaces/GlobalDetailRules.h"
#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Model/AppModel.h"
#include "Model/PresetCommands.h"
#include "Ui/DetailWidgets.h"
#include "Ui/PresetFields.h"
#include "Ui/StatusDotView.h"
#include "Ui/Ui.h"

namespace {

std::optional<GlobalPreset> findGlobal(const AppModel& model, const Uuid& id) {
    for (const auto& global : model.globals())
        if (global.id == id) return global;
    return std::nullopt;
}

std::string markColour(GlobalDetailRules::RemoteMark mark) {
    switch (mark) {
    case GlobalDetailRules::RemoteMark::orange: return "orange";
    case GlobalDetailRules::RemoteMark::green: return "green";
    case GlobalDetailRules::RemoteMark::yellow: return "yellow";
    case GlobalDetailRules::RemoteMark::grey:
    case GlobalDetailRules::RemoteMark::none: break;
    }
    return "secondary";
}

}  // namespace

const Uuid& GlobalMemberRow::newPresetTag() {
    static const Uuid tag = Uuid::random();
    return tag;
}

GlobalMemberRow::GlobalMemberRow(AppModel& model, Uuid global, std::string key, QWidget* parent)
    : QWidget(parent), m_model(model), m_global(global), m_key(std::move(key)) {
    setObjectName(QStringLiteral("memberRow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 2);
    outer->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_included = new QCheckBox;
    m_included->setObjectName(QStringLiteral("included"));
    connect(m_included, &QCheckBox::clicked, this, [this](bool on) { setIncluded(on); });
    row->addWidget(m_included);
    m_dot = new StatusDotView;
    row->addWidget(m_dot);
    m_mark = Ui::plainLabel(QStringLiteral("\u25CF"));
    m_mark->setObjectName(QStringLiteral("statusMark"));
    row->addWidget(m_mark);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_title = Ui::plainLabel(QString());
    m_title->setObjectName(QStringLiteral("title"));
    lines->addWidget(m_title);
    m_subtitle = Ui::secondaryLabel(QString());
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    QFont caption = m_subtitle->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_subtitle->setFont(caption);
    lines->addWidget(m_subtitle);
    row->addLayout(lines);
    row->addStretch(1);
    m_notChanged = Ui::secondaryLabel(QStringLiteral("Not changed"));
    m_notChanged->setObjectName(QStringLiteral("notChanged"));
    row->addWidget(m_notChanged);
    m_picker = new QComboBox;
    m_picker->setObjectName(QStringLiteral("preset"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_picker, &QComboBox::activated, this, &GlobalMemberRow::choose);
    row->addWidget(m_picker);
    m_badge = Ui::plainLabel(QString());
    m_badge->setObjectName(QStringLiteral("badge"));
    row->addWidget(m_badge);
    m_edit = new QPushButton;
    m_edit->setObjectName(QStringLiteral("edit"));
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (!m_member) return;
        auto expanded = m_model.expanded();
        if (!expanded.erase(*m_member)) expanded.insert(*m_member);
        m_model.setExpanded(std::move(expanded));
    });
    row->addWidget(m_edit);
    outer->addLayout(row);

    m_editor = new QWidget;
    m_editor->setObjectName(QStringLiteral("editor"));
    auto* editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(28, 0, 0, 6);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Ui::plainLabel(QStringLiteral("Preset Name")));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("presetName"));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_member) return;
        if (auto binding = m_model.binding(*m_member)) {
            NetworkPreset preset = binding->get();
            preset.name = text.toStdString();
            binding->set(preset);
        }
    });
    nameRow->addWidget(m_name, 1);
    editor->addLayout(nameRow);
    auto* fieldsHost = new QWidget;
    fieldsHost->setObjectName(QStringLiteral("fieldsHost"));
    auto* fieldsLayout = new QVBoxLayout(fieldsHost);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    editor->addWidget(fieldsHost);
    auto* errors = new QWidget;
    m_errors = new QVBoxLayout(errors);
    m_errors->setContentsMargins(0, 0, 0, 0);
    editor->addWidget(errors);
    m_shared = DetailWidgets::message(
        QStringLiteral("This preset is also used by other global presets \u2014 edits apply there too."), "info.circle",
        DetailWidgets::tone("secondary"));
    m_shared->setObjectName(QStringLiteral("sharedNote"));
    editor->addWidget(m_shared);
    outer->addWidget(m_editor);
}

void GlobalMemberRow::refresh(const std::optional<ServiceInfo>& info) {
    using namespace GlobalDetailRules;
    const auto global = findGlobal(m_model, m_global);
    if (!global) return;
    const auto& presets = m_model.presets();
    const auto member = global->member(m_key, presets);

    // Label.
    if (info) {
        m_dot->setService(*info);
        m_dot->setVisible(true);
        m_mark->setVisible(false);
        Ui::setPlainText(m_title, qs(info->name));
        Ui::setPlainText(m_subtitle, qs(info->shortStatus()));
    } else {
        const auto found = m_model.remoteAdapter(m_key);
        const auto adapter = found ? std::optional<WindowsRelay::Adapter>(found->adapter) : std::nullopt;
        const RemoteMark mark = remoteMark(adapter);
        m_dot->setVisible(false);
        m_mark->setVisible(mark != RemoteMark::none);
        QPalette palette = m_mark->palette();
        QColor colour = DetailWidgets::tone(markColour(mark));
        if (mark == RemoteMark::grey) colour.setAlphaF(0.4);
        palette.setColor(QPalette::WindowText, colour);
        m_mark->setPalette(palette);
        m_mark->setProperty("mark", static_cast<int>(mark));
        Ui::setPlainText(m_title, qs(m_model.displayName(m_key)));
        Ui::setPlainText(m_subtitle, qs(remoteSubtitle(adapter)));
    }

    m_included->setChecked(member.has_value());
    m_notChanged->setVisible(!member);
    m_picker->setVisible(member.has_value());
    m_badge->setVisible(member.has_value());
    m_edit->setVisible(member.has_value());

    // The picker's entries change only when the interface's presets do, so an open list stays put.
    QStringList texts;
    QList<QVariant> values;
    for (const auto& preset : available(m_key, presets)) {
        texts << qs(pickerEntry(preset));
        values << qs(preset.id.string());
    }
    QStringList current;
    QList<QVariant> currentValues;
    for (int i = 0; i < m_picker->count(); ++i) {
        if (m_picker->itemData(i).isValid() && m_picker->itemData(i).toString() != qs(newPresetTag().string())) {
            current << m_picker->itemText(i);
            currentValues << m_picker->itemData(i);
        }
    }
    if (current != texts || currentValues != values || m_picker->count() == 0) {
        const QSignalBlocker block(m_picker);
        m_picker->clear();
        for (int i = 0; i < texts.size(); ++i) m_picker->addItem(texts[i], values[i]);
        m_picker->insertSeparator(m_picker->count());
        m_picker->addItem(QStringLiteral("New Preset\u2026"), qs(newPresetTag().string()));
    }
    {
        const QSignalBlocker block(m_picker);
        const int index = m_picker->findData(qs(member ? member->id.string() : newPresetTag().string()));
        m_picker->setCurrentIndex(index);
    }

    const bool open = member && m_model.expanded().contains(member->id);
    m_edit->setText(open ? QStringLiteral("Done") : QStringLiteral("Edit"));
    if (member) {
        switch (badge(PresetCommands::isLive(m_model, *member), member->isValid())) {
        case Badge::applied:
            Icons::setSymbol(m_badge, "checkmark.circle.fill", DetailWidgets::tone("green"), 14);
            m_badge->setToolTip(QStringLiteral("Already applied"));
            m_badge->setProperty("state", QStringLiteral("applied"));
            break;
        case Badge::invalid:
            Icons::setSymbol(m_badge, "exclamationmark.triangle.fill", DetailWidgets::tone("orange"), 14);
            m_badge->setToolTip(QString());
            m_badge->setProperty("state", QStringLiteral("invalid"));
            break;
        case Badge::none:
            m_badge->clear();
            m_badge->setProperty("symbolName", QString());
            m_badge->setToolTip(QString());
            m_badge->setProperty("state", QString());
            break;
        }
    }

    // The member's editor, kept while the member stays the same.
    const bool showEditor = open && m_model.binding(member->id).has_value();
    m_editor->setVisible(showEditor);
    if (!showEditor) return;
    auto* host = m_editor->findChild<QWidget*>(QStringLiteral("fieldsHost"));
    if (m_member != member->id || !m_fields) {
        delete m_fields;
        m_fields = new PresetFields(*member);
        connect(m_fields, &PresetFields::edited, this, [this, id = member->id](const NetworkPreset& edited) {
            if (auto binding = m_model.binding(id)) binding->set(edited);
        });
        host->layout()->addWidget(m_fields);
        m_name->setText(qs(member->name));
    } else {
        m_fields->setPreset(*member);
        if (m_name->text() != qs(member->name)) m_name->setText(qs(member->name));
    }
    m_member = member->id;

    const auto errors = member->errors();
    QStringList shown;
    for (int i = 0; i < m_errors->count(); ++i)
        if (auto* w = m_errors->itemAt(i)->widget()) shown << w->property("text").toString();
    QStringList wanted;
    for (const auto& e : errors) wanted << qs(e);
    if (shown != wanted) {
        while (auto* item = m_errors->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& text : wanted) {
            QWidget* line = DetailWidgets::message(text, "xmark.octagon.fill", DetailWidgets::tone("red"));
            line->setProperty("text", text);
            m_errors->addWidget(line);
        }
    }
    m_shared->setVisible(sharedWithOthers(member->id, m_model.globals()));
}

void GlobalMemberRow::setIncluded(bool included) {
    if (!included) return writeMember(std::nullopt);
    const auto candidate = GlobalDetailRules::includeCandidate(m_key, m_model.activePreset(m_key), m_model.presets());
    writeMember(candidate ? std::optional<Uuid>(candidate->id) : makePreset());
}

void GlobalMemberRow::choose(int index) {
    const QString value = m_picker->itemData(index).toString();
    if (value.isEmpty()) return;
    if (value == qs(newPresetTag().string())) return writeMember(makePreset());
    writeMember(Uuid::parse(value.toStdString()));
}

std::optional<Uuid> GlobalMemberRow::makePreset() {
    const auto global = findGlobal(m_model, m_global);
    if (!global) return std::nullopt;
    const NetworkPreset preset = GlobalDetailRules::newMemberPreset(*global, m_key, Uuid::random());
    auto presets = m_model.presets();
    presets.push_back(preset);
    m_model.setPresets(std::move(presets));
    auto expanded = m_model.expanded();
    expanded.insert(preset.id);
    m_model.setExpanded(std::move(expanded));
    return preset.id;
}

void GlobalMemberRow::writeMember(const std::optional<Uuid>& chosen) {
    auto binding = m_model.globalBinding(m_global);
    if (!binding) return;
    binding->set(GlobalDetailRules::withMember(binding->get(), chosen, m_key, m_model.presets()));
}
