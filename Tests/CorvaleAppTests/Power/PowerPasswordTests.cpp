// The power client's password when the keychain is out of reach or refuses to store: the login typed is
// what the controller gets, over Telnet and HTTP; a refused store keeps what was saved before and is said
// once; the keychain is asked when the client starts, again after a refusal, and never by a poll.
#include <gtest/gtest.h>

#include "Power/PowerTestSupport.h"
#include "Support/KeychainSupport.h"

namespace PowerPasswordTests {

using Brand = Power::Brand;

namespace {

// A fake controller of either transport that accepts admin / secret. The cases of one test each take an
// address of their own: a password known this run is kept under host and port, and a freed port may
// come round again.
struct Controller {
    explicit Controller(Brand brand, int address = 2) {
        const QString at = QStringLiteral("127.0.0.%1").arg(address);
        if (brand == Brand::apc) {
            telnet = std::make_unique<FakeTelnetPdu>(FakeTelnetPdu::Maker::apc, at);
            return;
        }
        http = std::make_unique<FakeHttpPdu>(FakeHttpPdu::Maker::synaccess, FakeHttp::Server::Options{QHostAddress(at), 0, std::nullopt});
        EXPECT_TRUE(http->listen());
    }

    QString host() const { return telnet ? telnet->host() : http->host(); }

    // "user/password" of the last login the controller was given (a Telnet login, or a request's Basic
    // authorization).
    QString lastLogin() const {
        if (telnet) return telnet->logins().isEmpty() ? QString() : telnet->logins().last();
        const auto& requests = http->server().requests();
        if (requests.isEmpty()) return {};
        QString given = QString::fromUtf8(QByteArray::fromBase64(requests.last().header("Authorization").mid(6)));
        const qsizetype colon = given.indexOf(QLatin1Char(':'));
        return colon < 0 ? given : given.replace(colon, 1, QLatin1Char('/'));
    }

    // Commands or requests received, which a poll adds to.
    qsizetype exchanges() const { return telnet ? telnet->commands().size() : http->server().requests().size(); }

    std::unique_ptr<FakeTelnetPdu> telnet;
    std::unique_ptr<FakeHttpPdu> http;
};

const char* transport(Brand brand) { return brand == Brand::apc ? "Telnet" : "HTTP"; }

}  // namespace

class PowerPasswordTest : public PowerTest {
protected:
    std::optional<std::string> saved(const QString& host) const { return keychain->stored(DeviceSecret::power, host.toStdString()); }
    bool connected(const PowerClient& pdu) const { return pdu.status().kind == Kind::connected && pdu.outlets().size() == 2; }
    // A poll has reached the controller since it had `before` exchanges, and has ended (its reply handled,
    // the next poll scheduled; a Telnet command's reply timer stays behind, so its end is read off the client).
    bool pollOver(const Controller& fake, const PowerClient& pdu, qsizetype before) const {
        if (fake.exchanges() <= before) return false;
        return fake.telnet ? !pdu.awaitingReply() && pdu.queued() == 0 : timers->nextIn() == Ms(5000);
    }
};

TEST_F(PowerPasswordTest, TheTypedLoginReachesTheControllerWhenTheKeychainWontKeepIt) {
    enum class Keychain { unreachable, refusesStores };
    int address = 1;
    for (const Brand brand : {Brand::apc, Brand::synaccess}) {
        for (const Keychain broken : {Keychain::unreachable, Keychain::refusesStores}) {
            SCOPED_TRACE(std::string(transport(brand)) + (broken == Keychain::unreachable ? ", unreachable" : ", refusing stores"));
            keychain->setUnreachable(broken == Keychain::unreachable);
            keychain->setStoresFail(broken == Keychain::refusesStores);
            timers = std::make_shared<ManualTimers>();  // none left behind by the case before
            Controller fake(brand, ++address);
            auto pdu = client(fake.host(), brand);
            pdu->start();
            ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin; }));
            EXPECT_FALSE(pdu->loginNotKept());

