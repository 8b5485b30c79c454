// What a pass's block file holds beside its bytes when only the next pass
// reads it.
#pragma once
#include "platform/types/WinTypes.h"

#include <any>

// A run of blocks of one letter that a block file's writer lends the next
// pass's reader instead of writing them: its entries as the blocks would
// carry them, of a type the family knows. The reader routes the run as it
// routes the blocks of the letter, after the file's own blocks (a family
// lends only blocks that no other block's read looks at).
struct LentBlocks {
  BYTE letter = 0;
  std::any entries;
};
