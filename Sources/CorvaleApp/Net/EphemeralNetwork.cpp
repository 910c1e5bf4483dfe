#include "Net/EphemeralNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace {

class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

}  // namespace

namespace EphemeralNetwork {

QNetworkAccessManager* make(QObject* parent) {
    auto* network = new QNetworkAccessManager(parent);
    network->setCookieJar(new NoCookies(network));
    network->setCache(nullptr);
    return network;
}

}  // namespace EphemeralNetwork
