#include "Displays/DisplaysView.h"

#include "Displays/AddressDraft.h"
#include "Displays/DisplayCard.h"
#include "Displays/DisplaysManager.h"
#include "Model/AppModel.h"

DisplaysView::DisplaysView(AppModel& model, DisplaysManager& manager, QWidget* parent)
    : CardPage("tv", QStringLiteral("Displays"),
               QStringLiteral("Samsung MDC \u00B7 Sharp NEC \u00B7 Philips SICP \u00B7 LG IP Control"), parent) {
    addBrandAndHostField<Displays::Brand>(
        QStringLiteral("Display IP"), AddressDraft::address,
        [&manager](const std::string& host, Displays::Brand brand) { manager.add(host, brand, std::nullopt); });
    setEmptyHint(QStringLiteral(
        "Add a display by IP and pick its brand \u2014 or right-click a display in a network scan. Network "
        "control usually has to be enabled in the display's menu."));
    const auto makeCard = [&model, &manager](DisplayClient* client) {
        auto actions = listActions<DisplayCard::Actions>(manager, client);
        actions.wake = [&model](const std::string& mac) { return model.sendWakeOnLAN(mac); };
        return new DisplayCard(*client, std::move(actions));
    };
    addCards(manager, makeCard);

    takeRequests<DisplayRequest>(
        [&model] { return model.displayRequest(); }, [&model] { model.setDisplayRequest(std::nullopt); },
        [&manager](const DisplayRequest& request) { manager.add(request.host, request.brand, request.mac); });
    connect(&model, &AppModel::displayRequestChanged, this, &DisplaysView::requestChanged);
    refreshCards();
}

DisplayCard* DisplaysView::card(const QString& host) const { return qobject_cast<DisplayCard*>(cardFor(host)); }
