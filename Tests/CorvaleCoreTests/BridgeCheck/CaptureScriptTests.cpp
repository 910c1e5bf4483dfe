#include <gtest/gtest.h>

#include "BridgeCheck/CaptureScript.h"

namespace {

TEST(CaptureScript, OnePortAndTwoPorts) {
    EXPECT_EQ(CaptureScript::build("/usr/bin/tcpdump", "/tmp/d", {{"en5", "F0"}}, "M"),
              "cd '/tmp/d' && ( /usr/bin/tcpdump -i 'en5' -n -e -tt -l -s 512 -c 200000 > 'F0' 2>/dev/null & "
              "P0=$!; sleep 15; kill $P0; sleep 1; touch 'M' ) > /dev/null 2>&1 &");
    EXPECT_EQ(CaptureScript::build("/usr/sbin/tcpdump", "/tmp/d", {{"en5", "F0"}, {"en7", "F1"}}, "M"),
              "cd '/tmp/d' && ( /usr/sbin/tcpdump -i 'en5' -n -e -tt -l -s 512 -c 200000 > 'F0' 2>/dev/null & "
              "P0=$!; /usr/sbin/tcpdump -i 'en7' -n -e -tt -l -s 512 -c 200000 > 'F1' 2>/dev/null & P1=$!; "
              "sleep 15; kill $P0 $P1; sleep 1; touch 'M' ) > /dev/null 2>&1 &");
}

TEST(CaptureScript, QuotesAndIndices) {
    const std::string script =
        CaptureScript::build("T", "/tmp/x y/it's", {{"a", "1"}, {"b", "2"}, {"it's", "it's.txt"}}, "m'", 4);
    EXPECT_EQ(script.rfind("cd '/tmp/x y/it'\\''s' && ( ", 0), 0u) << script;
    EXPECT_NE(script.find("-i 'it'\\''s' "), std::string::npos) << script;
    EXPECT_NE(script.find("> 'it'\\''s.txt' 2>/dev/null & P2=$!; sleep 4; kill $P0 $P1 $P2;"), std::string::npos)
        << script;
    EXPECT_NE(script.find("touch 'm'\\''' )"), std::string::npos) << script;
}

TEST(CaptureScript, FileNames) {
    EXPECT_EQ(CaptureScript::captureFileName("1A2B3C4D", "en5"), "vantrel-bridge-1A2B3C4D-en5.txt");
    EXPECT_EQ(CaptureScript::markerName("1A2B3C4D"), "vantrel-bridge-1A2B3C4D.done");
}

}  // namespace
