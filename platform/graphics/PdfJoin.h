// Joining PDF documents into one, as they are made: the vector device renders a long run of
// pages as a series of short documents and joins them here, so what the renderer keeps per page
// never piles up. Memory is bounded by one part: the cross-reference offsets and the list of pages
// of the joined document wait in scratch files until the end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/system/ScratchFile.h"

namespace vcl {

VCL_DECLARE_EXCEPTION(EPdfJoin, Exception);

// Takes documents with a classic cross-reference table and trailer (no object streams, no
// encryption, no incremental updates), whose catalog holds only the page tree and whose page tree
// is one flat list of pages. Anything else is refused with EPdfJoin rather than joined wrongly.
class TPdfJoiner {
 public:
  // Receives the joined document's bytes; false stops the join with a write error.
  using TWriteFunc = std::function<bool(const unsigned char* Data, size_t Size)>;

  explicit TPdfJoiner(TWriteFunc Write);
  ~TPdfJoiner();
  TPdfJoiner(const TPdfJoiner&) = delete;
  TPdfJoiner& operator=(const TPdfJoiner&) = delete;

  // Appends the pages of the document held in File from Start up to End, and writes them out.
  // The document information (title, producer, dates) of the first part is the joined one's.
  void AddPart(const TScratchFile& File, std::uint64_t Start, std::uint64_t End);
  // Writes the page tree, the catalog and the cross-reference table: the document is complete.
  void Finish();
  std::uint64_t PageCount() const;

  struct TImpl;

 private:
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace vcl
