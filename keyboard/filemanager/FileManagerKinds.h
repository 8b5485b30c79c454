// The data kinds the file manager moves, as a table: the list row each kind
// has, its data-kind flag, file type letter, save-filter index, the editor
// that holds it and the codes that move it to and from a scale.
#pragma once
#include "Tz418L2_export.h"
#include "platform/types/WinTypes.h"

#include <span>

enum DATATYPE : int {
  DATA_NONE = 100, // no row checked; only the selection helpers give it
  DATA_ALL = 101,
  DATA_PLU = 102,
  DATA_FORMATS = 103,
  DATA_CARCASS = 104,
  DATA_LOGOS = 105,
  DATA_NUTRITION = 106,
  DATA_EMAIL = 107,
  DATA_KEYBOARDS = 108,
};

// The documents the main frame hands out (WM_GET_EDITOR_DOC).
enum EditorDocId : int { EDITOR_PRODUCT = 100, EDITOR_LABEL = 101, EDITOR_SYSTEM = 102, EDITOR_KEYBOARD = 103 };

struct DataKind {
  DATATYPE type;
  const char* key;  // list row text, category 4; null: no row
  UINT textId;
  BYTE flag;        // data-kind flag of the converter
  char letter;      // file type letter
  int filterIndex;  // of the save dialog
  int editor;       // EditorDocId
  UINT hostReceive; // worker job messages
  UINT hostSend;
  long remoteReceive; // remote DCU codes of the block-file link
  long remoteSend;
};

// Every kind, the list's rows first in the list's order, carcass last.
TZ418L2_EXPORT std::span<const DataKind> DataKinds();
// Null for DATA_NONE or an unknown value.
TZ418L2_EXPORT const DataKind* FindDataKind(int type);
// The letter of the lowest flag bit from 0x02 up; -1 without one.
TZ418L2_EXPORT int FileTypeOfFlags(unsigned flags);
// 1 for a value with no kind.
TZ418L2_EXPORT int FileFilterIndexOf(int type);
// The flags of all data: every kind but carcass.
inline constexpr unsigned kAllDataFlags = 0xF6;
// What a conversion of all data asks for.
inline constexpr unsigned kAllDataRequest = 0xFE;
