// Streaming ReqIF ingest figures on a generated export: throughput and peak resident memory of
// the job's read-and-map path, against a bare expat pass over the same file. The file (about
// 1 GB unless TALVEK_REQIF_BENCH_MB says otherwise) is written to the temporary folder and
// removed afterwards. Figures only; nothing here fails on time.
#include "ingest/import_collector.hpp"
#include "ingest/ingest_jobs.hpp"
#include "ingest/item_json.hpp"
#include "ingest/reqif_input.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expat.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace talvek::ingest;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ru_maxrss is the process's high-water resident size, which Linux reports in kilobytes, so
// dividing by 1024 gives MB. It never falls, so a later reading includes every earlier phase,
// generation included.
double peak_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Objects with a name, a foreign id, an ASIL enumeration-like string and an XHTML text, each
// the source of a relation to the one before it, all under one specification.
std::uint64_t generate(const std::string& path, std::uint64_t target_bytes,
                       std::uint64_t& objects) {
    FILE* out = std::fopen(path.c_str(), "wb");
    std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>
<REQ-IF xmlns="http://www.omg.org/spec/ReqIF/20110401/reqif.xsd" xmlns:xhtml="http://www.w3.org/1999/xhtml">
<THE-HEADER><REQ-IF-HEADER IDENTIFIER="h"><REQ-IF-TOOL-ID>Bench Exporter 1.0</REQ-IF-TOOL-ID></REQ-IF-HEADER></THE-HEADER>
<CORE-CONTENT><REQ-IF-CONTENT>
<SPEC-TYPES>
<SPEC-OBJECT-TYPE IDENTIFIER="t-fsr" LONG-NAME="Functional Safety Requirement"><SPEC-ATTRIBUTES>
<ATTRIBUTE-DEFINITION-STRING IDENTIFIER="a-id" LONG-NAME="ReqIF.ForeignID"/>
<ATTRIBUTE-DEFINITION-STRING IDENTIFIER="a-name" LONG-NAME="ReqIF.Name"/>
<ATTRIBUTE-DEFINITION-XHTML IDENTIFIER="a-text" LONG-NAME="ReqIF.Text"/>
<ATTRIBUTE-DEFINITION-STRING IDENTIFIER="a-asil" LONG-NAME="ASIL"/>
</SPEC-ATTRIBUTES></SPEC-OBJECT-TYPE>
<SPEC-RELATION-TYPE IDENTIFIER="rt" LONG-NAME="refines"/>
</SPEC-TYPES>
<SPEC-OBJECTS>
)";
    std::fputs(head.c_str(), out);
    std::uint64_t written = head.size();
    // Objects stop at three quarters of the target, so the relations and hierarchy that follow
    // bring the file near it. With the default 1024 MB target, objects are written until about 768
    // MB.
    const std::uint64_t body_target = target_bytes * 3 / 4; // relations and hierarchy follow
    std::string buffer;
    objects = 0;
    // Only whole objects are written, so the last one may carry the body past the three-quarter
    // mark.
    while (written < body_target) {
        // Numbering starts at 1, so when the loop ends, objects holds both the count written and
        // the highest identifier used.
        const std::string n = std::to_string(++objects);
        buffer.clear();
        buffer += "<SPEC-OBJECT IDENTIFIER=\"o" + n +
                  "\"><TYPE><SPEC-OBJECT-TYPE-REF>t-fsr</SPEC-OBJECT-TYPE-REF></TYPE><VALUES>\n";
        buffer += "<ATTRIBUTE-VALUE-STRING THE-VALUE=\"FSR-" + n +
                  "\"><DEFINITION><ATTRIBUTE-DEFINITION-STRING-REF>a-id</"
                  "ATTRIBUTE-DEFINITION-STRING-REF></DEFINITION></ATTRIBUTE-VALUE-STRING>\n";
        buffer += "<ATTRIBUTE-VALUE-STRING THE-VALUE=\"Brake demand " + n +
                  "\"><DEFINITION><ATTRIBUTE-DEFINITION-STRING-REF>a-name</"
                  "ATTRIBUTE-DEFINITION-STRING-REF></DEFINITION></ATTRIBUTE-VALUE-STRING>\n";
        // The XHTML text mixes inline markup, a character reference and a comment, so the reader
        // meets mixed content in every object.
        buffer += "<ATTRIBUTE-VALUE-XHTML><DEFINITION><ATTRIBUTE-DEFINITION-XHTML-REF>a-text</"
                  "ATTRIBUTE-DEFINITION-XHTML-REF></DEFINITION><THE-VALUE><xhtml:div><xhtml:p>The "
                  "brake controller <xhtml:b>shall</xhtml:b> reach the demanded deceleration "
                  "within 150&#160;ms of request " +
                  n +
                  ".</xhtml:p><!-- reviewed --></xhtml:div></THE-VALUE></ATTRIBUTE-VALUE-XHTML>\n";
        buffer += "<ATTRIBUTE-VALUE-STRING THE-VALUE=\"ASIL "
                  "D\"><DEFINITION><ATTRIBUTE-DEFINITION-STRING-REF>a-asil</"
                  "ATTRIBUTE-DEFINITION-STRING-REF></DEFINITION></ATTRIBUTE-VALUE-STRING>\n";
        buffer += "</VALUES></SPEC-OBJECT>\n";
        std::fwrite(buffer.data(), 1, buffer.size(), out);
        written += buffer.size();
    }
    std::fputs("</SPEC-OBJECTS>\n<SPEC-RELATIONS>\n", out);
    // Starting at 2, each object points to the one before it, giving objects - 1 relations: 1,000
    // objects make 999.
    for (std::uint64_t i = 2; i <= objects; ++i) {
        buffer = "<SPEC-RELATION IDENTIFIER=\"r" + std::to_string(i) +
                 "\"><TYPE><SPEC-RELATION-TYPE-REF>rt</SPEC-RELATION-TYPE-REF></"
                 "TYPE><SOURCE><SPEC-OBJECT-REF>o" +
                 std::to_string(i) + "</SPEC-OBJECT-REF></SOURCE><TARGET><SPEC-OBJECT-REF>o" +
                 std::to_string(i - 1) + "</SPEC-OBJECT-REF></TARGET></SPEC-RELATION>\n";
        std::fwrite(buffer.data(), 1, buffer.size(), out);
    }
    std::fputs("</SPEC-RELATIONS>\n<SPECIFICATIONS><SPECIFICATION IDENTIFIER=\"s\"><CHILDREN>\n",
               out);
    // One flat hierarchy entry per object, all under the single specification.
    for (std::uint64_t i = 1; i <= objects; ++i) {
        buffer = "<SPEC-HIERARCHY IDENTIFIER=\"h" + std::to_string(i) +
                 "\"><OBJECT><SPEC-OBJECT-REF>o" + std::to_string(i) +
                 "</SPEC-OBJECT-REF></OBJECT></SPEC-HIERARCHY>\n";
        std::fwrite(buffer.data(), 1, buffer.size(), out);
    }
    std::fputs("</CHILDREN></SPECIFICATION></SPECIFICATIONS>\n</REQ-IF-CONTENT></CORE-CONTENT>\n</"
               "REQ-IF>\n",
               out);
    std::fclose(out);
    // The size is taken from the file itself, since written counts only the header and the
    // objects.
    return std::filesystem::file_size(path);
}

