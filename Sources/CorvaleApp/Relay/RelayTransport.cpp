#include "Relay/RelayTransport.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

void later(std::function<void()> f) { QTimer::singleShot(0, QCoreApplication::instance(), std::move(f)); }

}  // namespace

void UnconnectedRelayTransport::plain(const QString&, qint64, const QString&, const QByteArray&,
                                      const std::optional<QByteArray>&, Completion done) {
    later([done = std::move(done)] { done(Outcome::failed(QString::fromUtf8(message))); });
}

void UnconnectedRelayTransport::signedRequest(const Peer&, const QString&, const QString&, const QByteArray&,
                                              const QByteArray&, Completion done) {
    later([done = std::move(done)] { done(Outcome::failed(QString::fromUtf8(message))); });
}

void UnconnectedRelayTransport::probe(const std::optional<QString>&, double, ProbeCompletion done) {
    later([done = std::move(done)] { done({}); });
}
