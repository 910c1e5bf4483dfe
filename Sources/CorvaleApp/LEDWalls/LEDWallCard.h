#pragma once
// One LED processor's card: status dot, title, address and the last failure, a menu ("Presets shown" for
// a NovaStar processor, "Remove"), and the brand's control page below. Starts its client when it first
// appears; it reads the client and calls it, nothing more.
#include <QPointer>

#include <functional>

#include "LEDWalls/LEDWallCardState.h"
#include "LEDWalls/LEDWallClient.h"
#include "Ui/CardFrame.h"

class ElidedLabel;

class LEDWallNovaPage;
class LEDWallTesseraPage;
class QMenu;
class QMessageBox;

class LEDWallCard : public CardFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> save;
        std::function<void()> remove;
    };

    LEDWallCard(LEDWallClient& client, Actions actions, QWidget* parent = nullptr);

    LEDWallClient* client() const { return m_client; }
    const LEDWallCardState& state() const { return m_state; }
    CardDot* dot() const { return m_dot; }
    ElidedLabel* title() const { return m_title; }
    ElidedLabel* failure() const { return m_failure; }
    // The "Presets shown" submenu; none on a Tessera card.
    QMenu* presetsMenu() const { return m_presetsMenu; }
    LEDWallNovaPage* novaPage() const { return m_nova; }
    LEDWallTesseraPage* tesseraPage() const { return m_tessera; }
    // The blackout confirmation, while it is shown.
    QMessageBox* confirmation() const { return m_alert; }

    void choosePresets(int count);
    void chooseRemove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void askBlackout(std::function<void()> confirmed);

    QPointer<LEDWallClient> m_client;
    Actions m_actions;
    LEDWallCardState m_state;
    CardDot* m_dot = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_host = nullptr;
    ElidedLabel* m_failure = nullptr;
    QMenu* m_presetsMenu = nullptr;
    LEDWallNovaPage* m_nova = nullptr;
    LEDWallTesseraPage* m_tessera = nullptr;
    QPointer<QMessageBox> m_alert;
};
