#pragma once
// The header of a foldable section: a chevron, the title and, while folded, a one-line summary. A click
// anywhere on the row folds or unfolds. The folded flag is the caller's: either kept in a user-defaults
// key given here (one value for every pane that shows the section), or set by the caller, who listens to
// toggled().
#include <QWidget>

class QLabel;

class CollapsibleHeader : public QWidget {
    Q_OBJECT
public:
    // With a defaults key, the flag is read from it now and written to it on every click.
    explicit CollapsibleHeader(const QString& title, const QString& defaultsKey = QString(), QWidget* parent = nullptr);

    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // Shown only while folded; an empty summary shows nothing.
    void setSummary(const QString& summary);
    QString summary() const { return m_summaryText; }
    // Folds or unfolds as a click does.
    void toggle();

    // "Hide " or "Show " followed by the title in lower case.
    static QString toolTipFor(const QString& title, bool collapsed);

signals:
    void toggled(bool collapsed);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void sync();

    QString m_title;
    QString m_key;
    bool m_collapsed = false;
    QString m_summaryText;
    QLabel* m_chevron = nullptr;
    QLabel* m_summary = nullptr;
};
