// Recordsets over the SQLite C API: the table's rows in stored order, read a
// batch at a time from the key of the first one wanted, and statements whose
// only SQL text is ours with quoted names and bound values.
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFieldValue.h"
#include "platform/dao/DaoStatement.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

// Opens a recordset on a table, walks its rows and keeps the current one in m_row and the bound
// members. The rows are known by their keys: m_keys grows as batches reach new rows, and m_lPos is
// an index into it. The moves end in MoveTo, which has FetchUntil learn missing keys and then
// LoadRow take the row from the batch, or fetch a new batch through m_readBatch. OpenTable must
// have run first, since it sets the fields, bindings and statement the rest works with; Close
// drops them and detaches from the database.
TZ_IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

namespace {

bool SameName(const std::string& a, const std::string& b)
{
  // The sizes are compared first because std::equal walks the length of a and would otherwise run
  // past a shorter b. The characters are taken as unsigned char since toupper is undefined for
  // negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

// A batch ends at this many rows or once its values hold this many bytes
// (a table of pictures reads a few rows at a time).
constexpr int kBatchRows = 1024;
// The byte limit is tested before each row, so a batch ends with the row that crosses it: with
// pictures of 300,000 bytes, three rows hold 900,000, a fourth is still read, and the batch stops
// at 1,200,000.
constexpr std::size_t kBatchBytes = 1 << 20;

// An estimate for the batch limit only: texts and byte arrays count their length, and other
// values, nulls included, a flat 8 bytes.
std::size_t HeldBytes(const COleVariant& value)
{
  switch (value.GetType()) {
  case VT_BSTR: return value.GetString().size();
  case VT_UI1 | VT_ARRAY: return value.GetBytes().size();
  default: return 8;
  }
}

} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

// The qualified name calls this class's own Close. A derived override cannot be reached from here,
// as the derived part is already destroyed.
CDaoRecordset::~CDaoRecordset() { CDaoRecordset::Close(); }

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
  if (m_bOpen)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The recordset is open already.");
  if (!pTableDef || !pTableDef->IsOpen() || pTableDef->m_bNew)
    AfxThrowDaoException(CDaoException::kNotOpen, "The table definition is not open, or not yet appended.");
  // A recordset made without a database takes the table's, and keeps it after Close.
  if (!m_pDatabase)
    m_pDatabase = pTableDef->m_pDatabase;
  if (m_pDatabase != pTableDef->m_pDatabase)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The table belongs to another database.");
  OpenTable(pTableDef->m_strName, pTableDef->m_fields, nOpenType, nOptions);
}

void CDaoRecordset::Open(int nOpenType, const char* lpszSQL, int nOptions)
{
  if (m_bOpen)
    AfxThrowDaoException(CDaoException::kInvalidOperation, "The recordset is open already.");
  std::string table = lpszSQL ? std::string(lpszSQL) : GetDefaultSQL();
  // One pair of brackets is taken off, so "[PLU Data]" becomes "PLU Data". The rest is treated as
  // a name to look up, not as SQL.
  if (table.size() >= 2 && table.front() == '[' && table.back() == ']')
    table = table.substr(1, table.size() - 2);
  // This definition lives only for the call; OpenTable copies its fields, so nothing points back
  // into it.
  CDaoTableDef tableDef(m_pDatabase);
  tableDef.Open(table.c_str());
  OpenTable(tableDef.m_strName, tableDef.m_fields, nOpenType, nOptions);
}

