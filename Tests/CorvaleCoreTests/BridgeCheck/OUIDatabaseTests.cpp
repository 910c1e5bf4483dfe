#include <gtest/gtest.h>

#include "BridgeCheck/OUIDatabase.h"
#include "BridgeCheck/OUIRegistry.h"
#include "BridgeCheck/TcpdumpParser.h"

namespace {

const char* sampleTable =
    "001B2C\tATRON electronic GmbH\n"
    "01B2C3\tVELDRAN AUDIO LLC\n"
    "01005E\tMULTICAST HOLDER INC\n"
    "020000\tLOCAL ROW\n"
    "00AB12\t\n"
    "00ab13\tLower Key Ltd\n"
    "no tab here\n"
    "\n"
    "00AB14\tFirst\n"
    "00AB14\tSecond\tand more\n";

TEST(OUIDatabase, Lookups) {
    const OUIDatabase table(sampleTable);
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"0:1B:2c:3:4:5", "ATRON electronic GmbH"},
        {"00-1B-2C-03-04-05", "ATRON electronic GmbH"},
        {"001b.2c03.0405", "ATRON electronic GmbH"},
        {"001B2C030405", "ATRON electronic GmbH"},
        {"0-1b-2c-3-4-5", "Veldran Audio LLC"},  // no colons: the digits 01B2C345, no zeros added
        {"01:00:5E:00:00:01", "Multicast Holder INC"},  // the group bit is not looked at
        {"02:00:00:00:00:01", std::nullopt},            // locally administered, though the row exists
        {"06:1b:2c:03:04:05", std::nullopt},
        {"00:1b", std::nullopt},
        {"", std::nullopt},
        {"00:AB:12:00:00:01", ""},                   // an empty maker is a maker
        {"00:ab:13:00:00:01", std::nullopt},          // a lower-case key never matches
        {"00:AB:14:00:00:01", "Second\tand more"},    // the later row, with its further tabs
        {"zz00:1b:2c", "ATRON electronic GmbH"},      // every other character drops out
    };
    for (const auto& [mac, vendor] : cases) EXPECT_EQ(table.vendor(mac), vendor) << '"' << mac << '"';
    EXPECT_EQ(table.table().size(), 7u);
    EXPECT_EQ(OUIDatabase::empty().vendor("00:1b:2c:03:04:05"), std::nullopt);
    EXPECT_TRUE(OUIDatabase("").table().empty());
}

TEST(OUIDatabase, Tidy) {
    const std::pair<const char*, const char*> cases[] = {
        {"VELDRAN AUDIO LLC", "Veldran Audio LLC"},
        {"ORVELLE  TARNIC SYSTEMS CO., LTD.", "Orvelle Tarnic Systems Co., Ltd."},
        {"TARMISK GMBH", "Tarmisk GMBH"},
        {"Tarmisk Audio GmbH", "Tarmisk Audio GmbH"},
        {"3ZEVEL AG", "3zevel AG"},
        {"  SPACED  OUT INC  ", "Spaced Out INC"},
        {"CO. BV SA SPA LTD INC.", "CO. BV SA SPA LTD Inc."},
        {"ÉCOLE ÖSTERREICH", "École Österreich"},
        {"École", "École"},
        {"1234", "1234"},
        {"", ""},
    };
    for (const auto& [raw, tidied] : cases) EXPECT_EQ(OUIDatabase::tidy(raw), tidied) << raw;
}

TEST(OUIRegistry, CSVRecords) {
    const char* csv = "a,\"b,c\",\"d \"\"e\"\"\"\r\n"
                      "\"multi\nline\",,x\n"
                      "\n"
                      "last,\"unterminated";
    const std::vector<std::vector<std::string>> expected{
        {"a", "b,c", "d \"e\""},
        {"multi\nline", "", "x"},
        {"last", "unterminated"},
    };
    EXPECT_EQ(OUIRegistry::parseCSV(csv), expected);
    EXPECT_EQ(OUIRegistry::parseCSV("x,\n"), (std::vector<std::vector<std::string>>{{"x", ""}}));
    EXPECT_TRUE(OUIRegistry::parseCSV("").empty());
}

TEST(OUIRegistry, TableFromTheRegistry) {
    const char* csv =
        "Registry,Assignment,Organization Name,Organization Address\r\n"
        "MA-L,00D0EF,IGT,9295 PROTOTYPE DRIVE RENO NV US 89511 \r\n"
        "MA-L,002272,\"American Micro-Fuel Device Corp.\",\"2181 Buchanan Loop, Ferndale WA\"\r\n"
        "MA-L,08EA44,\"Tab\tName  \",Somewhere\r\n"
        "MA-L,00aa01,\"Two\r\nLines\",\r\n"
        "MA-L,00AA02,First Owner,\r\n"
        "MA-L,00AA02,Second Owner,\r\n"
        "MA-L,00AA0,Too Short,\r\n"
        "MA-L,00-AA-03,Separated,\r\n"
        "MA-L\r\n";
    EXPECT_EQ(OUIRegistry::tsv(csv),
              "002272\tAmerican Micro-Fuel Device Corp.\n"
              "00AA01\tTwo  Lines\n"
              "00AA02\tSecond Owner\n"
              "00D0EF\tIGT\n"
              "08EA44\tTab Name\n");
    // Columns are found by name, in any order.
    EXPECT_EQ(OUIRegistry::tsv("Organization Name,Assignment\nACME,00AA04\n"), "00AA04\tACME\n");
    EXPECT_EQ(OUIRegistry::tsv("Registry,Key,Name\nMA-L,00AA05,ACME\n"), "");
    // What the generator writes, the table reads back.
    const OUIDatabase table(OUIRegistry::tsv(csv));
    EXPECT_EQ(table.vendor("08:ea:44:00:00:01"), "Tab Name");
    EXPECT_EQ(table.vendor("00:d0:ef:00:00:01"), "Igt");  // all capitals: tidied on lookup
}

}  // namespace
