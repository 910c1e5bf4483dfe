#pragma once
// A simulated Mac for tests: a private state file and call log in a temporary folder, and helpers
// that run the stand-in's tools (through their links in the build's tool root) against it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The simulated Mac's record of one service in a dumped state, or null.
inline nlohmann::json stateService(const nlohmann::json& state, const std::string& name) {
    for (const auto& service : state["services"])
        if (service["name"] == name) return service;
    return nullptr;
}

class SimulatedMac {
public:
    static QString toolRoot() { return QStringLiteral(VANTREL_TOOL_ROOT_BUILD); }
    static QString tool(const QString& macPath) { return toolRoot() + macPath; }
    static QString networksetup() { return tool("/usr/sbin/networksetup"); }
    static QString ifconfig() { return tool("/sbin/ifconfig"); }
    static QString route() { return tool("/sbin/route"); }
    static QString netstat() { return tool("/usr/sbin/netstat"); }
    static QString applescriptHost() { return tool("/usr/libexec/applescript-host"); }
    static QString macnetsim() { return QFileInfo(networksetup()).symLinkTarget(); }

    // Starts from the built-in default state at the clock time `now`.
    explicit SimulatedMac(double now = 1000) : m_now(now) {
        EXPECT_TRUE(m_dir.isValid());
        ToolRun reset = ctl({"reset"});
        EXPECT_EQ(reset.exitCode, 0) << reset.err;
    }

    std::string statePath() const { return path("state.json"); }
    std::string logPath() const { return path("calls.log"); }
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    void setNow(double now) { m_now = now; }

    QProcessEnvironment environment(bool elevated = false) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("VANTREL_SIM_ELEVATED");
        if (elevated) env.insert("VANTREL_SIM_ELEVATED", "1");
        env.insert("VANTREL_SIM_STATE", QString::fromStdString(statePath()));
        env.insert("VANTREL_SIM_LOG", QString::fromStdString(logPath()));
        env.insert("VANTREL_SIM_NOW", QString::number(m_now, 'f', 3));
        return env;
    }

    void start(QProcess& process, const QString& program, const QStringList& args, bool elevated = false) const {
        process.setProcessEnvironment(environment(elevated));
        process.setProgram(program);
        process.setArguments(args);
        process.start();
    }

    ToolRun run(const QString& program, const QStringList& args, const std::string& input = {},
                bool elevated = false) const {
        QProcess process;
        start(process, program, args, elevated);
        return finish(process, input);
    }

    static ToolRun finish(QProcess& process, const std::string& input = {}) {
        ToolRun result;
        if (!process.waitForStarted()) return result;
        if (!input.empty()) {
            process.write(input.data(), qint64(input.size()));
            process.waitForBytesWritten(-1);
        }
        process.closeWriteChannel();
        process.waitForFinished(-1);
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    ToolRun ns(const QStringList& args, bool elevated = false) const { return run(networksetup(), args, {}, elevated); }
    ToolRun ctl(QStringList args, const std::string& input = {}) const {
        args.prepend("ctl");
        return run(macnetsim(), args, input);
    }
    nlohmann::json dump() const {
        const ToolRun r = ctl({"dump"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
    // The administrator facility's report for an AppleScript source.
    nlohmann::json elevate(const std::string& source) const {
        const ToolRun r = run(applescriptHost(), {}, source);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }

    std::vector<nlohmann::json> loggedCalls() const {
        std::vector<nlohmann::json> calls;
        std::ifstream in(logPath());
        for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
        return calls;
    }
    void clearLog() const { std::ofstream(logPath(), std::ios::trunc); }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    QTemporaryDir m_dir;
    double m_now;
};