// The checks and the bindings are done on locals before the recordset counts as open, so a refusal
// up to there leaves it closed and it can be opened again.
void CDaoRecordset::OpenTable(const std::string& table, const std::vector<CDaoFieldInfo>& fields, int nOpenType,
                              int nOptions)
{
  if (!m_pDatabase || !m_pDatabase->IsOpen())
    AfxThrowDaoException(CDaoException::kNotOpen, "The database is not open.");
  const int type = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
  if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot)
    AfxThrowDaoException(CDaoException::kUnsupported, "Open type " + std::to_string(type) + " is not offered.");

  std::vector<CDaoFieldBinding> bindings;
  CDaoFieldExchange exchange(this, bindings);
  DoFieldExchange(&exchange);
  if (static_cast<int>(bindings.size()) != m_nFields)
    AfxThrowDaoException(CDaoException::kBindError, std::to_string(bindings.size()) + " members bound, " +
                                                       std::to_string(m_nFields) + " expected.");
  // Each binding is tied by name to a column index, which later serves for both m_fields and
  // m_row. The order in which members are bound therefore need not follow the table's.
  for (CDaoFieldBinding& binding : bindings) {
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const CDaoFieldInfo& f) { return SameName(f.m_strName, binding.m_strName); });
    if (field == fields.end())
      AfxThrowDaoException(CDaoException::kBindError, "Table '" + table + "' has no field '" + binding.m_strName + "'.");
    if (!CanBind(binding.m_kind, *field))
      AfxThrowDaoException(CDaoException::kBindError, "Member of '" + binding.m_strName + "' has the wrong type.");
    binding.m_nColumn = static_cast<int>(field - fields.begin());
  }

  // Prepared once per opening and reused for each batch with a new start key. The rowid comes
  // first in the result, so field i is read from result column i + 1.
  m_readBatch = std::make_unique<CDaoStatement>(
    m_pDatabase->Handle(), "SELECT rowid, * FROM " + QuoteIdentifier(table) + " WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2");
  m_strTable = table;
  m_fields = fields;
  m_bindings = std::move(bindings);
  m_nOpenType = type;
  m_bReadOnly = !m_pDatabase->CanUpdate() || type == dbOpenSnapshot || (nOptions & dbReadOnly) != 0;
  m_bAppendOnly = (nOptions & dbAppendOnly) != 0;
  // Must be set before the try block: Close returns at once on a recordset that is not open, and
  // the catch below relies on it to detach and clear up.
  m_bOpen = true;
  m_pDatabase->Attach(this);
  try {
    LoadKeys();
    MoveTo(0);
  } catch (...) {
    Close();
    throw;
  }
}

void CDaoRecordset::LoadKeys()
{
  m_keys.clear();
  DropBatch();
  // An append-only recordset sees none of the rows that were there.
  m_bAllKeys = m_bAppendOnly;
}

// Reads keys without their rows, and only those beyond the last key known, so counting or jumping
// to the end does not load texts and pictures. The batch and the current row are left as they are.
void CDaoRecordset::EnsureAllKeys()
{
  if (m_bAllKeys)
    return;
  CDaoStatement keys(m_pDatabase->Handle(),
                     "SELECT rowid FROM " + QuoteIdentifier(m_strTable) + " WHERE rowid >= ?1 ORDER BY rowid");
  keys.BindInt64(1, m_keys.empty() ? std::numeric_limits<std::int64_t>::min() : m_keys.back() + 1);
  while (keys.Step())
    m_keys.push_back(keys.ColumnInt64(0));
  m_bAllKeys = true;
}

