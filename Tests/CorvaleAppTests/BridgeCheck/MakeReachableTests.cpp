// The make-reachable form and sheet: what it proposes, when it may act, and what it asks the model for.
#include "Support/ModelHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BridgeCheck/MakeReachableSheet.h"
#include "Support/FakeNetwork.h"

namespace {

using Kind = LinkState::Kind;

DanteRow row(std::optional<std::string> ip, std::vector<std::string> heardOn, std::optional<std::string> name = "Amp") {
    DanteRow r;
    r.id = name ? "n:" + *name : "p:" + ip.value_or("");
    r.name = std::move(name);
    r.ip = std::move(ip);
    r.heardOn = std::move(heardOn);
    r.advertised = r.name.has_value();
    return r;
}

class MakeReachableTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        network->setServices({
            fakeService("Office", "en0", Kind::connected, "192.168.1.20", "255.255.255.0"),
            fakeService("Stage", "en7", Kind::connected, "169.254.77.249", "255.255.0.0"),
            fakeService("Spare", "en8", Kind::noLink, std::nullopt, std::nullopt),
            fakeService("Patch", "en9", Kind::noAddress, std::nullopt, std::nullopt),
            fakeService("VPN", std::nullopt, Kind::connected, "10.8.0.2", "255.255.255.0"),
        });
        auto env = environment();
        FakeNetwork::install(env, network);
        env.runPrivileged = [this](const PrivilegedTask& task, const std::optional<Keychain::Credentials>&,
                                   const AppleScriptHost::Limits&) {
            tasks.push_back(task);
            return result;
        };
        makeModel(std::move(env));
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::vector<PrivilegedTask> tasks;
    ApplyResult result = ApplyResult::ok();
};

TEST_F(MakeReachableTest, ProposesAnInterfaceTheDeviceIsHeardOnAndAFreeAddress) {
    // en7's service is not the first candidate, but the device is heard there. 169.254.77.250 is another
    // device's, .249 this computer's own.
    MakeReachableForm form(*model, row("169.254.77.10", {"en3", "en7"}), {"169.254.77.250", "169.254.77.10"});
    std::vector<std::string> offered;
    for (const auto& s : form.candidates()) offered.push_back(s.name);
    EXPECT_EQ(offered, (std::vector<std::string>{"Office", "Stage", "Patch"}));
    form.setUp();
    EXPECT_EQ(form.service(), "Stage");
    EXPECT_EQ(form.mask(), "255.255.0.0");
    EXPECT_EQ(form.ip(), "169.254.77.248");
    EXPECT_TRUE(form.valid());
    EXPECT_EQ(form.title(), "Reach Amp");
    EXPECT_EQ(form.intro(), "169.254.77.10 is outside every subnet this Mac is on. Give this Mac an address in its subnet:");

    // Heard nowhere known: the first candidate; /24 otherwise.
    MakeReachableForm other(*model, row("192.168.5.7", {"en3"}, std::nullopt), {});
    other.setUp();
    EXPECT_EQ(other.service(), "Office");
    EXPECT_EQ(other.mask(), "255.255.255.0");
    EXPECT_EQ(other.ip(), "192.168.5.250");
    EXPECT_EQ(other.title(), "Reach 192.168.5.7");
}

TEST_F(MakeReachableTest, ARowWithoutAnAddressLeavesTheFieldsEmpty) {
    MakeReachableForm form(*model, row(std::nullopt, {"en7"}), {});
    form.setUp();
    EXPECT_EQ(form.service(), "Stage");
    EXPECT_EQ(form.ip(), "");
    EXPECT_EQ(form.mask(), "");
    EXPECT_FALSE(form.valid());
    EXPECT_EQ(form.intro(), " is outside every subnet this Mac is on. Give this Mac an address in its subnet:");
    MakeReachableForm unnamed(*model, row(std::nullopt, {}, std::nullopt), {});
    EXPECT_EQ(unnamed.title(), "Reach device");
}

TEST_F(MakeReachableTest, SaveAsPresetAddsAManualPresetAndShowsItsService) {
    MakeReachableForm form(*model, row("169.254.77.10", {"en7"}), {});
    form.setUp();
    form.setMask("255.255.0.0");
    form.saveAsPreset();
    ASSERT_EQ(model->presets().size(), 1u);
    const NetworkPreset& preset = model->presets().front();
    EXPECT_EQ(preset.name, "Reach 169.254.0.0/16");
    EXPECT_EQ(preset.service, "Stage");
    EXPECT_EQ(preset.mode, NetworkPreset::Mode::manual);
    EXPECT_EQ(preset.ip, "169.254.77.250");
    EXPECT_EQ(preset.subnet, "255.255.0.0");
    EXPECT_EQ(preset.router, "");
    EXPECT_TRUE(preset.dns.empty());
    EXPECT_EQ(model->selection(), SidebarItem::service("Stage"));
    EXPECT_TRUE(tasks.empty());  // not applied
}

