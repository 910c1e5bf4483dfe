#include "Power/PowerView.h"

#include "Model/AppModel.h"
#include "Power/PowerCard.h"
#include "Power/PowerCardRules.h"
#include "Power/PowerManager.h"

namespace {

// Outlet tiles want room: cards take the whole width until two fit side by side.
constexpr int cardColumn = 560;

}  // namespace

PowerView::PowerView(AppModel& model, PowerManager& manager, QWidget* parent)
    : CardPage("powerplug", QStringLiteral("Power"),
               QStringLiteral(
                   "WattBox \u00B7 APC \u00B7 Panamax \u00B7 Synaccess \u00B7 Raritan \u00B7 iBoot \u00B7 CyberPower"),
               parent) {
    addBrandAndHostField<Power::Brand>(
        QStringLiteral("PDU IP"), PowerCardRules::draftHost,
        [&manager](const std::string& host, Power::Brand brand) { manager.add(host, brand); });
    setEmptyHint(QStringLiteral("Add a PDU by IP and pick its brand \u2014 or right-click one in a network scan."));
    const auto makeCard = [&manager](PowerClient* client) {
        return new PowerCard(*client, listActions<PowerCard::Actions>(manager, client));
    };
    addCards(manager, makeCard, cardColumn);

    takeRequests<PowerRequest>(
        [&model] { return model.powerRequest(); }, [&model] { model.setPowerRequest(std::nullopt); },
        [&manager](const PowerRequest& request) { manager.add(request.host, request.brand); });
    connect(&model, &AppModel::powerRequestChanged, this, &PowerView::requestChanged);
    refreshCards();
}

PowerCard* PowerView::card(const QString& host) const { return qobject_cast<PowerCard*>(cardFor(host)); }
