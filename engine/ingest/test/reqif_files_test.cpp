// Every real export in the fixtures, read as an upload is read: from the file, piece by piece.
#include "ingest/import_collector.hpp"
#include "ingest/reqif_input.hpp"
#include "recording_sink.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <zip.h>

namespace talvek::ingest {
namespace {

using test::RecordingSink;

// TALVEK_REQIF_FIXTURES names the directory that holds the real exports.
std::string fixture(const std::string& name) {
    return std::string(TALVEK_REQIF_FIXTURES) + "/" + name;
}

// Binary mode keeps archive bytes exactly as stored.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Expected {
    const char* file;
    std::size_t objects;
    std::size_t relations;
    std::size_t hierarchy_links; // child under a parent object (top-level entries have none)
};

// Counted by reading the files: SPEC-OBJECT and SPEC-RELATION elements, and SPEC-HIERARCHY
// elements nested inside another SPEC-HIERARCHY.
const Expected kFiles[] = {
    {"minimal.reqif", 0, 0, 0},
    {"xhtml-attribute.reqif", 1, 0, 0},
    {"xhtml-comments.reqif", 1, 0, 0},
    {"xhtml-no-tags.reqif", 1, 0, 0},
    {"eclipse-rmf-relations.reqif", 2, 1, 1},
    {"eclipse-rmf-sample.reqif", 6, 0, 0},
    {"polarion-sample.reqif", 2, 0, 1},
    {"polarion-anonymized.reqif", 101, 0, 90},
    {"strictdoc-sample.reqif", 18, 0, 14},
    {"reqif-studio-anonymized.reqif", 137, 14, 128},
};

// Each file is read from 0 up to its full size. minimal.reqif must still succeed with nothing
// emitted, and every object must carry an identifier.
TEST(ReqifFiles, EveryExportReadsWithItsObjectsRelationsAndHierarchy) {
    for (const Expected& e : kFiles) {
        const std::string path = fixture(e.file);
        RecordingSink sink;
        const auto size = std::filesystem::file_size(path);
        ASSERT_TRUE(read_reqif_file(path, 0, size, sink)) << e.file;
        EXPECT_EQ(sink.objects.size(), e.objects) << e.file;
        EXPECT_EQ(sink.relations.size(), e.relations) << e.file;
        EXPECT_EQ(sink.links.size(), e.hierarchy_links) << e.file;
        for (const SpecObject& o : sink.objects)
            EXPECT_FALSE(o.identifier.empty()) << e.file;
    }
}

// The expected text is the whole first value, so any leftover markup or comment text would fail
// the comparison.
TEST(ReqifFiles, XhtmlValuesAreFlattenedToText) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"xhtml-attribute.reqif", "Delay <= 5s"},
        {"xhtml-comments.reqif",
         "The ###Platform shall provide cover art within 2s of audio select"},
        {"xhtml-no-tags.reqif", "Some text without any tags."},
    };
    for (const auto& [file, text] : cases) {
        RecordingSink sink;
        ASSERT_TRUE(
            read_reqif_file(fixture(file), 0, std::filesystem::file_size(fixture(file)), sink));
        ASSERT_EQ(sink.objects.size(), 1u) << file;
        ASSERT_FALSE(sink.objects[0].values.empty()) << file;
        EXPECT_EQ(sink.objects[0].values[0].text, text) << file;
    }
}

// Every relation's source and target must name an object read from the same file, and every
// relation must carry a type name.
TEST(ReqifFiles, RelationsKeepTheirTypesAndEnds) {
    RecordingSink sink;
    const std::string path = fixture("reqif-studio-anonymized.reqif");
    ASSERT_TRUE(read_reqif_file(path, 0, std::filesystem::file_size(path), sink));
    std::set<std::string> objects;
    for (const SpecObject& o : sink.objects)
        objects.insert(o.identifier);
    for (const SpecRelation& r : sink.relations) {
        EXPECT_EQ(objects.count(r.source), 1u) << r.identifier;
        EXPECT_EQ(objects.count(r.target), 1u) << r.identifier;
        EXPECT_FALSE(r.type_name.empty()) << r.identifier;
    }
}

