// The front door's keyboard bucket roads: the keyboard editor's bucket
// filled from the keyboards of the facade's current converter and given
// back to it, the key functions a generation offers, and a key-layout file
// ('G') written from the editor's bucket (CFileConvert::SaveBucketToFile
// with KEYBucketFiller). A generation without keyboards (before P5200) has
// no keyboard family: the roads then do nothing.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/FileConvert.h"
#include "convert/keyboard/KeyboardGenerations.h"
#include "convert/keyboard/KeyboardRecords.h"

#include <vector>

// 1 when the facade's converter has a keyboard family, whose keyboards then
// fill (or are replaced by copies of) the editor's; 0 otherwise, nothing changed.
TZ418CNV_EXPORT int FillKEYEditBucket(CFileConvert& facade, keyboard::KEYBucket& editorBucket);
TZ418CNV_EXPORT int FillKEYBucket(CFileConvert& facade, const keyboard::KEYBucket& editorBucket);
TZ418CNV_EXPORT int LoadIntoConvertor(CFileConvert& facade, const keyboard::KEYBucket& editorBucket);
// The keyboard family's bucket; null without the family.
TZ418CNV_EXPORT keyboard::KEYBucket* GetKEYBucket(CFileConvert& facade);
// The group's key functions as the converter's generation offers them (the
// array emptied first): 1; 0 without the family, the array as it was.
TZ418CNV_EXPORT int GetKeyboardAssignments(CFileConvert& facade, keyboard::ASSIGNGROUP group,
                                           std::vector<WORD>& codes);
// The filler of SaveBucketToFile('G', ...) that hands it the editor's keyboards.
TZ418CNV_EXPORT CFileConvert::BucketFiller KEYBucketFiller(const keyboard::KEYBucket& editorBucket);
// The editor's keyboards written as a key-layout file of generation index,
// stepped to the facade's target: SaveBucketToFile's result (0 with the last
// error set, the out-name then as it was; -7 for a generation without
// keyboards).
TZ418CNV_EXPORT int CreateKEYFile(CFileConvert& facade, const keyboard::KEYBucket& editorBucket, int index,
                                  int scaleType);
