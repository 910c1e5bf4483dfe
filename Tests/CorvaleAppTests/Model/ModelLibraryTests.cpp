// Export of the preset library to a chosen file, and import of such a file merged record by record.
#include "Support/ModelHarness.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "Support/LibrarySamples.h"
#include "Ping/PingMonitor.h"
#include "Library/PresetLibrary.h"

namespace {

// Also remembers the name the save panel suggested.
class NamingUI : public ScriptedUI {
public:
    std::optional<QString> suggestedName;
    std::optional<QString> chooseSaveFile(const QString& suggested) override {
        suggestedName = suggested;
        return ScriptedUI::chooseSaveFile(suggested);
    }
};

constexpr const char* notAnExport = "That file isn't a Vantrel preset export.";

class ModelLibraryTest : public ModelTest {
protected:
    ModelLibraryTest() { ui = naming; }

    QString filePath(const QString& name) const { return home.filePath(name); }

    QByteArray readFile(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString writeImport(const PresetLibrary& library, const QString& name = "import.json") const {
        const QString path = filePath(name);
        writeFile(path, QByteArray::fromStdString(*PresetLibrary::encode(library)));
        return path;
    }

    void exportTo(const QString& path) {
        ui->saveFile = path;
        model->exportPresets();
    }

    void importFrom(const QString& path) {
        ui->openFile = path;
        model->importPresets();
    }

    // Runs the action and checks that it ended in one alert, with the application brought to the front
    // and no banner.
    template <class Action>
    void expectAlert(Action action, const std::optional<std::string>& informative) {
        ui->alerts.clear();
        ui->activations = 0;
        action();
        ASSERT_EQ(ui->alerts.size(), 1u);
        EXPECT_EQ(ui->alerts.front().message, "Vantrel");
        if (informative)
            EXPECT_EQ(ui->alerts.front().informative, *informative);
        else
            EXPECT_FALSE(ui->alerts.front().informative.empty());
        EXPECT_EQ(ui->activations, 1);
        EXPECT_FALSE(model->banner());
    }

    PresetLibrary inMemory() const {
        return PresetLibrary{model->presets(), model->globals(), model->pingGroups(), model->plannedVLANs(),
                             model->consoleDevices()};
    }

    // A library with a record of every kind, saved as the model's file before the model starts.
    PresetLibrary startWithFullLibrary() {
        PresetLibrary library;
        const auto office = Samples::preset("Office", "Ethernet", "10.0.0.10");
        const auto stage = Samples::preset("Stage", "Wi-Fi", "192.168.8.20");
        library.presets = {office, stage, Samples::preset("Spare", "Ethernet", "10.0.0.11")};
        library.pingGroups = {Samples::pingGroup("Stage", {Samples::target("Desk", "10.0.0.1")}),
                              Samples::pingGroup("Racks")};
        library.globals = {Samples::global("Show", {office.id, stage.id}, library.pingGroups[0].id),
                           Samples::global("Strike")};
        library.plannedVLANs = {Samples::plan("Dante", 20), Samples::plan("Control", 30)};
        library.consoleDevices = {Samples::consoleDevice("Projector", "10.0.0.50")};
        writeLibrary(QByteArray::fromStdString(*PresetLibrary::encode(library)));
        makeModel();
        return library;
    }

    std::shared_ptr<NamingUI> naming = std::make_shared<NamingUI>();
};

// A library as its file would hold it: equal texts, equal records in equal order.
std::string encoded(const PresetLibrary& library) { return PresetLibrary::encode(library).value_or(""); }

// ---- Export --------------------------------------------------------------------------------------

TEST_F(ModelLibraryTest, CancellingEitherPanelDoesNothing) {
    const PresetLibrary library = startWithFullLibrary();
    const QByteArray before = readLibrary();
    QSignalSpy presetsChanged(model.get(), &AppModel::presetsChanged);

    ui->saveFile = std::nullopt;
    model->exportPresets();
    EXPECT_EQ(naming->suggestedName, QString("Vantrel Presets.json"));
    ui->openFile = std::nullopt;
    model->importPresets();
    ui->saveFile = QString();  // a panel that gives no location
    model->exportPresets();
    ui->openFile = QString();
    model->importPresets();

    EXPECT_FALSE(model->banner());
    EXPECT_TRUE(ui->alerts.empty());
    EXPECT_EQ(ui->activations, 0);
    EXPECT_EQ(presetsChanged.count(), 0);
    EXPECT_EQ(encoded(inMemory()), encoded(library));
    EXPECT_EQ(readLibrary(), before);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(ModelLibraryTest, ExportOfAnEmptyLibraryWritesFiveEmptyLists) {
    makeModel();
    const QString path = filePath("Vantrel Presets.json");
    exportTo(path);
    EXPECT_EQ(naming->suggestedName, QString("Vantrel Presets.json"));

    const auto json = nlohmann::json::parse(readFile(path).toStdString());
    ASSERT_TRUE(json.is_object());
    const std::vector<std::string> keys{"consoleDevices", "globals", "pingGroups", "plannedVLANs", "presets"};
    std::vector<std::string> found;
    for (const auto& [key, value] : json.items()) {
        found.push_back(key);
        EXPECT_EQ(value, nlohmann::json::array()) << key;
    }
    EXPECT_EQ(found, keys);
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Exported 0 presets and 0 globals.");
    EXPECT_FALSE(model->banner()->isError);
    EXPECT_FALSE(QFile::exists(libraryPath()));  // exporting changes nothing of the library
}

TEST_F(ModelLibraryTest, ExportBannerCountsPresetsAndGlobals) {
    struct Case {
        int presets, globals;
        std::string banner;
    };
    const Case cases[] = {
        {1, 1, "Exported 1 preset and 1 global."},
        {2, 1, "Exported 2 presets and 1 global."},
        {1, 0, "Exported 1 preset and 0 globals."},
        {0, 3, "Exported 0 presets and 3 globals."},
    };
    makeModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner);
        std::vector<NetworkPreset> presets;
        for (int i = 0; i < c.presets; ++i) presets.push_back(Samples::preset("P"));
        std::vector<GlobalPreset> globals;
        for (int i = 0; i < c.globals; ++i) globals.push_back(Samples::global("G"));
        model->setPresets(presets);
        model->setGlobals(globals);
        const QString path = filePath("export.json");
        exportTo(path);
        ASSERT_TRUE(model->banner());
        EXPECT_EQ(model->banner()->text, c.banner);
        // The export and the library file come from one encoder.
        EXPECT_EQ(readFile(path), readLibrary());
    }
}

TEST_F(ModelLibraryTest, FailedExportShowsTheSystemsReasonAndNoBanner) {
    startWithFullLibrary();
    // A folder in the way of the file, and a file in the way of the folder.
    const QString folder = filePath("taken.json");
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    const QString blocker = filePath("not-a-folder");
    writeFile(blocker, "keep me");

    for (const QString& target : {folder, blocker + "/Vantrel Presets.json"}) {
        SCOPED_TRACE(target.toStdString());
        expectAlert([&] { exportTo(target); }, std::nullopt);  // the system's own words
    }
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    EXPECT_EQ(readFile(blocker), "keep me");
}

// ---- Import --------------------------------------------------------------------------------------

TEST_F(ModelLibraryTest, ReimportingAnExportChangesNothing) {
    const PresetLibrary library = startWithFullLibrary();
    model->setActivePingGroup(library.pingGroups[1].id);
    const QByteArray saved = readLibrary();
    const QString path = filePath("Vantrel Presets.json");
    exportTo(path);
    const QByteArray exported = readFile(path);
    EXPECT_EQ(exported, saved);

    importFrom(path);
    EXPECT_TRUE(ui->alerts.empty());
    EXPECT_EQ(encoded(inMemory()), encoded(library));  // every record replaced by itself, in place
    EXPECT_EQ(model->activePingGroup(), library.pingGroups[1].id);
    EXPECT_EQ(readLibrary(), saved);
    EXPECT_EQ(readFile(path), exported);
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Imported 3 presets and 2 globals.");

    exportTo(filePath("again.json"));
    EXPECT_EQ(readFile(filePath("again.json")), exported);
}

TEST_F(ModelLibraryTest, FilesThatAreNoExportAreRefusedAndChangeNothing) {
    const PresetLibrary library = startWithFullLibrary();
    const QByteArray saved = readLibrary();

    // Valid records except one console device without its port.
    auto badDevice = nlohmann::json::parse(saved.toStdString());
    badDevice["presets"].push_back(nlohmann::json(Samples::preset("New")));
    badDevice["consoleDevices"][0].erase("port");

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"notes.txt", "Stage left: 10.0.0.1\n"},
        {"empty.json", ""},
        {"no-presets.json", R"({"globals": [], "pingGroups": []})"},
        {"presets-null.json", R"({"presets": null})"},
        {"bad-device.json", QByteArray::fromStdString(badDevice.dump())},
        {"bad-bytes.json", QByteArray("[\"\xff\xfe\"]", 6)},
        {"truncated.json", saved.left(saved.size() / 2)},
    };
    QSignalSpy presetsChanged(model.get(), &AppModel::presetsChanged);
    QSignalSpy pingGroupsChanged(model.get(), &AppModel::pingGroupsChanged);
    std::vector<QString> paths;
    for (const auto& c : cases) {
        paths.push_back(filePath(c.name));
        writeFile(paths.back(), c.bytes);
    }
    paths.push_back(filePath("missing.json"));
    paths.push_back(filePath("a-folder.json"));
    ASSERT_TRUE(QDir().mkpath(paths.back()));
    paths.push_back(filePath("a-pipe.json"));  // nobody writes to it: reading would wait for ever
    ASSERT_EQ(::mkfifo(paths.back().toLocal8Bit().constData(), 0600), 0);

    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        expectAlert([&] { importFrom(path); }, notAnExport);
    }
    EXPECT_EQ(presetsChanged.count(), 0);
    EXPECT_EQ(pingGroupsChanged.count(), 0);
    EXPECT_EQ(encoded(inMemory()), encoded(library));
    EXPECT_EQ(readLibrary(), saved);
}

