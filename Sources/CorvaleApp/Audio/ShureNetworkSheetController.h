#pragma once
// The network settings sheet of one receiver without its widgets: one editor per interface whose settings
// the receiver reported, kept by interface while the settings change around it, the checks of what was
// typed, the confirmation and the change itself. A change of the control interface reports its new
// address 0.6 seconds after it left, even when the sheet was closed meanwhile.
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/ShureClock.h"
#include "Audio/ShureNetworkProbe.h"
#include "Audio/ShureReceiverClient.h"
#include "Audio/ShureWirelessScreen.h"

class ShureNetworkSheetController : public QObject {
    Q_OBJECT
public:
    using Interface = ShureWireless::NetSettings::Interface;

    struct Editor {
        ShureWireless::NetSettings current;
        ShureWireless::Screen::EditorFields fields;
        std::optional<std::string> error;
        std::optional<std::string> confirm;  // the prepared command, waiting for the confirmation
    };

    static constexpr std::chrono::milliseconds reportDelay{600};

    // `clock`: none runs Qt timers.
    ShureNetworkSheetController(ShureReceiverClient& client, std::function<void(const QString&)> move,
                                std::optional<ShureNetworkProbe::Result> probe, std::shared_ptr<ShureClock> clock = {},
                                QObject* parent = nullptr);

    ShureReceiverClient* client() const { return m_client; }
    bool connected() const;
    std::string subtitle() const;
    std::optional<ShureWireless::Screen::ModeBox> modeBox() const;
    std::vector<ShureWireless::Screen::Block> blocks() const;
    bool showsSecondaryNote() const;

    // Asks for every interface's settings again.
    void refresh();

    // The interface's editor; none until the receiver reported its settings.
    const Editor* editor(Interface interface) const;
    void setFields(Interface interface, const ShureWireless::Screen::EditorFields& fields);
    bool changed(Interface interface) const;
    bool canApply(Interface interface) const;
    void revert(Interface interface);
    // Checks the fields: the confirmation waits, or the error shows. Nothing unless changed and connected.
    void prepare(Interface interface);
    void cancel(Interface interface);
    // Sends the prepared change; the sheet closes at once for a Dante interface, after 0.6 seconds for the
    // control interface, when the new address goes to `move` if the change left on a connected link.
    void apply(Interface interface);

signals:
    // The editors' state changed here (fields loaded, error, confirmation).
    void editorsChanged();
    void closeRequested();

private:
    void sync();

    QPointer<ShureReceiverClient> m_client;
    std::function<void(const QString&)> m_move;
    std::optional<ShureNetworkProbe::Result> m_probe;
    std::shared_ptr<ShureClock> m_clock;
    std::map<Interface, Editor> m_editors;
};
