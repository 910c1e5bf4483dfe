#pragma once
// What the model asks of the person at the screen: alerts, confirmations, the password prompt, file
// panels and the About panel. The windows hand in the real one (QtModelUI); tests script their own.
#include <QString>

#include <optional>
#include <string>

#include "Platform/PasswordPrompt.h"
#include "Interfaces/PrivilegedTask.h"

class ModelUI {
public:
    virtual ~ModelUI() = default;

    // Brings the application to the front, ignoring other applications.
    virtual void activate() = 0;
    // A modal warning alert with a single default button.
    virtual void alert(const std::string& message, const std::string& informative) = 0;
    // A modal warning alert with two buttons; true when the first (default) one was chosen.
    virtual bool confirm(const std::string& message, const std::string& informative, const std::string& confirmTitle,
                         const std::string& cancelTitle) = 0;
    virtual std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask& task, bool retry) = 0;
    // A save panel for a JSON file with the suggested name; nothing when cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& suggestedName) = 0;
    // An open panel for one JSON file; nothing when cancelled.
    virtual std::optional<QString> chooseOpenFile() = 0;
    virtual void showAbout() = 0;
};

// What a model without windows answers: every alert unseen, every question declined.
class HeadlessModelUI : public ModelUI {
public:
    void activate() override {}
    void alert(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask& task, bool retry) override {
        return PasswordPrompt::ask(task, retry);
    }
    std::optional<QString> chooseSaveFile(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile() override { return std::nullopt; }
    void showAbout() override {}
};
