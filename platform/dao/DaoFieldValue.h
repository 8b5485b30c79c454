// How values pass between a field of a table, a variant and a bound member.
// Every value is checked against the field it is for, so a row read from a
// file never hands a member more than it holds, and a value that does not fit
// its field is refused before it reaches the file. Internal to the engine layer.
#pragma once
#include "platform/dao/DaoFieldExchange.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/OleVariant.h"

class CDaoStatement;

// Column column of the statement's row as the field's value (kTypeMismatch
// when the file holds something the field's type cannot), set into value,
// which keeps the room it holds for a text or bytes.
void ReadFieldValue(const CDaoStatement& statement, int column, const CDaoFieldInfo& field, COleVariant& value);
// value made fit for field: the field's own kind, or kTypeMismatch or
// kFieldTooSmall. Null and empty give null.
COleVariant FitFieldValue(const COleVariant& value, const CDaoFieldInfo& field);
// True when a member of kind may be bound to field.
bool CanBind(DfxKind kind, const CDaoFieldInfo& field);

COleVariant MemberValue(const CDaoFieldBinding& binding);
// Null clears the member.
void SetMemberValue(CDaoFieldBinding& binding, const COleVariant& value);
void ClearMember(CDaoFieldBinding& binding);
