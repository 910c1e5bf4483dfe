#pragma once
// Telling a reply that failed on the way (connection, TLS, proxy, broken reply) from one that arrived
// with an HTTP error status, which Qt also flags as an error.
#include <QNetworkReply>

#include <optional>

namespace HttpReply {

// The HTTP status of a reply that arrived, none when the transfer itself failed.
inline std::optional<int> status(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    const bool transportFailed = error != QNetworkReply::NoError &&
                                 (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure);
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (transportFailed || !code.isValid()) return std::nullopt;
    return code.toInt();
}

}  // namespace HttpReply
