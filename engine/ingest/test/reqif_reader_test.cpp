// The streaming reader on small documents that each show one thing real exports do.
#include "ingest/reqif_reader.hpp"
#include "recording_sink.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace talvek::ingest {
namespace {

using test::RecordingSink;

// One document for the whole reader. It has both tool ids in the header, an enumeration datatype
// and a spec object type with seven attribute kinds. It also has an XHTML value with inline
// markup, a comment and a character reference, a second object with no type or values, one
// relation and a two-level hierarchy, all under the reqif: and h: prefixes.
const char* kTyped = R"(<?xml version="1.0" encoding="UTF-8"?>
<reqif:REQ-IF xmlns:reqif="http://www.omg.org/spec/ReqIF/20110401/reqif.xsd"
              xmlns:h="http://www.w3.org/1999/xhtml">
  <reqif:THE-HEADER><reqif:REQ-IF-HEADER IDENTIFIER="hd">
    <reqif:SOURCE-TOOL-ID>Source Tool 1</reqif:SOURCE-TOOL-ID>
    <reqif:REQ-IF-TOOL-ID>Exporter 2.1</reqif:REQ-IF-TOOL-ID>
  </reqif:REQ-IF-HEADER></reqif:THE-HEADER>
  <reqif:CORE-CONTENT><reqif:REQ-IF-CONTENT>
    <reqif:DATATYPES>
      <reqif:DATATYPE-DEFINITION-ENUMERATION IDENTIFIER="dt-asil" LONG-NAME="ASIL levels">
        <reqif:SPECIFIED-VALUES>
          <reqif:ENUM-VALUE IDENTIFIER="ev-b" LONG-NAME="ASIL B"/>
          <reqif:ENUM-VALUE IDENTIFIER="ev-d" LONG-NAME="ASIL D"/>
        </reqif:SPECIFIED-VALUES>
      </reqif:DATATYPE-DEFINITION-ENUMERATION>
    </reqif:DATATYPES>
    <reqif:SPEC-TYPES>
      <reqif:SPEC-OBJECT-TYPE IDENTIFIER="t-req" LONG-NAME="Functional Safety Requirement">
        <reqif:SPEC-ATTRIBUTES>
          <reqif:ATTRIBUTE-DEFINITION-STRING IDENTIFIER="a-id" LONG-NAME="ReqIF.ForeignID"/>
          <reqif:ATTRIBUTE-DEFINITION-XHTML IDENTIFIER="a-text" LONG-NAME="ReqIF.Text"/>
          <reqif:ATTRIBUTE-DEFINITION-ENUMERATION IDENTIFIER="a-asil" LONG-NAME="ASIL"/>
          <reqif:ATTRIBUTE-DEFINITION-INTEGER IDENTIFIER="a-prio" LONG-NAME="Priority"/>
          <reqif:ATTRIBUTE-DEFINITION-REAL IDENTIFIER="a-w" LONG-NAME="Weight"/>
          <reqif:ATTRIBUTE-DEFINITION-BOOLEAN IDENTIFIER="a-ok" LONG-NAME="Reviewed"/>
          <reqif:ATTRIBUTE-DEFINITION-DATE IDENTIFIER="a-due" LONG-NAME="Due"/>
        </reqif:SPEC-ATTRIBUTES>
      </reqif:SPEC-OBJECT-TYPE>
      <reqif:SPEC-RELATION-TYPE IDENTIFIER="rt" LONG-NAME="refines"/>
    </reqif:SPEC-TYPES>
    <reqif:SPEC-OBJECTS>
      <reqif:SPEC-OBJECT IDENTIFIER="o1" LONG-NAME="Brake force">
        <reqif:TYPE><reqif:SPEC-OBJECT-TYPE-REF>t-req</reqif:SPEC-OBJECT-TYPE-REF></reqif:TYPE>
        <reqif:VALUES>
          <reqif:ATTRIBUTE-VALUE-STRING THE-VALUE="FSR-7"><reqif:DEFINITION>
            <reqif:ATTRIBUTE-DEFINITION-STRING-REF>a-id</reqif:ATTRIBUTE-DEFINITION-STRING-REF>
          </reqif:DEFINITION></reqif:ATTRIBUTE-VALUE-STRING>
          <reqif:ATTRIBUTE-VALUE-XHTML><reqif:DEFINITION>
            <reqif:ATTRIBUTE-DEFINITION-XHTML-REF>a-text</reqif:ATTRIBUTE-DEFINITION-XHTML-REF>
            </reqif:DEFINITION>
            <reqif:THE-VALUE><h:div><h:p>Brake <h:b>within</h:b><!-- note --> 150&#160;ms</h:p><h:p>always.</h:p></h:div></reqif:THE-VALUE>
          </reqif:ATTRIBUTE-VALUE-XHTML>
          <reqif:ATTRIBUTE-VALUE-ENUMERATION><reqif:DEFINITION>
            <reqif:ATTRIBUTE-DEFINITION-ENUMERATION-REF>a-asil</reqif:ATTRIBUTE-DEFINITION-ENUMERATION-REF>
            </reqif:DEFINITION>
            <reqif:VALUES><reqif:ENUM-VALUE-REF>ev-d</reqif:ENUM-VALUE-REF></reqif:VALUES>
          </reqif:ATTRIBUTE-VALUE-ENUMERATION>
          <reqif:ATTRIBUTE-VALUE-INTEGER THE-VALUE="3"><reqif:DEFINITION>
            <reqif:ATTRIBUTE-DEFINITION-INTEGER-REF>a-prio</reqif:ATTRIBUTE-DEFINITION-INTEGER-REF>
          </reqif:DEFINITION></reqif:ATTRIBUTE-VALUE-INTEGER>
          <reqif:ATTRIBUTE-VALUE-REAL THE-VALUE="0.25"><reqif:DEFINITION>
            <reqif:ATTRIBUTE-DEFINITION-REAL-REF>a-w</reqif:ATTRIBUTE-DEFINITION-REAL-REF>
          </reqif:DEFINITION></reqif:ATTRIBUTE-VALUE-REAL>
          <reqif:ATTRIBUTE-VALUE-BOOLEAN THE-VALUE="true"><reqif:DEFINITION>
            <reqif:ATTRIBUTE-DEFINITION-BOOLEAN-REF>a-ok</reqif:ATTRIBUTE-DEFINITION-BOOLEAN-REF>
          </reqif:DEFINITION></reqif:ATTRIBUTE-VALUE-BOOLEAN>
          <reqif:ATTRIBUTE-VALUE-DATE THE-VALUE="2025-01-02T00:00:00Z"><reqif:DEFINITION>
            <reqif:ATTRIBUTE-DEFINITION-DATE-REF>a-due</reqif:ATTRIBUTE-DEFINITION-DATE-REF>
          </reqif:DEFINITION></reqif:ATTRIBUTE-VALUE-DATE>
        </reqif:VALUES>
      </reqif:SPEC-OBJECT>
      <reqif:SPEC-OBJECT IDENTIFIER="o2"/>
    </reqif:SPEC-OBJECTS>
    <reqif:SPEC-RELATIONS>
      <reqif:SPEC-RELATION IDENTIFIER="r1">
        <reqif:TYPE><reqif:SPEC-RELATION-TYPE-REF>rt</reqif:SPEC-RELATION-TYPE-REF></reqif:TYPE>
        <reqif:SOURCE><reqif:SPEC-OBJECT-REF>o2</reqif:SPEC-OBJECT-REF></reqif:SOURCE>
        <reqif:TARGET><reqif:SPEC-OBJECT-REF>o1</reqif:SPEC-OBJECT-REF></reqif:TARGET>
      </reqif:SPEC-RELATION>
    </reqif:SPEC-RELATIONS>
    <reqif:SPECIFICATIONS><reqif:SPECIFICATION IDENTIFIER="s"><reqif:CHILDREN>
      <reqif:SPEC-HIERARCHY IDENTIFIER="h1">
        <reqif:OBJECT><reqif:SPEC-OBJECT-REF>o1</reqif:SPEC-OBJECT-REF></reqif:OBJECT>
        <reqif:CHILDREN><reqif:SPEC-HIERARCHY IDENTIFIER="h2">
          <reqif:OBJECT><reqif:SPEC-OBJECT-REF>o2</reqif:SPEC-OBJECT-REF></reqif:OBJECT>
        </reqif:SPEC-HIERARCHY></reqif:CHILDREN>
      </reqif:SPEC-HIERARCHY>
    </reqif:CHILDREN></reqif:SPECIFICATION></reqif:SPECIFICATIONS>
  </reqif:REQ-IF-CONTENT></reqif:CORE-CONTENT>
</reqif:REQ-IF>)";

