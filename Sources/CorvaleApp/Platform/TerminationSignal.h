#pragma once
// The system's requests to end the program (SIGTERM at logout, shutdown or from `kill`; SIGINT from a
// terminal; SIGHUP when that terminal goes), handed to the main thread as a Qt signal, so that the program
// ends the normal way and writes what it has not saved, where their default action ends it on the spot.
// A second request that comes before the first one was read (the event loop hangs) ends the program at
// once, as the default would. One at a time; the default actions come back when it goes.
#include <QObject>

#include <csignal>

class QSocketNotifier;

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    void received(int signal);

private:
    void read();

    QSocketNotifier* m_notifier = nullptr;
};
