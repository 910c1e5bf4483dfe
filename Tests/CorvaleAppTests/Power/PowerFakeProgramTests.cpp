// fake-power as it is run by hand: a Telnet and an HTTP brand take the client's login over loopback, and
// each attempt is printed with its user and whether the password matched, never the password.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "Power/PowerTestSupport.h"

namespace PowerFakeProgramTests {

using Brand = Power::Brand;

class PowerFakeProgramTest : public PowerTest {};

TEST_F(PowerFakeProgramTest, TheProgramServesALoginAndPrintsEachAttemptWithoutThePassword) {
    const struct {
        const char* option;
        Brand brand;
        const char* name;
    } cases[] = {{"apc", Brand::apc, "APC"}, {"raritan", Brand::raritan, "Raritan PX"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        QProcess program;
        QByteArray printed;
        QObject::connect(&program, &QProcess::readyReadStandardOutput, [&] { printed += program.readAllStandardOutput(); });
        program.start(QStringLiteral(FAKE_POWER_PROGRAM),
                      {QStringLiteral("--brand"), QString::fromLatin1(c.option), QStringLiteral("--user"), QStringLiteral("admin"),
                       QStringLiteral("--password"), QStringLiteral("s3cret"), QStringLiteral("--port"), QStringLiteral("0"),
                       QStringLiteral("127.0.0.3")});
        const QRegularExpression listening(QStringLiteral("^%1 on (127\\.0\\.0\\.3:\\d+)$").arg(QString::fromLatin1(c.name)),
                                           QRegularExpression::MultilineOption);
        QRegularExpressionMatch match;
        ASSERT_TRUE(soon([&] { return (match = listening.match(QString::fromUtf8(printed))).hasMatch(); }))
            << printed.toStdString() << program.readAllStandardError().toStdString();

        auto pdu = client(match.captured(1), c.brand);
        pdu->setLogin("admin", "wrong");
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin; }));
        pdu->setLogin("admin", "s3cret");
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::connected && pdu->outlets().size() == 2; }));
        const QByteArray refused = "login attempt: user \"admin\", password did not match, refused\n";
        const QByteArray accepted = "login attempt: user \"admin\", password matched, logged in\n";
        ASSERT_TRUE(soon([&] { return printed.contains(accepted); })) << printed.toStdString();
        EXPECT_LT(printed.indexOf(refused), printed.indexOf(accepted)) << printed.toStdString();
        EXPECT_NE(printed.indexOf(refused), -1);
        EXPECT_FALSE(printed.contains("s3cret") || printed.contains("wrong")) << printed.toStdString();

        program.kill();
        program.waitForFinished();
    }
}

}  // namespace PowerFakeProgramTests
