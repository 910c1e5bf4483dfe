#include "Switches/UniFiPortTable.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/UniFiWidgets.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace {

QFrame* rule(double opacity) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    if (opacity < 1.0) {
        auto* effect = new QGraphicsOpacityEffect(line);
        effect->setOpacity(opacity);
        line->setGraphicsEffect(effect);
    }
    return line;
}

// A cell's text in the row's colour.
QLabel* cellText(const QString& value, bool primary) {
    return primary ? Ui::plainLabel(value) : Ui::secondaryLabel(value);
}

}  // namespace

UniFiPortTable::UniFiPortTable(const UniFiScreen::PortTable& table, const std::string& deviceName,
                               DeviceLink::CardFactory card, std::function<void(std::int64_t port)> powerCycle,
                               QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->addWidget(Ui::sectionTitle(QStringLiteral("Ports")));
    if (table.summary) {
        QLabel* summary = UniFiWidgets::caption(qs(*table.summary));
        summary->setObjectName(QStringLiteral("summary"));
        heading->addWidget(summary);
    }
    heading->addStretch(1);
    layout->addLayout(heading);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(3);
    m_columns = {QStringLiteral("Port"), QStringLiteral("Link"), QStringLiteral("PoE")};
    if (table.showVLAN) m_columns << QStringLiteral("VLAN");
    m_columns << QStringLiteral("Connected");
    for (int column = 0; column < m_columns.size(); ++column) {
        QLabel* title = UniFiWidgets::caption(m_columns[column]);
        UniFiWidgets::scaleFont(title, 1.0, true);
        grid->addWidget(title, 0, column);
    }
    const int columns = int(m_columns.size());
    grid->addWidget(rule(1.0), 1, 0, 1, columns);

    int line = 2;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const UniFiScreen::PortRow& row = table.rows[i];
        int column = 0;

        auto* port = new QWidget;
        auto* portRow = new QHBoxLayout(port);
        portRow->setContentsMargins(0, 0, 0, 0);
        portRow->setSpacing(5);
        QColor dotColour = row.up ? DetailWidgets::tone("green") : QColor(128, 128, 128, 89);
        portRow->addWidget(UniFiWidgets::dot(dotColour, 7));
        QLabel* number = cellText(QString::number(row.idx), row.primary);
        number->setFont(DetailWidgets::monospacedFont(number->font()));
        portRow->addWidget(number);
        if (row.connector) {
            QLabel* connector = UniFiWidgets::caption(qs(*row.connector));
            UniFiWidgets::scaleFont(connector, 0.9);
            portRow->addWidget(connector);
        }
        portRow->addStretch(1);
        grid->addWidget(port, line, column++, Qt::AlignLeft | Qt::AlignTop);

        grid->addWidget(cellText(qs(row.link), row.primary), line, column++, Qt::AlignLeft | Qt::AlignTop);

        auto* poe = new QWidget;
        auto* poeRow = new QHBoxLayout(poe);
        poeRow->setContentsMargins(0, 0, 0, 0);
        poeRow->setSpacing(4);
        QLabel* state = cellText(qs(row.poe.text), row.primary);
        if (row.poe.orange) {
            QPalette palette = state->palette();
            palette.setColor(QPalette::WindowText, DetailWidgets::tone("orange"));
            state->setPalette(palette);
            state->setForegroundRole(QPalette::WindowText);
        }
        state->setToolTip(qs(row.poe.help));
        poeRow->addWidget(state);
        if (row.poe.powerCycle) {
            auto* button = new QToolButton;
            button->setAutoRaise(true);
            button->setIcon(Icons::icon("arrow.clockwise.circle"));
            if (button->icon().isNull()) button->setText(QStringLiteral("\u21BB"));
            button->setToolTip(QStringLiteral("Power-cycle PoE on this port"));
            button->setEnabled(row.poe.powerCycleEnabled);
            connect(button, &QToolButton::clicked, this, [powerCycle, idx = row.idx] {
                if (powerCycle) powerCycle(idx);
            });
            m_powerCycle.emplace(row.idx, button);
            poeRow->addWidget(button);
            if (row.poe.standard) poeRow->addWidget(cellText(QStringLiteral("(") + qs(*row.poe.standard) + ")", row.primary));
        }
        poeRow->addStretch(1);
        grid->addWidget(poe, line, column++, Qt::AlignLeft | Qt::AlignTop);

        if (table.showVLAN) {
            QLabel* vlan = cellText(qs(row.vlan), row.primary);
            UniFiWidgets::scaleFont(vlan, 0.9);
            grid->addWidget(vlan, line, column++, Qt::AlignLeft | Qt::AlignTop);
        }

        auto* connected = new QWidget;
        auto* list = new QVBoxLayout(connected);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(2);
        for (const UniFiScreen::Attached& entry : row.attached)
            list->addWidget(new DeviceLink(entry, deviceName + " \u00B7 port " + std::to_string(row.idx), true, card));
        grid->addWidget(connected, line, column++, Qt::AlignLeft | Qt::AlignTop);
        ++line;
        if (i + 1 < table.rows.size()) grid->addWidget(rule(0.5), line++, 0, 1, columns);
    }
    grid->setColumnStretch(columns - 1, 1);
    layout->addLayout(grid);
}

QToolButton* UniFiPortTable::powerCycleButton(std::int64_t port) const {
    const auto found = m_powerCycle.find(port);
    return found == m_powerCycle.end() ? nullptr : found->second;
}
