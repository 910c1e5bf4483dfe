#pragma once
// Checks that walk a window as a user, or a screen reader, meets it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

#include "Ui/CardFrame.h"
#include "Ui/ElidedLabel.h"
#include "Ui/ElidedLineEdit.h"

namespace WidgetChecks {

// Buttons that show only a picture yet have no tooltip or no accessible name: a pointer or a screen reader
// learns nothing of what they do. Each is named by its object name, else its symbol.
inline QStringList unnamedPictureButtons(const QWidget* root) {
    QStringList out;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root->window()) || !button->text().isEmpty() || button->icon().isNull()) continue;
        if (!button->toolTip().isEmpty() && !button->accessibleName().isEmpty()) continue;
        const QString symbol = button->property("symbolName").toString();
        out << (button->objectName().isEmpty() ? symbol.isEmpty() ? QStringLiteral("<unnamed>") : symbol
                                               : button->objectName());
    }
    return out;
}

// Text buttons narrower than their text needs.
inline QStringList cutButtons(const QWidget* root) {
    QStringList out;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            out << button->text();
    return out;
}

namespace Detail {

// What a person sees cut when it lies partly out of sight: a text or picture, a field, a button or another
// control. Named as the checks report it: its object name, else its text, else its class.
inline std::optional<QString> controlName(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() && label->pixmap().isNull()) return std::nullopt;
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (!qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QComboBox*>(widget) &&
               !qobject_cast<const QAbstractSpinBox*>(widget) && !qobject_cast<const QAbstractSlider*>(widget) &&
               !qobject_cast<const QProgressBar*>(widget)) {
        return std::nullopt;
    }
    if (!widget->objectName().isEmpty()) return widget->objectName();
    return text.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : text;
}

// The controls under `root` that `outside` finds reaching out of a widget that holds them, climbing up to
// `root`; `stop` ends the climb at a holder that brings what it holds into sight (a scrolling area's
// viewport, which is not asked whether it shows them now).
template <class Outside, class Stop>
QStringList controlsReachingOut(const QWidget* root, Outside outside, Stop stop) {
    QStringList out;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() == 0 || widget->height() == 0) continue;
        const auto name = controlName(widget);
        if (!name) continue;
        for (const QWidget* holder = widget->parentWidget(); holder && !stop(holder); holder = holder->parentWidget()) {
            if (outside(widget, holder)) {
                out << *name;
                break;
            }
            if (holder == root) break;
        }
    }
    return out;
}

}  // namespace Detail

// Texts, fields and buttons that reach past the right edge of a widget that holds them (a scroll area's
// viewport, the window): their right part is not drawn. Each is named by its object name, else its text.
inline QStringList cutAtTheRight(const QWidget* root) {
    return Detail::controlsReachingOut(
        root,
        [](const QWidget* widget, const QWidget* holder) {
            return widget->mapTo(holder, QPoint(widget->width(), 0)).x() > holder->width();
        },
        [](const QWidget*) { return false; });
}

