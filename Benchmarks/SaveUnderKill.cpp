// The writer of Benchmarks/save-kill, run by hand: saves the preset library or the settings over and over,
// as fast as it can, until it is killed. Each save is whole and valid, alternately small and large (below
// and above 16 KB), so that a file torn by a kill shows as one that does not read.
//   build/Benchmarks/SaveUnderKill library|settings FOLDER
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

#include "Library/NetworkPreset.h"
#include "Model/Internal/LibraryStore.h"
#include "Platform/Defaults.h"

namespace {

std::vector<NetworkPreset> presets(int count) {
    std::vector<NetworkPreset> out;
    for (int i = 0; i < count; ++i) {
        NetworkPreset preset;
        preset.id = Uuid::random();
        preset.name = "Preset " + std::to_string(i);
        preset.service = "Wi-Fi";
        preset.mode = NetworkPreset::Mode::manual;
        preset.ip = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        preset.subnet = "255.255.255.0";
        out.push_back(std::move(preset));
    }
    return out;
}

QStringList hosts(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("127.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 || (std::strcmp(argv[1], "library") != 0 && std::strcmp(argv[1], "settings") != 0)) {
        std::fprintf(stderr, "usage: SaveUnderKill library|settings FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    const bool library = std::strcmp(argv[1], "library") == 0;
    LibraryStore store;
    if (library)
        store.load(folder + QStringLiteral("/presets.json"));
    else
        Defaults::setFolder(folder);
    std::printf("saving\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        const bool large = round % 2 == 1;
        if (library) {
            store.setPresets(presets(large ? 200 : 20));
            store.flush();
        } else {
            Defaults::set(QStringLiteral("projectors.hosts"), hosts(large ? 1500 : 100 + round % 7));
            Defaults::set(QStringLiteral("round"), round);
            Defaults::flush();
        }
    }
}
