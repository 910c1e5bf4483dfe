#pragma once
// Small helpers shared by the views: labels that never read their text as markup, a rebuild that runs
// once per event-loop turn however many changes asked for it, and posting a command to the next turn.
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace Ui {

// Names and replies from outside are shown as they are: never rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// A colour as a style-sheet value "rgba(r,g,b,a)", its alpha multiplied by the opacity.
QString rgba(QColor color, double opacity = 1.0);
// A sunken divider line: QFrame::HLine or QFrame::VLine.
QFrame* divider(QFrame::Shape shape);
// A plain label in the secondary (placeholder) colour.
QLabel* secondaryLabel(const QString& text, QWidget* parent = nullptr);
// A plain label in bold, the title of a section.
QLabel* sectionTitle(const QString& text, QWidget* parent = nullptr);
// The title over its secondary line at the head of a pane or a bar whose row goes on with fields and
// buttons: the column takes the room the row leaves them, and the secondary line wraps there instead of
// being cut. Returns the column, for lines the caller adds under them.
QVBoxLayout* addTitles(QHBoxLayout* row, QWidget* title, QLabel* subtitle);
// Keeps a list's `column` at `width` while its holder leaves what stands beside it at least
// `besideLeast`; where the holder is narrower the column narrows, down to `least`, rather than the two
// being laid over one another.
void narrowingColumn(QWidget* holder, QWidget* column, int width, int least = 180, int besideLeast = 260);
// Sets a text as plain text.
void setPlainText(QLabel* label, const QString& text);
// A font `factor` times the size of `font` (where it has a point size), in the given weight.
QFont scaledFont(QFont font, double factor, QFont::Weight weight = QFont::Normal);

// A count with its digits grouped the way the user's locale groups them ("1,234,567", "1.234.567").
QString groupedCount(std::uint64_t value, const QLocale& locale = QLocale());

// A message box whose every line is plain text: the message, and the informative text below it (which
// Qt would otherwise read as rich text, with live links and line breaks collapsed).
QMessageBox* messageBox(QMessageBox::Icon icon, const QString& text, const QString& informative,
                        QWidget* parent = nullptr);

// Opens an address with the desktop's handler for it (the browser, the file manager). When the desktop
// cannot (no browser is set up, say), an alert says so and shows the address, selectable, so that it can be
// copied; false then.
bool openAddress(const QUrl& url, QWidget* parent = nullptr);
// That alert, on its own: for addresses that a service tried to open.
QMessageBox* addressNotOpened(const QUrl& url, QWidget* parent = nullptr);
// Where openAddress hands addresses: the desktop unless a test stands in its own; none brings the desktop back.
void setAddressOpener(std::function<bool(const QUrl&)> opener);

// Keeps a window within the available area of its screen (without the desktop's panels): smaller when it
// is larger, though never below its minimum size, and moved in when it lies partly outside.
void fitToScreen(QWidget* window);

// Whether a show or hide event leaves the page where it was: those the window system sends when the window
// is minimised or restored or the desktop is switched. What a page starts on showing and stops on hiding
// then keeps running; only the application's own events (another tool chosen, the window closed) count.
bool pageStays(const QEvent* event);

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