// Replaces the batch with rows from the key at index first on. When first equals the number of
// known keys, it reads on behind the last of them, which is how new keys are learnt.
void CDaoRecordset::FetchBatch(long first)
{
  const auto known = static_cast<long>(m_keys.size());
  first = std::clamp(first, 0L, known);
  // Nothing lies beyond the known keys, so the batch is left empty without asking the database.
  if (first == known && m_bAllKeys) {
    DropBatch();
    return;
  }
  // The last key may be the largest there is: nothing follows it.
  if (first == known && !m_keys.empty() && m_keys.back() == std::numeric_limits<std::int64_t>::max()) {
    m_bAllKeys = true;
    DropBatch();
    return;
  }
  // With the keys 5, 9 and 12 known, first = 1 starts at 9 and first = 3 starts at 13. With no key
  // known it starts at the smallest rowid there can be, as rowids may be negative.
  const std::int64_t from = first < known ? m_keys[static_cast<std::size_t>(first)]
                            : m_keys.empty() ? std::numeric_limits<std::int64_t>::min()
                                             : m_keys.back() + 1;
  CDaoStatement& read = *m_readBatch;
  // The batch before goes first: its values take the new rows, unless they
  // hold more room than a batch is meant to (large values met before).
  DropBatch();
  std::size_t room = 0;
  for (const COleVariant& value : m_batch)
    room += value.Room();
  if (room > 2 * kBatchBytes)
    m_batch.clear();
  const std::size_t fields = m_fields.size();
  std::vector<std::int64_t> keys;
  bool ended = false;
  try {
    read.Reset();
    read.BindInt64(1, from);
    read.BindInt64(2, kBatchRows);
    std::size_t bytes = 0;
    int rows = 0;
    // Both limits are tested before the step, so a single row larger than kBatchBytes is still
    // read whole.
    for (; rows < kBatchRows && bytes < kBatchBytes; ++rows) {
      if (!read.Step()) {
        ended = true;
        break;
      }
      // m_batch is one flat list: with 5 fields, row 2 starts at index 10. It only grows here, so
      // values may remain behind the rows of this batch; the number of keys tells how many rows
      // count.
      const std::size_t at = static_cast<std::size_t>(rows) * fields;
      if (m_batch.size() < at + fields)
        m_batch.resize(at + fields);
      try {
        for (std::size_t i = 0; i < fields; ++i) {
          ReadFieldValue(read, static_cast<int>(i) + 1, m_fields[i], m_batch[at + i]);
          bytes += HeldBytes(m_batch[at + i]);
        }
      } catch (const CDaoException&) {
        // A row no field can hold ends the batch before it: the move to it
        // reads it alone and fails there.
        if (keys.empty())
          throw;
        break;
      }
      // The key is added only after all fields of the row were read, so each key in the list
      // stands for a complete row.
      keys.push_back(read.ColumnInt64(0));
    }
  } catch (...) {
    read.Reset();
    throw;
  }
  // Resetting ends the read; a SELECT left in mid-step would keep SQLite's read transaction open.
  read.Reset();
  // The keys the batch reached beyond those known.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (first + static_cast<long>(i) >= static_cast<long>(m_keys.size()))
      m_keys.push_back(keys[i]);
  if (ended && first + static_cast<long>(keys.size()) >= static_cast<long>(m_keys.size()))
    m_bAllKeys = true;
  m_batchTaken.assign(keys.size(), 0);
  m_batchKeys = std::move(keys);
  m_lBatchFirst = first;
  // LoadRow compares this count with the database's, so a write made after the batch was read
  // makes it stale.
  m_nBatchChanges = m_pDatabase->Changes();
}

// Clearing the keys is enough to make LoadRow's test fail. The values in m_batch stay, so that the
// next batch can reuse their room.
void CDaoRecordset::DropBatch()
{
  m_batchKeys.clear();
  m_batchTaken.clear();
  m_nBatchChanges = -1;
}

// Fetches batch after batch until position is a known index. From an empty list, position 2500 in
// a table of small rows takes three batches (1024, 2048, 3072 keys), of which only the last stays
// in memory. A negative position fetches nothing.
void CDaoRecordset::FetchUntil(long position)
{
  while (!m_bAllKeys && position >= static_cast<long>(m_keys.size())) {
    const std::size_t before = m_keys.size();
    FetchBatch(static_cast<long>(before));
    // A batch that brought no new key means the table has ended; without this the loop would not
    // finish.
    if (m_keys.size() == before)
      m_bAllKeys = true;
  }
}

// May be called repeatedly, as a closed recordset returns at once. m_lPos keeps its old value, so
// IsBOF and IsEOF test m_bOpen first.
void CDaoRecordset::Close()
{
  if (!m_bOpen)
    return;
  m_readBatch.reset();
  m_write.reset();
  m_writeColumns.clear();
  DropBatch();
  m_batch.clear();
  m_bAllKeys = false;
  m_bOpen = false;
  m_bDeleted = false;
  m_nEditMode = dbEditNone;
  m_bindings.clear();
  m_fields.clear();
  m_keys.clear();
  m_row.clear();
  m_pending.clear();
  if (m_pDatabase)
    m_pDatabase->Detach(this);
}

