#pragma once
// The network settings of one ULX-D or Axient Digital receiver, as a window-modal dialog 460 points wide:
// the network mode the probe worked out, then one editor per interface (DHCP or manual address, mask and
// gateway) that keeps what was typed while the settings change around it, with a confirmation before a
// change is sent.
#include <QDialog>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>

#include "Audio/ShureNetworkSheetController.h"

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class ShureNetworkSheet : public QDialog {
    Q_OBJECT
public:
    using Interface = ShureWireless::NetSettings::Interface;

    // One interface's editor widgets.
    struct EditorWidgets {
        QWidget* box = nullptr;
        QWidget* reading = nullptr;
        QLabel* mac = nullptr;
        QRadioButton* dhcp = nullptr;
        QRadioButton* manual = nullptr;
        QLineEdit* ip = nullptr;
        QLineEdit* mask = nullptr;
        QLineEdit* gateway = nullptr;
        QLabel* error = nullptr;
        QLabel* dhcpNote = nullptr;
        QPushButton* revert = nullptr;
        QPushButton* apply = nullptr;
    };

    ShureNetworkSheet(ShureReceiverClient& client, std::function<void(const QString&)> move,
                      std::optional<ShureNetworkProbe::Result> probe, std::shared_ptr<ShureClock> clock = {},
                      QWidget* parent = nullptr);

    ShureNetworkSheetController& controller() { return m_controller; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* doneButton() const { return m_done; }
    QWidget* modeBox() const { return m_modeBox; }
    QLabel* secondaryNote() const { return m_secondaryNote; }
    const EditorWidgets* editor(Interface interface) const;
    // The confirmation now shown, if any.
    QMessageBox* confirmation() const { return m_confirmation; }

private:
    EditorWidgets& makeBlock(Interface interface);
    void redraw();
    void drawEditor(Interface interface, EditorWidgets& w);
    void fieldsEdited(Interface interface);
    void prepare(Interface interface);

    ShureNetworkSheetController m_controller;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_refresh = nullptr;
    QWidget* m_modeBox = nullptr;
    QVBoxLayout* m_blocks = nullptr;
    QLabel* m_secondaryNote = nullptr;
    QPushButton* m_done = nullptr;
    std::map<Interface, EditorWidgets> m_editors;
    QPointer<QMessageBox> m_confirmation;
};
