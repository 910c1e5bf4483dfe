#pragma once
// The side panel that shows a source's preview: its name, the latest picture (or the preview's status),
// the picture's size and frame rate, and a close button.
#include <QWidget>

#include <functional>

class NDIPreview;
class QLabel;
class QProgressBar;
class QToolButton;

class NDIPreviewPanel : public QWidget {
    Q_OBJECT
public:
    NDIPreviewPanel(NDIPreview& preview, std::function<void()> close, QWidget* parent = nullptr);

    // The source's name in its two parts.
    void setTitle(const QString& title, const QString& machine);
    // Reads the preview again.
    void redraw();

    QLabel* titleLabel() const { return m_title; }
    QLabel* machineLabel() const { return m_machine; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* captionLabel() const { return m_caption; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawPicture();

    NDIPreview& m_preview;
    std::function<void()> m_closeAction;
    QLabel* m_title = nullptr;
    QLabel* m_machine = nullptr;
    QToolButton* m_close = nullptr;
    QWidget* m_picture = nullptr;
    QLabel* m_image = nullptr;
    QProgressBar* m_spinner = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_caption = nullptr;
};
