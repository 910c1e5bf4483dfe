#pragma once
// The Power screen: an add bar (brand, address) above the saved controllers' cards. It takes the model's
// power request when shown and whenever its host changes while shown; cards start their clients when they
// first appear, and no client is stopped when the screen goes away.
#include "Ui/CardPage.h"

class AppModel;
class PowerCard;
class PowerManager;

class PowerView : public CardPage {
    Q_OBJECT
public:
    PowerView(AppModel& model, PowerManager& manager, QWidget* parent = nullptr);

    PowerCard* card(const QString& host) const;
};
