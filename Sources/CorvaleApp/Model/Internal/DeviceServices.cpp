#include "Model/Internal/DeviceServices.h"

#include "Audio/QSYSClient.h"
#include "Audio/ShureAudioManager.h"
#include "Audio/ShureWirelessManager.h"
#include "Audio/TesiraClient.h"
#include "Cameras/PanasonicPTZClient.h"
#include "Cameras/ViscaCameraClient.h"
#include "Console/ConsoleManager.h"
#include "DMX/DMXSceneStore.h"
#include "Displays/DisplaysManager.h"
#include "Displays/ProjectorsManager.h"
#include "Interfaces/TrafficMonitor.h"
#include "LEDWalls/LEDWallManager.h"
#include "Matrix/KumoClient.h"
#include "Matrix/MatrixClient.h"
#include "Matrix/MatrixSavedList.h"
#include "Ping/PingMonitor.h"
#include "Platform/Shell.h"
#include "Ping/SpeedTestRunner.h"
#include "Power/PowerManager.h"
#include "Relay/WindowsRelayService.h"
#include "Switches/LuminexService.h"
#include "Switches/NetgearService.h"
#include "Switches/UniFiService.h"
#include "Video/ATEMClient.h"
#include "Video/HyperDeckClient.h"
#include "Video/VideohubClient.h"

namespace {

// The switch services learn a switch's MAC from the system's ARP table, after one ping of the switch.
std::string readARP(const std::string& host) {
    PingMonitor::ping(host, 500, std::nullopt);
    return Shell::run("/usr/sbin/arp", {"-an"});
}

NetgearService::Options netgearOptions() {
    NetgearService::Options options;
    options.readARP = readARP;
    return options;
}

LuminexService::Options luminexOptions() {
    LuminexService::Options options;
    options.readARP = readARP;
    return options;
}

// The UniFi service pings this network's router before it reads the router's MAC from the ARP table.
UniFiService::Options unifiOptions() {
    UniFiService::Options options;
    options.ping = [](const std::string& host) { PingMonitor::ping(host, 500, std::nullopt); };
    return options;
}

}  // namespace

DeviceServices::DeviceServices(QObject* owner, std::unique_ptr<RelayTransport> relayTransport,
                               std::function<std::map<std::string, InterfaceCounters>()> readCounters) {
    unifi = new UniFiService(unifiOptions(), owner);
    unifi->reloadKey();
    netgear = new NetgearService(netgearOptions(), owner);
    luminex = new LuminexService(luminexOptions(), owner);
    windowsRelay = relayTransport ? new WindowsRelayService(std::move(relayTransport), owner)
                                  : new WindowsRelayService(owner);
    dmxScenes = new DMXSceneStore(owner);
    atem = new ATEMClient(owner);
    videohub = new VideohubClient(owner);
    hyperdeck = new HyperDeckClient(owner);
    kumo = new KumoClient(owner);
    ptz = new PanasonicPTZClient(owner);
    birddog = new ViscaCameraClient(ViscaCameraClient::Brand::birddog, owner);
    sonyPTZ = new ViscaCameraClient(ViscaCameraClient::Brand::sony, owner);
    shureWireless = new ShureWirelessManager(owner);
    projectors = new ProjectorsManager(owner);
    qsys = new QSYSClient(owner);
    tesira = new TesiraClient(owner);
    displays = new DisplaysManager(owner);
    shureAudio = new ShureAudioManager(owner);
    power = new PowerManager(owner);
    matrix = new MatrixClient(owner);
    // The matrix's saved set-ups are read at start as the other saved device lists are, so that one partly
    // unreadable is kept aside and said now rather than at the next connect.
    MatrixSavedList::checkAtStart();
    speedTest = new SpeedTestRunner(owner);
    ledWalls = new LEDWallManager(owner);
    // The console, the pinger and the traffic monitor come after the library has its place.
    console = new ConsoleManager(owner);
    pinger = new PingMonitor(owner);
    TrafficMonitor::Options traffic;
    traffic.read = std::move(readCounters);
    this->traffic = new TrafficMonitor(std::move(traffic), owner);
}
