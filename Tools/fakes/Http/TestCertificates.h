#pragma once
// Certificates for the fakes' TLS listeners, made at test time with the openssl command (P-256 keys,
// self-signed), and the pin a client keeps for one: the SHA-256 of its DER form as openssl and sha256sum
// print it.
#include <QString>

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
};

// Writes <folder>/<name>.pem and <folder>/<name>.key; nothing when openssl fails.
std::optional<Files> make(const QString& folder, const QString& name, const Options& options = {});
// `openssl x509 -outform DER | sha256sum`, 64 lower-case hexadecimal digits.
std::optional<QString> pin(const QString& certificateFile);

}  // namespace FakeHttp::Certificates
