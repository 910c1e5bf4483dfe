#include "Ping/PingRow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Foundation/Text.h"
#include "Ui/ElidedLineEdit.h"
#include "Ui/Icons.h"
#include "Ui/SymbolText.h"
#include "Ping/HistoryBar.h"

namespace {

const QColor green(52, 199, 89);
const QColor red(255, 59, 48);
const QColor orange(255, 149, 0);

QColor gray(qreal opacity) {
    QColor c(142, 142, 147);
    c.setAlphaF(opacity);
    return c;
}

QColor secondary() { return QColor(110, 110, 115); }

QFont captionFont(qreal scale = 0.85) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void setTextKeepingCursor(QLineEdit* field, const QString& text) {
    if (field->text() == text) return;
    if (field->hasFocus() && field->isModified()) return;  // the user is typing there
    field->setText(text);
}

QString colorStyle(const QColor& color) {
    return QStringLiteral("color: rgba(%1,%2,%3,%4);").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

}  // namespace

PingRow::PingRow(QWidget* parent) : QWidget(parent) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 3, 4, 3);
    outer->setSpacing(8);
    outer->setAlignment(Qt::AlignTop);

    m_dot = new QLabel(this);
    m_dot->setFixedSize(10, 10);
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 4, 0, 0);
    dotColumn->addWidget(m_dot);
    dotColumn->addStretch();
    outer->addLayout(dotColumn);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    outer->addLayout(column, 1);

    auto* first = new QHBoxLayout;
    // A long name or host shows its start, cut with "…" and whole in the tooltip, until the user edits it.
    m_name = new ElidedLineEdit(this);
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setFrame(false);
    QFont medium = m_name->font();
    medium.setWeight(QFont::Medium);
    m_name->setFont(medium);
    first->addWidget(m_name, 1);
    first->addSpacing(4);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(captionFont());
    first->addWidget(m_status);
    m_remove = new QToolButton(this);
    m_remove->setAutoRaise(true);
    m_remove->setAccessibleName(QStringLiteral("Remove device"));
    m_remove->setProperty("symbolName", QStringLiteral("minus.circle.fill"));
    first->addWidget(m_remove);
    column->addLayout(first);

    m_host = new ElidedLineEdit(this);
    m_host->setPlaceholderText(QStringLiteral("IP or host"));
    m_host->setFrame(false);
    m_host->setFont(captionFont());
    QPalette hostPalette = m_host->palette();
    hostPalette.setColor(QPalette::Text, secondary());
    m_host->setPalette(hostPalette);
    column->addWidget(m_host);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    m_history = new HistoryBar(this);
    second->addWidget(m_history);
    second->addStretch(1);
    m_route = new SymbolText({}, QString(), QColor(), this);
    m_route->textLabel()->setFont(captionFont(0.78));
    second->addWidget(m_route);
    column->addLayout(second);

    connect(m_name, &QLineEdit::textEdited, this, &PingRow::nameEdited);
    connect(m_host, &QLineEdit::textEdited, this, &PingRow::hostEdited);
    connect(m_remove, &QToolButton::clicked, this, &PingRow::removeRequested);
    drawRemoveButton();
}

QColor PingRow::color(const std::optional<PingMonitor::State>& state, bool paused) {
    if (paused || !state || !state->outcome) return gray(0.4);
    switch (state->outcome->kind) {
        case PingOutcome::Kind::reply: return green;
        case PingOutcome::Kind::timeout: return red;
        case PingOutcome::Kind::unresolved: return orange;
    }
    return gray(0.4);
}

QString PingRow::statusText(const std::optional<PingMonitor::State>& state, bool paused, PingMonitor::Time now) {
    if (paused) return QStringLiteral("Paused");
    if (!state || !state->outcome) return QStringLiteral("…");
    const PingOutcome& outcome = *state->outcome;
    switch (outcome.kind) {
        case PingOutcome::Kind::reply:
            return QString::fromStdString(Text::formatFixed(outcome.ms, outcome.ms < 1.0 ? 2 : 0)) + QStringLiteral(" ms");
        case PingOutcome::Kind::unresolved: return QStringLiteral("Unknown host");
        case PingOutcome::Kind::timeout:
            if (!state->lastReply) return QStringLiteral("No reply");
            {
                // Whole seconds, cut toward zero.
                const auto since = std::chrono::duration_cast<std::chrono::seconds>(now - *state->lastReply);
                const qint64 seconds = std::max<qint64>(0, since.count());
                return QStringLiteral("No reply · last ") + QString::number(seconds) + QStringLiteral("s ago");
            }
    }
    return QStringLiteral("…");
}

QColor PingRow::statusColor(const std::optional<PingMonitor::State>& state) {
    if (state && state->outcome) {
        if (state->outcome->kind == PingOutcome::Kind::timeout) return red;
        if (state->outcome->kind == PingOutcome::Kind::unresolved) return orange;
    }
    return secondary();
}

QString PingRow::removeToolTip(const PingTarget& target) {
    return QStringLiteral("Remove ") + QString::fromStdString(target.name.empty() ? target.host : target.name) +
           QStringLiteral(" from this list");
}

void PingRow::show(const Content& content, PingMonitor::Time now) {
    m_content = content;
    // Style sheets are set only on a change: every ping result comes through here.
    const QColor dot = color(content.state, content.paused);
    if (dot != m_dotColor || m_dot->styleSheet().isEmpty()) {
        m_dotColor = dot;
        m_dot->setStyleSheet(QStringLiteral("background-color: rgba(%1,%2,%3,%4); border-radius: 5px;")
                                 .arg(dot.red())
                                 .arg(dot.green())
                                 .arg(dot.blue())
                                 .arg(dot.alphaF()));
    }
    setTextKeepingCursor(m_name, QString::fromStdString(content.target.name));
    setTextKeepingCursor(m_host, QString::fromStdString(content.target.host));
    const QString status = statusText(content.state, content.paused, now);
    if (m_status->text() != status) m_status->setText(status);
    const QString statusStyle = colorStyle(statusColor(content.state));
    if (m_status->styleSheet() != statusStyle) m_status->setStyleSheet(statusStyle);
    m_remove->setToolTip(removeToolTip(content.target));
    m_history->setHistory(content.state ? content.state->history : std::vector<bool>{});

    switch (content.route.kind) {
        case Route::Kind::local:
            m_route->set({}, QStringLiteral("via ") + QString::fromStdString(content.route.name), secondary());
            m_route->setToolTip(QString());
            m_route->setVisible(true);
            break;
        case Route::Kind::noLocalSubnet:
            m_route->set("exclamationmark.triangle.fill", QStringLiteral("No matching subnet"), orange);
            m_route->setToolTip(QStringLiteral(
                "None of your interfaces has an address in this device's subnet. Apply a preset on the right network (or it "
                "may be reachable through a router)."));
            m_route->setVisible(true);
            break;
        case Route::Kind::unknown:
            m_route->set({}, QString());
            m_route->setToolTip(QString());
            m_route->setVisible(false);
            break;
    }
}

void PingRow::enterEvent(QEnterEvent* event) {
    m_hovering = true;
    drawRemoveButton();
    QWidget::enterEvent(event);
}

void PingRow::leaveEvent(QEvent* event) {
    m_hovering = false;
    drawRemoveButton();
    QWidget::leaveEvent(event);
}

void PingRow::drawRemoveButton() {
    QColor c = m_hovering ? red : secondary();
    if (!m_hovering) c.setAlphaF(0.45);
    m_remove->setIcon(QIcon(Icons::tinted("minus.circle.fill", c, 14, devicePixelRatioF())));
}
