#pragma once
// One run of the bridge check after its capture has started: waits for the completion marker, reads the
// captures, deletes the run's folder, analyses on a worker thread and hands the results to the checker.
// It outlives a checker that goes away mid-run (the sheet was closed), so the folder is still deleted;
// it belongs to the application object, so quitting deletes the folder too.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <set>
#include <string>
#include <vector>

#include "BridgeCheck/BridgeChecker.h"

class BridgeCaptureRun : public QObject {
    Q_OBJECT
public:
    BridgeCaptureRun(BridgeChecker* checker, std::vector<BridgeChecker::Port> ports, BridgeChecker::RunFiles files,
                     std::set<std::string> ownMACs, BridgeChecker::Environment environment);
    ~BridgeCaptureRun() override;

    // Looks for the marker now and then every poll interval, until the collection limit.
    void begin();

    // Deletes the run's folder and everything in it; safe to call again.
    static void removeFolder(const QString& folder);

    // The text of a capture file: empty when it is missing, unreadable or not UTF-8.
    static std::string readCapture(const QString& path);

private:
    void look();
    void collect();

    QPointer<BridgeChecker> m_checker;
    std::vector<BridgeChecker::Port> m_ports;
    BridgeChecker::RunFiles m_files;
    std::set<std::string> m_ownMACs;
    BridgeChecker::Environment m_env;
    BridgeChecker::Time m_deadline;
    QTimer m_timer;
};
