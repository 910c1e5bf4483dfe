#pragma once
// A sheet opens with the keyboard in its first field, the one a person types into first: what they type lands
// there (in place of what the sheet proposed in it), and the field shows that it has the focus (a caret in a
// text field). A picker or a check box before it keeps its place in the Tab order; it just does not take the
// first keystrokes, which it would swallow without showing that it has them.
#include <QObject>

class QWidget;

class FirstField : public QObject {
    Q_OBJECT
public:
    // Each time `sheet` is shown, gives its first field the focus, unless a field has it already.
    static void follow(QWidget* sheet);
    // Gives `sheet`'s first field the focus now, unless a field has it already: for a sheet whose fields
    // appear once it has read what to show in them.
    static void give(QWidget* sheet);
    // The first field of `sheet` in the Tab order that is shown, enabled and takes typing: a text field or
    // text area that is not read-only, a spin box, an editable drop-down. None when it has none.
    static QWidget* of(const QWidget* sheet);
    static bool isField(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstField(QWidget* sheet);
};
