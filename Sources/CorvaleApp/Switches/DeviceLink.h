#pragma once
// A compact link for one network client or device of a UniFi site: its symbol, its name and, when asked,
// its address. A click opens the client's information card in a popover beside the link. The card is
// another part of the application: the link gets it from a factory its owner hands down.
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "Switches/UniFiScreen.h"

class DeviceLink : public QWidget {
    Q_OBJECT
public:
    // What the information card is given.
    struct Card {
        std::string name;
        std::optional<std::string> ip;
        std::string mac;
        std::optional<std::string> network;
        std::optional<std::string> location;  // none when the link's location is empty
        bool isUniFi = false;
        bool operator==(const Card&) const = default;
    };
    using CardFactory = std::function<QWidget*(const Card& card, QWidget* parent)>;

    DeviceLink(UniFiScreen::Attached attached, std::string location, bool showIP, CardFactory factory,
               QWidget* parent = nullptr);

    const UniFiScreen::Attached& attached() const { return m_attached; }
    // The card the link hands over.
    Card card() const;
    // The popover, while it is open.
    QWidget* popover() const { return m_popover; }
    bool showing() const { return m_popover != nullptr; }
    // Opens the popover, as a click does.
    void open();

    // Opens the card for `card` in a popover beside `anchor` (in global coordinates); for rows that are
    // not widgets of their own.
    static QWidget* openCard(const Card& card, const CardFactory& factory, const QRect& anchor, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    UniFiScreen::Attached m_attached;
    std::string m_location;
    CardFactory m_factory;
    QPointer<QWidget> m_popover;
};
