#include "Switches/LuminexPortSettingsSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/LuminexWidgets.h"
#include "Ui/DetailWidgets.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QLabel* note(const QString& text, const QColor& color, QWidget* parent) {
    auto* label = Ui::plainLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.isValid() ? color : palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

void choose(QComboBox* picker, const std::string& key) {
    const QSignalBlocker block(picker);
    picker->setCurrentIndex(picker->findData(qs(key)));
}

}  // namespace

LuminexPortSettingsSheet::LuminexPortSettingsSheet(LuminexViewController& controller, LuminexViewController::PortRef ref,
                                                   QWidget* parent)
    : QDialog(parent), m_controller(controller), m_lx(controller.service()), m_ref(ref) {
    setObjectName(QStringLiteral("luminexPortSettings"));
    setWindowTitle(QStringLiteral("Port %1").arg(ref.port));
    setFixedWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    layout->addWidget(LuminexWidgets::sheetTitle(QStringLiteral("Port %1").arg(ref.port), this));

    m_form = new QWidget(this);
    auto* formLayout = new QVBoxLayout(m_form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(14);
    m_protected = DetailWidgets::message(QStringLiteral("This port is marked protected on the switch."), "lock.fill",
                                         DetailWidgets::tone("orange"));
    formLayout->addWidget(m_protected);
    m_toward = DetailWidgets::message(QStringLiteral("This Mac reaches the switch through this port."), "laptopcomputer",
                                      StateColors::accent());
    formLayout->addWidget(m_toward);
    auto* fields = new QFormLayout;
    m_name = new QLineEdit(m_form);
    m_name->setPlaceholderText(QStringLiteral("up to 16 characters"));
    m_group = new QComboBox(m_form);
    m_speed = new QComboBox(m_form);
    for (const auto& [key, text] : LuminexScreen::speedChoices()) m_speed->addItem(qs(text), qs(key));
    m_rlinkx = new QCheckBox(QStringLiteral("RLinkX on this port"), m_form);
    fields->addRow(QStringLiteral("Name"), m_name);
    fields->addRow(QStringLiteral("Group"), m_group);
    fields->addRow(QStringLiteral("Speed"), m_speed);
    fields->addRow(QString(), m_rlinkx);
    formLayout->addLayout(fields);
    m_lockOut = note(QStringLiteral("The new group doesn't allow configuration, so Vantrel will lose contact with this switch."),
                     StateColors::orange(), m_form);
    formLayout->addWidget(m_lockOut);
    m_rlinkxWarning = note(QStringLiteral("With RLinkX off, a second cable to another switch on this port can create a loop."),
                           StateColors::orange(), m_form);
    formLayout->addWidget(m_rlinkxWarning);
    formLayout->addWidget(note(QStringLiteral("Changes apply immediately. Save them to a profile (\u2026 \u25B8 Profiles) to "
                                              "keep a copy you can recall."),
                               QColor(), m_form));
    layout->addWidget(m_form);
    m_notFound = note(QStringLiteral("Port not found."), QColor(), this);
    layout->addWidget(m_notFound);

    const auto buttons = LuminexWidgets::sheetButtons(this, layout, QStringLiteral("Apply"), [this] { pressApply(); });
    m_apply = buttons.confirm;
    m_spinner = buttons.spinner;

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_fields.legend = text.toStdString();
        redraw();
    });
    connect(m_group, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) m_fields.member = m_group->itemData(index).toString().toStdString();
        redraw();
    });
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) m_fields.speed = m_speed->itemData(index).toString().toStdString();
        redraw();
    });
    connect(m_rlinkx, &QCheckBox::toggled, this, [this](bool on) {
        m_fields.rlinkx = on;
        redraw();
    });
    connect(&m_lx, &LuminexService::changed, this, [this] { redraw(); });
    setBusy(false);
    redraw();
}

std::optional<Luminex::Port> LuminexPortSettingsSheet::port() const {
    const auto live = m_lx.live().find(m_ref.sw);
    if (live == m_lx.live().end()) return std::nullopt;
    for (const auto& port : live->second.ports)
        if (port.id == m_ref.port) return port;
    return std::nullopt;
}

