#include "Ui/Ui.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "Ui/WidthWatcher.h"

namespace Ui {

QString rgba(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QFrame* divider(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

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

QVBoxLayout* addTitles(QHBoxLayout* row, QWidget* title, QLabel* subtitle) {
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    return titles;
}

namespace {

// Lays a list's rows out again whenever its width changes. Qt keeps each row at the width of the list's last
// layout (even in its Adjust mode, a list of rows is laid out again only when its height changes): rows laid
// out while the column was wider (the ping panel closed at the smallest window widens the pane until the
// window is brought back) would reach past it, their ends out of sight.
void rowsFollowWidth(QListView* list) {
    static const char* const following = "rowsFollowWidth";
    if (list->viewMode() != QListView::ListMode || list->isWrapping() || list->property(following).toBool()) return;
    list->setProperty(following, true);
    new WidthWatcher(list->viewport(), [list] { list->doItemsLayout(); });
}

}  // namespace

void narrowingColumn(QWidget* holder, QWidget* column, int width, int least, int besideLeast) {
    const auto place = [holder, column, width, least, besideLeast] {
        // The column's width changes only here: lists put in it since the last change follow from now on.
        for (QListView* list : column->findChildren<QListView*>()) rowsFollowWidth(list);
        column->setFixedWidth(std::clamp(holder->width() - besideLeast, std::min(least, width), width));
    };
    place();
    new WidthWatcher(holder, place);
}

void setPlainText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QFont scaledFont(QFont font, double factor, QFont::Weight weight) {
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

bool pageStays(const QEvent* event) { return event->spontaneous(); }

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

namespace {

std::function<bool(const QUrl&)>& addressOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

void Ui::fitToScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds, once there is one; before the first show a title bar's worth.
    QMargins frame(0, 0, 0, 0);
    if (window->isVisible())
        frame = QMargins(window->geometry().left() - window->frameGeometry().left(),
                         window->geometry().top() - window->frameGeometry().top(),
                         window->frameGeometry().right() - window->geometry().right(),
                         window->frameGeometry().bottom() - window->geometry().bottom());
    else
        frame = QMargins(0, 32, 0, 0);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved)) return;  // the window manager places it
    QPoint at = window->pos();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width() - frame.left() - frame.right())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height() - frame.top() - frame.bottom())));
    if (at != window->pos()) window->move(at);
}

void Ui::setAddressOpener(std::function<bool(const QUrl&)> opener) { addressOpener() = std::move(opener); }

bool Ui::openAddress(const QUrl& url, QWidget* parent) {
    const auto& opener = addressOpener();
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    if (!opened) addressNotOpened(url, parent);
    return opened;
}

QMessageBox* Ui::addressNotOpened(const QUrl& url, QWidget* parent) {
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
    QMessageBox* box = messageBox(QMessageBox::Warning, QStringLiteral("Couldn't open the address."),
                                  QStringLiteral("No browser or other application on this computer opened it. Copy it "
                                                 "from here to open it elsewhere:\n\n") +
                                      address,
                                  parent);
    box->setObjectName(QStringLiteral("addressNotOpened"));
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

QString Ui::groupedCount(std::uint64_t value, const QLocale& locale) {
    QLocale grouping = locale;
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(static_cast<qulonglong>(value));
}
