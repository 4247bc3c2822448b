// The CSV reader and the supplier matrix mapping.
#include "ingest/bundled_samples.hpp"
#include "ingest/csv_reader.hpp"
#include "ingest/csv_requirements.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace talvek::ingest {
namespace {

using Records = std::vector<std::vector<std::string>>;

// read_csv gets only the text, so each case also checks which delimiter it settled on. Blank lines
// vanish and a short row keeps just its own fields. The byte order mark is gone before the first
// header. In the mixed case the comma is chosen and "A;B" stays one field.
TEST(CsvReader, ReadsQuotingDelimitersAndByteOrderMarks) {
    struct Case {
        const char* name;
        std::string text;
        char delimiter;
        Records records;
    };
    const std::vector<Case> cases = {
        {"quoted comma", "id,text\nA,\"x, y\"\n", ',', {{"id", "text"}, {"A", "x, y"}}},
        {"doubled quote and line break",
         "id,text\r\nA,\"say \"\"hi\"\"\nthen go\"\r\n",
         ',',
         {{"id", "text"}, {"A", "say \"hi\"\nthen go"}}},
        {"semicolon",
         "id;title;text\nA;B;\"1,5 m; short\"",
         ';',
         {{"id", "title", "text"}, {"A", "B", "1,5 m; short"}}},
        {"tab", "id\ttitle\nA\tB\n", '\t', {{"id", "title"}, {"A", "B"}}},
        {"BOM", "\xEF\xBB\xBFid,title\nA,B", ',', {{"id", "title"}, {"A", "B"}}},
        {"blank lines and short rows", "id,title\n\nA\n\n", ',', {{"id", "title"}, {"A"}}},
        {"mixed delimiters", "id,title\nA;B,C\n", ',', {{"id", "title"}, {"A;B", "C"}}},
    };
    for (const Case& c : cases) {
        auto table = read_csv(c.text);
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(table->delimiter, c.delimiter) << c.name;
        EXPECT_EQ(table->records, c.records) << c.name;
    }
}

TEST(CsvReader, AnUnterminatedQuoteNamesItsLine) {
    auto table = read_csv("id,text\nA,ok\nB,\"never\nends,here\n");
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().message, "unterminated quoted field starting on line 3");
}

TEST(CsvReader, AHugeSingleFieldIsReadInOnePass) {
    std::string text = "id,description\nA,\"";
    // 10u << 20 is 10,485,760 bytes of 'x' inside one quoted field.
    text.append(10u << 20, 'x');
    text += "\"\n";
    auto table = read_csv(text);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->records.at(1).at(1).size(), 10u << 20);
}

TEST(CsvRequirements, TemplateRoundTripsIntoItsFiveProposals) {
    auto items = map_csv(bundled_csv_template(), 1000);
    ASSERT_TRUE(items) << items.error().message;
    ASSERT_EQ(items->size(), 5u);
    struct Want {
        const char* id;
        const char* kind;
        const char* rule;
        const char* parent;
        const char* link;
        const char* asil;
    };
    const Want want[] = {
        {"SG-SUP-01", "goal", "is_safety_goal", "", "", "ASIL D"},
        {"STRAT-SUP-01", "strategy", "is_strategy_rationale", "SG-SUP-01", "supported_by", ""},
        {"SSR-SUP-PUMP-01", "goal", "is_fsr_requirement", "STRAT-SUP-01", "supported_by", "ASIL D"},
        {"TC-SUP-DYN-01", "solution", "is_test_solution", "SSR-SUP-PUMP-01", "supported_by",
         "PASSED"},
        {"HAZ-SUP-THERM-01", "context", "is_context_hazard", "SG-SUP-01", "in_context_of",
         "ISO 26262 HARA"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const MappingItem& item = (*items)[i];
        EXPECT_EQ(item.raw.raw_id, want[i].id);
        EXPECT_EQ(item.kind, want[i].kind) << want[i].id;
        EXPECT_EQ(item.rule, want[i].rule) << want[i].id;
        // Row 1 is the header, so the i-th item comes from row_(i + 2); SG-SUP-01 is row_2.
        EXPECT_EQ(item.raw.locator, "row_" + std::to_string(i + 2));
        EXPECT_EQ(item.raw.tool, kCsvTool);
        EXPECT_EQ(item.raw.asil.value_or(""), want[i].asil) << want[i].id;
        // An item without a connection compares as "", so the top-level safety goal expects an
        // empty parent and link.
        EXPECT_EQ(item.connection ? item.connection->target_id : "", want[i].parent);
        EXPECT_EQ(item.connection ? item.connection->kind : "", want[i].link);
    }
    // substr counts bytes: these 20 bytes are 17 characters, because ü (twice) and ö (once) each
    // take two bytes in UTF-8.
    EXPECT_EQ((*items)[0].raw.statement.substr(0, 20), "Aktüatör ünitesi,");
}

// Capitalised alias headers, a semicolon delimiter and a quoted field holding that delimiter. The
// second row's Parent column links TC-9 to REQ-1.
TEST(CsvRequirements, AliasHeadersAndSemicolons) {
    auto items = map_csv("ID;Title;Text;Parent;Link type;ASIL\n"
                         "REQ-1;Brake;\"Shall brake; hard\";;;ASIL B\n"
                         "TC-9;Bench run;Measured;REQ-1;;PASSED\n",
                         1000);
    ASSERT_TRUE(items) << items.error().message;
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].raw.statement, "Shall brake; hard");
    EXPECT_EQ((*items)[0].raw.asil.value_or(""), "ASIL B");
    EXPECT_EQ((*items)[1].kind, "solution");
    EXPECT_EQ((*items)[1].connection->target_id, "REQ-1");
}

// Without an id column the mapping fails outright instead of returning items.
TEST(CsvRequirements, RefusesTextWithoutAnIdColumn) {
    auto items = map_csv("name,text\nA,B\n", 1000);
    ASSERT_FALSE(items);
    EXPECT_NE(items.error().message.find("no id column"), std::string::npos);
}

} // namespace
} // namespace talvek::ingest
