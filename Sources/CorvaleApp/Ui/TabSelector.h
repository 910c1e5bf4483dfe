#pragma once
// A row of tabs that goes on a second row (and more) where the pane is too narrow for all of them, each
// title whole, rather than cutting the titles to a letter or two that cannot be told apart. It behaves as a
// tab bar: one tab is current, a click or the arrow keys choose another (Home and End the first and the
// last), and it is one stop of the Tab key, on its current tab.
#include <QWidget>

class QButtonGroup;
class QToolButton;

class TabSelector : public QWidget {
    Q_OBJECT
public:
    explicit TabSelector(QWidget* parent = nullptr);

    // Adds a tab with this title, a button's text ("&" marks a mnemonic, "&&" shows one); returns its index.
    // The first tab added is current.
    int addTab(const QString& text);
    int count() const;
    QString tabText(int index) const;
    int currentIndex() const { return m_current; }
    // Makes that tab current: currentChanged when it was not.
    void setCurrentIndex(int index);
    // The tab's button, for tests.
    QToolButton* tab(int index) const;

signals:
    void currentChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* m_group;
    int m_current = -1;
};
