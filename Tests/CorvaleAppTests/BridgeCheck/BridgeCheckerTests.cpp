// The bridge check run with its capture script, clock and test broadcasts stood in for: what it starts,
// which files it makes and removes, and what it publishes.
#include "Support/ModelHarness.h"

#include <QProcess>

#include "BridgeCheck/CaptureScript.h"
#include "BridgeCheck/FakeCapture.h"
#include "Support/FakeNetwork.h"

namespace {

using Kind = LinkState::Kind;
using PhaseKind = BridgeChecker::Phase::Kind;
using Level = BridgeFinding::Level;

std::string line(const std::string& src, const std::string& dst, const std::string& type, const std::string& summary) {
    return "1700000000.100000 " + src + " > " + dst + ", ethertype " + type + ", length 60: " + summary + "\n";
}
std::string marker(const std::string& src, const std::string& ip) {
    return line(src, "ff:ff:ff:ff:ff:ff", "IPv4 (0x0800)", ip + ".50000 > 255.255.255.255.47809: UDP, length 20");
}

ServiceInfo withMAC(ServiceInfo service, const std::string& mac) {
    if (service.hardware) service.hardware->mac = mac;
    return service;
}

class BridgeCheckerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        network->setServices({
            withMAC(fakeService("Stage", "en5", Kind::connected, "10.0.1.5", "255.255.255.0"), "a4:83:e7:00:00:05"),
            withMAC(fakeService("Office", "en7", Kind::connected, "192.168.1.20", "255.255.255.0"), "A4:83:E7:0:0:7"),
            fakeService("Patch", "en9", Kind::noAddress, "10.9.9.9", "255.255.255.0"),
            fakeService("VPN", std::nullopt, Kind::connected, "10.8.0.2", "255.255.255.0"),
        });
        auto env = environment();
        FakeNetwork::install(env, network);
        env.runPrivileged = [this](const PrivilegedTask& task, const std::optional<Keychain::Credentials>&,
                                   const AppleScriptHost::Limits&) {
            privileged.push_back(task);  // nothing runs; the test plays the script's part
            return ApplyResult::ok();
        };
        makeModel(std::move(env));
        makeChecker();
    }

    void makeChecker() {
        checker = std::make_unique<BridgeChecker>(capture.environment(temp.path()));
        QObject::connect(checker.get(), &BridgeChecker::phaseChanged, [this] { phases.push_back(checker->phase()); });
    }

    std::vector<ServiceInfo> services(std::initializer_list<const char*> names) {
        std::vector<ServiceInfo> out;
        for (const char* name : names) out.push_back(*model->service(name));
        return out;
    }

    bool waitFor(PhaseKind kind) {
        return eventually([&] { return checker && checker->phase().kind == kind; });
    }

    QTemporaryDir temp;
    FakeCapture capture;
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::vector<PrivilegedTask> privileged;
    std::unique_ptr<BridgeChecker> checker;
    std::vector<BridgeChecker::Phase> phases;
};