void CDaoRecordset::RequireOpen() const
{
  if (!m_bOpen)
    AfxThrowDaoException(CDaoException::kNotOpen, "The recordset is not open.");
}

void CDaoRecordset::RequireCurrent() const
{
  RequireOpen();
  if (m_bDeleted || m_lPos < 0 || m_lPos >= static_cast<long>(m_keys.size()))
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
}

void CDaoRecordset::LoadRow()
{
  // The row read ahead under the current row's key, or a batch from that key
  // on; a row read once is taken (a second read of it reads the table again).
  const auto held = [this] {
    // The batch serves the row only if nothing was written since, the index lies within it, the
    // row was not taken yet, and its key is the one expected at this position.
    const long at = m_lPos - m_lBatchFirst;
    return m_nBatchChanges == m_pDatabase->Changes() && at >= 0 && at < static_cast<long>(m_batchKeys.size()) &&
           !m_batchTaken[static_cast<std::size_t>(at)] &&
           m_batchKeys[static_cast<std::size_t>(at)] == m_keys[static_cast<std::size_t>(m_lPos)];
  };
  if (!held())
    FetchBatch(m_lPos);
  // The batch just read starts at the first key not below the wanted one. If row 9 of the keys 5,
  // 9, 12 was deleted elsewhere, it starts with 12, the keys differ, and the move fails instead of
  // showing the wrong row.
  if (!held())
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "The record no longer exists.");
  const long at = m_lPos - m_lBatchFirst;
  // A taken row is never read from the batch again: its values change places
  // with the current row's, whose room the batch then fills anew.
  const std::size_t fields = m_fields.size();
  const auto row = m_batch.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(at) * fields);
  m_row.resize(fields);
  std::swap_ranges(row, row + static_cast<std::ptrdiff_t>(fields), m_row.begin());
  m_batchTaken[static_cast<std::size_t>(at)] = 1;
  for (CDaoFieldBinding& binding : m_bindings) {
    const COleVariant& value = m_row[static_cast<std::size_t>(binding.m_nColumn)];
    SetMemberValue(binding, value);
    binding.m_bNull = value.IsNull();
    binding.m_bDirty = false;
  }
}

// The single place where the position changes for a move. Targets outside the rows become -1 (BOF)
// or the number of keys (EOF).
void CDaoRecordset::MoveTo(long position)
{
  m_nEditMode = dbEditNone;
  m_pending.clear();
  const long from = m_lPos;
  const bool fromDeleted = m_bDeleted;
  long size = static_cast<long>(m_keys.size());
  m_bDeleted = false;
  if (position >= size && !m_bAllKeys) {
    FetchUntil(position);
    size = static_cast<long>(m_keys.size());
  }
  m_lPos = std::clamp(position, -1L, size);
  // At BOF and EOF nothing is loaded: m_row and the bound members keep the last row's values, and
  // RequireCurrent is what stops field reads by name from giving them out.
  if (m_lPos < 0 || m_lPos >= size)
    return;
  try {
    LoadRow();
  } catch (...) {
    // A row that cannot be read is not moved to: the old row stays current.
    m_lPos = from;
    m_bDeleted = fromDeleted;
    throw;
  }
}

void CDaoRecordset::Move(long lRows)
{
  RequireOpen();
  // Moving by 0 abandons an edit and reads the current row from the table again, since its batch
  // copy was already taken.
  if (lRows == 0) {
    RequireCurrent();
    MoveTo(m_lPos);
    return;
  }
  if ((lRows > 0 && IsEOF()) || (lRows < 0 && IsBOF()))
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
  // A move of one row learns the keys as it goes; a longer one needs them all.
  if (lRows > 1 || lRows < -1)
    EnsureAllKeys();
  // A deleted row's place lies between its neighbours; its successor now
  // stands at the deleted row's index.
  const long from = m_bDeleted && lRows > 0 ? m_lPos - 1 : m_lPos;
  // Deleting index 2 of 5 rows leaves m_lPos at 2: Move(1) counts from 1 and lands on 2, the
  // successor, while Move(-1) lands on 1.
  const long size = static_cast<long>(m_keys.size());
  // The clamp keeps the sum from overflowing yet still reaches past either end: at position 3 of
  // 10 rows, Move(1000000) becomes 3 + 12 = 15, which MoveTo turns into 10, EOF.
  MoveTo(from + std::clamp(lRows, -size - 2, size + 2));
}

