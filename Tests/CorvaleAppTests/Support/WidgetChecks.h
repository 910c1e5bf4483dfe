#pragma once
// Checks that walk a window as a user, or a screen reader, meets it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

#include "Ui/CardFrame.h"
#include "Ui/ElidedLabel.h"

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

// Texts, fields and buttons that reach below the bottom of a widget that holds them, where nothing scrolls
// them into sight: their lower part is never drawn. What lies below the part of a scrolling area in sight
// is scrolled to.
inline QStringList cutAtTheBottom(const QWidget* root) {
    return Detail::controlsReachingOut(
        root,
        [](const QWidget* widget, const QWidget* holder) {
            return widget->mapTo(holder, QPoint(0, widget->height())).y() > holder->height();
        },
        [](const QWidget* holder) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(holder->parentWidget());
            return area && area->viewport() == holder;
        });
}

// Texts cut inside their own widget: a one-line label narrower than its text (a label that elides shows
// "…" and the whole text as its tooltip instead), a wrapping label shorter than its lines need, a button
// whose inside is narrower than its word, a menu narrower than its current choice, a number field
// narrower than its widest value. Each is named by its
// object name, else its text.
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
        }
    }
    return out;
}

// Texts, fields and buttons laid over another beside them (in the same holder): where they meet, one hides
// part of the other. Each pair is named "first / second", by the names the other checks use.
inline QStringList overlapping(const QWidget* root) {
    QStringList out;
    const auto shown = [](const QWidget* widget) {
        return widget->isVisible() && widget->width() > 0 && widget->height() > 0 ? Detail::controlName(widget)
                                                                                  : std::nullopt;
    };
    QList<const QWidget*> holders{root};
    for (const QWidget* widget : root->findChildren<QWidget*>()) holders << widget;
    for (const QWidget* holder : holders) {
        const QList<QWidget*> children = holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < children.size(); ++i) {
            const auto first = shown(children[i]);
            if (!first) continue;
            for (qsizetype k = i + 1; k < children.size(); ++k) {
                const auto second = shown(children[k]);
                if (second && children[i]->geometry().intersects(children[k]->geometry())) out << *first + " / " + *second;
            }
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
