#pragma once
// The skeleton of a device client's TCP connection: connect with a time limit (a silent host would
// otherwise keep a connect waiting about two minutes), hand what arrives to the client's `handleBytes` seam
// through `received`, at most readLimit bytes per turn of the event loop, send bytes, and report the state
// as data. TLS when asked. A peer that falls silent without closing (a device that lost power or its cable)
// is found by the system (SilentPeer) and ends the connection as failed.
// The client decodes with the core; this type knows nothing of any protocol.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <chrono>
#include <functional>

class QSslSocket;
class QTimer;

class StreamLink : public QObject {
    Q_OBJECT
public:
    enum class State { idle, connecting, connected, failed, closed };

    struct Options {
        std::chrono::milliseconds connectTimeout{5000};
        bool tls = false;
        // Decides about TLS errors (a device's self-signed certificate, checked against a pin); none:
        // every TLS error fails the connection.
        std::function<bool(const QList<QSslError>& errors, const QSslCertificate& peer)> acceptTLSErrors;
    };

    static inline const QString timedOutText = QStringLiteral("The connection timed out.");
    // The most one read hands to the client; what else has arrived follows on the next turn of the event loop.
    static constexpr qsizetype readLimit = 65536;

    explicit StreamLink(QObject* parent = nullptr);
    ~StreamLink() override;

    // Starts a new connection, ending any earlier one without reporting it.
    void open(const QString& host, quint16 port, Options options);
    void open(const QString& host, quint16 port) { open(host, port, Options{}); }
    // Ends the connection; the state becomes closed (no `failed`).
    void close();
    // Queues bytes on an open connection; false when there is none.
    bool send(const QByteArray& bytes);

    State state() const { return m_state; }
    QString errorText() const { return m_errorText; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

signals:
    void stateChanged(StreamLink::State state);
    void received(const QByteArray& bytes);

private:
    void setState(State state, const QString& error = QString());
    void dropSocket();
    void readSome(QSslSocket* socket);

    QSslSocket* m_socket = nullptr;
    QTimer* m_connectTimer = nullptr;
    State m_state = State::idle;
    QString m_errorText;
    QString m_host;
    quint16 m_port = 0;
    bool m_continuing = false;  // a read is queued for the next turn
};
