#include "DMX/DMXViewerController.h"

#include <QDateTime>

#include <cmath>
#include <cstdlib>

#include "DMX/DMXPlayer.h"
#include "DMX/DMXSceneStore.h"
#include "Model/AppModel.h"
#include "Platform/Defaults.h"

namespace {

const QString interfaceKey = QStringLiteral("dmx.interface");
const QString fromKey = QStringLiteral("dmx.sacnFrom");
const QString toKey = QStringLiteral("dmx.sacnTo");
const QString sacnKey = QStringLiteral("dmx.sacn");
const QString artNetKey = QStringLiteral("dmx.artnet");
const QString percentKey = QStringLiteral("dmx.percent");

std::int64_t storedUniverse(const QString& key, std::int64_t fallback) {
    const auto value = Defaults::numberValue(key);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e15) return fallback;
    return static_cast<std::int64_t>(*value);
}

}  // namespace

DMXViewerController::DMXViewerController(AppModel& model, DMXSceneStore& store, QObject* parent)
    : DMXViewerController(model, store, Environment{}, parent) {}

DMXViewerController::DMXViewerController(AppModel& model, DMXSceneStore& store, Environment environment, QObject* parent)
    : QObject(parent), m_model(model), m_store(store), m_env(std::move(environment)) {
    if (!m_env.timers) m_env.timers = Timers::system();
    if (!m_env.listenOnShow) m_env.listenOnShow = [] { return std::getenv("CORVALE_DMX_LISTEN") != nullptr; };
    if (!m_env.secondsSince2001) {
        m_env.secondsSince2001 = [] {
            return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
        };
    }
    if (!m_env.playerSourceName) m_env.playerSourceName = DMXPlayer::sourceName();
    m_receiver = std::make_unique<DMXReceiver>(m_env.receiver);
    loadSettings();
    m_candidateNames = DMXViewerRules::candidateNames(m_model.services());

    connect(m_receiver.get(), &DMXReceiver::streamsChanged, this, &DMXViewerController::streamsPublished);
    connect(m_receiver.get(), &DMXReceiver::runningChanged, this, &DMXViewerController::changed);
    connect(m_receiver.get(), &DMXReceiver::errorChanged, this, &DMXViewerController::changed);
    connect(&m_model, &AppModel::servicesChanged, this, &DMXViewerController::servicesChanged);
    connect(&m_store, &DMXSceneStore::playingChanged, this, &DMXViewerController::changed);
    connect(&m_store, &DMXSceneStore::scenesChanged, this, &DMXViewerController::changed);
    connect(&m_store, &DMXSceneStore::playErrorChanged, this, &DMXViewerController::changed);
}

DMXViewerController::~DMXViewerController() {
    m_env.timers->cancel(m_hook);
    m_receiver->stop();
}

void DMXViewerController::loadSettings() {
    m_settings.interfaceName = Defaults::stringValue(interfaceKey).value_or(QString()).toStdString();
    m_settings.sacnFrom = storedUniverse(fromKey, 1);
    m_settings.sacnTo = storedUniverse(toKey, 8);
    m_settings.useSACN = Defaults::boolValue(sacnKey).value_or(true);
    m_settings.useArtNet = Defaults::boolValue(artNetKey).value_or(true);
    m_settings.percent = Defaults::boolValue(percentKey).value_or(false);
}

void DMXViewerController::setInterfaceName(const std::string& name) {
    if (name == m_settings.interfaceName) return;
    m_settings.interfaceName = name;
    Defaults::set(interfaceKey, QString::fromStdString(name));
    emit changed();
}

void DMXViewerController::setSacnFrom(std::int64_t universe) {
    m_settings.sacnFrom = universe;
    Defaults::set(fromKey, static_cast<qlonglong>(universe));
    emit changed();
}

void DMXViewerController::setSacnTo(std::int64_t universe) {
    m_settings.sacnTo = universe;
    Defaults::set(toKey, static_cast<qlonglong>(universe));
    emit changed();
}

void DMXViewerController::setUseSACN(bool on) {
    m_settings.useSACN = on;
    Defaults::set(sacnKey, on);
    emit changed();
}

void DMXViewerController::setUseArtNet(bool on) {
    m_settings.useArtNet = on;
    Defaults::set(artNetKey, on);
    emit changed();
}

void DMXViewerController::setPercent(bool on) {
    m_settings.percent = on;
    Defaults::set(percentKey, on);
    emit changed();
}

std::vector<ServiceInfo> DMXViewerController::candidates() const { return DMXViewerRules::candidates(m_model.services()); }

void DMXViewerController::listen() {
    const auto args = DMXViewerRules::listenArguments(m_settings, m_model.services());
    if (!args) return;
    m_receiver->start(args->interfaceIP, args->sacnUniverses, args->artNet);
}

void DMXViewerController::toggleListen() {
    if (m_receiver->running()) {
        m_receiver->stop();
    } else if (listenEnabled()) {
        listen();
    }
}

void DMXViewerController::runInterfaceCheck() {
    setInterfaceName(DMXViewerRules::interfaceOnShow(m_settings.interfaceName, m_model.services()));
}

