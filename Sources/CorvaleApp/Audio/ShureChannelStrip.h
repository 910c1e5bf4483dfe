#pragma once
// One channel of a Shure wireless receiver as a card: name and identify, the transmitter with its battery,
// frequency and warnings, RF and audio meters with the antennas, gain and mute. It draws the strip values
// it is given and sends commands through the section; nothing changes on screen until the receiver
// reports the change.
#include <QDialog>
#include <QWidget>

#include "Audio/ShureWirelessScreen.h"

class ElidedLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ShureSectionController;

namespace ShureStripParts {
class Battery;
class MeterBar;
class Antennas;
}  // namespace ShureStripParts

class ShureChannelStrip : public QWidget {
    Q_OBJECT
public:
    ShureChannelStrip(ShureSectionController& section, int channel, QWidget* parent = nullptr);

    int channel() const { return m_channel; }
    const ShureWireless::Screen::Strip& shown() const { return m_shown; }
    // Shows new values; the widgets stay, so a rename dialog or a pressed button survives.
    void setStrip(const ShureWireless::Screen::Strip& strip);
    // Opens the rename dialog with the current name (the header's menu and double click do this).
    QDialog* openRename();

    QToolButton* identifyButton() const { return m_identify; }
    QToolButton* gainDown() const { return m_gainDown; }
    QToolButton* gainUp() const { return m_gainUp; }
    QPushButton* muteButton() const { return m_mute; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShureSectionController& m_section;
    int m_channel;
    ShureWireless::Screen::Strip m_shown;
    bool m_first = true;

    QWidget* m_header = nullptr;
    QLabel* m_number = nullptr;
    ElidedLabel* m_name = nullptr;
    QToolButton* m_identify = nullptr;
    QLabel* m_micIcon = nullptr;
    ElidedLabel* m_transmitter = nullptr;
    ShureStripParts::Battery* m_battery = nullptr;
    QLabel* m_batteryText = nullptr;
    QLabel* m_txMuted = nullptr;
    QLabel* m_frequency = nullptr;
    QLabel* m_groupChannel = nullptr;
    QWidget* m_interference = nullptr;
    QWidget* m_encryption = nullptr;
    ShureStripParts::MeterBar* m_rfBar = nullptr;
    ShureStripParts::Antennas* m_antennas = nullptr;
    QLabel* m_rfValue = nullptr;
    ShureStripParts::MeterBar* m_audioBar = nullptr;
    QLabel* m_audioValue = nullptr;
    QLabel* m_gain = nullptr;
    QToolButton* m_gainDown = nullptr;
    QToolButton* m_gainUp = nullptr;
    QPushButton* m_mute = nullptr;
};

// The rename alert: "Rename channel N", a field for up to 8 characters, Rename and Cancel.
class ShureRenameDialog : public QDialog {
    Q_OBJECT
public:
    ShureRenameDialog(int channel, const QString& name, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    QPushButton* renameButton() const { return m_rename; }

private:
    QLineEdit* m_field = nullptr;
    QPushButton* m_rename = nullptr;
};
