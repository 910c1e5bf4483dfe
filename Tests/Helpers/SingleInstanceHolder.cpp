// A process that claims the one-copy lock as the program does, for the single-instance tests: one they can
// stop (SIGSTOP) or tell to quit, which a test's own process cannot be.
//
// single-instance-holder DATA_FOLDER PRIVATE_BASE
// Prints its role ("first", "handed over" or "unanswered") once it has claimed, "shown" each time a later
// start asks it to show itself, and "quitting" once its event loop has ended on "quit" from its standard
// input. It then still holds the lock and turns its events, as the program may while it saves on its way
// out, until "end" comes (or its input ends).
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

#include "Platform/SingleInstance.h"

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The next line of the standard input (without its end); empty at its end.
QByteArray nextLine() {
    QByteArray line;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: single-instance-holder DATA_FOLDER PRIVATE_BASE\n");
        return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[1]), SingleInstance::defaultPatience,
                            QString::fromLocal8Bit(argv[2]));
    switch (instance.claim()) {
    case SingleInstance::Role::first:
        say("first");
        break;
    case SingleInstance::Role::handedOver:
        say("handed over");
        return 0;
    case SingleInstance::Role::unanswered:
        say("unanswered");
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::showRequested, [] { say("shown"); });
    QEventLoop ending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QByteArray line = nextLine();
        if (line == "quit") {
            QCoreApplication::quit();
        } else if (line == "end" || line.isEmpty()) {
            input.setEnabled(false);
            QCoreApplication::quit();
            ending.quit();
        }
    });
    app.exec();
    say("quitting");
    if (input.isEnabled()) ending.exec();
    return 0;
}
