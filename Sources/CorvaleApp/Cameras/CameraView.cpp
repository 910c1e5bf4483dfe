#include "Cameras/CameraView.h"

#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>

#include "Cameras/CameraControls.h"
#include "Cameras/CameraPage.h"
#include "Cameras/CameraPanel.h"
#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Platform/QtText.h"
#include "Ui/StatusPlaceholder.h"

CameraView::CameraView(AppModel& model, SidebarItem::Kind family, Presets presets, QWidget* parent)
    : ConnectPanel(model, family, parent),
      m_presetSetup(std::move(presets)),
      m_maxSpeed(CameraPanel::initialMaxSpeed),
      m_presetCount(CameraControls::defaultPresetCount) {}

void CameraView::addBar(ConnectBar::Setup setup) {
    m_connect = setup.connect;
    ConnectPanel::addBar(std::move(setup), [this] { takeRequest(); });
    m_placeholder = addPlaceholder(StatusPlaceholder::Retry::hidden);
}

void CameraView::addCamera(CameraControlsColumn::Actions actions, std::function<void(int preset)> recall) {
    actions.maxSpeed = [this] { return m_maxSpeed; };
    actions.speedChanged = [this](double speed) { m_maxSpeed = speed; };
    m_controls = new CameraControlsColumn(std::move(actions));
    m_controls->setMaxSpeed(m_maxSpeed);

    CameraPresetsColumn::Actions presetActions;
    presetActions.countChosen = [this](int count) { setPresetCount(count); };
    presetActions.recall = std::move(recall);
    presetActions.menu = [this](int preset, const QPoint& at) {
        QMenu* menu = presetMenu(preset);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    };
    m_presets = new CameraPresetsColumn(m_presetSetup.choices, m_presetSetup.help, std::move(presetActions));

    m_camera = new CameraPage(m_controls, m_presets);
    content()->addWidget(m_camera);
}

CameraControlsColumn::Shown CameraView::shown(std::optional<bool> power, bool tally, std::optional<bool> autoFocus) {
    CameraControlsColumn::Shown shown;
    shown.power = CameraPanel::powerShown(power);
    shown.tally = tally;
    shown.autoFocus = CameraPanel::autoFocusShown(autoFocus);
    shown.standby = CameraPanel::showsStandby(power);
    shown.focusRocker = CameraPanel::showsFocusRocker(autoFocus);
    return shown;
}

void CameraView::appeared() {
    setPresetCount(CameraPanel::storedPresetCount(Defaults::numberValue(m_presetSetup.countKey), m_presetSetup.highest));
    flush();
}

void CameraView::setMaxSpeed(double speed) {
    m_maxSpeed = speed;
    m_controls->setMaxSpeed(speed);
}

void CameraView::setPresetCount(int count) {
    if (count == m_presetCount) return;
    m_presetCount = count;
    Defaults::set(m_presetSetup.countKey, count);
    requestRedraw();
}

void CameraView::takeRequest() {
    const auto host = model().takeHostRequest(family());
    if (!host) return;
    const QString text = QString::fromStdString(*host);
    bar()->setHost(text);
    m_connect(text);
}

QMenu* CameraView::presetMenu(int preset) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("presetMenu"));
    QAction* save = menu->addAction(qs(CameraPanel::saveItem));
    save->setObjectName(QStringLiteral("save"));
    connect(save, &QAction::triggered, this, [this, preset] { askSave(preset); });
    addPresetItems(menu, preset);
    return menu;
}

void CameraView::addPresetItems(QMenu*, int) {}

QString CameraView::saveMessage(int) const { return QString(); }

void CameraView::askSave(int preset) {
    if (m_alert) m_alert->close();
    m_saving = preset;
    m_alert = CameraPanelParts::openSaveConfirmation(this, windowTitle(), preset, saveMessage(preset),
                                                     [this](bool save) { finishSave(save); });
}

void CameraView::finishSave(bool save) {
    if (save && m_saving) savePreset(*m_saving);
    m_saving.reset();
}
