#pragma once
// What the benchmarks of the model and its panes share: a model built as the application builds it, in a
// temporary home, whose refreshes read a network state handed in (no tool runs), and a preset library of
// a given size.
#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <string>

#include "Console/WakeOnLANSender.h"
#include "Foundation/Text.h"
#include "Library/PresetLibrary.h"
#include "Model/AppModel.h"
#include "Model/ModelUI.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"

// Nobody at the screen: panels give the file set here, alerts are dropped.
class UnattendedUI : public ModelUI {
public:
    QString file;
    void activate() override {}
    void alert(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask&, bool) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&) override { return file; }
    std::optional<QString> chooseOpenFile() override { return file; }
    void showAbout() override {}
};

class SilentWakeOnLAN : public WakeOnLANSender {
public:
    bool send(const std::vector<std::uint8_t>&, const std::string&, const std::string&) override { return false; }
};

inline std::string octet(long long n) { return Text::formatInt(n % 250 + 1); }

inline NetworkReader::Snapshot makeSnapshot(int services, int variant) {
    NetworkReader::Snapshot snapshot;
    for (int i = 0; i < services; ++i) {
        ServiceInfo service;
        service.name = "Ethernet " + Text::formatInt(i + 1);
        service.device = "en" + Text::formatInt(i);
        service.hardwarePort = service.name;
        CurrentConfig config;
        config.mode = CurrentConfig::Mode::manual();
        config.ip = "10." + octet(i) + ".0." + octet(10 + variant);
        config.subnet = "255.255.255.0";
        config.router = "10." + octet(i) + ".0.1";
        config.dns = {"10." + octet(i) + ".0.2", "1.1.1.1"};
        service.config = config;
        IfconfigInfo hardware;
        hardware.present = true;
        hardware.linkActive = true;
        hardware.media = "autoselect (1000baseT <full-duplex>)";
        hardware.addresses = {*config.ip};
        hardware.mac = "3c:22:fb:00:00:" + Text::formatInt(10 + i % 90);
        service.hardware = hardware;
        snapshot.services.push_back(service);
        snapshot.serviceOrder.push_back(service.name);
        snapshot.vlanCapable.insert(*service.device);
    }
    for (int tag = 10; tag < 14; ++tag)
        snapshot.vlans.push_back(VLANInfo{"VLAN " + Text::formatInt(tag), "en0", "vlan" + Text::formatInt(tag - 10), tag});
    snapshot.internetDevice = "en0";
    return snapshot;
}

inline PresetLibrary makeLibrary(int presets, int globals) {
    PresetLibrary library;
    for (int i = 0; i < presets; ++i) {
        NetworkPreset preset;
        preset.id = Uuid::random();
        preset.name = "Preset " + Text::formatInt(i + 1);
        preset.service = "Ethernet " + Text::formatInt(i % 12 + 1);
        preset.mode = NetworkPreset::Mode::manual;
        preset.ip = "10." + octet(i / 250) + "." + octet(i) + ".20";
        preset.subnet = "255.255.255.0";
        preset.router = "10." + octet(i / 250) + "." + octet(i) + ".1";
        preset.dns = {"10.0.0.2"};
        library.presets.push_back(preset);
    }
    for (int i = 0; i < globals; ++i) {
        GlobalPreset global;
        global.id = Uuid::random();
        global.name = "Global " + Text::formatInt(i + 1);
        for (int m = 0; m < 6 && !library.presets.empty(); ++m)
            global.members.push_back(library.presets[(i * 6 + m) % library.presets.size()].id);
        library.globals.push_back(global);
    }
    return library;
}

// A model in a fresh temporary home whose refreshes read the snapshot last set here.
class Bench {
public:
    explicit Bench(int services = 12) : m_snapshot(std::make_shared<NetworkReader::Snapshot>(makeSnapshot(services, 0))) {
        Defaults::setFolder(m_home.filePath("config"));
        Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
        QDir().mkpath(m_home.filePath("support"));  // made by the first use of the support folder
        AppModel::Environment env;
        env.ui = m_ui;
        env.wakeOnLAN = std::make_shared<SilentWakeOnLAN>();
        env.environment = QProcessEnvironment();  // no development hooks
        env.supportDirectory = m_home.filePath("support");
        env.refreshInterval = std::chrono::hours(1);
        // Set on the main thread only between refreshes; starting the worker orders the read after it.
        env.readSnapshot = [this] { return *m_snapshot; };
        m_model = std::make_unique<AppModel>(std::move(env));
        finishRefresh();
    }

    AppModel& model() { return *m_model; }
    UnattendedUI& ui() { return *m_ui; }
    QString path(const QString& name) const { return m_home.filePath(name); }
    void setSnapshot(NetworkReader::Snapshot snapshot) {
        m_snapshot = std::make_shared<const NetworkReader::Snapshot>(std::move(snapshot));
    }

    // Waits for the worker, then serves the main thread until the refresh has published.
    void finishRefresh() {
        QThreadPool::globalInstance()->waitForDone();
        while (m_model->refreshing()) QCoreApplication::processEvents();
    }

    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    QTemporaryDir m_home;
    std::shared_ptr<UnattendedUI> m_ui = std::make_shared<UnattendedUI>();
    std::shared_ptr<const NetworkReader::Snapshot> m_snapshot;
    std::unique_ptr<AppModel> m_model;
};