            pdu->setLogin("admin", "secret");
            ASSERT_TRUE(soon([&] { return connected(*pdu); }));
            EXPECT_EQ(fake.lastLogin(), "admin/secret");
            settleKeychain();
            EXPECT_TRUE(pdu->loginNotKept());
            EXPECT_EQ(saved(fake.host()), std::nullopt);

            // Later polls go on with it.
            const qsizetype before = fake.exchanges();
            timers->advance(Ms(5000));
            ASSERT_TRUE(soon([&] { return pollOver(fake, *pdu, before); }));
            EXPECT_EQ(fake.lastLogin(), "admin/secret");
            EXPECT_TRUE(connected(*pdu));
            EXPECT_TRUE(pdu->loginNotKept());
        }
    }
}

TEST_F(PowerPasswordTest, ARefusedReSaveKeepsTheEarlierItemAndAKeptOneClearsTheNote) {
    Controller fake(Brand::apc);
    fake.telnet->knobs.password = QStringLiteral("new");
    storePassword(fake.host(), "old");
    auto pdu = client(fake.host(), Brand::apc);
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin; }));
    EXPECT_EQ(fake.lastLogin(), "admin/old");

    keychain->setStoresFail(true);
    pdu->setLogin("admin", "new");
    ASSERT_TRUE(soon([&] { return connected(*pdu); }));
    EXPECT_EQ(fake.lastLogin(), "admin/new");
    settleKeychain();
    EXPECT_TRUE(pdu->loginNotKept());
    EXPECT_EQ(saved(fake.host()), "old");

    keychain->setStoresFail(false);
    pdu->setLogin("admin", "new");
    settleKeychain();
    EXPECT_FALSE(pdu->loginNotKept());
    EXPECT_EQ(saved(fake.host()), "new");
}

TEST_F(PowerPasswordTest, TheNextStartAsksTheKeychainAgainAfterAFailedReadOrARefusal) {
    enum class First { readFails, holdsAnOldPassword };
    int address = 1;
    for (const Brand brand : {Brand::apc, Brand::synaccess}) {
        for (const First first : {First::readFails, First::holdsAnOldPassword}) {
            SCOPED_TRACE(std::string(transport(brand)) + (first == First::readFails ? ", read failed" : ", old password"));
            timers = std::make_shared<ManualTimers>();  // none left behind by the case before
            Controller fake(brand, ++address);
            storePassword(fake.host(), first == First::readFails ? "secret" : "old");
            keychain->setUnreachable(first == First::readFails);
            auto pdu = client(fake.host(), brand);
            pdu->start();
            ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin; }));
            EXPECT_EQ(fake.lastLogin(), first == First::readFails ? "admin/" : "admin/old");

            // The keychain answers again, and holds the right password (put there by another program).
            keychain->setUnreachable(false);
            storePassword(fake.host(), "secret");
            pdu->stop();
            pdu->start();
            ASSERT_TRUE(soon([&] { return connected(*pdu); }));
            EXPECT_EQ(fake.lastLogin(), "admin/secret");
            EXPECT_FALSE(pdu->loginNotKept());
        }
    }
}

TEST_F(PowerPasswordTest, PollingDoesNotReadTheKeychain) {
    int address = 1;
    for (const Brand brand : {Brand::apc, Brand::synaccess}) {
        SCOPED_TRACE(transport(brand));
        timers = std::make_shared<ManualTimers>();  // none left behind by the case before
        Controller fake(brand, ++address);
        storePassword(fake.host(), "secret");
        auto pdu = client(fake.host(), brand);
        pdu->start();
        ASSERT_TRUE(soon([&] { return connected(*pdu) && pollOver(fake, *pdu, 0); }));
        const int reads = keychain->secretReads();
        EXPECT_GE(reads, 1);
        for (int poll = 0; poll < 3; ++poll) {
            const qsizetype before = fake.exchanges();
            timers->advance(Ms(5000));
            ASSERT_TRUE(soon([&] { return pollOver(fake, *pdu, before); }));
        }
        settleKeychain();
        EXPECT_EQ(keychain->secretReads(), reads);
        EXPECT_EQ(fake.lastLogin(), "admin/secret");
    }
}

}  // namespace PowerPasswordTests