void DMXViewerController::shown() {
    m_shown = true;
    m_candidateNames = DMXViewerRules::candidateNames(m_model.services());
    runInterfaceCheck();
    if (m_env.listenOnShow()) {
        m_env.timers->cancel(m_hook);
        m_hook = m_env.timers->after(listenHookDelay, [this] {
            m_hook = 0;
            // A page hidden meanwhile would leave a receiver open that nothing stops.
            if (!m_shown) return;
            runInterfaceCheck();
            listen();
        });
    }
    emit changed();
}

void DMXViewerController::hidden() {
    m_shown = false;
    m_env.timers->cancel(m_hook);
    m_hook = 0;
    m_receiver->stop();
}

void DMXViewerController::servicesChanged() {
    auto names = DMXViewerRules::candidateNames(m_model.services());
    if (names != m_candidateNames) {
        m_candidateNames = names;
        if (m_shown) setInterfaceName(DMXViewerRules::interfaceOnCandidateChange(m_settings.interfaceName, names));
    }
    emit changed();
}

void DMXViewerController::streamsPublished() {
    auto ids = DMXViewerRules::streamIds(m_receiver->streams());
    // The rule belongs to the stream list: it does not run when the list first appears or while it is gone.
    const bool listShown = !m_ids.empty() && !ids.empty();
    const bool idsChanged = ids != m_ids;
    m_ids = std::move(ids);
    if (listShown && idsChanged) {
        auto next = DMXViewerRules::selectionAfterChange(m_selected, m_ids);
        if (next != m_selected) {
            m_selected = std::move(next);
            emit selectionChanged();
        }
    }
    emit changed();
}

void DMXViewerController::select(std::optional<std::string> id) {
    if (id == m_selected) return;
    m_selected = std::move(id);
    emit selectionChanged();
    emit changed();
}

const DMXReceiver::Stream* DMXViewerController::shownStream() const {
    return DMXViewerRules::shownStream(m_receiver->streams(), m_selected);
}

DMXViewerRules::LiveContext DMXViewerController::liveContext() const {
    return DMXViewerRules::LiveContext{
        m_env.receiver.now ? m_env.receiver.now() : DMXViewerRules::Clock::now(), *m_env.playerSourceName,
        m_store.playing().has_value(), DMXViewerRules::ownAddress(m_model.services(), m_settings.interfaceName)};
}

std::vector<DMXReceiver::Stream> DMXViewerController::liveStreams() const {
    return DMXViewerRules::liveStreams(m_receiver->streams(), liveContext());
}

DMXScene DMXViewerController::captureScene() const {
    return DMXViewerRules::captureScene(liveStreams(), m_env.secondsSince2001());
}

std::optional<QString> DMXViewerController::interfaceIP() const {
    const auto ip = DMXViewerRules::ownAddress(m_model.services(), m_settings.interfaceName);
    return ip ? std::optional<QString>(QString::fromStdString(*ip)) : std::nullopt;
}

std::optional<QString> DMXViewerController::mask() const {
    const auto subnet = DMXViewerRules::ownMask(m_model.services(), m_settings.interfaceName);
    return subnet ? std::optional<QString>(QString::fromStdString(*subnet)) : std::nullopt;
}

// ---- Scenes panel -----------------------------------------------------------------------------------

std::optional<std::string> DMXViewerController::namingMessage() const {
    if (!m_naming) return std::nullopt;
    return DMXViewerRules::namingMessage(*m_naming, m_store.scenes());
}

void DMXViewerController::capture() {
    DMXScene scene = captureScene();
    m_name = QString::fromStdString(DMXViewerRules::proposedName(m_store.scenes().size()));
    m_naming = std::move(scene);
    emit namingChanged();
}

void DMXViewerController::saveNaming() {
    if (!m_naming) return;
    const DMXScene scene = DMXViewerRules::named(*m_naming, m_name.toStdString());
    if (DMXViewerRules::isStored(scene, m_store.scenes())) {
        m_store.update(scene);
    } else {
        auto scenes = m_store.scenes();
        scenes.push_back(scene);
        m_store.setScenes(std::move(scenes));
    }
    m_naming.reset();
    emit namingChanged();
}

void DMXViewerController::cancelNaming() {
    if (!m_naming) return;
    m_naming.reset();
    emit namingChanged();
}

void DMXViewerController::play(const Uuid& id) {
    const auto ip = interfaceIP();
    if (!ip) return;
    m_store.play(id, *ip, mask());
}

void DMXViewerController::stopPlayback() {
    m_store.player().stop();
    m_store.setPlaying(std::nullopt);
}

void DMXViewerController::change(const DMXScene& scene) { m_store.update(scene); }

void DMXViewerController::rename(const DMXScene& scene) {
    m_name = QString::fromStdString(scene.name);
    m_naming = scene;
    emit namingChanged();
}

void DMXViewerController::requestDelete(const DMXScene& scene) {
    m_confirmDelete = scene;
    emit confirmDeleteChanged();
}

void DMXViewerController::confirmDeletion() {
    if (!m_confirmDelete) return;
    const Uuid id = m_confirmDelete->id;
    m_confirmDelete.reset();
    m_store.deleteScene(id);
    emit confirmDeleteChanged();
}

void DMXViewerController::cancelDeletion() {
    if (!m_confirmDelete) return;
    m_confirmDelete.reset();
    emit confirmDeleteChanged();
}
