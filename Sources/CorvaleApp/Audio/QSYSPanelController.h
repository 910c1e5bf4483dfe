#pragma once
// The Q-SYS panel without its widgets: what the connect bar, the content area, the component list and each
// control row show for the client's state, the panel's own texts (address, search, login), the Core
// address other tools leave in the model, and one client call per user action.
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "Audio/QSYSClient.h"

class AppModel;

class QSYSPanelController : public QObject {
    Q_OBJECT
public:
    // What fills the area below the connect bar.
    enum class Page { idle, connecting, components, login, failed };
    // The widget of a control row.
    enum class Widget { none, trigger, toggle, slider };

    static constexpr const char* symbol = "slider.horizontal.3";
    static inline const QString recentKey = QStringLiteral("qsys.recent");
    static inline const QString idleText = QStringLiteral(
        "Enter the Core's IP address and connect. Only Named Components appear \u2014 name them in Q-SYS Designer.");
    static inline const QString loginText =
        QStringLiteral("This Core has Access Control on. Log in with a Q-SYS user that has external control rights.");
    static inline const QString selectText = QStringLiteral("Select a component.");
    // Sliders move in this many integer steps from a control's minimum to its maximum.
    static constexpr int sliderSteps = 1000;

    // ---- the rules, as pure functions of what they show
    static Page page(const QSYSClient::Status& status);
    // The bar offers Disconnect while connected or connecting.
    static bool barConnected(const QSYSClient::Status& status);
    static QString title(const QSYS::Status& engine);
    static QString subtitle(const QSYSClient::Status& status, const QSYS::Status& engine, const QString& host);
    // The components whose name, else whose type, contains the search text (both in lower case; the
    // search is not trimmed), in the client's order.
    static std::vector<QSYS::Component> filtered(const std::vector<QSYS::Component>& components, const QString& search);
    // Counts every component of the Core, not only those listed.
    static QString listHeader(std::size_t total);
    static Widget widget(const QSYS::Control& control);
    // A switch is on for any value but 0; off without one.
    static bool switchOn(const QSYS::Control& control);
    // The slider's step for the control's value, clamped into its range; the minimum without a value.
    static int sliderPosition(const QSYS::Control& control);
    // The value a slider step stands for.
    static double sliderValue(const QSYS::Control& control, int position);
    // The Core's text for the value as the row shows it: a zero with a minus sign ("-0.0dB", from a level
    // a hair below zero) reads as zero ("0.0dB"); any other text is shown as it came.
    static QString valueText(const QSYS::Control& control);

    QSYSPanelController(AppModel& model, QSYSClient& client, QObject* parent = nullptr);

    QSYSClient& client() const { return m_client; }

    const QString& hostDraft() const { return m_hostDraft; }
    void setHostDraft(const QString& text);
    const QString& search() const { return m_search; }
    void setSearch(const QString& text);
    const QString& user() const { return m_user; }
    void setUser(const QString& text) { m_user = text; }
    const QString& password() const { return m_password; }
    void setPassword(const QString& text) { m_password = text; }

    std::vector<QSYS::Component> listed() const { return filtered(m_client.components(), m_search); }
    // Under the connect bar, whatever the page, while the keychain would not keep the login given last.
    std::optional<QString> loginNote() const;

    // ---- user actions
    void connectTo(const QString& host);
    void disconnect();
    // Sends the login fields exactly as typed.
    void logIn();
    void select(const std::optional<std::string>& component);
    void setSwitch(const QSYS::Control& control, bool on);
    void slide(const QSYS::Control& control, int position);
    void trigger(const QSYS::Control& control);
    // Takes the Core address another tool asked for, if any: clears the request, shows the address and
    // connects to it as it is (not added to the recent hosts). True when there was one.
    bool takeRequest();

signals:
    void draftChanged();
    void searchChanged();

private:
    AppModel& m_model;
    QSYSClient& m_client;
    QString m_hostDraft;
    QString m_search;
    QString m_user;
    QString m_password;
};
