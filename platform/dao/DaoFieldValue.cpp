// Field values checked against their fields.
#include "platform/dao/DaoFieldValue.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoStatement.h"

#include <limits>
#include <string>

namespace {

// Moves values between table columns, variants and bound members, and refuses those that do not
// fit. ReadFieldValue makes a checked variant of a column, which SetMemberValue can store in a
// member; the other way, MemberValue makes a variant of a member and FitFieldValue checks it
// against the field. Null passes through both checks whatever the field's type.
template <typename T> bool Fits(sqlite3_int64 value)
{
  return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

[[noreturn]] void Mismatch(const CDaoFieldInfo& field)
{
  AfxThrowDaoException(CDaoException::kTypeMismatch, "Value does not fit field '" + field.m_strName + "'.");
}

bool IsNumber(const COleVariant& value) { return value.GetType() == VT_I2 || value.GetType() == VT_I4; }

} // namespace

void ReadFieldValue(const CDaoStatement& statement, int column, const CDaoFieldInfo& field, COleVariant& value)
{
  const int storage = statement.ColumnType(column);
  // Null is settled before the type is looked at, so a null is accepted for a field of any type.
  if (storage == SQLITE_NULL) {
    value = COleVariant::Null();
    return;
  }
  switch (field.m_nType) {
  case dbInteger: {
    // Each call into the engine takes its lock: the number is read once.
    const sqlite3_int64 number = storage == SQLITE_INTEGER ? statement.ColumnInt64(column) : 0;
    // The storage test must stay: for a value not stored as an integer, number is only a
    // placeholder 0, which would pass Fits. A stored 40000 is refused too, being above the 32767 a
    // short holds.
    if (storage != SQLITE_INTEGER || !Fits<short>(number))
      Mismatch(field);
    value = COleVariant(static_cast<short>(number));
    return;
  }
  case dbLong: {
    const sqlite3_int64 number = storage == SQLITE_INTEGER ? statement.ColumnInt64(column) : 0;
    if (storage != SQLITE_INTEGER || !Fits<LONG>(number))
      Mismatch(field);
    value = COleVariant(static_cast<LONG>(number));
    return;
  }
  case dbText:
    value.SetText(statement.ColumnTextView(column));
    return;
  case dbLongBinary:
    value.SetBytes(statement.ColumnBytesView(column));
    return;
  default: // a type of a table we did not make: by what the file holds
    if (storage == SQLITE_INTEGER) {
      const sqlite3_int64 number = statement.ColumnInt64(column);
      if (!Fits<LONG>(number))
        Mismatch(field);
      value = COleVariant(static_cast<LONG>(number));
    } else if (storage == SQLITE_BLOB) {
      value.SetBytes(statement.ColumnBytesView(column));
    } else {
      // Texts and floating-point numbers both end here, since null, integer and blob storage are
      // handled above.
      value.SetText(statement.ColumnTextView(column));
    }
    return;
  }
}

COleVariant FitFieldValue(const COleVariant& value, const CDaoFieldInfo& field)
{
  if (value.IsNull() || value.IsEmpty())
    return COleVariant::Null();
  switch (field.m_nType) {
  case dbInteger:
    // IsNumber comes first so that GetLong is asked only of a number. A LONG of 12 goes on and
    // returns as a short; 70000 is refused instead of being cut down.
    if (!IsNumber(value) || !Fits<short>(value.GetLong()))
      Mismatch(field);
    return COleVariant(static_cast<short>(value.GetLong()));
  case dbLong:
    if (!IsNumber(value))
      Mismatch(field);
    // Built anew so that a short value leaves as a LONG, the field's own kind.
    return COleVariant(value.GetLong());
  case dbText:
    if (value.GetType() != VT_BSTR)
      Mismatch(field);
    // The length is counted in bytes, so a UTF-8 letter of two bytes counts twice. With a size of
    // 10, 10 bytes pass and 11 throw; a size of 0 sets no limit.
    if (field.m_lSize > 0 && value.GetString().size() > static_cast<std::size_t>(field.m_lSize))
      AfxThrowDaoException(CDaoException::kFieldTooSmall, "Text too long for field '" + field.m_strName + "'.");
    return value;
  case dbLongBinary:
    if (value.GetType() != (VT_ARRAY | VT_UI1))
      Mismatch(field);
    return value;
  default:
    return value;
  }
}

bool CanBind(DfxKind kind, const CDaoFieldInfo& field)
{
  // A field with type 0 takes a member of any kind.
  if (field.m_nType == 0)
    return true;
  switch (kind) {
  case DfxKind::Short: return field.m_nType == dbInteger;
  // A LONG holds every short, so the wider member may read the narrower field; FitFieldValue
  // checks the range on the way back.
  case DfxKind::Long: return field.m_nType == dbLong || field.m_nType == dbInteger;
  case DfxKind::Text: return field.m_nType == dbText;
  case DfxKind::Binary: return field.m_nType == dbLongBinary;
  }
  return false;
}

// The member is read through an untyped pointer, so m_kind must name its real type. The variant is
// built from the value at the time of the call.
COleVariant MemberValue(const CDaoFieldBinding& binding)
{
  switch (binding.m_kind) {
  case DfxKind::Short: return COleVariant(*static_cast<const short*>(binding.m_pMember));
  case DfxKind::Long: return COleVariant(*static_cast<const LONG*>(binding.m_pMember));
  case DfxKind::Text: return COleVariant(*static_cast<const std::string*>(binding.m_pMember));
  case DfxKind::Binary: return COleVariant(*static_cast<const std::vector<BYTE>*>(binding.m_pMember));
  }
  return COleVariant();
}

void SetMemberValue(CDaoFieldBinding& binding, const COleVariant& value)
{
  if (value.IsNull() || value.IsEmpty()) {
    // A cleared member looks the same as one holding 0 or an empty text; the value alone does not
    // tell null apart.
    ClearMember(binding);
    return;
  }
  switch (binding.m_kind) {
  case DfxKind::Short:
    // Checked here as well, because the variant may carry a LONG wider than the member, as from a
    // field of type 0.
    if (!IsNumber(value) || !Fits<short>(value.GetLong()))
      AfxThrowDaoException(CDaoException::kTypeMismatch, "Value does not fit member of '" + binding.m_strName + "'.");
    *static_cast<short*>(binding.m_pMember) = static_cast<short>(value.GetLong());
    break;
  case DfxKind::Long:
    *static_cast<LONG*>(binding.m_pMember) = value.GetLong();
    break;
  case DfxKind::Text:
    *static_cast<std::string*>(binding.m_pMember) = value.GetString();
    break;
  case DfxKind::Binary:
    *static_cast<std::vector<BYTE>*>(binding.m_pMember) = value.GetBytes();
    break;
  }
}

void ClearMember(CDaoFieldBinding& binding)
{
  switch (binding.m_kind) {
  case DfxKind::Short: *static_cast<short*>(binding.m_pMember) = 0; break;
  case DfxKind::Long: *static_cast<LONG*>(binding.m_pMember) = 0; break;
  case DfxKind::Text: static_cast<std::string*>(binding.m_pMember)->clear(); break;
  case DfxKind::Binary: static_cast<std::vector<BYTE>*>(binding.m_pMember)->clear(); break;
  }
}
