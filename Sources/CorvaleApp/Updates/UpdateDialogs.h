#pragma once
// The update framework's own windows: up to date, a newer version, errors, and the checked download,
// whose folder is then opened for the user to install from.
#include "Updates/UpdateController.h"

class UpdateDialogs : public UpdatePresenter {
public:
    void upToDate(const QString& currentVersion) override;
    void offer(const UpdateItem& item, const QString& currentVersion, std::function<void(bool)> answer) override;
    void failed(const QString& message) override;
    void downloaded(const UpdateItem& item, const QString& filePath) override;
};
