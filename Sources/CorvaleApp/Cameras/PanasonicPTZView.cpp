#include "Cameras/PanasonicPTZView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Cameras/CameraControls.h"
#include "Cameras/CameraPanel.h"
#include "Cameras/CameraPanelWidgets.h"
#include "Cameras/PanasonicPTZClient.h"
#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Platform/QtText.h"
#include "Ui/ConnectBar.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/StatusPlaceholder.h"

namespace {

namespace Panel = PanasonicPTZ::Panel;
using Kind = PanasonicPTZClient::Status::Kind;

constexpr int loginFieldWidth = 220;

QFrame* rule(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The placeholder speaks the line status; a camera that wants a login has its own page.
LineStatus lineStatus(const PanasonicPTZClient::Status& status) {
    switch (status.kind) {
    case Kind::connecting: return LineStatus::connecting();
    case Kind::failed: return LineStatus::failure(status.message.toStdString());
    default: return LineStatus::idle();
    }
}

}  // namespace

PanasonicPTZView::PanasonicPTZView(AppModel& model, PanasonicPTZClient& client, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_client(client),
      m_redraw(this, [this] { redraw(); }),
      m_maxSpeed(CameraPanel::initialMaxSpeed),
      m_presetCount(CameraControls::defaultPresetCount) {
    setWindowTitle(qs(Panel::title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ConnectBar::Setup setup;
    setup.icon = std::string(Panel::symbol);
    setup.title = qs(Panel::title);
    setup.recentKey = qs(Panel::recentKey);
    setup.connect = [this](const QString& host) { m_client.connect(host); };
    setup.disconnect = [this] { m_client.disconnect(); };
    m_bar = new ConnectBar(std::move(setup));
    m_bar->setObjectName(QStringLiteral("connectBar"));
    layout->addWidget(m_bar);
    layout->addWidget(rule(QFrame::HLine));

    m_content = new QStackedWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_placeholder = new StatusPlaceholder(nullptr, StatusPlaceholder::Retry::hidden);
    m_placeholder->setObjectName(QStringLiteral("placeholder"));
    m_content->addWidget(m_placeholder);
    m_login = buildLogin();
    m_content->addWidget(m_login);

    CameraControlsColumn::Actions actions;
    // A switch only sends; it turns once the camera's answer is in the state.
    const auto sendThenRedraw = [this](const std::string& path) {
        m_client.send(path);
        m_redraw.request();
    };
    actions.power = [sendThenRedraw](bool on) { sendThenRedraw(PanasonicPTZ::power(on)); };
    actions.tally = [sendThenRedraw](bool on) { sendThenRedraw(PanasonicPTZ::tally(on)); };
    actions.autoFocus = [sendThenRedraw](bool on) { sendThenRedraw(PanasonicPTZ::autoFocus(on)); };
    actions.maxSpeed = [this] { return m_maxSpeed; };
    actions.padMoved = [this](const CameraControls::PadMove& move) {
        m_client.move("pt", PanasonicPTZ::panTilt(move.pan, move.tilt));
    };
    actions.padReleased = [this] { m_client.move("pt", PanasonicPTZ::stop()); };
    actions.zoom = [this](double value) { m_client.move("zoom", PanasonicPTZ::zoom(value * m_maxSpeed)); };
    actions.focus = [this](double value) { m_client.move("focus", PanasonicPTZ::focus(value * m_maxSpeed)); };
    actions.speedChanged = [this](double speed) { m_maxSpeed = speed; };
    m_controls = new CameraControlsColumn(std::move(actions));
    m_controls->setMaxSpeed(m_maxSpeed);

    CameraPresetsColumn::Actions presetActions;
    presetActions.countChosen = [this](int count) { setPresetCount(count); };
    presetActions.recall = [this](int preset) {
        m_client.send(PanasonicPTZ::recall(preset));
        auto state = m_client.state();
        state.lastPreset = preset;
        m_client.setState(state);
    };
    presetActions.menu = [this](int preset, const QPoint& at) {
        QMenu* menu = presetMenu(preset);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    };
    m_presets = new CameraPresetsColumn(Panel::presetChoices(), qs(Panel::presetsHelp), std::move(presetActions));

    m_camera = CameraPanelParts::cameraPage(m_controls, m_presets);
    m_content->addWidget(m_camera);
    layout->addWidget(m_content, 1);

    connect(&m_client, &PanasonicPTZClient::statusChanged, this, [this] { m_redraw.request(); });
    connect(&m_client, &PanasonicPTZClient::stateChanged, this, [this] { m_redraw.request(); });
    connect(&m_model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == SidebarItem::Kind::panasonicPTZ && isVisible()) takeRequest();
    });
    redraw();
}

QWidget* PanasonicPTZView::buildLogin() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("login"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(10);
    layout->addStretch(1);
    auto* lock = new QLabel;
    Icons::setSymbol(lock, "lock", StateColors::grey(), 44);
    layout->addWidget(lock, 0, Qt::AlignHCenter);
    auto* text = Ui::secondaryLabel(qs(Panel::loginText));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("user"));
    m_user->setPlaceholderText(QStringLiteral("User"));
    m_user->setFixedWidth(loginFieldWidth);
    layout->addWidget(m_user, 0, Qt::AlignHCenter);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedWidth(loginFieldWidth);
    layout->addWidget(m_password, 0, Qt::AlignHCenter);
    auto* logIn = new QPushButton(QStringLiteral("Log In"));
    logIn->setObjectName(QStringLiteral("logIn"));
    logIn->setDefault(true);
    connect(logIn, &QPushButton::clicked, this,
            [this] { m_client.connect(m_client.host(), m_user->text(), m_password->text()); });
    layout->addWidget(logIn, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

void PanasonicPTZView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setPresetCount(CameraPanel::storedPresetCount(Defaults::numberValue(qs(Panel::presetCountKey)),
                                                  CameraControls::highestPanasonicPreset));
    takeRequest();
    m_redraw.flush();
}

void PanasonicPTZView::setMaxSpeed(double speed) {
    m_maxSpeed = speed;
    m_controls->setMaxSpeed(speed);
}

void PanasonicPTZView::setPresetCount(int count) {
    if (count == m_presetCount) return;
    m_presetCount = count;
    Defaults::set(qs(Panel::presetCountKey), count);
    m_redraw.request();
}

void PanasonicPTZView::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::panasonicPTZ);
    if (!host) return;
    const QString text = QString::fromStdString(*host);
    m_bar->setHost(text);
    m_client.connect(text);
}

