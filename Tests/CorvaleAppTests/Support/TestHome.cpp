#include "Support/TestHome.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

TestHome::TestHome() : m_dir(QDir::tempPath() + QStringLiteral("/vantrel-test-home-XXXXXX")) {
    if (!m_dir.isValid()) {
        // Running on in the real home would leave files there: stop instead.
        std::fprintf(stderr, "cannot make a temporary home folder: %s\n", qPrintable(m_dir.errorString()));
        std::exit(2);
    }
    const QString home = m_dir.path();
    const struct {
        const char* name;
        const char* folder;
    } folders[] = {
        {"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"}, {"XDG_STATE_HOME", "/.local/state"},
    };
    for (const auto& folder : folders) {
        const QString path = home + QString::fromLatin1(folder.folder);
        QDir().mkpath(path);
        qputenv(folder.name, QFile::encodeName(path));
    }
}
