#include "Matrix/MatrixPanelController.h"

#include <algorithm>

#include "Foundation/Text.h"
#include "Model/AppModel.h"
#include "Platform/DevicePassword.h"
#include "Platform/QtText.h"

namespace {

using Kind = MatrixClient::Status::Kind;

QString blankTrimmed(const QString& text) { return qs(Text::trimmedChars(text.toStdString(), " \t")); }

}  // namespace

MatrixPanelController::MatrixPanelController(AppModel& model, MatrixClient& client, QObject* parent)
    : QObject(parent), m_model(model), m_client(client) {
    // The client outlives the panel, which is built anew each time the tool is shown: the address and brand
    // are those of the switcher it is connected to, or was last, not a blank form beside its title.
    if (const auto& config = m_client.config()) {
        m_host = qs(config->host);
        m_brand = config->brand;
    }
}

void MatrixPanelController::change() { emit changed(); }

void MatrixPanelController::setHost(const QString& text) {
    if (m_host == text) return;
    m_host = text;
    change();
}

void MatrixPanelController::setBrand(Matrix::Brand brand) {
    if (m_brand == brand) return;
    m_brand = brand;
    change();
}

void MatrixPanelController::select(std::optional<std::int64_t> output) {
    if (m_selectedOutput == output) return;
    m_selectedOutput = output;
    change();
}

void MatrixPanelController::setUser(const QString& text) {
    if (m_user == text) return;
    m_user = text;
    change();
}

void MatrixPanelController::setPassword(const QString& text) {
    if (m_password == text) return;
    m_password = text;
    change();
}

void MatrixPanelController::setPreset(std::int64_t preset) {
    if (m_preset == preset) return;
    m_preset = preset;
    change();
}

// ---- saved set-ups

std::vector<Matrix::Config> MatrixPanelController::saved() { return MatrixSavedList::read(); }

std::vector<QString> MatrixPanelController::savedTitles() {
    std::vector<QString> titles;
    for (const auto& config : saved()) titles.push_back(qs(config.host) + QStringLiteral(" \u2014 ") + qs(toRaw(config.brand)));
    return titles;
}

void MatrixPanelController::store(const Matrix::Config& config) { MatrixSavedList::store(config); }

// ---- actions

bool MatrixPanelController::canConnect() const { return !blankTrimmed(m_host).isEmpty(); }

void MatrixPanelController::connect() {
    const std::string host = blankTrimmed(m_host).toStdString();
    if (host.empty()) return;
    const auto list = saved();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Matrix::Config& c) { return c.host == host && c.brand == m_brand; });
    Matrix::Config config;
    if (found != list.end()) {
        config = *found;
    } else {
        config.host = host;
        config.brand = m_brand;
        config.user = "admin";
    }
    store(config);
    m_client.connectTo(config);
}

bool MatrixPanelController::takeRequest() {
    const auto request = m_model.matrixRequest();
    if (!request) return false;
    m_model.setMatrixRequest(std::nullopt);
    setHost(qs(request->host));
    setBrand(request->brand);
    connect();
    return true;
}

void MatrixPanelController::chooseSaved(std::size_t index) {
    const auto list = saved();
    if (index >= list.size()) return;
    setHost(qs(list[index].host));
    setBrand(list[index].brand);
    connect();
}

void MatrixPanelController::disconnect() { m_client.disconnect(); }

void MatrixPanelController::askLogin() {
    const std::string user = m_client.config() ? m_client.config()->user : std::string("admin");
    m_user = qs(user);
    m_password.clear();
    change();
    m_client.setLogin(user, std::string());
}

void MatrixPanelController::logIn() { m_client.setLogin(m_user.toStdString(), m_password.toStdString()); }

void MatrixPanelController::pickInputs(std::int64_t count) {
    if (!m_client.config()) return;
    Matrix::Config config = *m_client.config();
    config.inputsOverride = count;
    m_client.setConfig(config);
    store(config);
}

void MatrixPanelController::route(std::int64_t input) {
    if (m_selectedOutput) m_client.route(input, *m_selectedOutput);
}

void MatrixPanelController::recall() { m_client.recall(m_preset); }

void MatrixPanelController::saveCurrent() { m_client.save(m_preset); }