TEST_F(BridgeCheckerTest, TwoPortsCaptureBroadcastCompareAndLeaveNothingBehind) {
    capture.captures = {
        marker("a4:83:e7:00:00:05", "10.0.1.5") + marker("a4:83:e7:00:00:07", "192.168.1.20") +
            line("00:1d:c1:00:00:01", "01:00:5e:00:00:fb", "IPv4 (0x0800)",
                 "10.0.1.30.5353 > 224.0.0.251.5353: 0 PTR (QM)? _netaudio-arc._udp.local. (42)"),
        marker("a4:83:e7:00:00:05", "10.0.1.5") +
            line("00:1d:c1:00:00:01", "ff:ff:ff:ff:ff:ff", "ARP (0x0806)",
                 "Request who-has 192.168.1.1 tell 192.168.1.30, length 28"),
    };
    checker->start(services({"Stage", "Office"}), *model);

    ASSERT_EQ(capture.launches.size(), 1u);
    const auto& launch = capture.launches[0];
    // A private folder with capture files only this user can read, made before the script runs.
    EXPECT_EQ(launch.folderMode, 0700u);
    EXPECT_EQ(launch.fileModes, (std::vector<unsigned>{0600u, 0600u}));
    ASSERT_EQ(launch.files.captures.size(), 2u);
    EXPECT_TRUE(launch.files.folder.startsWith(temp.path() + "/vantrel-bridge-"));
    for (const auto& path : launch.files.captures) EXPECT_EQ(QFileInfo(path).path(), launch.files.folder);
    EXPECT_EQ(QFileInfo(launch.files.marker).path(), launch.files.folder);
    EXPECT_TRUE(QFileInfo(launch.files.captures[0]).fileName().endsWith("-en5.txt"));
    const auto name = [](const QString& path) { return QFileInfo(path).fileName().toStdString(); };
    EXPECT_EQ(launch.script, "cd '" + launch.files.folder.toStdString() +
                                 "' && ( /usr/bin/tcpdump -i 'en5' -n -e -tt -l -s 512 -c 200000 > '" +
                                 name(launch.files.captures[0]) +
                                 "' 2>/dev/null & P0=$!; /usr/bin/tcpdump -i 'en7' -n -e -tt -l -s 512 -c 200000 > '" +
                                 name(launch.files.captures[1]) + "' 2>/dev/null & P1=$!; sleep 15; kill $P0 $P1; "
                                 "sleep 1; touch '" + name(launch.files.marker) + "' ) > /dev/null 2>&1 &");

    EXPECT_EQ(capture.broadcasts, (std::vector<std::vector<TestBroadcaster::Source>>{
                                      {{"10.0.1.5", "en5"}, {"192.168.1.20", "en7"}}}));
    ASSERT_TRUE(waitFor(PhaseKind::done));
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases[0], BridgeChecker::Phase::running(capture.now + std::chrono::milliseconds(16500)));

    ASSERT_EQ(checker->ports().size(), 2u);
    EXPECT_EQ(checker->ports()[0].name, "Stage");
    EXPECT_EQ(checker->ports()[1].device, "en7");
    EXPECT_EQ(checker->ports()[0].report.frameCount, 1);  // this computer's own frames count for nothing
    EXPECT_EQ(checker->findings(),
              (std::vector<BridgeFinding>{
                  {Level::bridged, "Bridged: Stage and Office are the same network",
                   "A test broadcast crossed in both directions. Something is joining these two networks at layer 2."},
                  {Level::bridged, "1 device seen on both Stage and Office",
                   "The same hardware address is talking on both networks: Audinate 00:1d:c1:00:00:01 (10.0.1.30, "
                   "192.168.1.30). If it's one device, it's the likely bridge."},
                  {Level::info, "Dante devices advertising on Stage", "1 Dante discovery/control packet seen."},
              }));
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
    EXPECT_TRUE(privileged.empty());
}

TEST_F(BridgeCheckerTest, OnePortSendsNoBroadcastsAndMakesNoComparison) {
    capture.captures = {line("00:1d:c1:00:00:01", "ff:ff:ff:ff:ff:ff", "802.1Q (0x8100)", "vlan 20, p 0, ethertype ARP (0x0806), x")};
    checker->start(services({"Stage"}), *model);
    ASSERT_TRUE(waitFor(PhaseKind::done));
    EXPECT_TRUE(capture.broadcasts.empty());
    EXPECT_EQ(checker->findings(), (std::vector<BridgeFinding>{{Level::info, "Tagged VLAN traffic on Stage",
                                                                "802.1Q tags seen: 20. This port is on a trunk."}}));
}

TEST_F(BridgeCheckerTest, BroadcastsCountPortsNotAddresses) {
    checker->start(services({"Stage", "Patch"}), *model);  // Patch has a link but no address
    EXPECT_EQ(capture.broadcasts, (std::vector<std::vector<TestBroadcaster::Source>>{{{"10.0.1.5", "en5"}}}));
    ASSERT_TRUE(waitFor(PhaseKind::done));
    // Without Patch's address there is no "look separate"; both heard nothing.
    EXPECT_EQ(checker->findings().size(), 2u);
    EXPECT_EQ(checker->findings()[0].title, "No traffic heard on Stage");
    EXPECT_EQ(checker->findings()[1].title, "No traffic heard on Patch");
}

