#pragma once
// The login form shown in place of a switch that refuses access without a login: who the switch is, why
// a login is asked, the user name ("admin" to start) and the password, and "Log In", which hands them to
// the service. The form is made afresh for each switch and each time a switch comes to need a login.
#include <optional>
#include <string>

#include "Switches/LuminexService.h"
#include "Switches/SwitchLoginForm.h"

class LuminexLogin : public SwitchLoginForm {
    Q_OBJECT
public:
    LuminexLogin(LuminexService& lx, LuminexService::Switch sw, std::optional<std::string> message,
                 QWidget* parent = nullptr);

    const Uuid& switchId() const { return m_sw.id; }
    // Signs in with the fields as they are; a second sign-in while one runs is not started.
    void go() override;

    // "This GigaCore has a password set. …", with the MAC when the record has one.
    static std::string explanation(const LuminexService::Switch& sw);

    QWidget* messageLine() const { return message(); }

private:
    LuminexService::Switch m_sw;
};
