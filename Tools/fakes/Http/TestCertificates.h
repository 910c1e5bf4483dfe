#pragma once
// Certificates for the fakes' TLS listeners, made at test time with the openssl command (P-256 keys,
// self-signed), and the pin a client keeps for one: the SHA-256 of its DER form as openssl and sha256sum
// print it.
#include <QString>
#include <QStringList>

#include <optional>

namespace FakeHttp::Certificates {

struct Files {
    QString certificate;  // PEM
    QString key;          // PEM
};

struct Options {
    QString commonName = QStringLiteral("switch");
    std::optional<QString> keyFrom;  // sign with this existing key (a renewed certificate of the same device)
    bool expired = false;            // valid for one day in 2020
    // Issued by this authority (see makeAuthority) instead of self-signed, naming these subject
    // alternative names ("IP:127.0.0.1", "DNS:localhost"), as a server a client checks in full needs.
    std::optional<Files> signedBy = std::nullopt;
    QStringList altNames = {};
};

// Writes <folder>/<name>.pem and <folder>/<name>.key; nothing when openssl fails.
std::optional<Files> make(const QString& folder, const QString& name, const Options& options = {});
// A certificate authority for test servers: <folder>/<name>.pem and .key; nothing when openssl fails.
std::optional<Files> makeAuthority(const QString& folder, const QString& name);
// `openssl x509 -outform DER | sha256sum`, 64 lower-case hexadecimal digits.
std::optional<QString> pin(const QString& certificateFile);

}  // namespace FakeHttp::Certificates
