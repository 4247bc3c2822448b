// Arbitrary bytes through the ReqIF reader, the mapping and the ReqIFZ reader. Nothing may
// crash, hang or leak, and the reader must see the same document whether it gets the bytes at
// once or in two pieces split anywhere.
#include "ingest/import_collector.hpp"
#include "ingest/reqif_input.hpp"
#include "ingest/reqif_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

struct Outcome {
    bool ok;
    std::uint64_t objects, relations;
    std::size_t items;
};

Outcome read(std::string_view text, std::size_t split) {
    talvek::ingest::ImportCollector collector(64);
    talvek::ingest::ReqifReader reader(collector);
    auto first = reader.feed(text.data(), split, false);
    auto second = first ? reader.feed(text.data() + split, text.size() - split, true) : first;
    const auto items = collector.finish();
    return {second.ok(), collector.objects(), collector.relations(), items.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    const Outcome whole = read(text, size);
    const Outcome pieces = read(text, split);
    // Events are handed on as they complete, so a failing document may stop at a different
    // point; a document that reads must read the same either way.
    if (whole.ok != pieces.ok)
        std::abort();
    if (whole.ok && (whole.objects != pieces.objects || whole.relations != pieces.relations ||
                     whole.items != pieces.items))
        std::abort();
    if (talvek::ingest::looks_like_zip(text)) {
        talvek::ingest::ArchiveLimits limits;
        limits.max_member_bytes = 1u << 20;
        limits.max_members = 64;
        talvek::ingest::ImportCollector collector(64);
        (void)talvek::ingest::read_reqifz_bytes(text, collector, limits);
    }
    return 0;
}