TEST_F(ModelLibraryTest, ABareListOfPresetsMergesPresetsOnly) {
    const PresetLibrary library = startWithFullLibrary();
    const std::vector<NetworkPreset> bare{Samples::preset("A"), Samples::preset("B"), Samples::preset("C")};
    const QString path = filePath("list.json");
    writeFile(path, QByteArray::fromStdString(nlohmann::json(bare).dump(2)));

    importFrom(path);
    EXPECT_TRUE(ui->alerts.empty());
    std::vector<NetworkPreset> want = library.presets;
    want.insert(want.end(), bare.begin(), bare.end());
    EXPECT_EQ(model->presets(), want);
    EXPECT_EQ(model->globals(), library.globals);
    EXPECT_EQ(model->pingGroups(), library.pingGroups);
    EXPECT_EQ(model->plannedVLANs(), library.plannedVLANs);
    EXPECT_EQ(model->consoleDevices(), library.consoleDevices);
    EXPECT_EQ(model->banner()->text, "Imported 3 presets and 0 globals.");
    EXPECT_EQ(readLibrary().toStdString(), encoded(inMemory()));
}

TEST_F(ModelLibraryTest, ImportReplacesRecordsWhereTheyStandAndAppendsNewOnes) {
    const PresetLibrary library = startWithFullLibrary();
    PresetLibrary file;
    NetworkPreset changed = library.presets[1];
    changed.name = "Stage (new rig)";
    changed.ip = "192.168.8.99";
    const auto added = Samples::preset("Broadcast");
    file.presets = {added, changed};
    GlobalPreset show = library.globals[0];
    show.members = {added.id};  // identifiers are taken as they stand
    show.pingGroup = Uuid::random();
    file.globals = {show};
    ConsoleDevice device = library.consoleDevices[0];
    device.port = 4352;
    file.consoleDevices = {device};
    PlannedVLAN plan = library.plannedVLANs[1];
    plan.tag = 31;
    file.plannedVLANs = {Samples::plan("Video", 40), plan};
    PingGroup racks = library.pingGroups[1];
    racks.targets = {Samples::target("Rack 1", "10.0.9.1")};
    file.pingGroups = {racks};

    importFrom(writeImport(file));
    EXPECT_EQ(model->presets(),
              (std::vector<NetworkPreset>{library.presets[0], changed, library.presets[2], added}));
    EXPECT_EQ(model->globals(), (std::vector<GlobalPreset>{show, library.globals[1]}));
    EXPECT_EQ(model->consoleDevices(), (std::vector<ConsoleDevice>{device}));
    EXPECT_EQ(model->plannedVLANs(),
              (std::vector<PlannedVLAN>{library.plannedVLANs[0], plan, file.plannedVLANs[0]}));
    EXPECT_EQ(model->pingGroups(), (std::vector<PingGroup>{library.pingGroups[0], racks}));
    EXPECT_EQ(model->banner()->text, "Imported 2 presets and 1 global.");
    EXPECT_EQ(readLibrary().toStdString(), encoded(inMemory()));
}

