#include "Switches/LuminexLAGSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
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

LuminexLAGSheet::LuminexLAGSheet(LuminexViewController& controller, LuminexViewController::LAGRef ref, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_lx(controller.service()), m_ref(ref) {
    setObjectName(QStringLiteral("luminexLAGSheet"));
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    m_title = LuminexWidgets::sheetTitle(QString(), this);
    layout->addWidget(m_title);

    m_form = new QFormLayout;
    m_number = new QLineEdit(this);
    m_type = new QComboBox(this);
    for (const auto& [value, text] : LuminexScreen::lagTypes()) m_type->addItem(qs(text), qs(value));
    m_enabled = new QCheckBox(QStringLiteral("Enabled"), this);
    m_form->addRow(QStringLiteral("Number"), m_number);
    m_form->addRow(QStringLiteral("Type"), m_type);
    m_form->addRow(QString(), m_enabled);
    layout->addLayout(m_form);
    layout->addWidget(Ui::sectionTitle(QStringLiteral("Member ports"), this));
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(4);
    layout->addLayout(m_grid);
    m_warning = DetailWidgets::message(QStringLiteral("\u2302 This Mac reaches the switch through a port you're adding or removing "
                                                      "\u2014 the link may drop while it renegotiates."),
                                       "exclamationmark.triangle.fill", StateColors::orange());
    layout->addWidget(m_warning);
    layout->addWidget(LuminexWidgets::small(QStringLiteral("Use at least two ports, all at the same speed, cabled to the same device."), this));

    const auto buttons = LuminexWidgets::sheetButtons(this, layout, QString(), [this] { pressConfirm(); });
    m_confirm = buttons.confirm;
    m_spinner = buttons.spinner;

    // The fields are taken once, when the sheet opens.
    if (const auto* lag = existing()) {
        m_typeValue = lag->type;
        m_members = {lag->members.begin(), lag->members.end()};
        m_enabledValue = lag->enabled;
    } else {
        m_numberText = LuminexScreen::lowestFreeLAG(live());
    }
    m_number->setText(qs(m_numberText));
    m_type->setCurrentIndex(m_type->findData(qs(m_typeValue)));
    m_enabled->setChecked(m_enabledValue);

    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_numberText = text.toStdString();
        redraw();
    });
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        m_typeValue = m_type->itemData(index).toString().toStdString();
        redraw();
    });
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        m_enabledValue = on;
        redraw();
    });
    connect(&m_lx, &LuminexService::changed, this, [this] { redraw(); });
    setBusy(false);
}

const LuminexService::Live* LuminexLAGSheet::live() const {
    const auto found = m_lx.live().find(m_ref.sw);
    return found == m_lx.live().end() ? nullptr : &found->second;
}

const Luminex::LAGConfig* LuminexLAGSheet::existing() const { return LuminexScreen::existingLAG(live(), m_ref.lag); }

QCheckBox* LuminexLAGSheet::portBox(std::int64_t port) const {
    const auto found = m_boxes.find(port);
    return found == m_boxes.end() ? nullptr : found->second;
}

void LuminexLAGSheet::redraw() {
    const auto* lag = existing();
    const auto* polled = live();
    const QString title = lag ? QStringLiteral("Link Aggregation %1").arg(lag->id) : QStringLiteral("New Link Aggregation");
    m_title->setText(title);
    setWindowTitle(title);
    m_form->setRowVisible(m_number, !lag);
    m_form->setRowVisible(m_enabled, lag != nullptr);

    // The port grid follows the switch's ports; the choices stay the user's.
    std::vector<std::int64_t> ports;
    if (polled)
        for (const auto& port : polled->ports) ports.push_back(port.id);
    if (ports != m_gridPorts) {
        for (auto& [number, box] : m_boxes) delete box;
        m_boxes.clear();
        int at = 0;
        for (const auto number : ports) {
            if (m_boxes.count(number)) continue;
            auto* box = new QCheckBox(this);
            box->setFixedWidth(64);
            connect(box, &QCheckBox::toggled, this, [this, number](bool on) {
                if (on)
                    m_members.insert(number);
                else
                    m_members.erase(number);
                redraw();
            });
            m_boxes[number] = box;
            m_grid->addWidget(box, at / 6, at % 6, Qt::AlignLeft);
            ++at;
        }
        m_gridPorts = ports;
    }
    const auto toward = m_controller.towardMac(m_ref.sw);
    const auto elsewhere = LuminexScreen::usedElsewhere(polled, m_ref.lag);
    if (polled)
        for (const auto& port : polled->ports) {
            auto* box = portBox(port.id);
            if (!box) continue;
            const QSignalBlocker block(box);
            box->setChecked(m_members.count(port.id) > 0);
            box->setText(QString::number(port.id) + (toward.count(port.id) ? QStringLiteral(" \u2302") : QString()));
            box->setEnabled(!elsewhere.count(port.id));
            box->setToolTip(elsewhere.count(port.id) ? QStringLiteral("In another aggregation") : qs(port.legend.value_or("")));
        }
    m_warning->setVisible(LuminexScreen::touchesMine(m_members, lag, toward));
    m_confirm->setText(lag ? QStringLiteral("Apply") : QStringLiteral("Create"));
    m_confirm->setEnabled(!m_busy && LuminexScreen::lagReady(m_members, m_numberText, lag == nullptr));
}

void LuminexLAGSheet::setBusy(bool busy) {
    m_busy = busy;
    m_spinner->setVisible(busy);
    redraw();
}

void LuminexLAGSheet::pressConfirm() {
    if (m_busy || !LuminexScreen::lagReady(m_members, m_numberText, existing() == nullptr)) return;
    if (!LuminexScreen::touchesMine(m_members, existing(), m_controller.towardMac(m_ref.sw))) {
        apply();
        return;
    }
    LuminexWidgets::askFirst(this, m_risk, QStringLiteral("luminexChangeLAG"), QStringLiteral("Change the link this Mac uses?"),
                             QStringLiteral("If the other end isn't set up to match, Vantrel can lose contact with the switch."),
                             [this] { apply(); });
}

void LuminexLAGSheet::apply() {
    if (m_busy) return;
    setBusy(true);
    QPointer<LuminexLAGSheet> self(this);
    const auto finish = [self](bool succeeded) {
        if (!self) return;
        self->setBusy(false);
        if (succeeded) self->accept();
    };
    const std::vector<std::int64_t> members(m_members.begin(), m_members.end());
    if (const auto* lag = existing()) {
        m_lx.setLAG(m_ref.sw, lag->id, m_typeValue, members, m_enabledValue, finish);
        return;
    }
    const auto number = LuminexScreen::decimal(m_numberText);
    if (!number) return setBusy(false);
    m_lx.createLAG(m_ref.sw, *number, m_typeValue, members, finish);
}
