#include "LEDWalls/LEDWallCard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "LEDWalls/LEDWallCardRules.h"
#include "LEDWalls/LEDWallClient.h"
#include "LEDWalls/LEDWallNovaPage.h"
#include "LEDWalls/LEDWallTesseraPage.h"
#include "Platform/QtText.h"
#include "Ui/ElidedLabel.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

LEDWallCard::LEDWallCard(LEDWallClient& client, Actions actions, QWidget* parent)
    : CardFrame(parent), m_client(&client), m_actions(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    const bool nova = client.config().brand == LEDWall::Brand::novastar;
    auto* menu = new QMenu(this);
    if (nova) {
        m_presetsMenu = menu->addMenu(QStringLiteral("Presets shown"));
        for (const int count : LEDWallCardRules::presetChoices)
            connect(m_presetsMenu->addAction(QString::number(count)), &QAction::triggered, this,
                    [this, count] { choosePresets(count); });
    }
    connect(menu->addAction(QStringLiteral("Remove")), &QAction::triggered, this, [this] { chooseRemove(); });
    const CardStyle::Header header = CardStyle::header(this, menu);
    m_dot = header.dot;
    m_title = header.title;
    m_host = header.subtitle;
    m_failure = new ElidedLabel(QString(), this);
    m_failure->setObjectName(QStringLiteral("failure"));
    CardStyle::caption(m_failure);
    CardStyle::textColor(m_failure, StateColors::orange());
    header.lines->addWidget(m_failure);
    layout->addLayout(header.row);

    const auto ask = [this](std::function<void()> confirmed) { askBlackout(std::move(confirmed)); };
    if (nova) {
        m_nova = new LEDWallNovaPage(client, m_state, ask, this);
        layout->addWidget(m_nova);
    } else {
        m_tessera = new LEDWallTesseraPage(client, m_state, ask, this);
        layout->addWidget(m_tessera);
    }

    connect(&client, &LEDWallClient::changed, this, [this] { refresh(); });
    refresh();
}

void LEDWallCard::showEvent(QShowEvent* event) {
    CardFrame::showEvent(event);
    if (m_client) m_client->start();
}

void LEDWallCard::refresh() {
    if (!m_client) return;
    using Kind = LEDWallClient::Status::Kind;
    const auto& status = m_client->status();
    const auto& config = m_client->config();
    m_dot->setColor(status.kind == Kind::failed       ? StateColors::red()
                    : status.kind == Kind::connecting ? StateColors::yellow()
                                                      : StateColors::green());
    m_title->setFullText(qs(LEDWallCardRules::title(config.brand, m_client->bromp())));
    m_host->setFullText(qs(config.host));
    m_failure->setVisible(status.kind == Kind::failed);
    m_failure->setFullText(status.kind == Kind::failed ? status.message : QString());
    if (m_nova) m_nova->refresh();
    if (m_tessera) m_tessera->refresh();
}

void LEDWallCard::choosePresets(int count) {
    if (!m_client) return;
    m_client->setPresets(count);
    if (m_actions.save) m_actions.save();
}

void LEDWallCard::chooseRemove() {
    if (m_actions.remove) m_actions.remove();
}

void LEDWallCard::askBlackout(std::function<void()> confirmed) {
    if (m_alert) m_alert->close();
    const auto texts = LEDWallCardRules::blackoutConfirmation(m_client ? m_client->config().brand : LEDWall::Brand::novastar);
    m_state.confirmBlack = true;
    QMessageBox* alert = Ui::messageBox(QMessageBox::Warning, qs(texts.title), qs(texts.message), this);
    alert->setObjectName(QStringLiteral("confirmation"));
    alert->setWindowTitle(qs(texts.title));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = alert->addButton(qs(texts.button), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirm"));
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // Any way of closing it answers: only the destructive button sends.
    connect(alert, &QMessageBox::buttonClicked, this, [this, confirm, confirmed](QAbstractButton* clicked) {
        if (!m_state.confirmBlack) return;
        m_state.confirmBlack = false;
        if (clicked == confirm && confirmed) confirmed();
    });
    connect(alert, &QDialog::finished, this, [this] { m_state.confirmBlack = false; });
    m_alert = alert;
    alert->open();
}