bool LuminexPortSettingsSheet::towardThisMac() const { return m_controller.towardMac(m_ref.sw).count(m_ref.port) > 0; }

const std::vector<Luminex::Group>* LuminexPortSettingsSheet::groups() const {
    const auto live = m_lx.live().find(m_ref.sw);
    return live == m_lx.live().end() ? nullptr : &live->second.groups;
}

void LuminexPortSettingsSheet::redraw() {
    const auto port = this->port();
    // The fields come from the port the first time it is in the data, and are never overwritten.
    if (port && !m_loaded) {
        m_loaded = true;
        m_fields = LuminexScreen::current(*port);
        const QSignalBlocker blockName(m_name);
        m_name->setText(qs(m_fields.legend));
        const QSignalBlocker blockToggle(m_rlinkx);
        m_rlinkx->setChecked(m_fields.rlinkx);
    }
    // The picker's rows follow the switch's groups and trunks; the choice stays the user's.
    const auto live = m_lx.live().find(m_ref.sw);
    const auto choices = LuminexScreen::memberChoices(live == m_lx.live().end() ? nullptr : &live->second);
    bool same = int(choices.size()) == m_group->count();
    for (size_t i = 0; same && i < choices.size(); ++i)
        same = m_group->itemData(int(i)).toString() == qs(choices[i].first) && m_group->itemText(int(i)) == qs(choices[i].second);
    if (!same) {
        const QSignalBlocker block(m_group);
        m_group->clear();
        for (const auto& [key, text] : choices) m_group->addItem(qs(text), qs(key));
    }
    choose(m_group, m_fields.member);
    choose(m_speed, m_fields.speed);

    m_form->setVisible(port.has_value());
    m_notFound->setVisible(!port);
    const bool toward = towardThisMac();
    if (port) {
        m_protected->setVisible(port->isProtected);
        m_toward->setVisible(toward);
        const auto now = LuminexScreen::current(*port);
        m_lockOut->setVisible(LuminexScreen::locksOut(toward, m_fields.member, now.member, groups()));
        m_rlinkxWarning->setVisible(!m_fields.rlinkx && now.rlinkx);
        m_apply->setText(qs(LuminexScreen::applyLabel(*port, m_fields, toward, groups())));
    }
    m_apply->setEnabled(!m_busy && port && m_loaded);
}

void LuminexPortSettingsSheet::setBusy(bool busy) {
    m_busy = busy;
    m_spinner->setVisible(busy);
    redraw();
}

void LuminexPortSettingsSheet::pressApply() {
    const auto port = this->port();
    if (!port || !m_loaded || m_busy) return;
    if (!LuminexScreen::asksFirst(*port, m_fields, towardThisMac())) {
        apply();
        return;
    }
    LuminexWidgets::askFirst(this, m_risk, QStringLiteral("luminexChangePort"), QStringLiteral("Change this port?"),
                             qs(LuminexScreen::riskMessage(*port)), [this] { apply(); });
}

void LuminexPortSettingsSheet::apply() {
    const auto port = this->port();
    if (!port) return;
    setBusy(true);
    const auto settings = LuminexScreen::settingsWrite(*port, m_fields);
    const auto member = LuminexScreen::memberWrite(*port, m_fields);
    const auto sw = m_ref.sw;
    const auto number = m_ref.port;
    QPointer<LuminexPortSettingsSheet> self(this);
    LuminexService* lx = &m_lx;
    auto writeMember = [self, lx, sw, number, member] {
        if (!member) {
            if (self) {
                self->setBusy(false);
                self->accept();
            }
            return;
        }
        lx->setMember(sw, number, *member, [self](bool succeeded) {
            if (!self) return;
            self->setBusy(false);
            if (succeeded) self->accept();
        });
    };
    if (!settings) {
        writeMember();
        return;
    }
    m_lx.setPortSettings(sw, number, settings->legend, settings->fixedSpeed, settings->rlinkx,
                         [self, writeMember](bool succeeded) {
                             if (!succeeded) {
                                 if (self) self->setBusy(false);
                                 return;
                             }
                             writeMember();
                         });
}
