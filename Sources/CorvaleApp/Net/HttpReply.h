#pragma once
// Telling a reply that failed on the way (connection, TLS, proxy, broken reply) from one that arrived
// with an HTTP error status, which Qt also flags as an error, and from one whose body Qt could not read.
#include <QNetworkReply>

#include <optional>

namespace HttpReply {

// An error of the transfer itself (connection, TLS, proxy, a broken reply), not one of what came back.
inline bool transportFailed(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError &&
           (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure);
}

// Whether Qt ended a reply whose status is no error with an error of its own: a body it could not read (one
// it could not inflate, damaged or stopped by its check against compression bombs). Qt reports these with a
// content error, as it does HTTP error statuses; the status tells them apart.
inline bool unreadable(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError || transportFailed(error)) return false;
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return code.isValid() && code.toInt() < 400;
}

// The HTTP status of a reply that arrived, none when the transfer itself failed or the reply could not be read.
inline std::optional<int> status(const QNetworkReply& reply) {
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (transportFailed(reply.error()) || !code.isValid() || unreadable(reply)) return std::nullopt;
    return code.toInt();
}

}  // namespace HttpReply
