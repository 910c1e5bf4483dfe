#include "Audio/ShureManager.h"

ShureManager::ShureManager(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.clock) m_options.clock = ShureClock::system();
}

void ShureManager::search(std::function<bool(const std::string& model)> accept) {
    m_searching = true;
    emit searchingChanged();
    ShureSearch::run(this, m_options, std::move(accept), [this](std::vector<Found> found) {
        m_found = std::move(found);
        m_searching = false;
        emit foundChanged();
        emit searchingChanged();
    });
}
