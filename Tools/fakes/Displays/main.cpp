// Runs fake displays by hand, for example for a benchmark or a screenshot:
//   fake-displays DIALECT ADDRESS[:PORT] [ADDRESS[:PORT] …]
// DIALECT is samsung, nec, philips or lg; without a port the dialect's own port is used (1515, 7142,
// 5000, 9761). Runs until interrupted.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <vector>

#include "FakeDisplay.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    bool ok = false;
    const auto dialect = args.isEmpty() ? FakeDisplay::Dialect::samsung : FakeDisplay::dialectNamed(args.first(), &ok);
    if (!ok || args.size() < 2) {
        err << "usage: fake-displays samsung|nec|philips|lg ADDRESS[:PORT] …\n";
        return 2;
    }
    const quint16 standard[] = {1515, 7142, 5000, 9761};
    std::vector<FakeDisplay*> displays;
    for (const QString& where : args.mid(1)) {
        const QStringList parts = where.split(QLatin1Char(':'));
        const quint16 port = parts.size() > 1 ? quint16(parts[1].toUInt()) : standard[int(dialect)];
        auto* display = new FakeDisplay(dialect, parts[0], port, &app);
        if (!display->listening()) {
            err << "cannot listen on " << where << "\n";
            return 1;
        }
        displays.push_back(display);
        QTextStream(stdout) << display->address() << ":" << display->port() << "\n";
    }
    return app.exec();
}