void MatrixPanelController::startRename(bool isInput, std::int64_t n) {
    // The user's own label, never the switcher's name.
    QString start;
    if (const auto& config = m_client.config()) {
        const auto& labels = isInput ? config->inputLabels : config->outputLabels;
        if (const auto label = labels.find(n); label != labels.end()) start = qs(label->second);
    }
    m_newName = start;
    m_renaming = Renaming{isInput, n};
    emit renamingChanged();
}

void MatrixPanelController::saveLabel() {
    if (m_renaming && m_client.config()) {
        Matrix::Config config = *m_client.config();
        auto& labels = m_renaming->isInput ? config.inputLabels : config.outputLabels;
        const std::string name = blankTrimmed(m_newName).toStdString();
        if (name.empty())
            labels.erase(m_renaming->n);
        else
            labels[m_renaming->n] = name;
        m_client.setConfig(config);
        store(config);
    }
    cancelRename();
}

void MatrixPanelController::cancelRename() {
    if (!m_renaming) return;
    m_renaming.reset();
    emit renamingChanged();
}

// ---- what to show

QString MatrixPanelController::title() const {
    if (!m_client.config()) return QStringLiteral("Matrix Switchers");
    return qs(toRaw(m_client.config()->brand)) + QStringLiteral(" matrix");
}

QString MatrixPanelController::subtitle() const {
    if (m_client.status().kind != Kind::connected) return brandsText;
    const QString host = m_client.config() ? qs(m_client.config()->host) : QString();
    return host + QStringLiteral(" \u00B7 ") + QString::number(m_client.inputs()) + QStringLiteral("\u00D7") +
           QString::number(std::max<std::int64_t>(m_client.state().outputs, 1));
}

bool MatrixPanelController::offersDisconnect() const {
    const Kind kind = m_client.status().kind;
    return kind == Kind::connecting || kind == Kind::connected;
}

MatrixPanelController::Area MatrixPanelController::area() const {
    switch (m_client.status().kind) {
    case Kind::idle: return Area::help;
    case Kind::connecting: return Area::connecting;
    case Kind::needsLogin: return Area::login;
    case Kind::failed: return Area::failure;
    case Kind::connected: return Area::content;
    }
    return Area::help;
}

QString MatrixPanelController::message() const { return m_client.status().message; }

std::optional<QString> MatrixPanelController::loginNote() const {
    if (!m_client.passwordNotKept()) return std::nullopt;
    return DevicePassword::loginNotKeptText;
}

std::int64_t MatrixPanelController::outputRows() const { return std::max<std::int64_t>(m_client.state().outputs, 1); }

QString MatrixPanelController::sourceLine(std::int64_t output) const {
    const auto& routes = m_client.state().routes;
    const auto routed = routes.find(output);
    if (routed == routes.end()) return QStringLiteral("\u2190 \u2014");
    if (routed->second == 0) return QStringLiteral("\u2190 off");
    return QStringLiteral("\u2190 ") + qs(m_client.inputName(routed->second));
}

std::optional<std::int64_t> MatrixPanelController::litInput() const {
    if (!m_selectedOutput) return std::nullopt;
    const auto& routes = m_client.state().routes;
    const auto routed = routes.find(*m_selectedOutput);
    if (routed == routes.end() || routed->second == 0) return std::nullopt;
    return routed->second;
}

bool MatrixPanelController::showsPresets() const {
    return m_client.config() && Matrix::hasPresets(m_client.config()->brand);
}

std::vector<std::int64_t> MatrixPanelController::presetNumbers() const {
    std::vector<std::int64_t> numbers;
    if (!showsPresets()) return numbers;
    const auto range = Matrix::presetRange(m_client.config()->brand);
    for (std::int64_t n = range.first; n <= range.last; ++n) numbers.push_back(n);
    return numbers;
}

QString MatrixPanelController::renameTitle() const {
    if (!m_renaming) return {};
    return (m_renaming->isInput ? QStringLiteral("Name input ") : QStringLiteral("Name output ")) +
           QString::number(m_renaming->n);
}

QString MatrixPanelController::sourceTitle() const {
    return m_selectedOutput ? qs(m_client.outputName(*m_selectedOutput)) : QString();
}
