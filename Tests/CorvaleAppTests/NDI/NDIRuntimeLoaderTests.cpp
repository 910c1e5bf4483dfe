// The runtime loader against the fake runtime libraries: every failure row, the first-path-only rule, and
// this machine, which has no runtime.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include "NDI/NDIRuntimeLoader.h"
#include "NDI/NDIRuntimeTable.h"

namespace {

const std::string notFoundText = "NDI runtime not found \u2014 install NDI Tools (free) from ndi.video.";

struct LoaderRow {
    const char* what;
    std::vector<std::string> candidates;  // "@text" is a plain text file standing for a library
    std::optional<std::string> runtime;
    std::optional<std::string> problem;   // "@text" in it stands for the text file's path
    bool api;
};

}  // namespace

TEST(NDIRuntimeLoader, EachRowOfLoading) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string textFile = dir.filePath(QStringLiteral("libndi.so.6")).toStdString();
    {
        QFile file(QString::fromStdString(textFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a library\n");
    }
    const std::string missing = dir.filePath(QStringLiteral("missing/libndi.so.6")).toStdString();

    const std::vector<LoaderRow> rows = {
        {"no file at any place", {missing, missing + ".2", missing + ".3"}, std::nullopt, notFoundText, false},
        {"an empty table of places", {}, std::nullopt, notFoundText, false},
        {"a good runtime", {missing, FAKE_NDI_LIBRARY_GOOD}, "NDI SDK LINUX 6.0.0 (fake)", std::nullopt, true},
        {"a file that is no library, before a good runtime: only the first is tried",
         {textFile, FAKE_NDI_LIBRARY_GOOD}, std::nullopt, "Couldn't load the NDI runtime at @text.", false},
        {"the entry gives no table", {FAKE_NDI_LIBRARY_NULL_TABLE}, std::nullopt, "NDI runtime didn't initialise.",
         false},
        {"the runtime refuses to start", {FAKE_NDI_LIBRARY_INIT_FAILS, FAKE_NDI_LIBRARY_GOOD}, std::nullopt,
         "NDI isn't supported on this CPU.", false},
        {"no version text", {FAKE_NDI_LIBRARY_NO_VERSION}, "NDI", std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> candidates = row.candidates;
        const NDIRuntimeLoad load = NDIRuntimeLoader::load(candidates);
        EXPECT_EQ(load.api != nullptr, row.api);
        EXPECT_EQ(load.runtime.has_value(), row.runtime.has_value());
        if (load.runtime && row.runtime) {
            EXPECT_EQ(load.runtime->toStdString(), *row.runtime);
        }
        std::optional<std::string> problem = row.problem;
        if (problem) {
            const auto at = problem->find("@text");
            if (at != std::string::npos) problem->replace(at, 5, textFile);
        }
        EXPECT_EQ(load.problem ? std::optional(load.problem->toStdString()) : std::nullopt, problem);
        // Exactly one of the two is set.
        EXPECT_NE(load.runtime.has_value(), load.problem.has_value());
    }
}

TEST(NDIRuntimeLoader, TheTableOfAGoodRuntimeIsTheLibrarysOwn) {
    const NDIRuntimeLoad first = NDIRuntimeLoader::load({FAKE_NDI_LIBRARY_GOOD});
    const NDIRuntimeLoad again = NDIRuntimeLoader::load({FAKE_NDI_LIBRARY_GOOD});
    ASSERT_NE(first.api, nullptr);
    // The library stays open and is loaded once: a second load hands out the same table.
    EXPECT_EQ(first.api, again.api);
    ASSERT_NE(first.api->version, nullptr);
    EXPECT_STREQ(first.api->version(), "NDI SDK LINUX 6.0.0 (fake)");
}

TEST(NDIRuntimeLoader, ThisMachineHasNoRuntime) {
    for (const auto& path : NDIRuntimeLoader::defaultPaths()) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) GTEST_SKIP() << "an NDI runtime is installed at " << path;
    }
    ASSERT_EQ(NDIRuntimeLoader::defaultPaths().size(), 3u);
    const NDIRuntimeLoad load = NDIRuntimeLoader::load();
    EXPECT_EQ(load.api, nullptr);
    EXPECT_FALSE(load.runtime);
    ASSERT_TRUE(load.problem);
    EXPECT_EQ(load.problem->toStdString(), notFoundText);
}
