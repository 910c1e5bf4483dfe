#pragma once
// Stands in for the capture script of a bridge check run: records what the run asked for, writes the
// capture text it is given into the run's files and leaves the completion marker, without starting any
// process. The test decides when the capture "finishes".
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BridgeCheck/BridgeChecker.h"

struct FakeCapture {
    struct Launch {
        std::string script;
        BridgeChecker::RunFiles files;
        std::vector<unsigned> fileModes;  // of the capture files as the script found them
        unsigned folderMode = 0;
    };

    std::vector<Launch> launches;
    std::vector<std::vector<TestBroadcaster::Source>> broadcasts;
    std::vector<std::string> captures;       // written into the capture files, in port order
    bool finishAtOnce = true;                // leave the marker as the script starts
    std::optional<QString> launchError;
    bool canCapture = true;
    std::set<std::string> missingInterfaces;
    BridgeChecker::Time now = BridgeChecker::Time(std::chrono::hours(1000));
    int clockReads = 0;  // how often the checker looked at the time

    static unsigned modeOf(const QString& path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
        return info.st_mode & 07777;
    }

    // Writes the captures and the marker of the last launch.
    void finish(size_t index = std::string::npos) {
        const Launch& launch = index == std::string::npos ? launches.back() : launches.at(index);
        for (size_t i = 0; i < launch.files.captures.size(); ++i) {
            QFile file(launch.files.captures[i]);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && i < captures.size())
                file.write(captures[i].data(), qint64(captures[i].size()));
        }
        QFile marker(launch.files.marker);
        (void)marker.open(QIODevice::WriteOnly);
    }

    BridgeChecker::Environment environment(const QString& tempRoot) {
        BridgeChecker::Environment env;
        env.now = [this] {
            ++clockReads;
            return now;
        };
        env.canCapture = [this] { return canCapture; };
        env.hasInterface = [this](const std::string& device) { return !missingInterfaces.contains(device); };
        env.launch = [this](const std::string& script, const BridgeChecker::RunFiles& files) -> std::optional<QString> {
            Launch launch{script, files, {}, modeOf(files.folder)};
            for (const auto& path : files.captures) launch.fileModes.push_back(modeOf(path));
            launches.push_back(launch);
            if (launchError) return launchError;
            if (finishAtOnce) finish();
            return std::nullopt;
        };
        env.broadcast = [this](std::vector<TestBroadcaster::Source> sources) { broadcasts.push_back(std::move(sources)); };
        env.vendor = [](const std::string& mac) -> std::optional<std::string> {
            if (mac.starts_with("00:1d:c1")) return "Audinate";
            return std::nullopt;
        };
        env.tempRoot = tempRoot;
        env.captureTool = "/usr/bin/tcpdump";
        env.pollInterval = std::chrono::milliseconds(5);
        return env;
    }
};

// The entries of a folder, for "nothing left behind".
inline QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}
