#pragma once
// The real program, started in a home and runtime folder of the test's own, on the offscreen screen: the
// stand-in's tools, the relay's discovery on loopback, no ping tool and no keyring (it answers "none" at
// once).
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <memory>

namespace RealProgram {

// `adjust` changes the environment last, for a test that needs it otherwise.
inline std::unique_ptr<QProcess> start(const QString& home, const QString& runtime,
                                       const std::function<void(QProcessEnvironment&)>& adjust = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("TMPDIR", home + "/tmp");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VANTREL_SIM_STATE", home + "/sim/state.json");
    env.insert("VANTREL_TOOL_ROOT", VANTREL_TOOL_ROOT_BUILD);
    env.insert("VANTREL_RELAY_DISCOVERY", "127.0.0.1:9");
    env.insert("VANTREL_PING_TOOL", "/nonexistent/vantrel-tests/ping");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-tests/bus");
    env.remove("DISPLAY");
    if (adjust) adjust(env);
    QDir().mkpath(home + "/tmp");
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(VANTREL_APP, {});
    return process;
}

}  // namespace RealProgram
