#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Net/CertificatePins.h"
#include "Platform/Defaults.h"

namespace {

QSslCertificate fixture(const char* name) {
    QFile file(QStringLiteral(VANTREL_FIXTURES "/Net/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return QSslCertificate();
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

}  // namespace

TEST(CertificatePins, FirstCertificateIsPinnedAndOnlyItMatchesUntilForgotten) {
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    const QSslCertificate a = fixture("device-a.pem");
    const QSslCertificate b = fixture("device-b.pem");
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());

    CertificatePins pins(QStringLiteral("consoleCertPins"));
    const QString key = QStringLiteral("10.0.0.5:443");
    EXPECT_FALSE(pins.isPinned(key));
    EXPECT_EQ(pins.check(key, a), CertificatePins::Verdict::pinnedNow);
    EXPECT_EQ(pins.check(key, a), CertificatePins::Verdict::matches);
    EXPECT_EQ(pins.check(key, b), CertificatePins::Verdict::changed);
    // Another port of the same host is another device.
    EXPECT_EQ(pins.check(QStringLiteral("10.0.0.5:8443"), b), CertificatePins::Verdict::pinnedNow);

    // Kept in the defaults: a new owner reads the same pins.
    CertificatePins again(QStringLiteral("consoleCertPins"));
    EXPECT_EQ(again.check(key, b), CertificatePins::Verdict::changed);
    again.forget(key);
    EXPECT_EQ(again.check(key, b), CertificatePins::Verdict::pinnedNow);
    EXPECT_EQ(CertificatePins::digest(a).size(), 64);
}
