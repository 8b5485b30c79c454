// The host link as the system-data items of the XML generations use it: one
// exchange at a time with the family's request and reply buffers. The
// family's link (CSIS_P7000) records each failure per table, posts the
// progress message and polls the user's cancel after every exchange; tests
// give a scripted link.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <vector>

namespace sysxml {

// Results of our own besides the link's and the scale's.
inline constexpr int kShortAnswer = -1149;    // an answer shorter than the item's least
inline constexpr int kBadAIAnswer = -1108;    // an AI-table answer that is no whole number of records
inline constexpr int kSeriesCapHit = -1150;   // a series met its cap before the scale had no more
inline constexpr int kNoFurtherRecord = -1120; // the scale has no record of that number

class TZ418CNV_EXPORT ISystemXmlLink {
public:
  virtual ~ISystemXmlLink();
  // The scale's byte-order code ('N': numbers most significant byte first).
  virtual char ByteOrder() const = 0;
  // request: the whole request, its first 21 bytes the command header space
  // (filled by the link). action 'Q', 'U' or 'C'. minimumAnswer: the bytes
  // the answer (reply less its 21-byte header) must hold at least, else the
  // exchange fails with kShortAnswer; -1 none. 0, or the failing result
  // (already recorded for the table). A user's cancel throws.
  virtual int Exchange(WORD cvn, WORD tableId, BYTE action, const std::vector<BYTE>& request,
                       long minimumAnswer) = 0;
  // The same, the first fixedPart bytes after the header going as the fixed
  // part of every packet of a request too long for one (traceability
  // records); a link that sends whole requests ignores it.
  virtual int ExchangeWithFixedPart(WORD cvn, WORD tableId, BYTE action, const std::vector<BYTE>& request,
                                    long minimumAnswer, std::size_t fixedPart)
  {
    (void)fixedPart;
    return Exchange(cvn, tableId, action, request, minimumAnswer);
  }
  // The reply of the last successful exchange, header included.
  virtual const std::vector<BYTE>& Reply() const = 0;
  // Records a failure of our own for a table (kBadAIAnswer, kSeriesCapHit)
  // and returns it.
  virtual int Record(WORD tableId, int result) = 0;
  // Replies an open-ended series takes at most before it stops with
  // kSeriesCapHit (each series' own cap when 0).
  virtual long SeriesCap() const { return 0; }
};

} // namespace sysxml
