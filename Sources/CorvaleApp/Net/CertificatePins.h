#pragma once
// Trust on first use for devices that present self-signed certificates: the SHA-256 digest of the
// first certificate a device shows is kept under a pin key (for example "host:port", or a switch's MAC),
// and later only a certificate with the same digest matches. The pins live in one user-defaults map per
// store; every store of the process is read and written under one lock, so two owners sharing a store
// never lose each other's pins. A refused certificate leaves a mark on its key (in memory) until the
// same certificate as the pin is shown again or the pin is forgotten.
#include <QSslCertificate>
#include <QString>

class CertificatePins {
public:
    enum class Verdict { pinnedNow, matches, changed };

    // The store of the switch tools (NETGEAR and Luminex share it).
    static inline const QString switchStore = QStringLiteral("netgearCertPins");

    explicit CertificatePins(QString defaultsKey) : m_defaultsKey(std::move(defaultsKey)) {}

    // Pins the certificate when the key has none yet; a changed certificate marks the key, a matching
    // one clears the mark.
    Verdict check(const QString& pinKey, const QSslCertificate& certificate);
    // Drops a pin and its mark; the next certificate shown under the key is pinned then.
    void forget(const QString& pinKey);
    bool isPinned(const QString& pinKey) const;
    // The last certificate shown under the key differed from its pin.
    bool mismatched(const QString& pinKey) const;
    // Moves the pin of `from` to `to` when `to` has none, so that a device whose key changes (from its
    // address to its MAC) keeps its trust instead of pinning afresh. True when moved.
    bool adopt(const QString& from, const QString& to);

    // The lower-case hexadecimal SHA-256 digest of the certificate's DER bytes.
    static QString digest(const QSslCertificate& certificate);

private:
    QString m_defaultsKey;
};
