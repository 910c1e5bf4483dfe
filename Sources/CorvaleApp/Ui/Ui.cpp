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

QMessageBox* Ui::messageBox(QMessageBox::Icon icon, const QString& text, const QString& informative, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setIcon(icon);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setInformativeText(informative);
    // The informative label only exists once it has a text; it takes no format from the box.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    return box;
}

QString Ui::groupedCount(std::uint64_t value, const QLocale& locale) {
    QLocale grouping = locale;
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(static_cast<qulonglong>(value));
}
