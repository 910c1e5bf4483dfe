#pragma once
// The long-lived services the model owns for the whole run, made in a fixed order when the model is
// made. None of them opens a socket or reads the network on construction.
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Interfaces/Traffic.h"

class ATEMClient;
class ConsoleManager;
class DMXSceneStore;
class DisplaysManager;
class HyperDeckClient;
class KumoClient;
class LEDWallManager;
class LuminexService;
class MatrixClient;
class NetgearService;
class PanasonicPTZClient;
class PingMonitor;
class PowerManager;
class ProjectorsManager;
class QSYSClient;
class RelayTransport;
class ShureAudioManager;
class ShureWirelessManager;
class SpeedTestRunner;
class TesiraClient;
class TrafficMonitor;
class UniFiService;
class VideohubClient;
class ViscaCameraClient;
class WindowsRelayService;

struct DeviceServices {
    // Every service is a child of `owner`; a null transport gives the relay service its own.
    DeviceServices(QObject* owner, std::unique_ptr<RelayTransport> relayTransport,
                   std::function<std::map<std::string, InterfaceCounters>()> readCounters);

    UniFiService* unifi = nullptr;
    NetgearService* netgear = nullptr;
    LuminexService* luminex = nullptr;
    WindowsRelayService* windowsRelay = nullptr;
    DMXSceneStore* dmxScenes = nullptr;
    ATEMClient* atem = nullptr;
    VideohubClient* videohub = nullptr;
    HyperDeckClient* hyperdeck = nullptr;
    KumoClient* kumo = nullptr;
    PanasonicPTZClient* ptz = nullptr;
    ViscaCameraClient* birddog = nullptr;
    ViscaCameraClient* sonyPTZ = nullptr;
    ShureWirelessManager* shureWireless = nullptr;
    ProjectorsManager* projectors = nullptr;
    QSYSClient* qsys = nullptr;
    TesiraClient* tesira = nullptr;
    DisplaysManager* displays = nullptr;
    ShureAudioManager* shureAudio = nullptr;
    PowerManager* power = nullptr;
    MatrixClient* matrix = nullptr;
    SpeedTestRunner* speedTest = nullptr;
    LEDWallManager* ledWalls = nullptr;
    ConsoleManager* console = nullptr;
    PingMonitor* pinger = nullptr;
    TrafficMonitor* traffic = nullptr;
};
