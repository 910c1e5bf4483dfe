#pragma once
// Trust on first use for devices that present self-signed certificates: the SHA-256 digest of the
// first certificate a device shows is kept under a pin key (for example "host:port"), and later only a
// certificate with the same digest matches. The pins live in one user-defaults map per owner.
#include <QSslCertificate>
#include <QString>

class CertificatePins {
public:
    enum class Verdict { pinnedNow, matches, changed };

    explicit CertificatePins(QString defaultsKey) : m_defaultsKey(std::move(defaultsKey)) {}

    // Pins the certificate when the key has none yet.
    Verdict check(const QString& pinKey, const QSslCertificate& certificate);
    // Drops a pin; the next certificate shown under the key is pinned then.
    void forget(const QString& pinKey);
    bool isPinned(const QString& pinKey) const;

    // The lower-case hexadecimal SHA-256 digest of the certificate's DER bytes.
    static QString digest(const QSslCertificate& certificate);

private:
    QString m_defaultsKey;
};
