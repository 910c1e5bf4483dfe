#pragma once
// A one-line label for names from outside (presets, services, devices): a long name is cut at the end with
// "…" to the room the layout gives it, instead of widening the pane, and the full text is in the tooltip.
// Plain text only.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
