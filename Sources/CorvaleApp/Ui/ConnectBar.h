#pragma once
// The header row of a device panel: the family's symbol, title and subtitle, an address field, a menu of
// the hosts used last and a Connect or Disconnect button, these three on a row of their own where the panel
// is narrow. It owns no connection: Return, Connect and a recent host all clean the typed address (spaces
// and tabs around it), put it first in the panel's recent-host list (user defaults under `recentKey`) and
// hand it to the panel's connect action.
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Ui/DetailWidgets.h"
#include "Ui/HeaderBar.h"

class ElidedLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class ConnectBar : public HeaderBar {
    Q_OBJECT
public:
    // A title up to this wide (with its symbol) keeps the room to show whole beside the fields.
    static constexpr int titlesWholeUpTo = 240;

    // Fields left out of a designated initializer stay empty.
    struct Setup {
        std::string icon{};
        QString title{};
        QString subtitle{};
        QString recentKey{};
        std::function<void(const QString& host)> connect{};
        std::function<void()> disconnect{};
    };

    explicit ConnectBar(Setup setup, QWidget* parent = nullptr);

    void setTitle(const QString& title, const QString& subtitle);
    // Whether the panel's client is connected (or trying): Disconnect instead of Connect.
    void setConnected(bool connected);
    bool connected() const { return m_connected; }
    // The address field's text, as typed.
    QString host() const;
    void setHost(const QString& host);
    std::vector<std::string> recent() const;

    // The one way an address leaves the bar: cleaned, remembered, connected to. A blank one does nothing.
    void go();
    // Fills an exactly empty field with the latest recent host; connects nothing.
    void prefill();

    // The bar's parts, for a header that keeps its own rules. The row on `header`: the symbol in the
    // accent colour, then the titles; the caller adds what follows them.
    static DetailWidgets::PaneHeader headerRow(QWidget* header, std::string_view icon);
    static QLineEdit* addressField();
    // The clock button with the menu of recent hosts: `hosts` fills it as it opens, `chosen` hears a pick.
    static QToolButton* recentButton(QObject* context, std::function<std::vector<std::string>()> hosts,
                                     std::function<void(const QString& host)> chosen);

signals:
    // The user changed the address field.
    void hostEdited(const QString& host);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Setup m_setup;
    bool m_connected = false;
    QLabel* m_icon = nullptr;
    ElidedLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLineEdit* m_address = nullptr;
    QToolButton* m_recent = nullptr;
    QPushButton* m_button = nullptr;
};
