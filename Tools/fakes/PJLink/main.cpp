// Runs fake PJLink projectors by hand, for example for a benchmark or a screenshot:
//   fake-pjlink [--password TEXT] [--on] [--answers N] ADDRESS[:PORT] [ADDRESS[:PORT] …]
// Without a port each listens on the PJLink port, 4352. With --answers, each closes a connection after N
// answers, as projectors that serve one command or a few a connection do. Runs until interrupted.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "FakeProjector.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    QString password;
    bool on = false;
    int answers = 0;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--password") && !args.isEmpty()) password = args.takeFirst();
        else if (option == QLatin1String("--on")) on = true;
        else if (option == QLatin1String("--answers") && !args.isEmpty()) answers = args.takeFirst().toInt();
        else args.clear();
    }
    if (args.isEmpty()) {
        err << "usage: fake-pjlink [--password TEXT] [--on] [--answers N] ADDRESS[:PORT] …\n";
        return 2;
    }
    for (const QString& where : args) {
        const QStringList parts = where.split(QLatin1Char(':'));
        auto* projector = new FakeProjector(parts[0], parts.size() > 1 ? quint16(parts[1].toUInt()) : 4352, &app);
        projector->knobs.password = password;
        projector->power = on ? 1 : 0;
        projector->knobs.answersPerConnection = answers;
        if (!projector->listening()) {
            err << "cannot listen on " << where << "\n";
            return 1;
        }
        QTextStream(stdout) << projector->address() << ":" << projector->port() << "\n";
    }
    return app.exec();
}
