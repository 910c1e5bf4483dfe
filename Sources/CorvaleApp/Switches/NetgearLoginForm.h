#pragma once
// The sign-in form of a NETGEAR switch: user (admin at first) and password, "Log In", and the failure the
// service reported. A sign-in empties the password when it ends; its outcome shows through the service.
#include <optional>
#include <string>

#include "Switches/NetgearService.h"
#include "Switches/SwitchLoginForm.h"

class NetgearLoginForm : public SwitchLoginForm {
    Q_OBJECT
public:
    NetgearLoginForm(NetgearService& netgear, NetgearService::Switch record, std::optional<std::string> message,
                     QWidget* parent = nullptr);

    QWidget* errorLine() const { return message(); }
};
