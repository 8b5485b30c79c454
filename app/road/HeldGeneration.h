// One kind of the editors' data put into a converter whose generation may
// differ from the one the editor holds it in (the editors take each file in
// its own generation, LoadGeneration.h, so a file that gathers several kinds
// may meet several generations). In the converter's own generation the data
// go in directly. From another, they take the road a conversion of the
// kind's own file takes: written as a file of the editor's generation beside,
// stepped to the converter's generation, and read back into the converter,
// so every value comes out as that conversion gives it.
#pragma once
#include "app/road/LoadGeneration.h"
#include "convert/framework/FileConvert.h"
#include "platform/types/WinTypes.h"

#include <string>

struct HeldKind {
  BYTE letter = 0;             // 'P', 'F', 'L', 'C', 'E' or 'G'
  EditorGeneration generation; // the editor's
  CFileConvert::BucketFiller fill;
};

// The generation of the converter into (its converter's, its scale type).
EditorGeneration GenerationOf(const CFileConvert& into);
// 1 put (also when the converter's generation holds no such kind: nothing
// of it goes in, as nothing would from its own generation); 0 when the kind
// could not be stepped, with why in error.
int PutHeldKind(CFileConvert& into, const HeldKind& kind, std::string* error);
