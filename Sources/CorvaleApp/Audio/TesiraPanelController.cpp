#include "Audio/TesiraPanelController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "Model/AppModel.h"

using Kind = TesiraClient::Status::Kind;

QString TesiraPanelController::subtitle(const TesiraClient::Status& status, const QString& host, std::size_t aliases) {
    if (status.kind != Kind::connected) return idleSubtitle;
    return host + QStringLiteral(" · ") + QString::number(qulonglong(aliases)) + QStringLiteral(" instance tags");
}

bool TesiraPanelController::barConnected(const TesiraClient::Status& status) {
    return status.kind == Kind::connecting || status.kind == Kind::connected;
}

TesiraPanelController::Content TesiraPanelController::content(const TesiraClient::Status& status) {
    switch (status.kind) {
    case Kind::idle: return Content::idleNote;
    case Kind::connecting: return Content::connecting;
    case Kind::failed: return Content::failedNote;
    case Kind::connected: return Content::blocks;
    }
    return Content::idleNote;
}

TesiraPanelController::Detail TesiraPanelController::detail(const std::optional<std::string>& selected,
                                                            const std::vector<Tesira::Block>& blocks, bool probing) {
    const bool shown = selected && std::any_of(blocks.begin(), blocks.end(),
                                               [&](const Tesira::Block& b) { return b.alias == *selected; });
    if (shown) return Detail::block;
    if (probing) return Detail::finding;
    if (blocks.empty()) return Detail::noBlocks;
    return Detail::selectBlock;
}

QString TesiraPanelController::listHeader(bool probing, std::size_t blocks) {
    return probing ? QStringLiteral("Level & mute blocks (finding…)")
                   : QStringLiteral("Level & mute blocks (%1)").arg(qulonglong(blocks));
}

QString TesiraPanelController::rowSubtitle(const Tesira::Block& block) {
    QStringList abilities;
    if (block.hasLevel) abilities << QStringLiteral("level");
    if (block.hasMute) abilities << QStringLiteral("mute");
    return QString::number(block.channels) + QStringLiteral(" ch · ") + abilities.join(QStringLiteral(" + "));
}

std::vector<const Tesira::Block*> TesiraPanelController::filtered(const std::vector<Tesira::Block>& blocks,
                                                                 const QString& search) {
    const QString sought = search.toLower();
    std::vector<const Tesira::Block*> shown;
    for (const Tesira::Block& block : blocks)
        if (sought.isEmpty() || QString::fromStdString(block.alias).toLower().contains(sought)) shown.push_back(&block);
    return shown;
}

TesiraPanelController::Range TesiraPanelController::sliderRange(const Tesira::Block& block) {
    const double low = std::isfinite(block.minLevel) ? block.minLevel : Tesira::Block::defaultMinLevel;
    const double high = std::isfinite(block.maxLevel) ? block.maxLevel : Tesira::Block::defaultMaxLevel;
    return {low, std::max(high, low + 1.0)};
}

int TesiraPanelController::toSteps(double dB) {
    // Far beyond any level a server reports, and within an int.
    constexpr double limit = 1e8;
    if (!std::isfinite(dB)) return 0;
    return static_cast<int>(std::lround(std::clamp(dB, -limit, limit) * stepsPerDB));
}

double TesiraPanelController::fromSteps(int steps) { return double(steps) / stepsPerDB; }

double TesiraPanelController::sliderValue(const Tesira::Block& block, int channel) {
    const auto found = block.levels.find(channel);
    return found != block.levels.end() ? found->second : sliderRange(block).min;
}

QString TesiraPanelController::levelLabel(const Tesira::Block& block, int channel) {
    const auto found = block.levels.find(channel);
    if (found == block.levels.end()) return noLevelText;
    return QString::fromStdString(Tesira::levelText(found->second)) + QStringLiteral(" dB");
}

bool TesiraPanelController::muted(const Tesira::Block& block, int channel) {
    const auto found = block.mutes.find(channel);
    return found != block.mutes.end() && found->second;
}

std::optional<long long> TesiraPanelController::presetNumber(const QString& text) {
    const std::string s = text.toStdString();
    std::string_view digits(s);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Read with its sign, so that the lowest 64-bit number is in range.
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    long long value = 0;
    const auto [end, error] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (error != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}

TesiraPanelController::TesiraPanelController(AppModel& model, TesiraClient& client, QObject* parent)
    : QObject(parent), m_model(model), m_client(client) {}

void TesiraPanelController::setHostDraft(const QString& text) {
    if (m_hostDraft == text) return;
    m_hostDraft = text;
    emit draftChanged();
}

void TesiraPanelController::setSearch(const QString& text) {
    if (m_search == text) return;
    m_search = text;
    emit searchChanged();
}

void TesiraPanelController::setPreset(const QString& text) {
    if (m_preset == text) return;
    m_preset = text;
    emit presetChanged();
}

void TesiraPanelController::connectTo(const QString& host) { m_client.connectTo(host); }
void TesiraPanelController::disconnect() { m_client.disconnect(); }

bool TesiraPanelController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::tesira);
    if (!host) return false;
    setHostDraft(QString::fromStdString(*host));
    m_client.connectTo(m_hostDraft);
    return true;
}

void TesiraPanelController::select(std::optional<std::string> alias) { m_client.setSelected(std::move(alias)); }

void TesiraPanelController::setLevelSteps(const std::string& alias, int channel, int steps) {
    m_client.setLevel(alias, channel, fromSteps(steps));
}

void TesiraPanelController::setMute(const std::string& alias, int channel, bool on) {
    m_client.setMute(alias, channel, on);
}

void TesiraPanelController::recall() {
    if (const auto id = presetNumber(m_preset)) m_client.recallPreset(*id);
}
