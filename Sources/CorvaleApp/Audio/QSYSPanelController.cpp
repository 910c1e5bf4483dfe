#include "Audio/QSYSPanelController.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "Model/AppModel.h"
#include "Platform/DevicePassword.h"
#include "Platform/QtText.h"

namespace {

using Kind = QSYSClient::Status::Kind;

}  // namespace

QSYSPanelController::Page QSYSPanelController::page(const QSYSClient::Status& status) {
    switch (status.kind) {
    case Kind::idle: return Page::idle;
    case Kind::connecting: return Page::connecting;
    case Kind::connected: return Page::components;
    case Kind::needsLogin: return Page::login;
    case Kind::failed: return Page::failed;
    }
    return Page::idle;
}

bool QSYSPanelController::barConnected(const QSYSClient::Status& status) {
    return status.kind == Kind::connected || status.kind == Kind::connecting;
}

QString QSYSPanelController::title(const QSYS::Status& engine) {
    return engine.design.empty() ? QStringLiteral("Q-SYS Core") : qs(engine.design);
}

QString QSYSPanelController::subtitle(const QSYSClient::Status& status, const QSYS::Status& engine, const QString& host) {
    if (status.kind != Kind::connected) return QStringLiteral("Q-SYS Remote Control (QRC) \u00B7 TCP 1710");
    QStringList parts;
    for (const QString& part : {qs(engine.platform), qs(engine.state),
                                engine.emulator ? QStringLiteral("Emulator") : QString(), host})
        if (!part.isEmpty()) parts << part;
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::vector<QSYS::Component> QSYSPanelController::filtered(const std::vector<QSYS::Component>& components,
                                                           const QString& search) {
    const QString q = search.toLower();
    if (q.isEmpty()) return components;
    std::vector<QSYS::Component> out;
    for (const auto& component : components)
        if (qs(component.name).toLower().contains(q) || qs(component.type).toLower().contains(q)) out.push_back(component);
    return out;
}

QString QSYSPanelController::listHeader(std::size_t total) {
    return QStringLiteral("Named Components (%1)").arg(qulonglong(total));
}

QSYSPanelController::Widget QSYSPanelController::widget(const QSYS::Control& control) {
    if (!control.writable) return Widget::none;
    if (control.isTrigger()) return Widget::trigger;
    if (control.isBoolean()) return Widget::toggle;
    // Bounds that cannot be told apart from an empty range give no slider either.
    if (control.isNumeric() && std::isfinite(*control.min) && std::isfinite(*control.max) && *control.max > *control.min)
        return Widget::slider;
    return Widget::none;
}

bool QSYSPanelController::switchOn(const QSYS::Control& control) { return control.value && *control.value != 0; }

int QSYSPanelController::sliderPosition(const QSYS::Control& control) {
    if (widget(control) != Widget::slider) return 0;
    const double low = *control.min, high = *control.max;
    if (!control.value || std::isnan(*control.value)) return 0;
    const double value = std::clamp(*control.value, low, high);
    return int(std::lround((value - low) / (high - low) * sliderSteps));
}

double QSYSPanelController::sliderValue(const QSYS::Control& control, int position) {
    if (!control.min || !control.max) return 0;
    const double low = *control.min, high = *control.max;
    const int step = std::clamp(position, 0, sliderSteps);
    if (step == sliderSteps) return high;
    return low + (high - low) * step / sliderSteps;
}

QString QSYSPanelController::valueText(const QSYS::Control& control) {
    // A minus (hyphen or the typographic sign), then only zeros with or without a fraction, then no more
    // digits (of the number or of its fraction): "-0.0dB" and "-0" but not "-0.05" or "-0.01dB".
    static const QRegularExpression negativeZero(QStringLiteral("^[-\\x{2212}]0+(?:[.,]0+)?(?![.,]?[0-9])"));
    QString text = qs(control.string);
    if (const auto match = negativeZero.match(text); match.hasMatch()) text.remove(0, 1);
    return text;
}

QSYSPanelController::QSYSPanelController(AppModel& model, QSYSClient& client, QObject* parent)
    : QObject(parent), m_model(model), m_client(client) {}

void QSYSPanelController::setHostDraft(const QString& text) {
    if (m_hostDraft == text) return;
    m_hostDraft = text;
    emit draftChanged();
}

void QSYSPanelController::setSearch(const QString& text) {
    if (m_search == text) return;
    m_search = text;
    emit searchChanged();
}

std::optional<QString> QSYSPanelController::loginNote() const {
    if (!m_client.passwordNotKept()) return std::nullopt;
    return DevicePassword::loginNotKeptText;
}

void QSYSPanelController::connectTo(const QString& host) { m_client.connectTo(host); }
void QSYSPanelController::disconnect() { m_client.disconnect(); }
void QSYSPanelController::logIn() { m_client.logIn(m_user, m_password); }
void QSYSPanelController::select(const std::optional<std::string>& component) { m_client.select(component); }
void QSYSPanelController::setSwitch(const QSYS::Control& control, bool on) { m_client.set(control, on ? 1 : 0); }
void QSYSPanelController::slide(const QSYS::Control& control, int position) {
    m_client.set(control, sliderValue(control, position));
}
void QSYSPanelController::trigger(const QSYS::Control& control) { m_client.trigger(control); }

bool QSYSPanelController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::qsys);
    if (!host) return false;
    setHostDraft(QString::fromStdString(*host));
    m_client.connectTo(m_hostDraft);
    return true;
}
