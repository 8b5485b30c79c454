// The block-file form of a collection (Collection.h): the header's fields,
// then the items one after the other, each a number before it (Before keys)
// and the record's fields or the text.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/BlockCodec.h"
#include "convert/layout/Collection.h"

namespace reclayout {

// Reads a collection at the cursor: its header into header (when the
// collection has one; a header not lent is read and dropped), then its items,
// and moves past them. Data that ends inside an item, a count beyond the
// collection's bound, or more items than it allows is refused: false, and
// nothing is filed, the header and the cursor stay as they were. Items whose
// number the store has no place for are passed over. Throws
// std::invalid_argument when a named limit the collection needs is missing.
TZ418CNV_EXPORT bool ReadBlockItems(BlockCursor& cursor, const Collection& collection, const ItemStore& items,
                                    int generation, HeaderValues header = {}, const Limits& limits = {});

// Writes a collection at the current place of the block that out has open:
// its header (the count field as the items written), then its items.
TZ418CNV_EXPORT void WriteBlockItems(CDCUFile& out, const Collection& collection, const ItemStore& items,
                                     int generation, HeaderValues header = {}, const Limits& limits = {});

} // namespace reclayout
