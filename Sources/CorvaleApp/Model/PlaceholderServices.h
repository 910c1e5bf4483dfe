#pragma once
// The device services the application model owns for the whole run, in their first form: each has the
// constructor the model calls and keeps the user default it reads at start, and does nothing else yet.
// None of them opens a socket or reads the network on construction.
#include <QObject>
#include <QString>
#include <QVariant>

// Base of the services that read their saved devices from one user default when they are made.
class StoredDevicesService : public QObject {
    Q_OBJECT
public:
    const QString& storedKey() const { return m_key; }
    // The value as it was stored at construction; invalid when the key was absent.
    const QVariant& stored() const { return m_stored; }

protected:
    explicit StoredDevicesService(const char* key, QObject* parent = nullptr);

private:
    QString m_key;
    QVariant m_stored;
};

// Will browse and manage a UniFi network console.
class UniFiService : public QObject {
    Q_OBJECT
public:
    explicit UniFiService(QObject* parent = nullptr) : QObject(parent) {}
};

// Will manage the saved NETGEAR switches ("netgearSwitches").
class NetgearService : public StoredDevicesService {
    Q_OBJECT
public:
    explicit NetgearService(QObject* parent = nullptr) : StoredDevicesService("netgearSwitches", parent) {}
};

// Will manage the saved Luminex switches ("luminexSwitches").
class LuminexService : public StoredDevicesService {
    Q_OBJECT
public:
    explicit LuminexService(QObject* parent = nullptr) : StoredDevicesService("luminexSwitches", parent) {}
};

// Will keep the saved DMX scenes (DMXScenes.json in the support folder) and play them.
class DMXSceneStore : public QObject {
    Q_OBJECT
public:
    explicit DMXSceneStore(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control an ATEM switcher; starts with an empty device state and no connection.
class ATEMClient : public QObject {
    Q_OBJECT
public:
    explicit ATEMClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control a Videohub router (port 9990); starts with an empty device state and no connection.
class VideohubClient : public QObject {
    Q_OBJECT
public:
    explicit VideohubClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control a HyperDeck recorder; starts with an empty device state and no connection.
class HyperDeckClient : public QObject {
    Q_OBJECT
public:
    explicit HyperDeckClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control an AJA KUMO router over HTTP.
class KumoClient : public QObject {
    Q_OBJECT
public:
    explicit KumoClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control Panasonic PTZ cameras.
class PanasonicPTZClient : public QObject {
    Q_OBJECT
public:
    explicit PanasonicPTZClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control VISCA-over-IP cameras of one brand.
class ViscaCameraClient : public QObject {
    Q_OBJECT
public:
    enum class Brand { birddog, sony };
    explicit ViscaCameraClient(Brand brand, QObject* parent = nullptr) : QObject(parent), m_brand(brand) {}
    Brand brand() const { return m_brand; }

private:
    Brand m_brand;
};

// Will watch the saved Shure wireless receivers ("shure.receivers").
class ShureWirelessManager : public StoredDevicesService {
    Q_OBJECT
public:
    explicit ShureWirelessManager(QObject* parent = nullptr) : StoredDevicesService("shure.receivers", parent) {}
};

// Will control the saved projectors ("projectors.hosts").
class ProjectorsManager : public StoredDevicesService {
    Q_OBJECT
public:
    explicit ProjectorsManager(QObject* parent = nullptr) : StoredDevicesService("projectors.hosts", parent) {}
};

// Will control a Q-SYS core.
class QSYSClient : public QObject {
    Q_OBJECT
public:
    explicit QSYSClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control a Biamp Tesira DSP.
class TesiraClient : public QObject {
    Q_OBJECT
public:
    explicit TesiraClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control the saved displays ("displays.configs").
class DisplaysManager : public StoredDevicesService {
    Q_OBJECT
public:
    explicit DisplaysManager(QObject* parent = nullptr) : StoredDevicesService("displays.configs", parent) {}
};

// Will watch the saved Shure microphones and DSPs ("shureaudio.hosts").
class ShureAudioManager : public StoredDevicesService {
    Q_OBJECT
public:
    explicit ShureAudioManager(QObject* parent = nullptr) : StoredDevicesService("shureaudio.hosts", parent) {}
};

// Will switch the outlets of the saved power controllers ("power.configs").
class PowerManager : public StoredDevicesService {
    Q_OBJECT
public:
    explicit PowerManager(QObject* parent = nullptr) : StoredDevicesService("power.configs", parent) {}
};

// Will control a matrix switcher; starts with an empty switcher state.
class MatrixClient : public QObject {
    Q_OBJECT
public:
    explicit MatrixClient(QObject* parent = nullptr) : QObject(parent) {}
};

// Will control the saved LED wall processors ("ledwalls.configs").
class LEDWallManager : public StoredDevicesService {
    Q_OBJECT
public:
    explicit LEDWallManager(QObject* parent = nullptr) : StoredDevicesService("ledwalls.configs", parent) {}
};
