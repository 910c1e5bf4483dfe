#pragma once
// One control of a Q-SYS component: its name, its widget (a Trigger button, a switch, or a slider on
// integer steps over the control's range, as the panel's rules choose), the Core's text for the value and,
// for a control that cannot be changed, "read-only". Device texts are shown plain.
#include <QWidget>

#include <functional>

#include "Audio/QSYS.h"

class ElidedLabel;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

class QSYSControlRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QSYS::Control&, bool on)> toggle;
        std::function<void(const QSYS::Control&, int position)> slide;
        std::function<void(const QSYS::Control&)> trigger;
    };

    QSYSControlRow(const QSYS::Control& control, const Actions& actions, QWidget* parent = nullptr);

    // Shows a newer state of the same control; false when it needs another kind of widget.
    bool present(const QSYS::Control& control);
    const QSYS::Control& control() const { return m_control; }

    QPushButton* triggerButton() const { return m_trigger; }
    QCheckBox* toggle() const { return m_toggle; }
    QSlider* slider() const { return m_slider; }
    ElidedLabel* valueText() const { return m_value; }
    QLabel* readOnly() const { return m_readOnly; }
    ElidedLabel* name() const { return m_name; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QSYS::Control m_control;
    int m_kind = 0;
    QVBoxLayout* m_column = nullptr;
    QHBoxLayout* m_line = nullptr;
    ElidedLabel* m_name = nullptr;
    QWidget* m_rest = nullptr;
    bool m_nameAbove = false;
    QPushButton* m_trigger = nullptr;
    QCheckBox* m_toggle = nullptr;
    QSlider* m_slider = nullptr;
    ElidedLabel* m_value = nullptr;
    QLabel* m_readOnly = nullptr;
};