// REQ-IF-TOOL-ID wins over SOURCE-TOOL-ID. Values keep document order and take their definition's
// LONG-NAME. The enumeration reference ev-d becomes its value's name "ASIL D". Integer, real,
// boolean and date values are kept as THE-VALUE wrote them.
TEST(ReqifReader, ResolvesEveryValueKindThroughItsDefinition) {
    RecordingSink sink;
    ASSERT_TRUE(read_reqif_text(kTyped, sink));
    ASSERT_EQ(sink.objects.size(), 2u);
    EXPECT_EQ(sink.headers.at(0).tool, "Exporter 2.1");
    const SpecObject& o = sink.objects[0];
    EXPECT_EQ(o.identifier, "o1");
    EXPECT_EQ(o.long_name, "Brake force");
    EXPECT_EQ(o.type_name, "Functional Safety Requirement");
    // Flattening drops the bold tag and the comment and joins the two paragraphs with a space,
    // which gives "... ms always.".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ReqIF.ForeignID", "FSR-7"},
        {"ReqIF.Text", "Brake within 150 ms always."},
        {"ASIL", "ASIL D"},
        {"Priority", "3"},
        {"Weight", "0.25"},
        {"Reviewed", "true"},
        {"Due", "2025-01-02T00:00:00Z"}};
    ASSERT_EQ(o.values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(o.values[i].name, expected[i].first);
        EXPECT_EQ(o.values[i].text, expected[i].second);
    }
    ASSERT_EQ(sink.relations.size(), 1u);
    EXPECT_EQ(sink.relations[0].type_name, "refines");
    EXPECT_EQ(sink.relations[0].source, "o2");
    EXPECT_EQ(sink.relations[0].target, "o1");
    // Only h2 is nested, so there is one link; h1 sits directly under the SPECIFICATION and yields
    // no event. The link names the objects o1 and o2, not the hierarchy ids.
    ASSERT_EQ(sink.links.size(), 1u);
    EXPECT_EQ(sink.links[0], std::make_pair(std::string("o1"), std::string("o2")));
}

