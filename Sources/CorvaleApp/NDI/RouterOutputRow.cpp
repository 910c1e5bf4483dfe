#include "NDI/RouterOutputRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

#include "NDI/NDISources.h"
#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

constexpr int symbolSize = 16;

}  // namespace

RouterOutputRow::RouterOutputRow(const NDIRouteOutput& output, Act act,
                                 std::function<std::optional<std::string>()> computerName, QWidget* parent)
    : QWidget(parent), m_output(output), m_act(std::move(act)), m_computerName(std::move(computerName)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    m_dot = new QLabel(this);
    m_dot->setObjectName(QStringLiteral("dot"));
    row->addWidget(m_dot, 0, Qt::AlignVCenter);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("Output name"));
    m_name->setFixedWidth(200);
    m_name->setText(qs(output.name));
    // Exactly as typed: the router decides what a name may be.
    connect(m_name, &QLineEdit::returnPressed, this,
            [this] { m_act({Action::Kind::rename, m_name->text().toStdString(), std::nullopt}); });
    row->addWidget(m_name, 0, Qt::AlignVCenter);

    const QColor secondary = palette().color(QPalette::PlaceholderText);
    row->addWidget(Icons::symbolLabel("arrow.left", secondary, symbolSize), 0, Qt::AlignVCenter);

    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("picker"));
    m_picker->setMinimumWidth(220);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Only a choice of the user's routes; filling the list does not.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const std::string value = m_picker->itemData(index).toString().toStdString();
        m_act({Action::Kind::route, {}, value.empty() ? std::nullopt : std::optional<std::string>(value)});
    });
    row->addWidget(m_picker, 1, Qt::AlignVCenter);

    m_receivers = new QLabel(this);
    m_receivers->setObjectName(QStringLiteral("receivers"));
    m_receivers->setTextFormat(Qt::PlainText);
    m_receivers->setFixedWidth(80);
    m_receivers->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_receivers, 0, Qt::AlignVCenter);

    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("remove"));
    m_remove->setAutoRaise(true);
    Icons::setButtonSymbol(m_remove, "minus.circle.fill", QStringLiteral("Remove this router output"));
    connect(m_remove, &QToolButton::clicked, this, [this] { m_act({Action::Kind::remove, {}, std::nullopt}); });
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    set(output, {}, 0);
}

void RouterOutputRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) m_name->setText(qs(m_output.name));
}

std::string RouterOutputRow::label(const std::string& name) { return NDISources::label(name); }

void RouterOutputRow::set(const NDIRouteOutput& output, const std::vector<std::string>& sources, int connections) {
    // The typed text gives way only to a new name.
    if (output.name != m_output.name) m_name->setText(qs(output.name));
    m_output = output;

    const QColor secondary = palette().color(QPalette::PlaceholderText);
    Icons::setSymbol(m_dot, "dot.radiowaves.right", output.source ? StateColors::green() : secondary, symbolSize);
    m_name->setToolTip(qs(NDISources::publishedTooltip(m_computerName ? m_computerName() : std::nullopt, output.name)));

    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    for (const auto& entry : NDISources::pickerEntries(output.source, sources))
        m_picker->addItem(qs(entry.title), qs(entry.value));
    m_picker->setCurrentIndex(std::max(0, m_picker->findData(qs(output.source.value_or("")))));

    m_receivers->setText(qs(NDISources::receiverCount(connections)));
    QPalette counted = m_receivers->palette();
    counted.setColor(QPalette::WindowText, connections > 0 ? palette().color(QPalette::WindowText) : secondary);
    m_receivers->setPalette(counted);
}
