#pragma once
// The controls of a Brompton Tessera processor's card. Every control shows the processor's polled state
// and writes one resource when the user changes it; it moves only when the processor's answer or the next
// read changes that state. The brightness slider writes when it is let go; the blackout asks first.
#include <functional>
#include <string>
#include <vector>

#include "LEDWalls/LEDWallCardRules.h"
#include "LEDWalls/LEDWallPage.h"

class ElidedLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

class LEDWallTesseraPage : public LEDWallPage {
    Q_OBJECT
public:
    LEDWallTesseraPage(LEDWallClient& client, LEDWallCardState& state,
                       std::function<void(std::function<void()>)> askBlackout, QWidget* parent = nullptr);

    QLabel* brightnessText() const { return m_brightnessText; }
    QPushButton* blackout() const { return m_blackout; }
    QPushButton* freeze() const { return m_freeze; }
    QPushButton* testPattern() const { return m_testPattern; }
    QComboBox* patternPicker() const { return m_pattern; }
    QToolButton* presetUp() const { return m_presetUp; }
    QToolButton* presetDown() const { return m_presetDown; }
    QLabel* presetLabel() const { return m_presetLabel; }
    ElidedLabel* presetName() const { return m_presetName; }
    QComboBox* inputTypePicker() const { return m_inputType; }
    QComboBox* inputNumberPicker() const { return m_inputNumber; }
    QLabel* errorLine() const { return m_error; }

    void refresh();

private:
    void nitsEdited();
    void stepPreset(int delta);
    static void fill(QComboBox* picker, const std::vector<LEDWallCardRules::Entry>& entries, const std::string& value);

    QLabel* m_brightnessText = nullptr;
    QPushButton* m_blackout = nullptr;
    QPushButton* m_freeze = nullptr;
    QPushButton* m_testPattern = nullptr;
    QComboBox* m_pattern = nullptr;
    QToolButton* m_presetUp = nullptr;
    QToolButton* m_presetDown = nullptr;
    QLabel* m_presetLabel = nullptr;
    ElidedLabel* m_presetName = nullptr;
    QComboBox* m_inputType = nullptr;
    QComboBox* m_inputNumber = nullptr;
    QLabel* m_error = nullptr;
};