void CDaoRecordset::MoveNext() { Move(1); }

void CDaoRecordset::MovePrev() { Move(-1); }

void CDaoRecordset::MoveFirst()
{
  RequireOpen();
  if (m_keys.empty())
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
  MoveTo(0);
}

void CDaoRecordset::MoveLast()
{
  RequireOpen();
  EnsureAllKeys();
  if (m_keys.empty())
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No current record.");
  MoveTo(static_cast<long>(m_keys.size()) - 1);
}

long CDaoRecordset::GetRecordCount()
{
  RequireOpen();
  EnsureAllKeys();
  return static_cast<long>(m_keys.size());
}

long CDaoRecordset::GetAbsolutePosition()
{
  RequireOpen();
  return !m_bDeleted && m_lPos >= 0 && m_lPos < static_cast<long>(m_keys.size()) ? m_lPos : -1;
}

void CDaoRecordset::SetAbsolutePosition(long lPosition)
{
  RequireOpen();
  // Learning the keys does not move, so a position out of range is refused with the current row
  // and any edit untouched.
  FetchUntil(lPosition);
  if (lPosition < 0 || lPosition >= static_cast<long>(m_keys.size()))
    AfxThrowDaoException(CDaoException::kNoCurrentRecord, "No record at position " + std::to_string(lPosition) + ".");
  MoveTo(lPosition);
}

void CDaoRecordset::Requery()
{
  RequireOpen();
  // Cleared before LoadKeys, which copies the flag into m_bAllKeys. From here on a recordset
  // opened append-only shows the whole table.
  m_bAppendOnly = false;
  LoadKeys();
  MoveTo(0);
}

std::string CDaoRecordset::GetDefaultSQL() { return std::string(); }

void CDaoRecordset::DoFieldExchange(CDaoFieldExchange*) {}

short CDaoRecordset::GetFieldCount()
{
  RequireOpen();
  return static_cast<short>(m_fields.size());
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldInfo, DWORD)
{
  RequireOpen();
  fieldInfo = m_fields[static_cast<std::size_t>(ColumnOf(nIndex))];
}

void CDaoRecordset::GetFieldInfo(const char* lpszName, CDaoFieldInfo& fieldInfo, DWORD)
{
  RequireOpen();
  fieldInfo = m_fields[static_cast<std::size_t>(ColumnOf(lpszName))];
}

std::string CDaoRecordset::GetName()
{
  RequireOpen();
  return m_strTable;
}

short CDaoRecordset::GetType()
{
  RequireOpen();
  return static_cast<short>(m_nOpenType);
}

// A null name is looked up as an empty one. The index returned is valid for m_fields and m_row
// without another check.
int CDaoRecordset::ColumnOf(const char* name) const
{
  const std::string wanted = name ? name : "";
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    if (SameName(m_fields[i].m_strName, wanted))
      return static_cast<int>(i);
  AfxThrowDaoException(CDaoException::kItemNotFound, "No field named '" + wanted + "'.");
}

int CDaoRecordset::ColumnOf(int index) const
{
  if (index < 0 || static_cast<std::size_t>(index) >= m_fields.size())
    AfxThrowDaoException(CDaoException::kItemNotFound, "No field at index " + std::to_string(index) + ".");
  return index;
}

CDaoFieldBinding* CDaoRecordset::BindingOf(void* pv)
{
  for (CDaoFieldBinding& binding : m_bindings)
    if (binding.m_pMember == pv)
      return &binding;
  AfxThrowDaoException(CDaoException::kBindError, "The member is not bound.");
}

// Null is an ordinary answer here, meaning that no member is bound to the column, while BindingOf
// throws for an address it does not know.
CDaoFieldBinding* CDaoRecordset::BindingOfColumn(int column)
{
  for (CDaoFieldBinding& binding : m_bindings)
    if (binding.m_nColumn == column)
      return &binding;
  return nullptr;
}