TEST_F(MakeReachableTest, TheTemporaryAddressReachesTheRootCommandInCanonicalForm) {
    MakeReachableForm form(*model, row("169.254.77.10", {"en7"}), {});
    form.setUp();
    form.setIP(" 169.254.77.250\t");
    ASSERT_TRUE(form.valid());
    ui->answerPassword(adminUser(), adminPassword);
    EXPECT_TRUE(form.addTemporaryAddress());
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].commands,
              (std::vector<CommandLine>{{"/sbin/ifconfig", "en7", "alias", "169.254.77.250", "netmask", "255.255.0.0"}}));
    EXPECT_EQ(tasks[0].verb, "add the temporary address 169.254.77.250 to Stage");
    EXPECT_EQ(model->tempAliases(), (std::vector<AppModel::TempAlias>{{"Stage", "en7", "169.254.77.250", "255.255.0.0"}}));
}

TEST_F(MakeReachableTest, TheModelPassesOnlyTheCanonicalAddress) {
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias("Stage", "en7", " 169.254.077.250 ", "255.255.0.0"));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].commands,
              (std::vector<CommandLine>{{"/sbin/ifconfig", "en7", "alias", "169.254.77.250", "netmask", "255.255.0.0"}}));
    EXPECT_EQ(model->banner()->text, "Added 169.254.77.250 to Stage until the next restart or network change.");
    EXPECT_EQ(model->tempAliases().front().ip, "169.254.77.250");
}

TEST_F(MakeReachableTest, APrefixMaskIsNormalisedOnlyWhenItCannotBeValid) {
    MakeReachableForm form(*model, row("192.168.5.7", {"en0"}), {});
    form.setUp();
    form.setMask("24");
    EXPECT_FALSE(form.valid());  // a prefix length passes the mask test but not the subnet test
    form.setMask("255.255.255.0");
    form.setService("VPN");  // no device: nothing happens
    ui->answerPassword(adminUser(), adminPassword);
    EXPECT_FALSE(form.addTemporaryAddress());
    EXPECT_TRUE(tasks.empty());
}

TEST_F(MakeReachableTest, TheSheetEnablesItsActionsFromTheForm) {
    MakeReachableSheet sheet(*model, row("169.254.77.10", {"en7"}), {}, nullptr);
    auto* address = sheet.findChild<QLineEdit*>("address");
    auto* save = sheet.findChild<QPushButton*>("savePreset");
    auto* add = sheet.findChild<QPushButton*>("addTemporary");
    ASSERT_TRUE(address && save && add);
    EXPECT_EQ(sheet.findChild<QComboBox*>("interface")->currentText(), "Stage");
    EXPECT_EQ(address->text(), "169.254.77.250");
    EXPECT_EQ(sheet.findChild<QLineEdit*>("mask")->text(), "255.255.0.0");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(add->isDefault());
    EXPECT_EQ(sheet.findChild<QLabel*>("noLink"), nullptr);

    address->setText("169.254.77.10");  // the device's own
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(add->isEnabled());
    address->setText("10.1.1.1");  // outside its subnet
    EXPECT_FALSE(add->isEnabled());
    address->setText("169.254.1.1");
    EXPECT_TRUE(add->isEnabled());

    // A failed run leaves the sheet open with its fields; a successful one closes it.
    result = ApplyResult::failed("ifconfig: ioctl (SIOCAIFADDR): File exists");
    ui->answerPassword(adminUser(), adminPassword);
    add->click();
    ASSERT_TRUE(eventually([&] { return tasks.size() == 1; }));
    EXPECT_EQ(sheet.result(), 0);
    EXPECT_EQ(address->text(), "169.254.1.1");
    result = ApplyResult::ok();
    ui->answerPassword(adminUser(), adminPassword);
    add->click();
    ASSERT_TRUE(eventually([&] { return sheet.result() == QDialog::Accepted; }));
}

TEST_F(MakeReachableTest, WithoutALinkNothingIsOffered) {
    network->setServices({fakeService("Spare", "en8", Kind::noLink, std::nullopt, std::nullopt)});
    refreshNow();
    MakeReachableSheet sheet(*model, row("169.254.77.10", {"en8"}), {}, nullptr);
    EXPECT_EQ(sheet.findChild<QComboBox*>("interface")->count(), 0);
    EXPECT_TRUE(sheet.form().service().empty());
    ASSERT_NE(sheet.findChild<QLabel*>("noLink"), nullptr);
    EXPECT_EQ(sheet.findChild<QLabel*>("noLink")->text(), "No interface has a link right now.");
    EXPECT_FALSE(sheet.findChild<QPushButton*>("addTemporary")->isEnabled());
    EXPECT_FALSE(sheet.findChild<QPushButton*>("savePreset")->isEnabled());
}

}  // namespace
