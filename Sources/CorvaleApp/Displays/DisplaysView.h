#pragma once
// The Displays screen: an add row (brand, address) above a grid of display cards. It takes the model's
// display request when shown and whenever its host changes while shown; cards start their clients as
// they first come into view, and no client is stopped when the screen goes away.
#include "Displays/DisplaysBrand.h"
#include "Ui/CardPage.h"

class AppModel;
class DisplayCard;
class DisplaysManager;

class DisplaysView : public CardPage {
    Q_OBJECT
public:
    DisplaysView(AppModel& model, DisplaysManager& manager, QWidget* parent = nullptr);

    DisplayCard* card(const QString& host) const;
};
