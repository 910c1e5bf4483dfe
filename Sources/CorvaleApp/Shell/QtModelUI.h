#pragma once
// The dialogs of the running application, handed to the model by the shell.
#include "Model/ModelUI.h"

class QtModelUI : public ModelUI {
public:
    void activate() override;
    void alert(const std::string& message, const std::string& informative) override;
    bool confirm(const std::string& message, const std::string& informative, const std::string& confirmTitle,
                 const std::string& cancelTitle) override;
    std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask& task, bool retry) override;
    std::optional<QString> chooseSaveFile(const QString& suggestedName) override;
    std::optional<QString> chooseOpenFile() override;
    void showAbout() override;
};
