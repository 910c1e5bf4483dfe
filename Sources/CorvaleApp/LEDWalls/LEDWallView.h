#pragma once
// The LED Walls screen: an add bar (brand, processor address) above one card per saved processor. It takes
// the model's LED request when shown and whenever its host changes while shown; cards start their clients
// when they first appear, and no client is stopped when the screen goes away.
#include "Ui/CardPage.h"

class AppModel;
class LEDWallCard;
class LEDWallClient;
class LEDWallManager;

class LEDWallView : public CardPage {
    Q_OBJECT
public:
    LEDWallView(AppModel& model, LEDWallManager& manager, QWidget* parent = nullptr);

    LEDWallCard* card(const LEDWallClient* client) const;
    LEDWallCard* card(const QString& host) const;
};
