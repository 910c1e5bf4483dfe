#pragma once
// A network access manager that keeps nothing between requests: no cookies and no cache, so a device's
// session cannot outlive the request that made it. For clients that sign every request themselves.
class QNetworkAccessManager;
class QObject;

namespace EphemeralNetwork {

QNetworkAccessManager* make(QObject* parent);

}  // namespace EphemeralNetwork