// Both archives hold one .reqif file, and only the nested one carries attachments, which read
// counts alongside the .reqif files. The empty {} passes default-constructed limits.
TEST(ReqifFiles, ArchivesWithNestedFoldersAndAttachments) {
    struct Archive {
        const char* file;
        std::size_t objects, reqif_files;
        bool has_attachments;
    };
    for (const Archive& a : {Archive{"nested-attachments.reqifz", 2, 1, true},
                             Archive{"polarion-sample.reqifz", 2, 1, false}}) {
        RecordingSink sink;
        const std::string path = fixture(a.file);
        auto read = read_reqifz_file(path, 0, std::filesystem::file_size(path), sink, {});
        ASSERT_TRUE(read) << a.file << ": " << read.error().message;
        EXPECT_EQ(sink.objects.size(), a.objects) << a.file;
        EXPECT_EQ(read->reqif_files, a.reqif_files) << a.file;
        EXPECT_EQ(read->attachments > 0, a.has_attachments) << a.file;
    }
}

// A ZIP built in memory with the given members.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& members) {
    // The zip is built through a temp file that each call overwrites, then read back as bytes.
    // zip_source_buffer with 0 leaves the buffer unfreed and libzip reads it at zip_close, so
    // `members` must stay alive until then.
    const std::string path = ::testing::TempDir() + "/built.zip";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : members) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return slurp(path);
}

// Limits of 4 KiB per member and 3 members. The 16 KB document is refused by the size its entry
// declares, before inflating, and four members exceed three.
TEST(ReqifFiles, ArchiveBombsAreRefusedBeforeExpanding) {
    const std::string document =
        slurp(fixture("eclipse-rmf-sample.reqif")); // 16 KB, compresses well
    ArchiveLimits small;
    small.max_member_bytes = 4096;
    small.max_members = 3;
    struct Case {
        const char* name;
        std::string zip;
        const char* message_part;
    };
    const std::vector<Case> cases = {
        {"member too large", make_zip({{"big.reqif", document}}), "declares"},
        {"too many members",
         make_zip({{"a.reqif", "x"}, {"b.txt", "x"}, {"c.txt", "x"}, {"d.txt", "x"}}),
         "more than 3 members"},
        {"no reqif inside", make_zip({{"notes.txt", "hello"}}), "holds no .reqif file"},
        {"not an archive", "PK\x03\x04 but nothing else", "not a readable ReqIFZ archive"},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        auto read = read_reqifz_bytes(c.zip, sink, small);
        ASSERT_FALSE(read) << c.name;
        EXPECT_NE(read.error().message.find(c.message_part), std::string::npos)
            << c.name << ": " << read.error().message;
        // No refused case may reach the sink.
        EXPECT_TRUE(sink.objects.empty()) << c.name;
    }
}

// The member's name climbs out of the temp directory, yet its two objects are still read and no
// file appears where that name points.
TEST(ReqifFiles, MemberPathsAreNeverWritten) {
    const std::string zip =
        make_zip({{"../../escape.reqif", slurp(fixture("polarion-sample.reqif"))}});
    RecordingSink sink;
    auto read = read_reqifz_bytes(zip, sink, {});
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(sink.objects.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(::testing::TempDir() + "/../../escape.reqif"));
}

// Locators are ReqIF identifiers here, so parent_of is keyed by identifier. The two objects end up
// as each other's parent, one through the relation and one through the hierarchy.
TEST(ReqifFiles, CollectorCountsAndResolvesParentsOfARealExport) {
    ImportCollector collector(1000);
    const std::string path = fixture("eclipse-rmf-relations.reqif");
    ASSERT_TRUE(read_reqif_file(path, 0, std::filesystem::file_size(path), collector));
    auto items = collector.finish();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(collector.relations(), 1u);
    // The relation's source hangs off its target; the object without a relation hangs off
    // its parent in the hierarchy (whose OBJECT comes after its CHILDREN in this file).
    std::map<std::string, std::string> parent_of;
    for (const auto& item : items) {
        ASSERT_TRUE(item.connection) << item.raw.locator;
        EXPECT_EQ(item.connection->kind, "supported_by");
        parent_of[item.raw.locator] = item.connection->target_id;
    }
    EXPECT_EQ(parent_of["2c84e85a-59d1-11da-8ef5-afdbd01c7a79"],
              "2c84e85a-59d1-11da-8ef5-afdbd01c7a71");
    EXPECT_EQ(parent_of["2c84e85a-59d1-11da-8ef5-afdbd01c7a71"],
              "2c84e85a-59d1-11da-8ef5-afdbd01c7a79");
}

} // namespace
} // namespace talvek::ingest
