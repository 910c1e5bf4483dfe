#pragma once
// A one-line field for a name from outside that the user may edit in place (a device's name in a list): while
// it is not being edited, a name too long for the field shows its start, cut at the end with "…", as a label
// does, and the whole name is in the tooltip; while it has the focus it edits as any field does. The text it
// holds is always the whole name.
#include <QLineEdit>

class ElidedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ElidedLineEdit(QWidget* parent = nullptr);

    // What the field shows while it is not being edited.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where the field draws its text, as the line edit itself lays it out.
    QRect textArea() const;
    void refreshToolTip();
};
