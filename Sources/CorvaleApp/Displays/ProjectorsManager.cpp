#include "Displays/ProjectorsManager.h"

#include <QFutureWatcher>
#include <QPromise>

#include <algorithm>
#include <thread>

#include "Displays/ProjectorCardRules.h"
#include "Displays/ProjectorSearch.h"
#include "Foundation/Text.h"
#include "Platform/CancelToken.h"
#include "Platform/Defaults.h"

ProjectorsManager::ProjectorsManager(QObject* parent) : ProjectorsManager(Options{}, parent) {}

ProjectorsManager::ProjectorsManager(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.search)
        m_options.search = [](const std::vector<std::string>& broadcasts, std::chrono::milliseconds duration,
                              const CancelToken& cancel) {
            return ProjectorSearch::run(broadcasts, duration, {}, &cancel);
        };
    if (const auto hosts = Defaults::stringList(key))
        for (const auto& host : *hosts)
            m_clients.push_back(new ProjectorClient(host, m_options.client, this));
}

ProjectorsManager::~ProjectorsManager() {
    // A search still listening stops; its answer goes nowhere.
    for (const auto& token : m_searches) token->cancel();
}

std::vector<std::string> ProjectorsManager::hosts() const {
    std::vector<std::string> out;
    out.reserve(m_clients.size());
    for (const auto* client : m_clients) out.push_back(client->host().toStdString());
    return out;
}

ProjectorClient* ProjectorsManager::add(const std::string& host) {
    const QString trimmed = QString::fromStdString(Text::trimmedChars(host, " \t"));
    for (auto* client : m_clients)
        if (client->host() == trimmed) return client;
    auto* client = new ProjectorClient(trimmed, m_options.client, this);
    m_clients.push_back(client);
    save();
    emit clientsChanged();
    return client;
}

void ProjectorsManager::remove(ProjectorClient* client) {
    if (!client) return;
    client->stop();
    const auto kept = std::remove(m_clients.begin(), m_clients.end(), client);
    const bool listed = kept != m_clients.end();
    m_clients.erase(kept, m_clients.end());
    save();
    emit clientsChanged();
    if (listed) client->deleteLater();
}

void ProjectorsManager::save() {
    QStringList list;
    for (const auto* client : m_clients) list << client->host();
    Defaults::set(key, list);
}

void ProjectorsManager::setSearching(bool searching) {
    if (m_searching == searching) return;
    m_searching = searching;
    emit searchingChanged();
}

void ProjectorsManager::search(const std::vector<std::string>& broadcasts) {
    setSearching(true);
    auto token = std::make_shared<CancelToken>();
    m_searches.push_back(token);
    QPromise<std::vector<std::string>> promise;
    auto* watcher = new QFutureWatcher<std::vector<std::string>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, token] {
        watcher->deleteLater();
        std::erase(m_searches, token);
        const auto results = watcher->future().results();
        m_found = ProjectorCardRules::sortedByAddress(results.isEmpty() ? std::vector<std::string>{} : results.front());
        emit foundChanged();
        setSearching(false);
    });
    watcher->setFuture(promise.future());
    // A thread of its own, not the shared pool: quitting does not wait for a search to finish listening.
    std::thread([promise = std::move(promise), search = m_options.search, broadcasts,
                 duration = m_options.searchDuration, token]() mutable {
        promise.start();
        promise.addResult(search(broadcasts, duration, *token));
        promise.finish();
    }).detach();
}
