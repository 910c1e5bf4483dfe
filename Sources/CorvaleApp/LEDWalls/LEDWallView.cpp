#include "LEDWalls/LEDWallView.h"

#include "LEDWalls/LEDWallCard.h"
#include "LEDWalls/LEDWallCardRules.h"
#include "LEDWalls/LEDWallManager.h"
#include "Model/AppModel.h"

namespace {

// The control pages want the width: one card per row until two of that width fit side by side.
constexpr int wallColumn = 600;

}  // namespace

LEDWallView::LEDWallView(AppModel& model, LEDWallManager& manager, QWidget* parent)
    : CardPage("square.grid.4x3.fill", QStringLiteral("LED Walls"),
               QStringLiteral("NovaStar COEX (MX40 Pro, MX30, MX20, KU20, CX40 Pro, MX6000/2000 Pro) \u00B7 "
                              "Brompton Tessera"), parent) {
    addBrandAndHostField<LEDWall::Brand>(
        QStringLiteral("Processor IP"), LEDWallCardRules::draftHost,
        [&manager](const std::string& host, LEDWall::Brand brand) { manager.add(host, brand); });
    setEmptyHint(
        QStringLiteral("Add a NovaStar or Brompton processor by IP \u2014 or right-click one in a network scan."));
    const auto makeCard = [&manager](LEDWallClient* client) {
        return new LEDWallCard(*client, listActions<LEDWallCard::Actions>(manager, client));
    };
    addCards(manager, makeCard, wallColumn, 1);  // one card under another, however wide the window

    takeRequests<LEDRequest>(
        [&model] { return model.ledRequest(); }, [&model] { model.setLEDRequest(std::nullopt); },
        [&manager](const LEDRequest& request) { manager.add(request.host, request.brand); });
    connect(&model, &AppModel::ledRequestChanged, this, &LEDWallView::requestChanged);
    refreshCards();
}

LEDWallCard* LEDWallView::card(const LEDWallClient* client) const { return qobject_cast<LEDWallCard*>(cardOf(client)); }

LEDWallCard* LEDWallView::card(const QString& host) const { return qobject_cast<LEDWallCard*>(cardFor(host)); }
