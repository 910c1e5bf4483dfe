#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Platform/Shell.h"
#include "Support/TestSupport.h"
#include "Platform/ToolPaths.h"

namespace {

TEST(ToolPaths, MappedToolsLiveUnderTheRootFromTheEnvironment) {
    ScopedEnv root("VANTREL_TOOL_ROOT", "/opt/sim/");
    EXPECT_EQ(ToolPaths::root(), "/opt/sim");
    EXPECT_EQ(ToolPaths::resolve("/usr/sbin/networksetup"), "/opt/sim/usr/sbin/networksetup");
    EXPECT_EQ(ToolPaths::resolve("/sbin/ifconfig"), "/opt/sim/sbin/ifconfig");
    EXPECT_EQ(ToolPaths::resolve("/sbin/route"), "/opt/sim/sbin/route");
    EXPECT_EQ(ToolPaths::resolve("/usr/sbin/netstat"), "/opt/sim/usr/sbin/netstat");
    EXPECT_EQ(ToolPaths::resolve("/usr/sbin/arp"), "/opt/sim/usr/sbin/arp");
    EXPECT_EQ(ToolPaths::resolve(ToolPaths::appleScriptHost), "/opt/sim/usr/libexec/applescript-host");
    // Everything else is a real program of this system.
    EXPECT_EQ(ToolPaths::resolve("/bin/sh"), "/bin/sh");
    EXPECT_EQ(ToolPaths::resolve("/sbin/ifconfig2"), "/sbin/ifconfig2");
    EXPECT_EQ(ToolPaths::resolve("sbin/ifconfig"), "sbin/ifconfig");
}

TEST(ToolPaths, WithoutTheEnvironmentTheBuiltInRootIsUsed) {
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv root("VANTREL_TOOL_ROOT", value);
        EXPECT_EQ(ToolPaths::root(), VANTREL_TOOL_ROOT_DEFAULT);
        EXPECT_EQ(ToolPaths::resolve("/sbin/route"), std::string(VANTREL_TOOL_ROOT_DEFAULT) + "/sbin/route");
    }
}

TEST(ToolPaths, AMappedToolMissingFromTheRootNeverReachesTheSystemTool) {
    QTemporaryDir empty;
    ScopedEnv root("VANTREL_TOOL_ROOT", empty.path().toStdString());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ToolPaths::resolve("/sbin/ifconfig"))));
    // Even where Debian has its own ifconfig or route, the reader gets nothing rather than Linux output.
    EXPECT_EQ(Shell::run("/sbin/ifconfig", {"lo"}), "");
    EXPECT_EQ(Shell::run("/sbin/route", {"-n", "get", "default"}), "");
}

TEST(ToolPaths, ReadyMadeScriptsGetTheirQuotedToolPathsResolved) {
    ScopedEnv root("VANTREL_TOOL_ROOT", "/opt/it's");
    EXPECT_EQ(ToolPaths::resolveScript("'/usr/sbin/networksetup' '-setdhcp' 'Wi-Fi' && '/sbin/ifconfig' 'en0' "
                                       "'alias' '10.0.0.9' 2>&1"),
              "'/opt/it'\\''s/usr/sbin/networksetup' '-setdhcp' 'Wi-Fi' && '/opt/it'\\''s/sbin/ifconfig' 'en0' "
              "'alias' '10.0.0.9' 2>&1");
    // Unquoted mentions, other tools and near misses stay as written.
    const std::string untouched = "/sbin/route -n get default; '/usr/sbin/tcpdump' '-i' 'en0'; '/sbin/routes'; "
                                  "echo '/sbin/route is here'";
    EXPECT_EQ(ToolPaths::resolveScript(untouched), untouched);
    EXPECT_EQ(ToolPaths::resolveScript(""), "");
}

}  // namespace
