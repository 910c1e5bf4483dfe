// The one core test that runs a process: the real /bin/sh runs a joined script against a stand-in
// tool, to show that every argument arrives intact and nothing in an argument runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Interfaces/NetworkSetup.h"

namespace fs = std::filesystem;

namespace {

class ShellQuoting : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrel-quoting-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The tool's own path needs quoting too.
        toolDir = root / "it's a $(dir) `x`";
        fs::create_directories(toolDir);
        tool = toolDir / "tool";
        record = root / "record";
        std::ofstream script(tool);
        // Appends the argument count and every argument, each ended by a NUL byte.
        script << "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> '" << record.string() << "'\n";
        script.close();
        fs::permissions(tool, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(root); }

    int runScript(const std::string& script) {
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // One vector of arguments per tool run.
    std::vector<std::vector<std::string>> recordedRuns() {
        std::ifstream in(record, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string data = buffer.str();
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t i = 0; i < data.size(); ++i)
            if (data[i] == '\0') {
                fields.push_back(data.substr(start, i - start));
                start = i + 1;
            }
        std::vector<std::vector<std::string>> runs;
        for (size_t i = 0; i < fields.size();) {
            const size_t count = std::stoul(fields[i++]);
            runs.emplace_back(fields.begin() + static_cast<long>(i), fields.begin() + static_cast<long>(i + count));
            i += count;
        }
        return runs;
    }

    fs::path root, toolDir, tool, record;
};

TEST_F(ShellQuoting, ArgumentsArriveIntactAndNothingRuns) {
    const std::string marker = (root / "marker").string();
    const std::vector<std::string> first = {
        "It's",
        "say \"hi\"",
        "$(touch " + marker + "1)",
        "`touch " + marker + "2`",
        "; touch " + marker + "3",
        "&& touch " + marker + "4 &&",
        "line\ntouch " + marker + "5",
        "-rf",
        "--",
        "",
        "$HOME ${PATH} $0 $1",
        "* ? [a-z] ~",
        "back\\slash \\' \\\"",
        "'\\''",
        "tab\there | cat > " + marker + "6",
        "B\u00FChne \u201CStage\u201D",
    };
    const std::vector<std::string> second = {"-setdnsservers", "' && touch " + marker + "7 && echo '", "Empty"};
    std::vector<CommandLine> lines = {{tool.string()}, {tool.string()}};
    lines[0].insert(lines[0].end(), first.begin(), first.end());
    lines[1].insert(lines[1].end(), second.begin(), second.end());

    EXPECT_EQ(runScript(NetworkSetup::shellScript(lines)), 0);

    const auto runs = recordedRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], first);
    EXPECT_EQ(runs[1], second);
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(fs::exists(marker + std::to_string(i))) << i;
}

TEST_F(ShellQuoting, AFailingLineStopsTheRest) {
    const std::vector<CommandLine> lines = {{tool.string(), "one"}, {"/bin/false", "x"}, {tool.string(), "three"}};
    EXPECT_NE(runScript(NetworkSetup::shellScript(lines)), 0);
    const auto runs = recordedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], std::vector<std::string>{"one"});
}

}  // namespace
