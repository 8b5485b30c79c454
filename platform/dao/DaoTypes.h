// Numbers and information records of the database layer, with the values the
// system passes and compares.
#pragma once
#include "platform/types/WinTypes.h"

#include <string>

// Recordset open types; AFX_DAO_USE_DEFAULT_TYPE takes the recordset's default.
inline constexpr int dbOpenTable = 1;
inline constexpr int dbOpenDynaset = 2;
inline constexpr int dbOpenSnapshot = 4;
inline constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

// Recordset open options.
inline constexpr int dbReadOnly = 4;
inline constexpr int dbAppendOnly = 8;

// Field types (a property of type dbLongBinary holds a byte array).
inline constexpr short dbInteger = 3;    // 16-bit integer
inline constexpr short dbLong = 4;       // 32-bit integer
inline constexpr short dbText = 10;      // text of at most 255 characters
inline constexpr short dbLongBinary = 11;

// Edit modes of a recordset.
inline constexpr short dbEditNone = 0;
inline constexpr short dbEditInProgress = 1;
inline constexpr short dbEditAdd = 2;

// Attribute of a table the database keeps for itself.
inline constexpr long dbSystemObject = 0x80000002L;

// How much an information call fills in: the name and kind, or also counts.
inline constexpr DWORD AFX_DAO_PRIMARY_INFO = 1;
inline constexpr DWORD AFX_DAO_SECONDARY_INFO = 2;
inline constexpr DWORD AFX_DAO_ALL_INFO = 3;

// Field binding: with the cache, a bound member that changed is found by
// comparison; without it, the caller marks it (SetFieldDirty, SetFieldNull).
inline constexpr DWORD AFX_DAO_DISABLE_FIELD_CACHE = 0;
inline constexpr DWORD AFX_DAO_ENABLE_FIELD_CACHE = 1;
inline constexpr int AFX_DAO_BINARY_DEFAULT_SIZE = 2048;

// Maximum length of a text field.
inline constexpr long kDaoMaxTextSize = 255;

struct CDaoFieldInfo {
  std::string m_strName;
  short m_nType = 0;        // dbInteger, dbLong, dbText, dbLongBinary; 0 for a type the layer does not know
  long m_lSize = 0;         // bytes: 2, 4, the text's maximum length, 0 for long binary
  long m_lAttributes = 0;
  short m_nOrdinalPosition = 0;
  bool m_bRequired = false; // the field refuses null
};

struct CDaoTableDefInfo {
  std::string m_strName;
  bool m_bUpdatable = false;
  long m_lAttributes = 0;   // dbSystemObject for the database's own table
  long m_lRecordCount = -1; // with AFX_DAO_SECONDARY_INFO only
};
