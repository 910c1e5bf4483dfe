#include "Switches/NetgearLoginForm.h"

#include <QProgressBar>

#include "Switches/NetgearRules.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"

namespace {

QWidget* errorOf(const std::optional<std::string>& message) {
    if (!message) return nullptr;
    auto* error = new SymbolText("exclamationmark.triangle.fill", QString::fromStdString(*message), StateColors::orange());
    error->setWordWrap(true);
    return error;
}

QProgressBar* progress() {
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setMaximumWidth(60);
    bar->setTextVisible(false);
    return bar;
}

}  // namespace

NetgearLoginForm::NetgearLoginForm(NetgearService& netgear, NetgearService::Switch record, std::optional<std::string> message,
                                   QWidget* parent)
    : SwitchLoginForm({QString::fromStdString(NetgearRules::loginTitle(record)), QString::fromStdString(NetgearRules::loginHelp(record)),
                       errorOf(message), progress(),
                       [](const QString& user, const QString& password, bool busy) {
                           return NetgearRules::canLogIn(user.toStdString(), password.toStdString(), busy);
                       },
                       [&netgear, id = record.id](const std::string& user, const std::string& password, std::function<void()> done) {
                           netgear.logIn(id, user, password, std::move(done));
                       }},
                      parent) {}
