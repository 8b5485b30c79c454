// The DFX_ functions.
#include "platform/dao/DaoFieldExchange.h"
#include "platform/dao/DaoException.h"

// Collects the bindings of a recordset's members: each DFX_ function hands Bind an address and the
// kind that matches its type, and Bind appends one entry to the list it was given. The address is
// kept as it is, so the member must stay in place while the binding is used.
void CDaoFieldExchange::Bind(const char* name, DfxKind kind, void* member, DWORD bindOptions, long maxLength)
{
  if (!name || !*name || !member)
    AfxThrowDaoException(CDaoException::kBindError, "A bound field needs a name and a member.");
  CDaoFieldBinding binding;
  binding.m_strName = name;
  binding.m_kind = kind;
  binding.m_pMember = member;
  binding.m_bCached = (bindOptions & AFX_DAO_ENABLE_FIELD_CACHE) != 0;
  binding.m_lMaxLength = maxLength;
  m_bindings.push_back(std::move(binding));
}

void DFX_Short(CDaoFieldExchange* pFX, const char* name, short& value, DWORD bindOptions)
{
  pFX->Bind(name, DfxKind::Short, &value, bindOptions, 0);
}

void DFX_Long(CDaoFieldExchange* pFX, const char* name, LONG& value, DWORD bindOptions)
{
  pFX->Bind(name, DfxKind::Long, &value, bindOptions, 0);
}

void DFX_Text(CDaoFieldExchange* pFX, const char* name, std::string& value, int maxLength, DWORD bindOptions)
{
  pFX->Bind(name, DfxKind::Text, &value, bindOptions, maxLength);
}

void DFX_Binary(CDaoFieldExchange* pFX, const char* name, std::vector<BYTE>& value, int preAllocSize,
                DWORD bindOptions)
{
  // A negative size would turn huge in the cast and make reserve throw. The member's contents and
  // length stay unchanged.
  if (preAllocSize > 0)
    value.reserve(static_cast<std::size_t>(preAllocSize));
  pFX->Bind(name, DfxKind::Binary, &value, bindOptions, 0);
}
