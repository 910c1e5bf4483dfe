#include "Shell/DeviceCards.h"

#include "Console/ConsoleTemplates.h"
#include "Console/DeviceInfoCard.h"
#include "Scanner/DeviceControlActions.h"
#include "Scanner/SystemScanNetwork.h"

namespace DeviceCards {

DeviceLink::CardFactory factory(AppModel& model) {
    return [&model](const DeviceLink::Card& card, QWidget* parent) -> QWidget* {
        DeviceInfoCard::Info info{card.name, card.ip, card.mac, card.network, card.location, card.isUniFi};
        DeviceInfoCard::Actions actions;
        actions.detect = [](const std::string& ip, const std::optional<std::string>& vendor, QObject* context,
                            std::function<void(std::vector<ControlMatch>)> done) {
            DeviceControlActions::detect(std::make_shared<SystemScanNetwork>(), ConsoleTemplates::all(), ip, vendor,
                                         context, std::move(done));
        };
        actions.perform = [&model](const DeviceControl::Handoff& handoff) { DeviceControlActions::perform(model, handoff); };
        actions.addToConsole = [&model](const ControlMatch& match, const std::string& ip) {
            DeviceControlActions::addToConsole(model, ConsoleTemplates::all(), match.templateID, ip);
        };
        return new DeviceInfoCard(std::move(info), std::move(actions), parent);
    };
}

}  // namespace DeviceCards
