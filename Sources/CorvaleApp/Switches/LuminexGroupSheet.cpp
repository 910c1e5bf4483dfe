#include "Switches/LuminexGroupSheet.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/LuminexWidgets.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QColor qcolor(const LuminexScreen::RGB& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QColor pickColor(QWidget* parent, const QColor& current) {
    return QColorDialog::getColor(current, parent, QStringLiteral("Colour"));
}

}  // namespace

LuminexGroupSheet::LuminexGroupSheet(LuminexViewController& controller, LuminexViewController::GroupRef ref,
                                     ChooseColor chooseColor, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_lx(controller.service()), m_ref(ref), m_chooseColor(std::move(chooseColor)) {
    setObjectName(QStringLiteral("luminexGroupSheet"));
    if (!m_chooseColor) m_chooseColor = pickColor;
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    m_title = LuminexWidgets::sheetTitle(QString(), this);
    layout->addWidget(m_title);

    auto* form = m_form = new QFormLayout;
    m_number = new QLineEdit(this);
    m_number->setPlaceholderText(QStringLiteral("21\u2013254"));
    m_name = new QLineEdit(this);
    m_vid = new QLineEdit(this);
    m_vid->setPlaceholderText(QStringLiteral("1\u20134093"));
    m_color = new QPushButton(this);
    m_color->setObjectName(QStringLiteral("colour"));
    m_allow = new QCheckBox(QStringLiteral("Allow configuration (web UI / API) from this group"), this);
    m_custom = new QLineEdit(this);
    form->addRow(QStringLiteral("Number"), m_number);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("VLAN ID"), m_vid);
    form->addRow(QStringLiteral("Colour"), m_color);
    form->addRow(QString(), m_allow);
    form->addRow(QStringLiteral("Custom querier IP"), m_custom);
    layout->addLayout(form);

    m_warning = LuminexWidgets::small(
        QStringLiteral("Devices in this group (possibly this Mac) will no longer reach the switch's web UI or API."), this, false);
    m_warning->setWordWrap(true);
    LuminexWidgets::tint(m_warning, StateColors::orange());
    layout->addWidget(m_warning);
    layout->addWidget(LuminexWidgets::small(QStringLiteral("IGMP settings are on the group's row."), this));

    const auto buttons = LuminexWidgets::sheetButtons(this, layout, QString(), [this] { apply(); });
    m_confirm = buttons.confirm;
    m_spinner = buttons.spinner;

    // The fields are taken once, when the sheet opens.
    const auto live = m_lx.live().find(m_ref.sw);
    m_fields = LuminexScreen::groupFields(live == m_lx.live().end() ? nullptr : &live->second, existing());
    m_number->setText(qs(m_fields.number));
    m_name->setText(qs(m_fields.name));
    m_vid->setText(qs(m_fields.vid));
    m_allow->setChecked(m_fields.allowConfig);
    m_custom->setText(qs(m_fields.custom));

    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_fields.number = text.toStdString();
        redraw();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_fields.name = text.toStdString();
        redraw();
    });
    connect(m_vid, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_fields.vid = text.toStdString();
        redraw();
    });
    connect(m_custom, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_fields.custom = text.toStdString();
        redraw();
    });
    connect(m_allow, &QCheckBox::toggled, this, [this](bool on) {
        m_fields.allowConfig = on;
        redraw();
    });
    connect(m_color, &QPushButton::clicked, this, [this] {
        const QColor chosen = m_chooseColor(this, qcolor(m_fields.color));
        if (!chosen.isValid()) return;
        const QColor srgb = chosen.toRgb();
        m_fields.color = LuminexScreen::rgb(srgb.redF(), srgb.greenF(), srgb.blueF());
        redraw();
    });
    connect(&m_lx, &LuminexService::changed, this, [this] { redraw(); });
    setBusy(false);
}

const Luminex::Group* LuminexGroupSheet::existing() const {
    const auto live = m_lx.live().find(m_ref.sw);
    return LuminexScreen::existingGroup(live == m_lx.live().end() ? nullptr : &live->second, m_ref.group);
}

void LuminexGroupSheet::redraw() {
    const auto* group = existing();
    const auto live = m_lx.live().find(m_ref.sw);
    const LuminexService::Live* polled = live == m_lx.live().end() ? nullptr : &live->second;
    const QString title = group ? QStringLiteral("Group %1").arg(group->id) : QStringLiteral("New Group");
    m_title->setText(title);
    setWindowTitle(title);
    m_form->setRowVisible(m_number, !group);
    m_form->setRowVisible(m_custom, group && group->igmp && group->igmp->querierIPMode == "custom");
    QPixmap swatch(14, 14);
    swatch.fill(qcolor(m_fields.color));
    m_color->setIcon(QIcon(swatch));
    m_color->setText(qs(LuminexScreen::hex(m_fields.color)));
    m_warning->setVisible(LuminexScreen::losesAccess(group, m_fields.allowConfig));
    m_confirm->setText(group ? QStringLiteral("Apply") : QStringLiteral("Create"));
    m_confirm->setEnabled(!m_busy && LuminexScreen::groupValid(m_fields, polled, group));
}

void LuminexGroupSheet::setBusy(bool busy) {
    m_busy = busy;
    m_spinner->setVisible(busy);
    redraw();
}

void LuminexGroupSheet::apply() {
    const auto vid = LuminexScreen::decimal(m_fields.vid);
    if (!vid || m_busy) return;
    const auto live = m_lx.live().find(m_ref.sw);
    if (!LuminexScreen::groupValid(m_fields, live == m_lx.live().end() ? nullptr : &live->second, existing())) return;
    setBusy(true);
    const std::string name = LuminexScreen::trimmedName(m_fields.name);
    const std::string color = LuminexScreen::hex(m_fields.color);
    QPointer<LuminexGroupSheet> self(this);
    const auto finish = [self](bool succeeded) {
        if (!self) return;
        self->setBusy(false);
        if (succeeded) self->accept();
    };
    if (const auto* group = existing()) {
        const std::int64_t id = group->id;
        // The querier write is decided on the group as it was when Apply was pressed.
        const auto igmp = LuminexScreen::customQuerierWrite(*group, m_fields.custom);
        LuminexService* lx = &m_lx;
        const Uuid sw = m_ref.sw;
        m_lx.setGroup(sw, id, name, *vid, color, m_fields.allowConfig, [lx, sw, id, igmp, finish](bool succeeded) {
            if (!succeeded || !igmp) return finish(succeeded);
            lx->setIGMP(sw, id, *igmp, finish);
        });
        return;
    }
    const auto number = LuminexScreen::decimal(m_fields.number);
    if (!number) return setBusy(false);
    m_lx.createGroup(m_ref.sw, *number, name, *vid, color, m_fields.allowConfig, finish);
}
