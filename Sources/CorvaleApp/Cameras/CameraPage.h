#pragma once
// The page of a connected camera: the controls column, a rule, and the presets column taking the rest of
// the width. Where the pane is too narrow for both side by side, the presets go under the controls and
// the page scrolls; a page too low for the controls scrolls as well.
#include <QScrollArea>

class CameraControlsColumn;
class CameraPresetsColumn;
class QBoxLayout;
class QFrame;

class CameraPage : public QScrollArea {
    Q_OBJECT
public:
    CameraPage(CameraControlsColumn* controls, CameraPresetsColumn* presets, QWidget* parent = nullptr);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void place();

    CameraControlsColumn* m_controls;
    CameraPresetsColumn* m_presets;
    QBoxLayout* m_columns = nullptr;
    QFrame* m_rule = nullptr;
    int m_ruleWidth = 0;
    bool m_stacked = false;
};
