// Field exchange: binds a recordset's member variables to the fields of its
// table. A recordset's DoFieldExchange calls one DFX_ function per member;
// the recordset calls it when it opens and from then on fills the members
// from each current row and writes the changed ones back on Update.
//
// With the field cache (the default for numbers and texts) a member that was
// changed is found by comparison, and after AddNew every cached member is
// written. Without it (the default for binary members) a member is written
// only when marked with SetFieldDirty, and as null unless also marked with
// SetFieldNull(member, FALSE).
#pragma once
#include "tz418L1_export.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/OleVariant.h"

#include <string>
#include <vector>

class CDaoRecordset;

enum class DfxKind { Short, Long, Text, Binary };

// One bound member and its state in the current edit.
struct CDaoFieldBinding {
  std::string m_strName;
  DfxKind m_kind = DfxKind::Short;
  void* m_pMember = nullptr;
  bool m_bCached = true;
  long m_lMaxLength = 0; // texts: the longest text the member may write
  int m_nColumn = -1;    // the field's position in the table
  bool m_bDirty = false;
  bool m_bNull = true;
  COleVariant m_cache;   // the member's value when the edit began
};

class TZ418L1_EXPORT CDaoFieldExchange {
public:
  // Adds a binding; for the DFX_ functions.
  void Bind(const char* name, DfxKind kind, void* member, DWORD bindOptions, long maxLength);

  CDaoRecordset* const m_prs;

private:
  friend class CDaoRecordset;
  CDaoFieldExchange(CDaoRecordset* recordset, std::vector<CDaoFieldBinding>& bindings)
    : m_prs(recordset), m_bindings(bindings)
  {
  }

  std::vector<CDaoFieldBinding>& m_bindings;
};

TZ418L1_EXPORT void DFX_Short(CDaoFieldExchange* pFX, const char* name, short& value,
                              DWORD bindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
TZ418L1_EXPORT void DFX_Long(CDaoFieldExchange* pFX, const char* name, LONG& value,
                             DWORD bindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
TZ418L1_EXPORT void DFX_Text(CDaoFieldExchange* pFX, const char* name, std::string& value,
                             int maxLength = kDaoMaxTextSize, DWORD bindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
// preAllocSize reserves room for the member's bytes; it limits nothing.
TZ418L1_EXPORT void DFX_Binary(CDaoFieldExchange* pFX, const char* name, std::vector<BYTE>& value,
                               int preAllocSize = AFX_DAO_BINARY_DEFAULT_SIZE,
                               DWORD bindOptions = AFX_DAO_DISABLE_FIELD_CACHE);
