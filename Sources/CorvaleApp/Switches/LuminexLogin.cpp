#include "Switches/LuminexLogin.h"

#include <QLabel>

#include "Switches/MACAddress.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Ui.h"

namespace {

QWidget* messageOf(const std::optional<std::string>& message) {
    if (!message) return nullptr;
    return DetailWidgets::message(QString::fromStdString(*message), "exclamationmark.triangle.fill", DetailWidgets::tone("orange"));
}

QLabel* logging() {
    auto* label = Ui::secondaryLabel(QStringLiteral("Logging in\u2026"));
    label->hide();
    return label;
}

}  // namespace

LuminexLogin::LuminexLogin(LuminexService& lx, LuminexService::Switch sw, std::optional<std::string> message, QWidget* parent)
    : SwitchLoginForm({QStringLiteral("Log in to ") + QString::fromStdString(sw.name.value_or(sw.host)),
                       QString::fromStdString(explanation(sw)), messageOf(message), logging(),
                       [](const QString& user, const QString&, bool busy) { return !busy && !user.isEmpty(); },
                       [&lx, id = sw.id](const std::string& user, const std::string& password, std::function<void()> done) {
                           lx.logIn(id, user, password, std::move(done));
                       }},
                      parent),
      m_sw(std::move(sw)) {}

std::string LuminexLogin::explanation(const LuminexService::Switch& sw) {
    std::string text = "This GigaCore has a password set. The login is saved in your Keychain against the switch's MAC address";
    if (sw.mac) text += " (" + UniFi::colonMAC(*sw.mac) + ")";
    return text + ".";
}

void LuminexLogin::go() {
    // Return in the password field during a sign-in would start a second one for the same switch.
    if (busy()) return;
    SwitchLoginForm::go();
}