TEST_F(BridgeCheckerTest, ServicesWithoutADeviceAreLeftOut) {
    EXPECT_EQ(BridgeChecker::portsOf(services({"VPN", "Stage", "Patch"})),
              (std::vector<BridgeChecker::Port>{{"Stage", "en5", "10.0.1.5"}, {"Patch", "en9", std::nullopt}}));

    capture.captures = {line("00:1d:c1:00:00:01", "ff:ff:ff:ff:ff:ff", "802.1Q (0x8100)", "vlan 7, x")};
    checker->start(services({"Stage"}), *model);
    ASSERT_TRUE(waitFor(PhaseKind::done));
    const auto findings = checker->findings();
    phases.clear();
    checker->start(services({"VPN"}), *model);  // no port left: nothing changes
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(checker->phase().kind, PhaseKind::done);
    EXPECT_EQ(checker->findings(), findings);
    EXPECT_EQ(capture.launches.size(), 1u);
}

TEST_F(BridgeCheckerTest, AnInterfaceThisComputerLacksCapturesNothing) {
    capture.missingInterfaces = {"en7"};
    checker->start(services({"Stage", "Office"}), *model);
    EXPECT_EQ(checker->phase(), BridgeChecker::Phase::failed(QString::fromUtf8(
                                    "Couldn't start the capture: this computer has no interface named \u201Cen7\u201D, "
                                    "so nothing can be captured on it.")));
    EXPECT_TRUE(capture.launches.empty());
    EXPECT_TRUE(capture.broadcasts.empty());
    EXPECT_TRUE(privileged.empty());
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckerTest, ALaunchThatFailsIsReportedAndCleanedUp) {
    capture.launchError = QStringLiteral("No such file or directory");
    checker->start(services({"Stage", "Office"}), *model);
    EXPECT_EQ(checker->phase(),
              BridgeChecker::Phase::failed(QStringLiteral("Couldn't start the capture: No such file or directory")));
    EXPECT_TRUE(checker->ports().empty());
    EXPECT_TRUE(capture.broadcasts.empty());
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckerTest, WithoutCaptureRightsTheModelRunsTheScript) {
    capture.canCapture = false;
    ui->answerPassword(adminUser(), adminPassword);
    checker->start(services({"Stage", "Office"}), *model);
    ASSERT_EQ(privileged.size(), 1u);
    EXPECT_EQ(privileged[0].verb, "listen to network traffic on Stage and Office for a bridge check");
    ASSERT_TRUE(privileged[0].script);
    ASSERT_TRUE(capture.launches.empty());
    EXPECT_EQ(checker->phase().kind, PhaseKind::running);
    EXPECT_EQ(capture.broadcasts.size(), 1u);

    // The script's part: the capture files are already there, private; it fills them and leaves the marker.
    const QString script = QString::fromStdString(*privileged[0].script);
    const auto folders = folderEntries(temp.path());
    ASSERT_EQ(folders.size(), 1);
    const QString folder = temp.filePath(folders[0]);
    EXPECT_EQ(FakeCapture::modeOf(folder), 0700u);
    const auto files = folderEntries(folder);
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(script.startsWith("cd '" + folder + "' && ( ")) << script.toStdString();
    for (const auto& file : files) {
        EXPECT_EQ(FakeCapture::modeOf(folder + "/" + file), 0600u);
        EXPECT_TRUE(script.contains("> '" + file + "'"));
    }
    const QString markerName = script.section("touch '", 1).section("'", 0, 0);
    QFile(folder + "/" + markerName).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitFor(PhaseKind::done));
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckerTest, AnAdministratorStartThatDoesNotHappenLeavesIdle) {
    capture.canCapture = false;
    model.reset();
    auto env = environment();
    FakeNetwork::install(env, network);
    env.runPrivileged = [](const PrivilegedTask&, const std::optional<Keychain::Credentials>&,
                           const AppleScriptHost::Limits&) {
        return ApplyResult::cancelled();
    };
    makeModel(std::move(env));
    ui->answerPassword(adminUser(), adminPassword);

    checker->start(services({"Stage"}), *model);
    EXPECT_EQ(checker->phase(), BridgeChecker::Phase::idle());
    EXPECT_TRUE(checker->ports().empty());
    EXPECT_TRUE(checker->findings().empty());
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckerTest, ACaptureThatNeverFinishesFailsAndIsCleanedUp) {
    capture.finishAtOnce = false;
    checker->start(services({"Stage"}), *model);
    ASSERT_EQ(checker->phase().kind, PhaseKind::running);
    // Several polls pass with the clock standing still: the run goes on.
    const int reads = capture.clockReads;
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.clockReads >= reads + 3; }, 60000));
    EXPECT_EQ(checker->phase().kind, PhaseKind::running);
    EXPECT_EQ(folderEntries(temp.path()).size(), 1);

    capture.now += std::chrono::seconds(30);
    ASSERT_TRUE(waitFor(PhaseKind::failed));
    EXPECT_EQ(checker->phase().message,
              QString::fromUtf8("The capture didn't finish. Try again \u2014 and check the interface still has a link."));
    EXPECT_TRUE(checker->ports().empty());
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckerTest, AnUnreadableCaptureIsAnEmptyReport) {
    capture.captures = {std::string("\xff\xfe garbage\n") +
                        line("00:1d:c1:00:00:01", "ff:ff:ff:ff:ff:ff", "802.1Q (0x8100)", "vlan 7, x")};
    checker->start(services({"Stage"}), *model);
    ASSERT_TRUE(waitFor(PhaseKind::done));
    ASSERT_EQ(checker->ports().size(), 1u);
    EXPECT_EQ(checker->ports()[0].report, PortReport("en5"));
    EXPECT_EQ(checker->findings(), (std::vector<BridgeFinding>{{Level::info, "No traffic heard on Stage",
                                                                "Nothing arrived during the capture \u2014 check the "
                                                                "cable, link, and that devices are powered."}}));
}

