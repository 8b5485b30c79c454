// What the system family's block readers and writers share: the block being
// read or the file being written, the generations involved, the object's
// data and the notes for the user; indexed insertion and the few fields
// (an index, a text) that stand around the records.
#pragma once
#include "convert/framework/EditLimits.h"
#include "convert/framework/LentBlocks.h"
#include "convert/layout/BlockCodec.h"
#include "convert/system/FixedFields.h"
#include "convert/system/SystemRecords.h"

#include <cstddef>
#include <string>
#include <vector>

class CDCUFile;

namespace sysdata {

// What the user is told after a load and save: entries a file could not hold
// or gave without a place for them.
using SystemNotes = std::vector<std::string>;

// Which numbers the one list an object's block reads keep references in
// holds, caught up with the entries the reads appended since it was last
// asked: a file's origins are each kept once per number without searching
// the whole list for every one of them. The owner forgets what was seen
// whenever the list may change other than by the reads; a list shorter
// than seen is looked at again from its start.
class HeldReferenceNumbers {
public:
  bool Holds(const std::vector<CARCASS_REF>& list, WORD number);
  void Forget() { m_held.clear(); }

private:
  std::size_t m_seen = 0;
  std::vector<bool> m_held;
};

struct BlockRead {
  reclayout::BlockCursor cursor;
  bool convert;        // a block of the generation before the object's
  int readGeneration;  // the generation of the block's layout
  int dataGeneration;  // the object's
  SYSTEM_DATA& data;
  SystemNotes& notes;
  const EDIT_LIMITS* limits; // the converter's, or null
  int outHeaderType;         // of the conversion action (barcode settings)
  bool firstConvertBlock;    // the first block of the generation before
  HeldReferenceNumbers* heldOrigins; // the object's, kept from block to block
};

struct BlockWrite {
  CDCUFile& out;
  const SYSTEM_DATA& data;
  int dataGeneration;  // the object's
  int writeGeneration; // the file's: the object's, or the one before when downgrading
  bool own;            // writing the object's own layout
  int action;          // the conversion action
  const EDIT_LIMITS* limits;
  SystemNotes& notes;
  // Where a pass's save lends the next pass's read the carcass reference
  // and named lists instead of writing their blocks (LentBlocks); null:
  // every block written.
  std::vector<LentBlocks>* lendTo;
};

// The fields around the records.
bool ReadNumber3(BlockRead& read, WORD& number);
bool ReadNumber5(BlockRead& read, WORD& number);
// A text up to its NUL; false when the block ends first.
bool ReadText(BlockRead& read, std::string& text);
template <class Values>
bool ReadRecord(BlockRead& read, const reclayout::Layout& layout, Values& values)
{
  return read.cursor.Read(layout, values, read.readGeneration);
}

void WriteNumber(BlockWrite& write, DWORD value, BYTE width);
template <class Values>
void WriteRecord(BlockWrite& write, const reclayout::Layout& layout, const Values& values)
{
  reclayout::WriteBlock(write.out, layout, values, write.writeGeneration);
}

} // namespace sysdata