// Texts cut inside their own widget: a one-line label narrower than its text (a label that elides shows
// "…" and the whole text as its tooltip instead), a wrapping label shorter than its lines need, a button
// whose inside is narrower than its word, a menu narrower than its current choice, a number field
// narrower than its widest value, a tab bar narrower than its tabs (cut, its titles can shrink to a
// letter or two that no tooltip tells apart at a glance), a field not being edited that shows only the
// start of its text, without "…" (one that elides shows "…" and the whole text as its tooltip instead).
// Each is named by its object name, else its text.
inline QStringList cutTexts(const QWidget* root) {
    QStringList out;
    const auto named = [](const QWidget* widget, const QString& text) {
        return widget->objectName().isEmpty() ? text : widget->objectName();
    };
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() == 0) continue;
        if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
            if (elided->text() != elided->fullText() && elided->toolTip() != elided->fullText())
                out << named(widget, elided->fullText());
        } else if (const auto* lines = qobject_cast<const LinesLabel*>(widget)) {
            if (lines->text() != lines->fullText() && lines->toolTip() != lines->fullText())
                out << named(widget, lines->fullText());
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty()) continue;
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height()) out << named(widget, label->text());
                continue;
            }
            const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            int needed = 0;
            const bool rich = label->textFormat() == Qt::RichText ||
                              (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (rich) {
                QTextDocument document;
                document.setDefaultFont(label->font());
                document.setDocumentMargin(0);
                document.setHtml(label->text());
                needed = int(std::ceil(document.idealWidth()));
            } else {
                const QFontMetrics metrics(label->font());
                for (const QString& line : label->text().split(QLatin1Char('\n')))
                    needed = std::max(needed, metrics.horizontalAdvance(line));
            }
            if (needed > room) out << named(widget, label->text());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            if (combo->isEditable() || combo->currentText().isEmpty()) continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.frame = combo->hasFrame();
            option.editable = false;
            option.currentText = combo->currentText();
            option.currentIcon = combo->itemIcon(combo->currentIndex());
            option.iconSize = combo->iconSize();
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            int needed = QFontMetrics(combo->font()).horizontalAdvance(combo->currentText());
            if (!option.currentIcon.isNull()) needed += option.iconSize.width() + 4;
            if (needed > field.width()) out << named(widget, combo->currentText());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) continue;
            if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
                // Their size hint is just the mark, the gap and the text.
                if (button->width() < button->sizeHint().width()) out << named(widget, button->text());
                continue;
            }
            QString text = button->text();
            text.remove(QLatin1Char('&'));  // a shortcut's marker takes no room
            const int textWidth = QFontMetrics(button->font()).horizontalAdvance(text);
            const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width();
            int needed = textWidth + (iconWidth > 0 ? iconWidth + 4 : 0);
            int room = button->width() - 4;
            if (const auto* push = qobject_cast<const QPushButton*>(button)) {
                // The room inside the frame, without the width a push button asks for even for a short word.
                QStyleOptionButton option;
                option.initFrom(push);
                option.text = push->text();
                option.icon = push->icon();
                option.iconSize = push->iconSize();
                if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
                room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
                if (push->menu()) room -= push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push);
            } else if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
                if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && iconWidth > 0) continue;
                if (tool->toolButtonStyle() == Qt::ToolButtonTextOnly) needed = textWidth;
                if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) needed = std::max(textWidth, iconWidth);
            }
            if (needed > room) out << named(widget, button->text());
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
            if (spin->width() < spin->minimumSizeHint().width()) out << named(widget, spin->text());
        } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            // The field being edited scrolls to its cursor, as it should; a spin box's or a menu's own field is
            // checked with them.
            if (field->hasFocus() || field->echoMode() != QLineEdit::Normal || field->text().isEmpty() ||
                qobject_cast<const QAbstractSpinBox*>(field->parentWidget()) ||
                qobject_cast<const QComboBox*>(field->parentWidget()))
                continue;
            if (const auto* elided = qobject_cast<const ElidedLineEdit*>(field)) {
                if (elided->shownText() != elided->text() && elided->toolTip() != elided->text() &&
                    elided->toolTip() != Qt::convertFromPlainText(elided->text(), Qt::WhiteSpaceNormal))
                    out << named(widget, elided->text());
                continue;
            }
            QStyleOptionFrame option;
            option.initFrom(field);
            option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
            const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            const int room = contents.marginsRemoved(field->textMargins()).width() - 4;  // the field's own margin each side
            if (QFontMetrics(field->font()).horizontalAdvance(field->text()) > room) out << named(widget, field->text());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            // Its size hint lays every tab out at the size its whole title asks for.
            const bool across = tabs->shape() == QTabBar::RoundedNorth || tabs->shape() == QTabBar::RoundedSouth ||
                                tabs->shape() == QTabBar::TriangularNorth || tabs->shape() == QTabBar::TriangularSouth;
            if (across ? tabs->width() < tabs->sizeHint().width() : tabs->height() < tabs->sizeHint().height()) {
                QStringList titles;
                for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
                out << named(widget, titles.join(QStringLiteral(", ")));
            }
        }
    }
    return out;
}

namespace Detail {

// What a person reads or handles as one thing: a text or picture, a field, a button or another control
// (controlName), a list or table, a text area, a divider line. What such a control holds inside (a spin
// box's field, a list's viewport) is part of it.
inline std::optional<QString> leafName(const QWidget* widget) {
    if (auto name = controlName(widget)) return name;
    const auto* frame = qobject_cast<const QFrame*>(widget);
    const bool line = frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
    if (!line && !qobject_cast<const QAbstractItemView*>(widget) && !qobject_cast<const QTextEdit*>(widget) &&
        !qobject_cast<const QPlainTextEdit*>(widget))
        return std::nullopt;
    if (!widget->objectName().isEmpty()) return widget->objectName();
    return QString::fromLatin1(line ? "divider" : widget->metaObject()->className());
}

inline bool isViewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// Every control under `root` that is shown, with where it lies: `place`, in the coordinates of the scrolling
// area's viewport it lies in (or of `root`), cut to each holder's rectangle on the way there, for what
// scrolling brings into sight; `seen`, in `root`'s coordinates, cut to every holder's rectangle, for what is
// in sight now; and `cut`, whether a holder other than a viewport cuts part of it off.
struct Leaf {
    const QWidget* widget;
    QString name;
    const QWidget* scroller;
    QRect place;
    QRect seen;
    bool cut;
};

inline QList<Leaf> leaves(const QWidget* root) {
    QList<Leaf> out;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() == 0 || widget->height() == 0) continue;
        const auto name = leafName(widget);
        if (!name) continue;
        // Inside another control (a spin box's field), the outer one speaks for it; what a list or a text
        // area holds (a button on a row, a header, scroll bars) is handled on its own.
        bool inner = false;
        for (const QWidget* holder = widget->parentWidget(); holder && holder != root && !inner;
             holder = holder->parentWidget())
            inner = leafName(holder) && !qobject_cast<const QAbstractScrollArea*>(holder);
        if (inner) continue;
        Leaf leaf{widget, *name, root, widget->rect(), widget->rect(), false};
        QRect rect = widget->rect();  // in the holder's coordinates as the climb goes on
        bool scrolled = false;
        for (const QWidget* child = widget; child != root;) {
            const QWidget* holder = child->parentWidget();
            if (!holder) break;
            rect.translate(child->pos());
            const QRect bounds = holder->rect();
            const bool pastSides = rect.left() < bounds.left() || rect.right() > bounds.right();
            const bool pastEnds = rect.top() < bounds.top() || rect.bottom() > bounds.bottom();
            if (!scrolled) {
                if (isViewport(holder)) {
                    // Scrolled into sight only along a direction the area scrolls.
                    const auto* area = static_cast<const QAbstractScrollArea*>(holder->parentWidget());
                    leaf.cut = (pastSides && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) ||
                               (pastEnds && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
                    scrolled = true;
                    leaf.scroller = holder;
                    leaf.place = rect;
                } else {
                    leaf.cut = leaf.cut || pastSides || pastEnds;
                }
            }
            const QRect clipped = rect & bounds;
            rect = clipped;
            child = holder;
        }
        if (!scrolled) leaf.place = rect;
        leaf.seen = rect;
        out << leaf;
    }
    return out;
}

}  // namespace Detail

