#include "Audio/QSYSControlRow.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "Audio/QSYSPanelController.h"
#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

using Widget = QSYSPanelController::Widget;

// The least room for the value's text, where the row is too narrow for all of it.
constexpr int valueLeastWidth = 80;
constexpr int nameColumnWidth = 180;

// The names make a column of their own width where the row has room; where a slider leaves less, the
// name gives way rather than lying under the slider.
class NameLabel : public ElidedLabel {
public:
    explicit NameLabel(const QString& text) : ElidedLabel(text) {
        setMaximumWidth(nameColumnWidth);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {nameColumnWidth, ElidedLabel::sizeHint().height()}; }
};

}  // namespace

QSYSControlRow::QSYSControlRow(const QSYS::Control& control, const Actions& actions, QWidget* parent)
    : QWidget(parent), m_control(control), m_kind(int(QSYSPanelController::widget(control))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // A long name, or a long text from the Core, keeps to its line: cut with "…", whole in the tooltip.
    auto* name = new NameLabel(qs(control.name));
    name->setObjectName(QStringLiteral("controlName"));
    name->setFont(Ui::scaledFont(name->font(), 0.95));
    layout->addWidget(name);

    switch (Widget(m_kind)) {
    case Widget::trigger:
        m_trigger = new QPushButton(QStringLiteral("Trigger"));
        m_trigger->setObjectName(QStringLiteral("trigger"));
        connect(m_trigger, &QPushButton::clicked, this, [this, act = actions.trigger] { act(m_control); });
        layout->addWidget(m_trigger);
        break;
    case Widget::toggle:
        m_toggle = new QCheckBox;
        m_toggle->setObjectName(QStringLiteral("toggle"));
        connect(m_toggle, &QCheckBox::toggled, this, [this, act = actions.toggle](bool on) { act(m_control, on); });
        layout->addWidget(m_toggle);
        break;
    case Widget::slider:
        m_slider = new QSlider(Qt::Horizontal);
        m_slider->setObjectName(QStringLiteral("slider"));
        m_slider->setRange(0, QSYSPanelController::sliderSteps);
        m_slider->setMaximumWidth(260);
        m_slider->setMinimumWidth(120);
        // Every move of the handle writes, while it is dragged too.
        connect(m_slider, &QSlider::valueChanged, this, [this, act = actions.slide](int position) { act(m_control, position); });
        layout->addWidget(m_slider, 1);
        break;
    case Widget::none:
        break;
    }

    // The value takes the room the row leaves, "read-only" at the far end: a long text gives way down to
    // the least width, a short one (a level) stays whole.
    m_value = new ElidedLabel;
    m_value->setForegroundRole(QPalette::PlaceholderText);
    m_value->setObjectName(QStringLiteral("valueText"));
    m_value->setFont(DetailWidgets::monospacedFont(Ui::scaledFont(m_value->font(), 0.95)));
    layout->addWidget(m_value, 1);
    if (!control.writable) {
        m_readOnly = Ui::plainLabel(QStringLiteral("read-only"));
        m_readOnly->setObjectName(QStringLiteral("readOnly"));
        m_readOnly->setFont(Ui::scaledFont(m_readOnly->font(), 0.75));
        QColor faint = StateColors::grey();
        faint.setAlphaF(0.6f);
        m_readOnly->setStyleSheet(QStringLiteral("color: %1;").arg(faint.name(QColor::HexArgb)));
        layout->addWidget(m_readOnly);
    }
    present(control);
}

bool QSYSControlRow::present(const QSYS::Control& control) {
    if (int(QSYSPanelController::widget(control)) != m_kind || control.writable != m_control.writable) return false;
    m_control = control;
    m_value->setFullText(qs(control.string));
    m_value->setMinimumWidth(std::min(m_value->sizeHint().width(), valueLeastWidth));
    if (m_toggle) {
        const QSignalBlocker quiet(m_toggle);
        m_toggle->setChecked(QSYSPanelController::switchOn(control));
    }
    // A handle in the user's hand stays where the hand puts it.
    if (m_slider && !m_slider->isSliderDown()) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(QSYSPanelController::sliderPosition(control));
    }
    return true;
}
