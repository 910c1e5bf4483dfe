#include "Ui/CollapsibleHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "Platform/Defaults.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

CollapsibleHeader::CollapsibleHeader(const QString& title, const QString& defaultsKey, QWidget* parent)
    : QWidget(parent), m_title(title), m_key(defaultsKey) {
    setObjectName(QStringLiteral("collapsibleHeader"));
    setCursor(Qt::PointingHandCursor);
    if (!m_key.isEmpty()) m_collapsed = Defaults::boolValue(m_key).value_or(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(6);
    m_chevron = new QLabel;
    m_chevron->setObjectName(QStringLiteral("chevron"));
    row->addWidget(m_chevron);
    QLabel* titleLabel = Ui::plainLabel(title);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont font = titleLabel->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    titleLabel->setFont(font);
    row->addWidget(titleLabel);
    m_summary = Ui::secondaryLabel(QString());
    m_summary->setObjectName(QStringLiteral("summary"));
    QFont small = m_summary->font();
    small.setPixelSize(12);
    m_summary->setFont(small);
    // One line, cut when too long: the label may shrink below its text.
    m_summary->setWordWrap(false);
    m_summary->setMinimumWidth(0);
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_summary, 1);
    sync();
}

QString CollapsibleHeader::toolTipFor(const QString& title, bool collapsed) {
    return (collapsed ? QStringLiteral("Show ") : QStringLiteral("Hide ")) + title.toLower();
}

void CollapsibleHeader::setCollapsed(bool collapsed) {
    if (collapsed == m_collapsed) return;
    m_collapsed = collapsed;
    sync();
}

void CollapsibleHeader::setSummary(const QString& summary) {
    if (summary == m_summaryText) return;
    m_summaryText = summary;
    sync();
}

void CollapsibleHeader::toggle() {
    m_collapsed = !m_collapsed;
    if (!m_key.isEmpty()) Defaults::set(m_key, m_collapsed);
    sync();
    emit toggled(m_collapsed);
}

void CollapsibleHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
    QWidget::mouseReleaseEvent(event);
}

void CollapsibleHeader::sync() {
    Icons::setSymbol(m_chevron, m_collapsed ? "chevron.right" : "chevron.down",
                     palette().color(QPalette::PlaceholderText), 12);
    const bool showSummary = m_collapsed && !m_summaryText.isEmpty();
    Ui::setPlainText(m_summary, showSummary ? m_summaryText : QString());
    m_summary->setVisible(showSummary);
    setToolTip(toolTipFor(m_title, m_collapsed));
}