TEST_F(ModelLibraryTest, ImportMergesInOrderAndWritesOnceAtTheEndOfTheTurn) {
    makeModel();
    PresetLibrary file;
    file.presets = {Samples::preset("P1"), Samples::preset("P2")};
    file.globals = {Samples::global("G1")};
    file.consoleDevices = {Samples::consoleDevice("C1", "10.0.0.5")};
    file.plannedVLANs = {Samples::plan("V1", 10), Samples::plan("V2", 11)};
    file.pingGroups = {Samples::pingGroup("L1")};

    // Each collection is merged whole and published once, in the file's order of kinds; nothing is
    // written while the import runs.
    std::vector<std::pair<char, size_t>> seen;
    auto onChange = [&](char kind) {
        const auto saved = PresetLibrary::decode(readLibraryAsItIs().toStdString());
        const size_t records = saved.ok() ? saved.value().presets.size() + saved.value().globals.size() +
                                                saved.value().consoleDevices.size() +
                                                saved.value().plannedVLANs.size() + saved.value().pingGroups.size()
                                          : 0;
        seen.emplace_back(kind, records);
    };
    QObject::connect(model.get(), &AppModel::presetsChanged, [&] { onChange('P'); });
    QObject::connect(model.get(), &AppModel::globalsChanged, [&] { onChange('G'); });
    QObject::connect(model.get(), &AppModel::consoleDevicesChanged, [&] { onChange('C'); });
    QObject::connect(model.get(), &AppModel::plannedVLANsChanged, [&] { onChange('V'); });
    QObject::connect(model.get(), &AppModel::pingGroupsChanged, [&] { onChange('L'); });

    importFrom(writeImport(file));
    const std::vector<std::pair<char, size_t>> want{{'P', 0}, {'G', 0}, {'C', 0}, {'V', 0}, {'L', 0}};
    EXPECT_EQ(seen, want);
    QTRY_COMPARE(readLibraryAsItIs().toStdString(), encoded(file));
    EXPECT_EQ(model->banner()->text, "Imported 2 presets and 1 global.");
}

