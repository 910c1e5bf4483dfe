#include "Ui/Ui.h"

#include <QTimer>

namespace Ui {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void setPlainText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

void post(QObject* context, std::function<void()> command) {
    QTimer::singleShot(0, context, std::move(command));
}

CoalescedRebuild::CoalescedRebuild(QObject* owner, std::function<void()> rebuild)
    : m_owner(owner), m_rebuild(std::move(rebuild)) {}

void CoalescedRebuild::request() {
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, m_owner, [this] { flush(); });
}

void CoalescedRebuild::flush() {
    if (!m_pending) return;
    m_pending = false;
    m_rebuild();
}

}  // namespace Ui
