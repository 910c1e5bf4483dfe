#pragma once
// Small helpers shared by the views: labels that never read their text as markup, a rebuild that runs
// once per event-loop turn however many changes asked for it, and posting a command to the next turn.
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

namespace Ui {

// Names and replies from outside are shown as they are: never rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// A plain label in the secondary (placeholder) colour.
QLabel* secondaryLabel(const QString& text, QWidget* parent = nullptr);
// A plain label in bold, the title of a section.
QLabel* sectionTitle(const QString& text, QWidget* parent = nullptr);
// Sets a text as plain text.
void setPlainText(QLabel* label, const QString& text);

// A count with its digits grouped the way the user's locale groups them ("1,234,567", "1.234.567").
QString groupedCount(std::uint64_t value, const QLocale& locale = QLocale());

// A message box whose every line is plain text: the message, and the informative text below it (which
// Qt would otherwise read as rich text, with live links and line breaks collapsed).
QMessageBox* messageBox(QMessageBox::Icon icon, const QString& text, const QString& informative,
                        QWidget* parent = nullptr);

// Runs `command` on the next turn of the event loop, unless `context` is gone by then. Every action that
// starts a privileged run goes through here: such a run keeps the event loop going while it waits, and
// the view that started it may be redrawn or replaced meanwhile.
void post(QObject* context, std::function<void()> command);

// Asks for a rebuild that runs once at the end of the turn, however many changes asked.
class CoalescedRebuild {
public:
    CoalescedRebuild(QObject* owner, std::function<void()> rebuild);
    void request();
    bool pending() const { return m_pending; }
    // Runs a pending rebuild now.
    void flush();

private:
    QObject* m_owner;
    std::function<void()> m_rebuild;
    bool m_pending = false;
};

}  // namespace Ui
