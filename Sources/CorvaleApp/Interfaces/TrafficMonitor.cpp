#include "Interfaces/TrafficMonitor.h"

#include "Platform/Shell.h"

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TrafficMonitor::TrafficMonitor(QObject* parent) : TrafficMonitor(Options{}, parent) {}

TrafficMonitor::TrafficMonitor(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.read) m_options.read = &TrafficMonitor::readAll;
    if (!m_options.now) m_options.now = &steadySeconds;
    m_pool.setMaxThreadCount(1);
    tick();
    m_timer.setInterval(m_options.interval);
    connect(&m_timer, &QTimer::timeout, this, &TrafficMonitor::tick);
    if (m_options.timer) m_timer.start();
}

TrafficMonitor::~TrafficMonitor() {
    m_timer.stop();
    m_pool.waitForDone();
}

TrafficMonitor::Reading TrafficMonitor::readAll() {
    return NetstatCounters::parse(Shell::run(NetstatCounters::tool, {"-ibn"}));
}

bool TrafficMonitor::tick() {
    if (m_sampling) return false;
    m_sampling = true;
    m_pool.start([this, read = m_options.read] {
        Reading reading = read();
        // The destructor waits for this task, so the object is alive here; once it is gone the queued
        // call is dropped with it.
        QMetaObject::invokeMethod(this, [this, reading = std::move(reading)] { apply(reading); }, Qt::QueuedConnection);
    });
    return true;
}

void TrafficMonitor::apply(const Reading& reading) {
    m_sampler.apply(reading, m_options.now());
    m_sampling = false;
    emit updated();
}
