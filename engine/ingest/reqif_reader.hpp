// Streaming ReqIF reader on expat: the document is fed in pieces of any size and handed on
// object by object, so memory stays flat whatever the file's size. Document type
// declarations are refused outright, which rules out entity expansion and external entities.
#pragma once

#include "core/result.hpp"
#include "ingest/reqif_records.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace talvek::ingest {

class ReqifReader {
  public:
    explicit ReqifReader(ReqifSink& sink);
    ~ReqifReader();
    ReqifReader(const ReqifReader&) = delete;
    ReqifReader& operator=(const ReqifReader&) = delete;

    // Feeds the next piece; `last` marks the end of the document. Fails with invalid_input
    // when the text is not well-formed XML, declares a document type, does not have REQ-IF
    // as its root, or ends early. After a failure the reader accepts nothing more.
    Status feed(const char* data, std::size_t size, bool last);

    std::uint64_t bytes_fed() const;

    struct State; // the element handlers' state, in the source file

  private:
    std::unique_ptr<State> state_;
};

// Reads a whole document held in memory.
Status read_reqif_text(std::string_view text, ReqifSink& sink);

} // namespace talvek::ingest
