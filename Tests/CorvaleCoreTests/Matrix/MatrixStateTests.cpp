#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Matrix/MatrixState.h"

namespace Matrix {

void PrintTo(const State& s, std::ostream* os) {
    *os << "{inputs " << s.inputs << ", outputs " << s.outputs << ", routes";
    for (const auto& [o, i] : s.routes) *os << ' ' << o << "<-" << i;
    *os << ", inputNames";
    for (const auto& [n, name] : s.inputNames) *os << ' ' << n << "=\"" << name << '"';
    *os << ", outputNames";
    for (const auto& [n, name] : s.outputNames) *os << ' ' << n << "=\"" << name << '"';
    *os << ", lightwareV1 " << (s.lightwareV1 ? (*s.lightwareV1 ? "true" : "false") : "none");
    *os << ", lastError " << (s.lastError ? '"' + *s.lastError + '"' : std::string("none")) << '}';
}

namespace {

// The state a line should leave, built up field by field.
struct Want : State {
    Want& sized(std::int64_t in, std::int64_t out) {
        inputs = in;
        outputs = out;
        return *this;
    }
    Want& tie(std::int64_t output, std::int64_t input) {
        routes[output] = input;
        return *this;
    }
    Want& inputName(std::int64_t n, std::string name) {
        inputNames[n] = std::move(name);
        return *this;
    }
    Want& outputName(std::int64_t n, std::string name) {
        outputNames[n] = std::move(name);
        return *this;
    }
    Want& v1(bool tree) {
        lightwareV1 = tree;
        return *this;
    }
    Want& error(std::string text) {
        lastError = std::move(text);
        return *this;
    }
};

void PrintTo(const Want& want, std::ostream* os) { PrintTo(static_cast<const State&>(want), os); }

struct LineCase {
    Brand brand;
    const char* line;
    State expected;
    std::optional<PendingName> pending = std::nullopt;
};

void expectLines(const std::vector<LineCase>& cases, const State& start = {}) {
    for (const auto& c : cases) {
        State state = start;
        apply(c.brand, c.line, state, c.pending);
        EXPECT_EQ(state, c.expected) << toRaw(c.brand) << ": '" << c.line << "'";
    }
}

}  // namespace

TEST(MatrixState, SeenRecordsARouteAndOnlyRaisesCounts) {
    State state;
    state.seen(3, 5);
    state.seen(1, 2);
    state.seen(3, 0);
    EXPECT_EQ(state, Want().sized(5, 3).tie(1, 2).tie(3, 0));
}

TEST(MatrixState, BlankLinesChangeNothingForAnyBrand) {
    for (const Brand brand : allCases<Brand>())
        for (const char* line : {"", "   ", "\t\r\n", "\xE2\x80\xA8"}) {
            State state;
            apply(brand, line, state, PendingName{true, 1});
            EXPECT_EQ(state, State{}) << toRaw(brand) << ": '" << line << "'";
        }
}

TEST(MatrixState, AVProTies) {
    expectLines({
        {Brand::avpro, "OUT3 VS IN5", Want().sized(5, 3).tie(3, 5)},
        {Brand::avpro, "out3 vs in5", Want().sized(5, 3).tie(3, 5)},  // upper-cased first
        {Brand::avpro, "  OUT03 VS IN02\r", Want().sized(2, 3).tie(3, 2)},
        {Brand::avpro, "OUT3 VS IN", {}},
        {Brand::avpro, "OUT VS IN5", {}},
        {Brand::avpro, "SET OUT3 VS IN5", {}},
        {Brand::avpro, "OUT\xD9\xA3 VS IN5", {}},  // Arabic-Indic digits never read
        {Brand::avpro, "OUT1024 VS IN1024", Want().sized(1024, 1024).tie(1024, 1024)},
        {Brand::avpro, "OUT1025 VS IN1", {}},
        {Brand::avpro, "OUT999999999 VS IN1", {}},
        {Brand::avpro, "OUT1 VS IN99999999999999999999", {}},
    });
}

TEST(MatrixState, AtlonaTiesAndRefusal) {
    const std::string refused = "The matrix refused the command.";
    expectLines({
        {Brand::atlona, "x2AVx1, x3AVx4", Want().sized(3, 4).tie(1, 2).tie(4, 3)},
        {Brand::atlona, "X2AVX1", {}},
        {Brand::atlona, "x2AVx1,Command FAILED", Want().sized(2, 1).tie(1, 2).error(refused)},
        {Brand::atlona, "Command FAILED", Want().error(refused)},
        {Brand::atlona, "xAVx1,,\tx2AVx3 ,x4AV", Want().sized(2, 3).tie(3, 2)},  // bad pieces are skipped
        {Brand::atlona, "x2AVx1,x3AVx2000,Command FAILED", {}},  // one number too large: the whole line
    });
}

TEST(MatrixState, ExtronReplies) {
    const PendingName output2{false, 2};
    const PendingName input3{true, 3};
    expectLines({
        {Brand::extron, "V12X8 A12X8", Want().sized(12, 8)},
        {Brand::extron, "V12 A12X8", {}},  // decided by the size rule, numbers from the first word only
        {Brand::extron, "V12X99999 A12X8", {}},
        {Brand::extron, "Out3 In5 All", Want().sized(5, 3).tie(3, 5)},
        {Brand::extron, "In5 Out3 Vid", Want().sized(5, 3).tie(3, 5)},
        {Brand::extron, "Outx In5 All", {}},  // the tie rule decides even when its numbers do not read
        {Brand::extron, "Out In5 All", {}},
        {Brand::extron, "Out3 In5000 All", {}},
        {Brand::extron, "2 1 1 4 Vid", Want().sized(0, 4).tie(1, 2).tie(2, 1).tie(3, 1).tie(4, 4)},
        {Brand::extron, "0 3 All", Want().sized(0, 2).tie(1, 0).tie(2, 3)},
        {Brand::extron, "1 Vid", {}},
        {Brand::extron, "2 1 1100 Vid", {}},
        {Brand::extron, "E13", Want().error("Extron error E13")},
        {Brand::extron, "E1", Want().outputName(2, "E1"), output2},
        {Brand::extron, "E13x", Want().inputName(3, "E13x"), input3},
        {Brand::extron, "Camera 3", Want().inputName(3, "Camera 3"), input3},
        {Brand::extron, "  Camera 3 \r", Want().inputName(3, "Camera 3"), input3},
        {Brand::extron, "Nmi3,Cam", {}, input3},
        {Brand::extron, "Camera 3", {}},
    });
}

TEST(MatrixState, ExtronCountsOnlyRiseAndNamesAreReplaced) {
    State state;
    apply(Brand::extron, "V12X8 A12X8", state, std::nullopt);
    apply(Brand::extron, "V4X2 A4X2", state, std::nullopt);
    apply(Brand::extron, "Lobby", state, PendingName{false, 1});
    apply(Brand::extron, "Stage", state, PendingName{false, 1});
    apply(Brand::extron, "E01", state, std::nullopt);
    apply(Brand::extron, "E17", state, std::nullopt);
    EXPECT_EQ(state, Want().sized(12, 8).outputName(1, "Stage").error("Extron error E17"));
}

TEST(MatrixState, KramerReplies) {
    const State big = Want().sized(16, 16);
    expectLines({
        {Brand::kramer, "~01@VID 2>4 OK", Want().sized(16, 16).tie(4, 2)},
        {Brand::kramer, "~01@ROUTE 1,4,2 OK", Want().sized(16, 16).tie(4, 2)},
        {Brand::kramer, "~01@ROUTE 2,4,2", big},
        {Brand::kramer, "~01@INFO-IO IN 8,OUT 4", Want().sized(8, 4)},  // set, even when smaller
        {Brand::kramer, "~01@INFO-IO IN 8,OUT 100000000", big},
        {Brand::kramer, "~01@INFO-IO IN \xD9\xA8,OUT \xD9\xA4", big},
        {Brand::kramer, "~01@PRST-RCL ERR 004", Want().sized(16, 16).error("Kramer: PRST-RCL ERR 004")},
        {Brand::kramer, "~01@ROUTE ERR 003", big},  // the route rule decides
        {Brand::kramer, "~01@VID ERR 001", Want().sized(16, 16).error("Kramer: VID ERR 001")},
        {Brand::kramer, "~01@VID>4", big},
        {Brand::kramer, "~01@VID 2>5000", big},
        {Brand::kramer, "VID 2>4 OK", big},  // no "@"
        {Brand::kramer, "~01@vid 2>4 ERR", Want().sized(16, 16).error("Kramer: vid 2>4 ERR")},
    }, big);
}

TEST(MatrixState, LightwareCurrentTree) {
    expectLines({
        {Brand::lightware, "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I2;I0;I1;",
         Want().sized(2, 3).tie(1, 2).tie(2, 0).tie(3, 1).v1(false)},
        {Brand::lightware, "pw /MEDIA/XP/VIDEO.DestinationConnectionStatus=I2;;I1;",
         Want().sized(2, 3).tie(1, 2).tie(2, 0).tie(3, 1).v1(false)},
        {Brand::lightware, "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I4",
         Want().sized(4, 1).tie(1, 4).v1(false)},
        {Brand::lightware, "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I1;I2000;", {}},
        {Brand::lightware, "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I\xD9\xA3",
         Want().sized(0, 1).tie(1, 0).v1(false)},
        {Brand::lightware, "PR /MEDIA/XP/VIDEO.DestinationConnectionStatus=I2", {}},
    });
}

TEST(MatrixState, LightwareV1TreeAndErrors) {
    expectLines({
        {Brand::lightware, "pr /V1/MEDIA/VIDEO/XP/O12.ConnectedSource=I3",
         Want().sized(3, 12).tie(12, 3).v1(true)},
        {Brand::lightware, "pr /V1/MEDIA/VIDEO/XP/O12.ConnectedSource=0",
         Want().sized(0, 12).tie(12, 0).v1(true)},
        {Brand::lightware, "pr /V1/MEDIA/VIDEO/XP/O12.ConnectedSource=",
         Want().sized(0, 12).tie(12, 0).v1(true)},
        {Brand::lightware, "pr /V1/MEDIA/VIDEO/XP/Ox.ConnectedSource=I3", Want().v1(true)},
        {Brand::lightware, "pr /V1/MEDIA/VIDEO/XP/O\xD9\xA1.ConnectedSource=I3", Want().v1(true)},
        {Brand::lightware, "pr /V1/MEDIA/VIDEO/XP/O1100.ConnectedSource=I3", {}},
        {Brand::lightware, "n- /V1/MEDIA/VIDEO/XP/O8", Want().sized(0, 8).v1(true)},
        {Brand::lightware, "n- /V1/MEDIA/VIDEO/XP/I16", Want().sized(16, 0).v1(true)},
        {Brand::lightware, "n- /V1/MEDIA/VIDEO/XP/Ox", Want().v1(true)},
        {Brand::lightware, "n- /V1/MEDIA/VIDEO/XP/I5000", {}},
        {Brand::lightware, "pE %E001 bad", Want().error("pE %E001 bad")},
        {Brand::lightware, "  mE %E002:Not exists\r", Want().error("mE %E002:Not exists")},
        {Brand::lightware, "pr /SYS.Name=x", {}},
    });
}

TEST(MatrixState, LightwareTreeAndCountsKeepWhatWasLearnt) {
    State state = Want().sized(20, 20);
    apply(Brand::lightware, "n- /V1/MEDIA/VIDEO/XP/O8", state, std::nullopt);
    apply(Brand::lightware, "n- /V1/MEDIA/VIDEO/XP/I4", state, std::nullopt);
    EXPECT_EQ(state, Want().sized(20, 20).v1(true));
    apply(Brand::lightware, "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I0", state, std::nullopt);
    EXPECT_EQ(state, Want().sized(20, 20).tie(1, 0).v1(false));
}

TEST(MatrixState, LinesOfOneBrandMeanNothingToAnother) {
    const char* lines[] = {"OUT3 VS IN5", "x2AVx1", "V12X8", "~01@VID 2>4 OK", "n- /V1/MEDIA/VIDEO/XP/O8"};
    for (std::size_t b = 0; b < allCases<Brand>().size(); ++b)
        for (std::size_t l = 0; l < std::size(lines); ++l) {
            if (b == l) continue;
            State state;
            apply(allCases<Brand>()[b], lines[l], state, std::nullopt);
            EXPECT_EQ(state, State{}) << toRaw(allCases<Brand>()[b]) << ": " << lines[l];
        }
}

}  // namespace Matrix
