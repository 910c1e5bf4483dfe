#include "Cameras/ViscaCameraView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Cameras/CameraControls.h"
#include "Cameras/CameraPanel.h"
#include "Cameras/CameraPanelWidgets.h"
#include "Cameras/ViscaCameraClient.h"
#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Platform/QtText.h"
#include "Ui/ConnectBar.h"
#include "Ui/StatusPlaceholder.h"

namespace {

namespace Panel = ViscaCamera::Panel;

SidebarItem::Kind requestKind(ViscaCamera::Brand brand) {
    return brand == ViscaCamera::Brand::sony ? SidebarItem::Kind::sonyPTZ : SidebarItem::Kind::birddog;
}

QFrame* divider(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

ViscaCameraView::ViscaCameraView(AppModel& model, ViscaCameraClient& client, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_client(client),
      m_redraw(this, [this] { redraw(); }),
      m_maxSpeed(CameraPanel::initialMaxSpeed),
      m_presetCount(CameraControls::defaultPresetCount) {
    const auto brand = m_client.brand();
    const auto& texts = Panel::texts(brand);
    setWindowTitle(qs(Panel::navigationTitle(brand)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ConnectBar::Setup setup;
    setup.icon = std::string(Panel::symbol);
    setup.recentKey = qs(Panel::recentKey(brand));
    setup.connect = [this](const QString& host) { m_client.connect(host); };
    setup.disconnect = [this] { m_client.disconnect(); };
    m_bar = new ConnectBar(std::move(setup));
    m_bar->setObjectName(QStringLiteral("connectBar"));
    layout->addWidget(m_bar);
    layout->addWidget(divider(QFrame::HLine));

    m_content = new QStackedWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_placeholder = new StatusPlaceholder(nullptr, StatusPlaceholder::Retry::hidden);
    m_placeholder->setObjectName(QStringLiteral("placeholder"));
    m_content->addWidget(m_placeholder);

    CameraControlsColumn::Actions actions;
    // A switch writes the client's field right after sending, also when the send was dropped.
    actions.power = [this](bool on) {
        m_client.send(ViscaPTZ::power(on));
        m_client.setPower(on);
    };
    actions.tally = [this](bool on) {
        m_client.send(ViscaPTZ::tally(on));
        m_client.setTally(on);
    };
    actions.autoFocus = [this](bool on) {
        m_client.send(ViscaPTZ::autoFocus(on));
        m_client.setAutoFocus(on);
    };
    actions.home = [this] { m_client.send(ViscaPTZ::home()); };
    actions.maxSpeed = [this] { return m_maxSpeed; };
    actions.padMoved = [this, maxPan = texts.maxPan, maxTilt = texts.maxTilt](const CameraControls::PadMove& move) {
        m_client.move("pt", ViscaPTZ::panTilt(move.pan, move.tilt, maxPan, maxTilt));
    };
    actions.padReleased = [this] { m_client.move("pt", ViscaPTZ::stop()); };
    actions.zoom = [this](double value) { m_client.move("zoom", ViscaPTZ::zoom(value * m_maxSpeed)); };
    actions.focus = [this](double value) { m_client.move("focus", ViscaPTZ::focus(value)); };
    actions.speedChanged = [this](double speed) { m_maxSpeed = speed; };
    m_controls = new CameraControlsColumn(std::move(actions));
    m_controls->setMaxSpeed(m_maxSpeed);

    CameraPresetsColumn::Actions presetActions;
    presetActions.countChosen = [this](int count) { setPresetCount(count); };
    presetActions.recall = [this](int preset) {
        m_client.send(ViscaPTZ::recall(preset));
        m_client.setLastPreset(preset);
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

    connect(&m_client, &ViscaCameraClient::statusChanged, this, [this] { m_redraw.request(); });
    connect(&m_client, &ViscaCameraClient::changed, this, [this] { m_redraw.request(); });
    connect(&m_model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == requestKind(m_client.brand()) && isVisible()) takeRequest();
    });
    redraw();
}

void ViscaCameraView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const auto key = qs(Panel::presetCountKey(m_client.brand()));
    setPresetCount(CameraPanel::storedPresetCount(Defaults::numberValue(key), CameraControls::highestViscaPreset));
    takeRequest();
    m_redraw.flush();
}

void ViscaCameraView::setMaxSpeed(double speed) {
    m_maxSpeed = speed;
    m_controls->setMaxSpeed(speed);
}

void ViscaCameraView::setPresetCount(int count) {
    if (count == m_presetCount) return;
    m_presetCount = count;
    Defaults::set(qs(Panel::presetCountKey(m_client.brand())), count);
    m_redraw.request();
}

void ViscaCameraView::takeRequest() {
    const auto host = m_model.takeHostRequest(requestKind(m_client.brand()));
    if (!host) return;
    const QString text = QString::fromStdString(*host);
    m_bar->setHost(text);
    m_client.connect(text);
}

QMenu* ViscaCameraView::presetMenu(int preset) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("presetMenu"));
    QAction* save = menu->addAction(qs(CameraPanel::saveItem));
    save->setObjectName(QStringLiteral("save"));
    connect(save, &QAction::triggered, this, [this, preset] { askSave(preset); });
    return menu;
}

void ViscaCameraView::askSave(int preset) {
    if (m_alert) m_alert->close();
    m_saving = preset;
    m_alert = CameraPanelParts::openSaveConfirmation(this, windowTitle(), preset, QString(),
                                                     [this](bool save) { finishSave(save); });
}

void ViscaCameraView::finishSave(bool save) {
    if (save && m_saving) m_client.send(ViscaPTZ::save(*m_saving));
    m_saving.reset();
}

void ViscaCameraView::redraw() {
    const auto brand = m_client.brand();
    const auto& status = m_client.status();
    const bool connected = status.is(LineStatus::Kind::connected);
    m_bar->setTitle(qs(Panel::barTitle(brand, m_client.name().toStdString())),
                    qs(Panel::barSubtitle(brand, connected, m_client.host().toStdString())));
    m_bar->setConnected(connected || status.is(LineStatus::Kind::connecting));
    if (!connected) {
        m_placeholder->setStatus(status, qs(Panel::texts(brand).idleHint), std::string(Panel::symbol));
        m_content->setCurrentWidget(m_placeholder);
    } else {
        m_content->setCurrentWidget(m_camera);
    }
    CameraControlsColumn::Shown shown;
    shown.power = CameraPanel::powerShown(m_client.power());
    shown.tally = m_client.tally();
    shown.autoFocus = CameraPanel::autoFocusShown(m_client.autoFocus());
    shown.standby = CameraPanel::showsStandby(m_client.power());
    shown.focusRocker = CameraPanel::showsFocusRocker(m_client.autoFocus());
    shown.error = m_client.lastError();
    shown.tallyHelp = qs(Panel::texts(brand).tallyHelp);
    m_controls->show(shown);
    const auto last = m_client.lastPreset();
    m_presets->show(m_presetCount, [last](int n) { return CameraPanel::presetTint(n, last); });
}
