#pragma once
// The sheet that creates or changes one saved console command: its name, format, HTTP path, payload,
// line ending and checksum or framing, with the exact bytes it would send shown while the user types.
// It edits a copy; Save hands the copy to onSave, Cancel drops it.
#include <QDialog>

#include <functional>

#include "Console/Console.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class CommandEditorSheet : public QDialog {
    Q_OBJECT
public:
    using SaveAction = std::function<void(const ConsoleCommand&)>;
    CommandEditorSheet(ConsoleCommand command, SaveAction onSave, QWidget* parent = nullptr);

    const ConsoleCommand& command() const { return m_command; }

    // For tests and screenshots.
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* pathField() const { return m_path; }
    QPlainTextEdit* payloadField() const { return m_payload; }
    QComboBox* endingPicker() const { return m_ending; }
    QComboBox* checksumPicker() const { return m_checksum; }
    QLabel* preview() const { return m_preview; }
    QPushButton* saveButton() const { return m_save; }
    void chooseFormat(ConsolePayload::Format format);

private:
    void refresh();
    void save();

    ConsoleCommand m_command;
    SaveAction m_onSave;
    QLineEdit* m_name = nullptr;
    QButtonGroup* m_format = nullptr;
    QLineEdit* m_path = nullptr;
    QPlainTextEdit* m_payload = nullptr;
    QComboBox* m_ending = nullptr;
    QWidget* m_checksumLabel = nullptr;
    QComboBox* m_checksum = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_save = nullptr;
};