// Texts, fields, buttons and other controls of which a holder that does not scroll (a frame, a row, the
// window) shows only part or nothing: they reach past one of its edges. What lies beyond the part of a
// scrolling area in sight is scrolled to (a sideways scroll bar is a finding of its own).
inline QStringList outOfSight(const QWidget* root) {
    QStringList out;
    for (const Detail::Leaf& leaf : Detail::leaves(root))
        if (leaf.cut) out << leaf.name;
    return out;
}

// Sliders, fields and lists given less room than their least size (their layout was squeezed below its
// own): a slider shrunk to its handle, a field to a sliver. Texts and buttons are checked by what they
// show (cutTexts).
inline QStringList squeezed(const QWidget* root) {
    QStringList out;
    for (const Detail::Leaf& leaf : Detail::leaves(root)) {
        const QWidget* widget = leaf.widget;
        if (!qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QLineEdit*>(widget) &&
            !qobject_cast<const QAbstractSpinBox*>(widget) && !qobject_cast<const QAbstractItemView*>(widget))
            continue;
        // The least size a layout gives the widget, as Qt's layouts work it out.
        const QSizePolicy policy = widget->sizePolicy();
        const QSize hint = widget->sizeHint();
        const QSize leastHint = widget->minimumSizeHint();
        const auto least = [](QSizePolicy::Policy along, int hinted, int leastHinted) {
            if (along == QSizePolicy::Ignored) return 0;
            return (along & QSizePolicy::ShrinkFlag) ? leastHinted : std::max(hinted, leastHinted);
        };
        QSize needed(least(policy.horizontalPolicy(), hint.width(), leastHint.width()),
                     least(policy.verticalPolicy(), hint.height(), leastHint.height()));
        needed = needed.boundedTo(widget->maximumSize());
        if (widget->minimumWidth() > 0) needed.setWidth(widget->minimumWidth());
        if (widget->minimumHeight() > 0) needed.setHeight(widget->minimumHeight());
        if (widget->width() < needed.width() || widget->height() < needed.height()) out << leaf.name;
    }
    return out;
}

// Texts, fields, buttons, lists and divider lines laid over one another anywhere under `root`, whatever
// holds each: where they meet, one hides part of the other. Two in the same scrolling area are compared
// where they lie in it, others where they are in sight. Each pair is named "first / second".
inline QStringList overlapping(const QWidget* root) {
    QStringList out;
    const QList<Detail::Leaf> leaves = Detail::leaves(root);
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        for (qsizetype k = i + 1; k < leaves.size(); ++k) {
            const Detail::Leaf& first = leaves[i];
            const Detail::Leaf& second = leaves[k];
            if (first.widget->isAncestorOf(second.widget) || second.widget->isAncestorOf(first.widget)) continue;
            const bool together = first.scroller == second.scroller;
            if (together ? first.place.intersects(second.place) : first.seen.intersects(second.seen))
                out << first.name + " / " + second.name;
        }
    }
    return out;
}

// Scroll areas that show a sideways scroll bar.
inline QStringList sidewaysScrollers(const QWidget* root) {
    QStringList out;
    for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            out << (area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className()) : area->objectName());
    return out;
}

// A window that gives a pane the test owns any width the test sets, whatever the pane's least size, as the
// main window's detail column does. The pane goes back to the test, without a parent, with the holder.
class Holder {
public:
    explicit Holder(QWidget* pane, QSize size) : m_pane(pane) {
        m_window.resize(size);
        pane->setParent(&m_window);
        pane->show();
        m_window.show();
    }
    ~Holder() {
        if (m_pane) m_pane->setParent(nullptr);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool exposed() { return QTest::qWaitForWindowExposed(&m_window); }
    // The pane at that size, laid out.
    void give(int width, int height) {
        m_pane->setGeometry(0, 0, width, height);
        QCoreApplication::processEvents();
    }

private:
    QWidget m_window;
    QPointer<QWidget> m_pane;
};

}  // namespace WidgetChecks