QMenu* PanasonicPTZView::presetMenu(int preset) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("presetMenu"));
    QAction* save = menu->addAction(qs(CameraPanel::saveItem));
    save->setObjectName(QStringLiteral("save"));
    connect(save, &QAction::triggered, this, [this, preset] { askSave(preset); });
    if (Panel::offersDelete(preset, m_client.state())) {
        QAction* remove = menu->addAction(qs(Panel::deleteItem));
        remove->setObjectName(QStringLiteral("delete"));
        connect(remove, &QAction::triggered, this, [this, preset] { deletePreset(preset); });
    }
    return menu;
}

void PanasonicPTZView::deletePreset(int preset) {
    m_client.send(PanasonicPTZ::deletePreset(preset));
    auto state = m_client.state();
    state.storedPresets.erase(preset);
    m_client.setState(state);
}

void PanasonicPTZView::askSave(int preset) {
    if (m_alert) m_alert->close();
    m_saving = preset;
    m_alert = CameraPanelParts::openSaveConfirmation(this, qs(Panel::title), preset, qs(Panel::saveMessage(preset, m_client.state())),
                                                     [this](bool save) { finishSave(save); });
}

void PanasonicPTZView::finishSave(bool save) {
    if (save && m_saving) {
        m_client.send(PanasonicPTZ::save(*m_saving));
        auto state = m_client.state();
        state.storedPresets.insert(*m_saving);
        m_client.setState(state);
    }
    m_saving.reset();
}

void PanasonicPTZView::redraw() {
    const auto& status = m_client.status();
    const bool connected = status.is(Kind::connected);
    m_bar->setTitle(qs(Panel::title), qs(Panel::barSubtitle(connected, m_client.host().toStdString())));
    m_bar->setConnected(connected || status.is(Kind::connecting));
    if (connected) {
        m_content->setCurrentWidget(m_camera);
    } else if (status.is(Kind::needsLogin)) {
        m_content->setCurrentWidget(m_login);
    } else {
        m_placeholder->setStatus(lineStatus(status), qs(Panel::idleText), std::string(Panel::symbol));
        m_content->setCurrentWidget(m_placeholder);
    }
    const PanasonicPTZ::State state = m_client.state();
    CameraControlsColumn::Shown shown;
    shown.power = CameraPanel::powerShown(state.power);
    shown.tally = state.tally.value_or(false);
    shown.autoFocus = CameraPanel::autoFocusShown(state.autoFocus);
    shown.standby = CameraPanel::showsStandby(state.power);
    shown.focusRocker = CameraPanel::showsFocusRocker(state.autoFocus);
    if (state.lastError) shown.error = qs(*state.lastError);
    m_controls->show(shown);
    m_presets->show(m_presetCount, [&state](int n) { return CameraPanel::presetTint(n, state.lastPreset, state.storedPresets); });
}