// The tokenizer alone: namespace processing on, as in the reader, handlers that do nothing.
double bare_expat_seconds(const std::string& path) {
    // With '|' as separator, expat resolves namespaces and hands each element name as namespace
    // URI, '|' and local name.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
    XML_SetElementHandler(
        parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    FILE* in = std::fopen(path.c_str(), "rb");
    // Reads in 1 MiB pieces. The timer starts after the file is opened, so only reading and
    // tokenizing are counted.
    std::vector<char> piece(1u << 20);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const std::size_t n = std::fread(piece.data(), 1, piece.size(), in);
        // A zero-length read marks the last call as final, so expat checks that the document is
        // complete. On a parse error the loop stops, and the time spent so far is still returned.
        if (XML_Parse(parser, piece.data(), static_cast<int>(n), n == 0) != XML_STATUS_OK) {
            std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
            break;
        }
        if (n == 0)
            break;
    }
    const double spent = seconds_since(start);
    std::fclose(in);
    XML_ParserFree(parser);
    return spent;
}

} // namespace

int main() {
    const char* mb_setting = std::getenv("TALVEK_REQIF_BENCH_MB");
    // The setting is a count of MB, shifted by 20 into bytes below. A value strtoull cannot read
    // gives 0.
    const std::uint64_t mb = mb_setting ? std::strtoull(mb_setting, nullptr, 10) : 1024;
    const std::string path =
        (std::filesystem::temp_directory_path() / "talvek-reqif-bench.reqif").string();
    std::uint64_t objects = 0;
    auto start = std::chrono::steady_clock::now();
    const std::uint64_t bytes = generate(path, mb << 20, objects);
    std::printf("generated %.1f MB, %llu spec objects, %llu relations in %.1f s\n",
                static_cast<double>(bytes) / (1 << 20), static_cast<unsigned long long>(objects),
                static_cast<unsigned long long>(objects - 1), seconds_since(start));
    // The process peak before the job already covers generation, so the job's own peak comes from
    // the samples taken during the read.
    const double before_mb = peak_mb();

    // What an ingest job does with its file: read, map, resolve parents, build the answer.
    start = std::chrono::steady_clock::now();
    // The collector is capped at the default settings' item limit.
    ImportCollector collector(IngestSettings{}.max_items);
    double sampled_peak = 0;
    ReadControl control;
    // Each progress report samples the current resident size, so sampled_peak is only as
    // fine-grained as the reports.
    control.progress = [&](std::uint64_t, std::uint64_t) {
        sampled_peak = std::max(sampled_peak, resident_mb());
    };
    auto read = read_reqif_file(path, 0, bytes, collector, control);
    // read_seconds covers reading and mapping. job_seconds is taken after finish and both answers
    // are built, so it also adds resolving parents and serialising.
    const double read_seconds = seconds_since(start);
    auto items = collector.finish();
    // Both answers are serialised to text so their sizes can be reported and their cost falls
    // inside job_seconds.
    const std::string answer = items_answer(items, collector.objects()).dump();
    const std::string graph = draft_graph(items, "bench").dump();
    const double job_seconds = seconds_since(start);
    // A failed read is reported, but the figures are still printed. The exit status carries the
    // failure.
    if (!read)
        std::fprintf(stderr, "read failed: %s\n", read.error().message.c_str());

    const double bare_seconds = bare_expat_seconds(path);
    // The file is removed once both passes have read it.
    std::filesystem::remove(path);
    const double file_mb = static_cast<double>(bytes) / (1 << 20);
    std::printf(
        "streaming job path: %.2f s, %.0f MB/s, %llu objects, %llu relations, "
        "peak resident %.1f MB (process peak before %.1f MB, after %.1f MB; "
        "answer %.1f MB for %zu kept items)\n",
        job_seconds, file_mb / job_seconds, static_cast<unsigned long long>(collector.objects()),
        static_cast<unsigned long long>(collector.relations()), sampled_peak, before_mb, peak_mb(),
        static_cast<double>(answer.size() + graph.size()) / (1 << 20), items.size());
    std::printf("  of which reading and mapping %.2f s (%.0f MB/s), parents and answer %.2f s\n",
                read_seconds, file_mb / read_seconds, job_seconds - read_seconds);
    // The percentage compares the whole job with the bare pass: a 3 s job against a 2 s bare pass
    // prints 50 %.
    std::printf("bare expat pass: %.2f s, %.0f MB/s; mapping adds %.0f %%\n", bare_seconds,
                file_mb / bare_seconds, 100.0 * (job_seconds - bare_seconds) / bare_seconds);
    return read ? 0 : 1;
}