TEST_F(BridgeCheckerTest, ClosingTheSheetMidRunStillRemovesTheCapture) {
    capture.finishAtOnce = false;
    checker->start(services({"Stage", "Office"}), *model);
    ASSERT_EQ(folderEntries(temp.path()).size(), 1);
    checker.reset();
    capture.finish();
    EXPECT_TRUE(eventually([&] { return folderEntries(temp.path()).isEmpty(); }));
}

TEST_F(BridgeCheckerTest, ASecondRunStartsAfresh) {
    checker->start(services({"Stage"}), *model);
    ASSERT_TRUE(waitFor(PhaseKind::done));
    capture.captures = {marker("00:aa:00:00:00:01", "10.0.1.9")};
    checker->start(services({"Office"}), *model);
    ASSERT_EQ(capture.launches.size(), 2u);
    EXPECT_NE(capture.launches[0].files.folder, capture.launches[1].files.folder);
    ASSERT_TRUE(waitFor(PhaseKind::done));
    ASSERT_EQ(checker->ports().size(), 1u);
    EXPECT_EQ(checker->ports()[0].name, "Office");
    EXPECT_EQ(checker->ports()[0].report.markersFrom, (std::map<std::string, long long>{{"10.0.1.9", 1}}));
}

// The script run by the shell, its folder removed and made again by someone else while it runs (the
// application quit mid-run, say): the late marker and captures land nowhere, not in the new folder.
TEST(CaptureScriptRun, AFolderMadeAgainUnderTheScriptGetsNothing) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const std::string script =
        CaptureScript::build("/bin/true", QFile::encodeName(folder).toStdString(), {{"lo", "capture.txt"}}, "run.done", 1);
    QProcess shell;
    // The script backgrounds its work; waiting for that job lets the test see the script's end.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script) + " wait"});
    ASSERT_TRUE(shell.waitForStarted());
    // Once its capture file is there, the script is inside the folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + QStringLiteral("/capture.txt")); }, 30000));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_TRUE(folderEntries(folder).isEmpty()) << folderEntries(folder).join(' ').toStdString();

    // Left alone, the same script leaves its marker in its folder.
    QProcess again;
    again.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script) + " wait"});
    ASSERT_TRUE(again.waitForFinished(30000));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/run.done")));
}

}  // namespace
