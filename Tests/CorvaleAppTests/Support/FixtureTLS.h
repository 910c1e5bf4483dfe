#pragma once
// A server's TLS settings from a certificate and key among the fixtures (Tests/fixtures/Console/NAME.pem
// and NAME.key, a self-signed P-256 pair); clients are not asked for certificates.
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

inline QSslConfiguration fixtureTLS(const char* name) {
    const auto read = [](const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    const QString base = QStringLiteral(VANTREL_FIXTURES "/Console/") + QString::fromLatin1(name);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(read(base + ".pem"), QSsl::Pem));
    tls.setPrivateKey(QSslKey(read(base + ".key"), QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}