// The same text is fed in pieces of 1, 7, 64 and 4096 bytes. With 1, every tag, attribute and
// entity is split across calls.
TEST(ReqifReader, GivesTheSameEventsWhateverThePieceSize) {
    const std::string text = kTyped;
    for (std::size_t piece : {1u, 7u, 64u, 4096u}) {
        RecordingSink sink;
        ReqifReader reader(sink);
        // The last flag is true only on the call whose piece reaches the end of the text.
        for (std::size_t at = 0; at < text.size(); at += piece) {
            const std::size_t n = std::min(piece, text.size() - at);
            ASSERT_TRUE(reader.feed(text.data() + at, n, at + n == text.size())) << piece;
        }
        ASSERT_EQ(sink.objects.size(), 2u) << piece;
        EXPECT_EQ(sink.objects[0].values[1].text, "Brake within 150 ms always.") << piece;
        EXPECT_EQ(sink.relations.size(), 1u) << piece;
    }
}

// The 20101201 namespace used as the default namespace, with no prefix on any element, is still
// read as ReqIF.
TEST(ReqifReader, ReadsOlderNamespaceWithoutPrefix) {
    RecordingSink sink;
    ASSERT_TRUE(read_reqif_text(R"(<REQ-IF xmlns="http://www.omg.org/spec/ReqIF/20101201">
      <CORE-CONTENT><REQ-IF-CONTENT><SPEC-OBJECTS><SPEC-OBJECT IDENTIFIER="x"/>
      </SPEC-OBJECTS></REQ-IF-CONTENT></CORE-CONTENT></REQ-IF>)",
                                sink));
    ASSERT_EQ(sink.objects.size(), 1u);
    EXPECT_EQ(sink.objects[0].identifier, "x");
}

