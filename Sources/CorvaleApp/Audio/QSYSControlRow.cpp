#include "Audio/QSYSControlRow.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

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
constexpr int rowSpacing = 10;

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
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
    m_line = new QHBoxLayout;
    m_line->setSpacing(rowSpacing);
    m_column->addLayout(m_line);

    // A long name, or a long text from the Core, keeps to its line: cut with "…", whole in the tooltip.
    m_name = new NameLabel(qs(control.name));
    m_name->setObjectName(QStringLiteral("controlName"));
    m_name->setFont(Ui::scaledFont(m_name->font(), 0.95));
    m_line->addWidget(m_name);

    // The widget, the value and "read-only" stay on one line; the name goes above them where the row is
    // too narrow for it beside them (see place).
    m_rest = new QWidget;
    auto* layout = new QHBoxLayout(m_rest);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    m_line->addWidget(m_rest, 1);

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

void QSYSControlRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The name stands in its column beside the rest where the row holds its whole text (up to the column's
// width) and the rest at their least; otherwise it takes a line of its own above them, so that names that
// differ only at their end (input.1, input.10) still read whole.
void QSYSControlRow::place() {
    const int name = std::min(nameColumnWidth, m_name->fontMetrics().horizontalAdvance(m_name->fullText()) + 1);
    const bool above = width() < name + rowSpacing + m_rest->minimumSizeHint().width();
    if (above == m_nameAbove) return;
    m_nameAbove = above;
    if (above) {
        m_line->removeWidget(m_name);
        m_column->insertWidget(0, m_name);
    } else {
        m_column->removeWidget(m_name);
        m_line->insertWidget(0, m_name);
    }
}

bool QSYSControlRow::present(const QSYS::Control& control) {
    if (int(QSYSPanelController::widget(control)) != m_kind || control.writable != m_control.writable) return false;
    m_control = control;
    m_value->setFullText(QSYSPanelController::valueText(control));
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