TEST_F(ModelLibraryTest, TwoRecordsOfOneIdentifierLeaveTheLaterOneWhereTheEarlierWasPlaced) {
    const PresetLibrary library = startWithFullLibrary();
    NetworkPreset first = Samples::preset("First");
    NetworkPreset second = first;
    second.name = "Second";
    const auto between = Samples::preset("Between");
    PingGroup listA = Samples::pingGroup("Early");
    PingGroup listB = listA;
    listB.name = "Late";
    PresetLibrary file;
    file.presets = {first, between, second};
    file.pingGroups = {listA, listB};

    importFrom(writeImport(file));
    std::vector<NetworkPreset> want = library.presets;
    want.push_back(second);
    want.push_back(between);
    EXPECT_EQ(model->presets(), want);
    std::vector<PingGroup> wantLists = library.pingGroups;
    wantLists.push_back(listB);
    EXPECT_EQ(model->pingGroups(), wantLists);
    EXPECT_EQ(model->banner()->text, "Imported 3 presets and 0 globals.");  // the file's records, counted
}

TEST_F(ModelLibraryTest, ImportChoosesAShownListOnlyWhenThereIsNone) {
    const auto fileFirst = Samples::pingGroup("From file", {Samples::target("Desk", "10.0.0.1")});
    const auto fileSecond = Samples::pingGroup("Also from file");
    PresetLibrary file;
    file.pingGroups = {fileFirst, fileSecond};
    const QString path = writeImport(file);

    {
        SCOPED_TRACE("no lists, none shown: the file's first list");
        makeModel();
        model->setShowPing(true);
        importFrom(path);
        EXPECT_EQ(model->activePingGroup(), fileFirst.id);
        EXPECT_EQ(Defaults::stringValue("activePingGroup"), QString::fromStdString(fileFirst.id.string()));
        ASSERT_EQ(model->pinger()->loops().size(), 1u);
        EXPECT_EQ(model->pinger()->loops().begin()->first, fileFirst.targets.front().id);
    }
    {
        SCOPED_TRACE("lists of its own, none shown: the model's first list");
        model.reset();
        const auto own = Samples::pingGroup("Own");
        PresetLibrary library;
        library.pingGroups = {own};
        writeLibrary(QByteArray::fromStdString(*PresetLibrary::encode(library)));
        makeModel();
        model->setActivePingGroup(std::nullopt);
        importFrom(path);
        EXPECT_EQ(model->pingGroups().front(), own);
        EXPECT_EQ(model->activePingGroup(), own.id);
    }
    {
        SCOPED_TRACE("a list shown, even a stale one: left as it is");
        const Uuid stale = Uuid::random();
        model->setActivePingGroup(stale);
        importFrom(path);
        EXPECT_EQ(model->activePingGroup(), stale);
        model->setActivePingGroup(fileSecond.id);
        importFrom(path);
        EXPECT_EQ(model->activePingGroup(), fileSecond.id);
    }
    {
        SCOPED_TRACE("no lists anywhere: none shown");
        model.reset();
        QFile::remove(libraryPath());
        Defaults::remove("activePingGroup");
        makeModel();
        importFrom(writeImport(PresetLibrary{{Samples::preset("Only")}, {}, {}, {}, {}}, "presets-only.json"));
        EXPECT_FALSE(model->activePingGroup());
        EXPECT_FALSE(Defaults::contains("activePingGroup"));
    }
}

TEST_F(ModelLibraryTest, ImportedChangesToTheShownListReachThePinger) {
    const PresetLibrary library = startWithFullLibrary();
    model->setShowPing(true);
    PingGroup stage = library.pingGroups[0];
    ASSERT_EQ(model->activePingGroup(), stage.id);
    stage.targets = {Samples::target("Amp", "10.0.0.7"), Samples::target("Mixer", "10.0.0.8")};
    PresetLibrary file;
    file.pingGroups = {stage};

    importFrom(writeImport(file));
    std::map<Uuid, std::string> loops;
    for (const auto& [id, loop] : model->pinger()->loops()) loops[id] = loop.host;
    EXPECT_EQ(loops, (std::map<Uuid, std::string>{{stage.targets[0].id, "10.0.0.7"}, {stage.targets[1].id, "10.0.0.8"}}));
}

}  // namespace