// ru_maxrss is the process's peak resident size, in KiB on Linux. Being a peak, it never drops, so
// only growth between two calls shows.
long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One document the reader must refuse, with a piece of text its error message must contain.
struct Refusal {
    const char* name;
    std::string text;
    const char* message_part;
};

TEST(ReqifReader, RefusesHostileAndForeignDocuments) {
    // Each entity repeats the one before ten times, so &j; stands for 10^9 copies of "ha", or
    // 2×10^9 bytes, if it were ever expanded.
    const std::string laughs = R"(<?xml version="1.0"?>
<!DOCTYPE REQ-IF [
 <!ENTITY a "ha"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
 <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"><!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
 <!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;"><!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;">
 <!ENTITY i "&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;"><!ENTITY j "&i;&i;&i;&i;&i;&i;&i;&i;&i;&i;">
]>
<REQ-IF xmlns="http://www.omg.org/spec/ReqIF/20110401/reqif.xsd"><CORE-CONTENT>
<REQ-IF-CONTENT><SPEC-OBJECTS><SPEC-OBJECT IDENTIFIER="&j;"/></SPEC-OBJECTS>
</REQ-IF-CONTENT></CORE-CONTENT></REQ-IF>)";
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE REQ-IF [<!ENTITY secret SYSTEM "file:///etc/passwd">]>
<REQ-IF xmlns="http://www.omg.org/spec/ReqIF/20110401/reqif.xsd"><CORE-CONTENT>
<REQ-IF-CONTENT><SPEC-OBJECTS><SPEC-OBJECT IDENTIFIER="&secret;"/></SPEC-OBJECTS>
</REQ-IF-CONTENT></CORE-CONTENT></REQ-IF>)";
    // Both entity documents fail on the DOCTYPE itself. The rest cover a foreign root, a foreign
    // namespace, a cut-off document, JSON and empty input.
    const std::vector<Refusal> cases = {
        {"billion laughs", laughs, "document type declarations are refused"},
        {"external entity", external, "document type declarations are refused"},
        {"not ReqIF", "<graph><node/></graph>", "not a ReqIF document"},
        {"foreign namespace", "<REQ-IF xmlns=\"urn:other\"/>", "not a ReqIF document"},
        {"truncated",
         "<REQ-IF xmlns=\"http://www.omg.org/spec/ReqIF/20110401/reqif.xsd\"><CORE-CONTENT>"
         "<REQ-IF-CONTENT><SPEC-OBJECTS><SPEC-OBJECT IDENTIFIER=\"a\"/><SPEC-OB",
         "the document ends early"},
        {"not XML", "{\"nodes\": []}", "XML error at line 1"},
        {"empty", "", "the document ends early"},
    };
    // Measured before the loop, so the bound below, 16 * 1024 KiB or 16 MiB, applies only to
    // growth during these reads.
    const long before = peak_kib();
    for (const Refusal& c : cases) {
        RecordingSink sink;
        Status read = read_reqif_text(c.text, sink);
        ASSERT_FALSE(read) << c.name;
        // Every refusal carries invalid_input, whatever its cause.
        EXPECT_EQ(read.code(), ErrorCode::invalid_input) << c.name;
        EXPECT_NE(read.error().message.find(c.message_part), std::string::npos)
            << c.name << ": " << read.error().message;
        // The truncated text closes SPEC-OBJECT "a" before the cut, so that object may reach the
        // sink before the error.
        EXPECT_TRUE(sink.objects.empty() || std::string(c.name) == "truncated") << c.name;
    }
    // Ten levels of tenfold entities would be gigabytes once expanded.
    EXPECT_LT(peak_kib() - before, 16 * 1024);
}

} // namespace
} // namespace talvek::ingest
