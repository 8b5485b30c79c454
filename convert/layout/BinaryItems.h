// The binary form of a collection (Collection.h): the header's fields, then
// the items one after the other, each a number before it (Before keys, in the
// record's byte order) and the record or the text.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/Collection.h"

#include <vector>

namespace reclayout {

// Reads a collection at the cursor, as ReadBlockItems does for a block: the
// header into header, then the items; refused input (false) files nothing
// and leaves the header and the cursor as they were.
TZ418CNV_EXPORT bool ReadRecordItems(RecordCursor& cursor, const Collection& collection, const ItemStore& items,
                                     int generation, HeaderValues header = {}, const Limits& limits = {});

// Appends a collection to out in the byte order: its header (the count field
// as the items written), then its items.
TZ418CNV_EXPORT void AppendRecordItems(std::vector<BYTE>& out, const Collection& collection, const ItemStore& items,
                                       int generation, char order, HeaderValues header = {},
                                       const Limits& limits = {});

} // namespace reclayout
