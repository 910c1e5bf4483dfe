#include "BridgeCheck/BridgeCaptureRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent>

#include <algorithm>

#include "BridgeCheck/BridgeAnalysis.h"
#include "Foundation/Text.h"

namespace {

struct Outcome {
    std::vector<BridgeChecker::PortResult> ports;
    std::vector<BridgeFinding> findings;
};

}  // namespace

BridgeCaptureRun::BridgeCaptureRun(BridgeChecker* checker, std::vector<BridgeChecker::Port> ports,
                                   BridgeChecker::RunFiles files, std::set<std::string> ownMACs,
                                   BridgeChecker::Environment environment)
    : QObject(QCoreApplication::instance()),
      m_checker(checker),
      m_ports(std::move(ports)),
      m_files(std::move(files)),
      m_ownMACs(std::move(ownMACs)),
      m_env(std::move(environment)) {
    m_timer.setInterval(static_cast<int>(m_env.pollInterval.count()));
    connect(&m_timer, &QTimer::timeout, this, &BridgeCaptureRun::look);
}

BridgeCaptureRun::~BridgeCaptureRun() { removeFolder(m_files.folder); }

void BridgeCaptureRun::removeFolder(const QString& folder) {
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
}

std::string BridgeCaptureRun::readCapture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (Text::validUtf8(text) != text) return {};
    return text;
}

void BridgeCaptureRun::begin() {
    m_deadline = m_env.now() + m_env.collectionLimit;
    look();
    if (!m_files.folder.isEmpty()) m_timer.start();
}

void BridgeCaptureRun::look() {
    if (QFile::exists(m_files.marker)) {
        collect();
        return;
    }
    if (m_env.now() < m_deadline) return;
    m_timer.stop();
    removeFolder(m_files.folder);
    m_files.folder.clear();
    if (m_checker)
        m_checker->setPhase(BridgeChecker::Phase::failed(
            QStringLiteral("The capture didn't finish. Try again \u2014 and check the interface still has a link.")));
    deleteLater();
}

void BridgeCaptureRun::collect() {
    m_timer.stop();
    std::vector<std::string> texts;
    for (const auto& path : m_files.captures) texts.push_back(readCapture(path));
    // Nothing of the capture outlives its reading.
    removeFolder(m_files.folder);
    m_files.folder.clear();

    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher] {
        Outcome outcome = watcher->result();
        if (m_checker) m_checker->publish(std::move(outcome.ports), std::move(outcome.findings));
        deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([ports = m_ports, texts = std::move(texts), own = m_ownMACs,
                                          vendor = m_env.vendor] {
        Outcome outcome;
        for (size_t i = 0; i < ports.size(); ++i)
            outcome.ports.push_back({ports[i].name, ports[i].device,
                                     BridgeAnalysis::report(ports[i].device, Text::lines(texts[i]), own)});
        if (outcome.ports.size() == 2) {
            const auto& a = outcome.ports[0];
            const auto& b = outcome.ports[1];
            outcome.findings = BridgeVerdict::compare(a.report, a.name, ports[0].ip, b.report, b.name, ports[1].ip, vendor);
        }
        for (const auto& result : outcome.ports) {
            auto more = BridgeVerdict::findings(result.report, result.name, vendor);
            outcome.findings.insert(outcome.findings.end(), more.begin(), more.end());
        }
        std::stable_sort(outcome.findings.begin(), outcome.findings.end(),
                         [](const BridgeFinding& x, const BridgeFinding& y) { return x.level > y.level; });
        return outcome;
    }));
}
