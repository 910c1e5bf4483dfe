#include "BridgeCheck/BridgeChecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "BridgeCheck/BridgeCaptureRun.h"
#include "BridgeCheck/CaptureAccess.h"
#include "BridgeCheck/CaptureScript.h"
#include "Model/AppModel.h"
#include "Platform/VendorTable.h"

namespace {

BridgeChecker::Environment completed(BridgeChecker::Environment env) {
    if (!env.now) env.now = [] { return std::chrono::steady_clock::now(); };
    if (env.captureTool.empty()) env.captureTool = CaptureAccess::toolPath();
    if (!env.canCapture) env.canCapture = [tool = env.captureTool] { return CaptureAccess::userCanCapture(tool); };
    if (!env.hasInterface) env.hasInterface = CaptureAccess::hasInterface;
    if (!env.launch)
        env.launch = [](const std::string& script, const BridgeChecker::RunFiles&) {
            return BridgeChecker::launchScript(script);
        };
    if (!env.broadcast)
        env.broadcast = [](std::vector<TestBroadcaster::Source> sources) { TestBroadcaster::start(std::move(sources)); };
    if (!env.vendor) env.vendor = [](const std::string& mac) { return BridgeChecker::oui().vendor(mac); };
    if (env.tempRoot.isEmpty()) env.tempRoot = QDir::tempPath();
    return env;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// An empty file made by this user, readable by nobody else, that the capture then fills: the script only
// opens it for writing and never creates or re-permits anything by path.
bool makePrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

std::optional<QString> BridgeChecker::launchScript(const std::string& script) {
    // The script puts its work in the background and ends at once; a detached start leaves no child to reap.
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QString::fromStdString(script)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached()) return std::nullopt;
    return process.errorString();
}

const OUIDatabase& BridgeChecker::oui() { return VendorTable::shared(); }

BridgeChecker::BridgeChecker(QObject* parent) : BridgeChecker(Environment{}, parent) {}

BridgeChecker::BridgeChecker(Environment environment, QObject* parent)
    : QObject(parent), m_env(completed(std::move(environment))) {}

BridgeChecker::~BridgeChecker() = default;

std::vector<BridgeChecker::Port> BridgeChecker::portsOf(const std::vector<ServiceInfo>& services) {
    std::vector<Port> ports;
    for (const auto& service : services) {
        if (!service.device) continue;
        std::optional<std::string> ip;
        if (service.state().kind == LinkState::Kind::connected && service.config) ip = service.config->ip;
        ports.push_back({service.name, *service.device, ip});
    }
    return ports;
}

QString BridgeChecker::missingInterfaceMessage(const std::string& device) {
    return QStringLiteral("Couldn't start the capture: this computer has no interface named \u201C%1\u201D, so "
                          "nothing can be captured on it.")
        .arg(QString::fromStdString(device));
}

void BridgeChecker::setPhase(Phase phase) {
    m_phase = std::move(phase);
    emit phaseChanged();
}

void BridgeChecker::publish(std::vector<PortResult> ports, std::vector<BridgeFinding> findings) {
    m_ports = std::move(ports);
    emit portsChanged();
    m_findings = std::move(findings);
    emit findingsChanged();
    setPhase(Phase::done());
}

void BridgeChecker::start(const std::vector<ServiceInfo>& services, AppModel& model) {
    const std::vector<Port> ports = portsOf(services);
    if (ports.empty()) return;

    const auto clear = [this] {
        m_findings.clear();
        emit findingsChanged();
        m_ports.clear();
        emit portsChanged();
    };

    // A simulated Mac names interfaces this computer does not have: say so rather than capture nothing
    // and report an empty network.
    for (const auto& port : ports) {
        if (!m_env.hasInterface(port.device)) {
            clear();
            setPhase(Phase::failed(missingInterfaceMessage(port.device)));
            return;
        }
    }

    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    QByteArray pattern = QFile::encodeName(m_env.tempRoot + QStringLiteral("/vantrel-bridge-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {  // mode 0700, owned by this user
        const int error = errno;
        clear();
        setPhase(Phase::failed(QStringLiteral("Couldn't start the capture: ") + systemError(error)));
        return;
    }
    RunFiles files;
    files.folder = QFile::decodeName(pattern);
    std::vector<CaptureScript::Port> scriptPorts;
    for (const auto& port : ports) {
        const std::string name = CaptureScript::captureFileName(token.toStdString(), port.device);
        files.captures.push_back(files.folder + '/' + QString::fromStdString(name));
        scriptPorts.push_back({port.device, name});
    }
    const std::string markerName = CaptureScript::markerName(token.toStdString());
    files.marker = files.folder + '/' + QString::fromStdString(markerName);
    for (const auto& path : files.captures) {
        if (!makePrivateFile(path)) {
            const int error = errno;
            BridgeCaptureRun::removeFolder(files.folder);
            clear();
            setPhase(Phase::failed(QStringLiteral("Couldn't start the capture: ") + systemError(error)));
            return;
        }
    }
    const std::string script = CaptureScript::build(m_env.captureTool, QFile::encodeName(files.folder).toStdString(),
                                                    scriptPorts, markerName, m_env.captureSeconds);

    clear();
    if (m_env.canCapture()) {
        if (const auto error = m_env.launch(script, files)) {
            BridgeCaptureRun::removeFolder(files.folder);
            setPhase(Phase::failed(QStringLiteral("Couldn't start the capture: ") + *error));
            return;
        }
    } else {
        std::vector<std::string> names;
        for (const auto& port : ports) names.push_back(port.name);
        // The prompt serves events meanwhile; the sheet, and this checker with it, may be gone afterwards.
        QPointer<BridgeChecker> self(this);
        const bool started = model.startCaptures(script, names);
        if (!self || !started) {
            BridgeCaptureRun::removeFolder(files.folder);
            if (self) setPhase(Phase::idle());
            return;
        }
    }
    setPhase(Phase::running(m_env.now() + m_env.expectedEnd));

    // Counted by ports, not by sources: two ports of which one has no address still send from the other.
    if (ports.size() >= 2) {
        std::vector<TestBroadcaster::Source> sources;
        for (const auto& port : ports)
            if (port.ip) sources.push_back({*port.ip, port.device});
        m_env.broadcast(std::move(sources));
    }

    std::set<std::string> ownMACs;
    for (const auto& service : model.services())
        if (service.hardware && service.hardware->mac) ownMACs.insert(*service.hardware->mac);

    auto* run = new BridgeCaptureRun(this, ports, std::move(files), std::move(ownMACs), m_env);
    run->begin();
}
