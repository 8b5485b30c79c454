// Rows of a table through the engine layer's recordset: moving, reading and
// writing by name and through bound members, and every value checked against
// its field, whether it comes from the caller or from the file.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/DataFileTest.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tztest::DataFileTest;
using Bytes = std::vector<BYTE>;

// Runs the call and gives the error code of a CDaoException thrown out of it, or 0 when the call
// returns. Exceptions of other types are not caught here and reach the test framework, so they
// fail the test instead of passing for a code.
template <typename Call> long ErrorOf(Call&& call)
{
  try {
    call();
  } catch (const CDaoException& e) {
    return e.GetErrorCode();
  }
  return 0;
}

// Members bound as a host-record row binds them: numbers and the text with
// the cache, the record bytes without.
class BoundRow : public CDaoRecordset {
public:
  // The count must equal the number of DFX calls in DoFieldExchange, here four. Open checks it and
  // fails with kBindError when they differ, as BindingsMustMatchTheTable shows with 5.
  explicit BoundRow(CDaoDatabase* db) : CDaoRecordset(db) { m_nFields = 4; }

  // Pairs each column name with the member that holds its value. The address of a member is also
  // its key: SetFieldDirty, SetFieldNull, IsFieldDirty and IsFieldNull find the field by it.
  void DoFieldExchange(CDaoFieldExchange* pFX) override
  {
    DFX_Short(pFX, "Command", m_command);
    DFX_Text(pFX, "Endian", m_endian);
    DFX_Long(pFX, "DataSize", m_size);
    // A change to this member is not noticed by itself. Before Update the caller has to mark it
    // with SetFieldDirty and clear its null state with SetFieldNull(..., FALSE), or the bytes are
    // not written.
    DFX_Binary(pFX, "Data", m_data);
  }

  short m_command = 0;
  std::string m_endian;
  LONG m_size = 0;
  Bytes m_data;
};

// Gives each test a new database file that holds one empty table, "PLU Data". The recordsets are
// locals of the test bodies, so they are destroyed before m_db, the database they point to.
class DaoRecordsetTest : public DataFileTest {
protected:
  void SetUp() override
  {
    m_path = Path("rows.dat");
    m_db.Create(m_path.c_str());
    MakeTable("PLU Data");
  }

  // Makes a table with the four columns that BoundRow binds. Their order counts as well, since
  // tests reach them by index: 0 is "Command" and 3 is "Data".
  void MakeTable(const char* name)
  {
    CDaoTableDef table(&m_db);
    table.Create(name);
    table.CreateField("Command", dbInteger, 2);
    table.CreateField("Endian", dbText, 1);
    table.CreateField("DataSize", dbLong, 4);
    // The size 0 sets no limit here: the long-table test stores 100000 bytes in one value of this
    // column.
    table.CreateField("Data", dbLongBinary, 0);
    // The fields have to be there before this call: Append refuses a definition without fields.
    table.Append();
  }

  // Adds rows by name, one per command.
  void AddRows(const char* table, const std::vector<short>& commands)
  {
    CDaoTableDef tableDef(&m_db);
    tableDef.Open(table);
    CDaoRecordset rs(&m_db);
    rs.Open(&tableDef, dbOpenDynaset);
    for (const short command : commands) {
      rs.AddNew();
      // The other three columns are never set, so they stay null in these rows.
      rs.SetFieldValue("Command", COleVariant(command));
      rs.Update();
    }
  }

  // Walks from the first row whatever the position was, and leaves the recordset at EOF, so a
  // caller must move before it reads a value. The table needs at least one row, because MoveFirst
  // throws on an empty one.
  std::vector<short> Commands(CDaoRecordset& rs)
  {
    std::vector<short> commands;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
      commands.push_back(static_cast<short>(rs.GetFieldValue("Command").GetLong()));
    return commands;
  }

  // Kept beside m_db so that a test can close the database and open the same file again, or open
  // it with SQLite directly.
  std::string m_path;
  CDaoDatabase m_db;
};

TEST_F(DaoRecordsetTest, EmptyTableStandsAtBothEnds)
{
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenTable, "PLU Data");
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.GetRecordCount(), 0);
  // Positions count from 0, so -1 tells "no row" apart from the first row.
  EXPECT_EQ(rs.GetAbsolutePosition(), -1);
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), CDaoException::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }), CDaoException::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.GetFieldValue("Command"); }), CDaoException::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), CDaoException::kNoCurrentRecord);
}

TEST_F(DaoRecordsetTest, MovesWalkTheRowsInStoredOrderAndStopAtTheEnds)
{
  AddRows("PLU Data", {10, 20, 30});
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenTable, "[PLU Data]");
  EXPECT_EQ(rs.GetRecordCount(), 3);
  EXPECT_EQ(Commands(rs), (std::vector<short>{10, 20, 30}));
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_FALSE(rs.IsBOF());
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), CDaoException::kNoCurrentRecord);

  rs.MovePrev(); // from EOF back to the last row
  EXPECT_EQ(rs.GetFieldValue(0).GetLong(), 30);
  // From index 2 this aims at -3. Move stops at BOF without an error; only a further step back
  // from there throws.
  rs.Move(-5); // past the start
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_EQ(ErrorOf([&] { rs.MovePrev(); }), CDaoException::kNoCurrentRecord);
  // BOF counts as index -1, so two steps forward lead to index 1, the row with 20.
  rs.Move(2);
  EXPECT_EQ(rs.GetAbsolutePosition(), 1);
  rs.SetAbsolutePosition(2);
  EXPECT_EQ(rs.GetFieldValue("command").GetLong(), 30); // names ignore case
  // Index 2 plus 100 is far past the end, and Move stops at EOF just as it stops at BOF.
  rs.Move(100);
  EXPECT_TRUE(rs.IsEOF());
  // Unlike Move, an absolute position is not clamped: three rows have positions 0 to 2, so 3 is an
  // error.
  EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(3); }), CDaoException::kNoCurrentRecord);
}

TEST_F(DaoRecordsetTest, ValuesReadBackByNameWithTheirTypes)
{
  // Zero bytes at the start, in the middle and at the end: code that took the value for a C string
  // would bring it back cut short.
  const Bytes record = {0x00, 0x01, 0x00, 0xFF, 0x00, 0x00};
  {
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "PLU Data");
    rs.AddNew();
    // The lowest short here and the highest LONG below test the ends of the ranges that the two
    // number fields hold.
    rs.SetFieldValue("Command", COleVariant(short{-32768}));
    rs.SetFieldValue("Endian", "N");
    rs.SetFieldValue("DataSize", COleVariant(LONG{2147483647}));
    rs.SetFieldValue("Data", COleVariant(record));
    rs.Update();
    rs.AddNew();
    rs.SetFieldValue(0, COleVariant(short{1}));
    rs.SetFieldValue(3, COleVariant(Bytes{})); // empty, not null
    rs.Update();
    rs.AddNew(); // nothing set: every field null
    rs.Update();
  }
  // A second recordset reads the rows, so the values come from the table and not from the state of
  // the one that wrote them.
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenSnapshot, "PLU Data");
  ASSERT_EQ(rs.GetRecordCount(), 3);
  EXPECT_EQ(rs.GetFieldValue("Command"), COleVariant(short{-32768}));
  // The type follows the field: the 2-byte integer comes back as VT_I2 and the long as VT_I4.
  EXPECT_EQ(rs.GetFieldValue("Command").GetType(), VT_I2);
  EXPECT_EQ(rs.GetFieldValue("Endian"), COleVariant("N"));
  EXPECT_EQ(rs.GetFieldValue("DataSize"), COleVariant(LONG{2147483647}));
  EXPECT_EQ(rs.GetFieldValue("DataSize").GetType(), VT_I4);
  EXPECT_EQ(rs.GetFieldValue("Data").GetBytes(), record);
  rs.MoveNext();
  // An empty byte value keeps its array type and so differs from null, while "Endian", never set
  // in this row, is null.
  EXPECT_EQ(rs.GetFieldValue("Data").GetType(), VT_ARRAY | VT_UI1);
  EXPECT_TRUE(rs.GetFieldValue("Data").GetBytes().empty());
  EXPECT_TRUE(rs.GetFieldValue("Endian").IsNull());
  rs.MoveNext();
  for (int i = 0; i < rs.GetFieldCount(); ++i)
    EXPECT_TRUE(rs.GetFieldValue(i).IsNull()) << i;
  EXPECT_EQ(ErrorOf([&] { rs.GetFieldValue("Status"); }), CDaoException::kItemNotFound);
  // The four fields have indexes 0 to 3, so 4 is the first one outside.
  EXPECT_EQ(ErrorOf([&] { rs.GetFieldValue(4); }), CDaoException::kItemNotFound);
}

// Each refusal comes from SetFieldValue itself, not from Update. The row begun by AddNew stays
// open through all five failures and is then dropped by CancelUpdate, so the count remains 0.
TEST_F(DaoRecordsetTest, ValuesThatDoNotFitTheirFieldAreRefusedBeforeWriting)
{
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenDynaset, "PLU Data");
  rs.AddNew();
  // The field was made with size 1, and the text has two characters.
  EXPECT_EQ(ErrorOf([&] { rs.SetFieldValue("Endian", "NH"); }), CDaoException::kFieldTooSmall);
  // One more than the largest short, 32767. A number out of range counts as a type mismatch, not
  // as a field too small.
  EXPECT_EQ(ErrorOf([&] { rs.SetFieldValue("Command", COleVariant(LONG{32768})); }), CDaoException::kTypeMismatch);
  // Text is not converted to a number, even when it consists of digits.
  EXPECT_EQ(ErrorOf([&] { rs.SetFieldValue("Command", "12"); }), CDaoException::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { rs.SetFieldValue("Data", "text"); }), CDaoException::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { rs.SetFieldValue("DataSize", COleVariant(Bytes{1})); }), CDaoException::kTypeMismatch);
  rs.CancelUpdate();
  EXPECT_EQ(rs.GetRecordCount(), 0);
  // After CancelUpdate no row is being added or edited, so there is nothing to set a value in or
  // to write.
  EXPECT_EQ(ErrorOf([&] { rs.SetFieldValue("Command", COleVariant(short{1})); }), CDaoException::kInvalidOperation);
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), CDaoException::kInvalidOperation);
}

TEST_F(DaoRecordsetTest, RowsOfShapesInTurnEachKeepOnlyTheirOwnValues)
{
  // Rows of one shape share a prepared statement; a row of another shape in
  // between, or an edit, must not carry a value from one row to the next.
  {
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "PLU Data");
    // A null pointer leaves "Data" out altogether, which gives the row a different set of columns
    // from one that has it.
    const auto add = [&rs](short command, const Bytes* data) {
      rs.AddNew();
      rs.SetFieldValue("Command", COleVariant(command));
      if (data)
        rs.SetFieldValue("Data", COleVariant(*data));
      rs.Update();
    };
    const Bytes first = {1, 2, 3};
    const Bytes third = {9};
    // The shapes alternate: command with data, command alone, command with data. If values were
    // carried over, the second row would show {1, 2, 3} instead of null.
    add(1, &first);
    add(2, nullptr);
    add(3, &third);
    rs.MoveFirst();
    // Only "Endian" is set in this edit, so the {1, 2, 3} in "Data" must survive the update.
    rs.Edit();
    rs.SetFieldValue("Endian", "B");
    rs.Update();
    add(4, nullptr);
    // The columns of the insert before, changed in place.
    rs.MoveLast();
    // The last row is the one added with 4. It becomes 5, and its null columns must stay null.
    rs.Edit();
    rs.SetFieldValue("Command", COleVariant(short{5}));
    rs.Update();
  }
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenSnapshot, "PLU Data");
  ASSERT_EQ(Commands(rs), (std::vector<short>{1, 2, 3, 5}));
  // Commands left the recordset at EOF, so it has to go back before any value is read.
  rs.MoveFirst();
  EXPECT_EQ(rs.GetFieldValue("Data").GetBytes(), (Bytes{1, 2, 3}));
  EXPECT_EQ(rs.GetFieldValue("Endian"), COleVariant("B"));
  rs.MoveNext();
  EXPECT_TRUE(rs.GetFieldValue("Data").IsNull());
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldValue("Data").GetBytes(), (Bytes{9}));
  EXPECT_TRUE(rs.GetFieldValue("Endian").IsNull());
  rs.MoveNext();
  EXPECT_TRUE(rs.GetFieldValue("Data").IsNull());
  EXPECT_TRUE(rs.GetFieldValue("Endian").IsNull());
}

TEST_F(DaoRecordsetTest, BoundMembersFollowTheCurrentRowAndWriteWhatChanged)
{
  const Bytes record = {0x00, 'A', 0x00};
  {
    BoundRow rs(&m_db);
    rs.Open(dbOpenDynaset, "PLU Data");
    // A row as the families write one: the record bytes marked changed and not null.
    rs.AddNew();
    rs.m_command = 13;
    rs.m_endian = "N";
    rs.m_data = record;
    rs.m_size = static_cast<LONG>(rs.m_data.size());
    rs.SetFieldDirty(&rs.m_data);
    rs.SetFieldNull(&rs.m_data, FALSE);
    rs.Update();
    // Cached members are written after AddNew even when 0; an unmarked binary member is not.
    rs.AddNew();
    // The member is assigned but not marked, so Update leaves the column out and the row reads
    // back null below.
    rs.m_data = record;
    rs.Update();
  }
  BoundRow rs(&m_db);
  rs.Open(dbOpenDynaset, "PLU Data");
  // Open has already loaded the first row into the members; no MoveFirst is needed.
  EXPECT_EQ(rs.m_command, 13);
  EXPECT_EQ(rs.m_endian, "N");
  EXPECT_EQ(rs.m_size, 3);
  EXPECT_EQ(rs.m_data, record);
  EXPECT_FALSE(rs.IsFieldNull(&rs.m_data));
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldValue("Command"), COleVariant(short{0}));
  // An untouched text member is stored as an empty string, not as null.
  EXPECT_EQ(rs.GetFieldValue("Endian"), COleVariant(""));
  EXPECT_TRUE(rs.GetFieldValue("Data").IsNull());
  // A null loads as an empty member and clears the bytes of the row before. The member alone
  // cannot tell null from empty; IsFieldNull can.
  EXPECT_TRUE(rs.m_data.empty());
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_data));

  // Edit writes the changed member only; CancelUpdate restores the row.
  rs.MoveFirst();
  rs.Edit();
  rs.m_command = 14;
  // No SetFieldDirty was called: the change from 13 to 14 is found by comparing the member with
  // its cached value.
  EXPECT_TRUE(rs.IsFieldDirty(&rs.m_command));
  EXPECT_FALSE(rs.IsFieldDirty(&rs.m_size));
  rs.Update();
  rs.Edit();
  rs.m_command = 99;
  rs.CancelUpdate();
  // The restored value is the 14 written by the last Update, not the 13 first read.
  EXPECT_EQ(rs.m_command, 14);
  // Requery reads the rows again and stands on the first, which shows that 14 was stored and that
  // the edit left "Data" alone.
  rs.Requery();
  EXPECT_EQ(rs.m_command, 14);
  EXPECT_EQ(rs.m_data, record);

  // The address of the recordset is not that of a bound member, so no field is found for it.
  EXPECT_EQ(ErrorOf([&] { rs.SetFieldDirty(&rs); }), CDaoException::kBindError);
}

TEST_F(DaoRecordsetTest, BindingsMustMatchTheTable)
{
  BoundRow count(&m_db);
  // Five fields declared, but DoFieldExchange binds four.
  count.m_nFields = 5;
  EXPECT_EQ(ErrorOf([&] { count.Open(dbOpenTable, "PLU Data"); }), CDaoException::kBindError);
  // A failed Open leaves the recordset closed.
  EXPECT_FALSE(count.IsOpen());

  // This table also has four columns, so the number agrees with BoundRow; what does not is the
  // type of "Command" and the missing "Data".
  CDaoTableDef other(&m_db);
  other.Create("Other");
  other.CreateField("Command", dbLong, 4); // a short member cannot hold it
  other.CreateField("Endian", dbText, 1);
  other.CreateField("DataSize", dbLong, 4);
  other.CreateField("Info", dbLongBinary, 0); // no "Data"
  other.Append();
  BoundRow rs(&m_db);
  EXPECT_EQ(ErrorOf([&] { rs.Open(&other); }), CDaoException::kBindError);
}

TEST_F(DaoRecordsetTest, DeleteKeepsThePlaceUntilTheNextMove)
{
  AddRows("PLU Data", {1, 2, 3});
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenDynaset, "PLU Data");
  rs.MoveNext();
  rs.Delete();
  // The deleted row still holds the position. It is not EOF, yet nothing can be read until a move.
  EXPECT_TRUE(rs.IsDeleted());
  EXPECT_FALSE(rs.IsEOF());
  EXPECT_EQ(ErrorOf([&] { rs.GetFieldValue("Command"); }), CDaoException::kNoCurrentRecord);
  // From the deleted second row this leads to the third, with value 3; that row is not skipped
  // although the rows behind moved up.
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldValue("Command").GetLong(), 3);
  EXPECT_EQ(rs.GetRecordCount(), 2);

  // The usual loop deletes every row.
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
    rs.Delete();
  EXPECT_EQ(rs.GetRecordCount(), 0);
  // A fresh recordset shows that the rows are gone from the table, not just from the first
  // recordset.
  CDaoRecordset again(&m_db);
  again.Open(dbOpenTable, "PLU Data");
  EXPECT_TRUE(again.IsEOF());
}

TEST_F(DaoRecordsetTest, AddedRowsJoinTheEndAndTheCurrentRowStays)
{
  AddRows("PLU Data", {1});
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenDynaset, "PLU Data");
  rs.AddNew();
  rs.SetFieldValue("Command", COleVariant(short{2}));
  rs.Update();
  // Update after AddNew returns to the row that was current before, so this reads 1 and not the
  // new 2.
  EXPECT_EQ(rs.GetFieldValue("Command").GetLong(), 1);
  EXPECT_EQ(rs.GetRecordCount(), 2);
  EXPECT_EQ(Commands(rs), (std::vector<short>{1, 2}));

  CDaoRecordset append(&m_db);
  append.Open(dbOpenTable, "PLU Data", dbAppendOnly);
  // Append-only hides the rows already stored: the table holds two, the count starts at 0 and
  // grows only with rows added here.
  EXPECT_EQ(append.GetRecordCount(), 0);
  append.AddNew();
  append.Update();
  // The new row is counted but does not become current.
  EXPECT_TRUE(append.IsEOF());
  EXPECT_EQ(append.GetRecordCount(), 1);
}

TEST_F(DaoRecordsetTest, NamesWithQuotesAndSpacesAreNamesNotSql)
{
  // These names contain characters that mean something in SQL: quotes, semicolons, comment dashes
  // and brackets. Put into a statement unescaped, the third would end the name early and drop "PLU
  // Data".
  const std::vector<std::string> names = {"Label Format Data", "Odd \"Name\"", "x\"; DROP TABLE \"PLU Data\"; --",
                                          "[Brackets]", "Semi;colon'quote"};
  AddRows("PLU Data", {7});
  for (const std::string& name : names) {
    MakeTable(name.c_str());
    AddRows(name.c_str(), {1, 2});
    CDaoTableDef table(&m_db);
    // The recordset is opened through the definition, not by a bare name. Open by name also takes
    // "[PLU Data]" for PLU Data, so brackets there would not be plainly part of the name.
    table.Open(name.c_str());
    EXPECT_EQ(table.GetName(), name);
    EXPECT_EQ(table.GetFieldCount(), 4);
    CDaoRecordset rs(&m_db);
    rs.Open(&table);
    EXPECT_EQ(rs.GetName(), name);
    EXPECT_EQ(Commands(rs), (std::vector<short>{1, 2})) << name;
  }
  CDaoRecordset plu(&m_db);
  plu.Open(dbOpenTable, "PLU Data");
  // The row written before the loop is still there, so the third name did not run as a statement.
  EXPECT_EQ(Commands(plu), (std::vector<short>{7}));
  // Five names give 7: the loop adds five tables to the two counted without them.
  EXPECT_EQ(m_db.GetTableDefCount(), static_cast<short>(2 + names.size()));
}

TEST_F(DaoRecordsetTest, OpenTakesATableNameAndNeverSql)
{
  // The whole text is looked up as one table name. A query, a name with a clause behind it, an
  // empty text and an unknown name all end in the same error.
  for (const char* text : {"SELECT * FROM \"PLU Data\"", "PLU Data WHERE 1", "", "Missing"}) {
    CDaoRecordset rs(&m_db);
    EXPECT_EQ(ErrorOf([&] { rs.Open(dbOpenTable, text); }), CDaoException::kItemNotFound) << text;
  }
  CDaoRecordset rs(&m_db);
  EXPECT_EQ(ErrorOf([&] { rs.Open(dbOpenTable, nullptr); }), CDaoException::kItemNotFound); // no default table
  // The open type is checked too: 3 is refused although the table exists.
  EXPECT_EQ(ErrorOf([&] { rs.Open(3, "PLU Data"); }), CDaoException::kUnsupported);
}

TEST_F(DaoRecordsetTest, TableDefinitionsRefuseWhatTheyCannotMake)
{
  CDaoTableDef table(&m_db);
  table.Create("Bad");
  EXPECT_EQ(ErrorOf([&] { table.Append(); }), CDaoException::kInvalidOperation); // no fields
  // An unsupported type or size is refused by CreateField at once, without waiting for Append.
  EXPECT_EQ(ErrorOf([&] { table.CreateField("Price", 7, 8); }), CDaoException::kUnsupported);
  // One over the limit: the mixed-rows test makes a text field of 255.
  EXPECT_EQ(ErrorOf([&] { table.CreateField("Name", dbText, 256); }), CDaoException::kUnsupported);
  table.CreateField("Name", dbText, 20);
  // CreateField accepts this name although it differs from the one before only in case; the clash
  // shows in Append.
  table.CreateField("name", dbInteger, 2);
  EXPECT_THROW(table.Append(), CDaoException); // the engine refuses the second "name"
  table.Close();

  CDaoTableDef again(&m_db);
  // Table names ignore case as well, so this one collides with "PLU Data".
  again.Create("plu data");
  again.CreateField("Command", dbInteger, 2);
  EXPECT_EQ(ErrorOf([&] { again.Append(); }), CDaoException::kAlreadyExists);
  CDaoTableDef missing(&m_db);
  EXPECT_EQ(ErrorOf([&] { missing.Open("Logo Data"); }), CDaoException::kItemNotFound);
}

TEST_F(DaoRecordsetTest, RowsThatDoNotFitTheirFieldsInAFileAreRefused)
{
  AddRows("PLU Data", {1, 2, 3});
  m_db.Close();
  // A file edited by another program: values no field of ours can hold.
  sqlite3* raw = nullptr;
  // Opening the file with SQLite itself goes around the field checks of SetFieldValue, which would
  // refuse both values.
  ASSERT_EQ(sqlite3_open(m_path.c_str(), &raw), SQLITE_OK);
  // SQLite lets a column hold values outside its declared type: 70000 is kept though a short
  // cannot hold it, and 'x' stays text in a number column.
  ASSERT_EQ(sqlite3_exec(raw,
                         "UPDATE \"PLU Data\" SET \"Command\" = 70000 WHERE \"Command\" = 2;"
                         "UPDATE \"PLU Data\" SET \"Command\" = 'x' WHERE \"Command\" = 3;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  m_db.Open(m_path.c_str(), FALSE, TRUE, "");
  BoundRow rs(&m_db);
  rs.Open(dbOpenTable, "PLU Data");
  EXPECT_EQ(rs.m_command, 1);
  // The second row holds 70000. The move has to read it into a short and fails.
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), CDaoException::kTypeMismatch);
  EXPECT_EQ(rs.m_command, 1); // the recordset stays on the row it could read
  EXPECT_EQ(rs.GetAbsolutePosition(), 0);
  EXPECT_EQ(rs.GetFieldValue("Command").GetLong(), 1);
  // The failed move left index 0, so this aims at index 2, the row with the text 'x'.
  EXPECT_EQ(ErrorOf([&] { rs.Move(2); }), CDaoException::kTypeMismatch);
}

TEST_F(DaoRecordsetTest, ReadOnlyRecordsetsRefuseChanges)
{
  AddRows("PLU Data", {1});
  // Shared by the three ways to become read-only: a snapshot, the dbReadOnly option and a file
  // opened read-only. AddNew and Edit are refused at once, before any value is set.
  auto refusesChanges = [](CDaoRecordset& rs) {
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), CDaoException::kReadOnly);
    EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), CDaoException::kReadOnly);
    EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), CDaoException::kReadOnly);
  };
  CDaoRecordset snapshot(&m_db);
  snapshot.Open(dbOpenSnapshot, "PLU Data");
  refusesChanges(snapshot);
  CDaoRecordset readOnly(&m_db);
  readOnly.Open(dbOpenTable, "PLU Data", dbReadOnly);
  refusesChanges(readOnly);

  m_db.Close();
  // The third argument opens the file read-only. A table recordset opened without options then
  // refuses changes too, but can still count its rows.
  m_db.Open(m_path.c_str(), FALSE, TRUE, "");
  CDaoRecordset fromReadOnlyFile(&m_db);
  fromReadOnlyFile.Open(dbOpenTable, "PLU Data");
  refusesChanges(fromReadOnlyFile);
  EXPECT_EQ(fromReadOnlyFile.GetRecordCount(), 1);
}

} // namespace

TEST_F(DaoRecordsetTest, LongTablesWalkWholeWhateverIsWrittenOnTheWay)
{
  // More rows than one read ahead holds, and rows so large that a read
  // ahead holds only a few; changes made while walking are seen.
  std::vector<short> commands;
  for (short i = 0; i < 2500; ++i)
    commands.push_back(i);
  m_db.BeginTrans(); // one commit for the rows: quick
  AddRows("PLU Data", commands);
  {
    CDaoTableDef tableDef(&m_db);
    tableDef.Open("PLU Data");
    BoundRow big(&m_db);
    big.Open(&tableDef, dbOpenDynaset);
    for (short i = 0; i < 40; ++i) {
      big.AddNew();
      // Commands 5000 to 5039 mark the large rows, and the fill byte is the command less 5000, so
      // the walk can check the data from the command alone.
      big.m_command = static_cast<short>(5000 + i);
      big.m_data.assign(100000, static_cast<BYTE>(i));
      big.SetFieldDirty(&big.m_data);
      big.SetFieldNull(&big.m_data, FALSE);
      big.Update();
    }
  }
  m_db.CommitTrans();
  CDaoTableDef tableDef(&m_db);
  tableDef.Open("PLU Data");
  BoundRow rs(&m_db);
  rs.Open(&tableDef, dbOpenDynaset);
  std::vector<short> walked;
  // The walk starts on the row that Open left current, the first.
  for (; !rs.IsEOF(); rs.MoveNext()) {
    walked.push_back(rs.m_command);
    if (rs.m_command >= 5000) {
      ASSERT_EQ(rs.m_data.size(), 100000u);
      EXPECT_EQ(rs.m_data[99999], static_cast<BYTE>(rs.m_command - 5000));
    }
    if (rs.m_command == 1500) {
      // The count of a table walked half way, and a row changed behind the walk.
      EXPECT_EQ(rs.GetRecordCount(), 2540);
      CDaoRecordset other(&m_db);
      other.Open(dbOpenDynaset, "PLU Data");
      // Index 1501 is the row right after the current one and may already be read ahead. The walk
      // must still see -1 there, not the 1501 read earlier.
      other.SetAbsolutePosition(1501);
      other.Edit();
      other.SetFieldValue("Command", COleVariant(short{-1}));
      other.Update();
    }
    // A step back and forth in the middle must return to the same place. 2000 was noted before it,
    // so the loop goes on with 2001 and no row is missed or noted twice.
    if (rs.m_command == 2000) {
      rs.MovePrev();
      EXPECT_EQ(rs.m_command, 1999);
      rs.MoveNext();
    }
  }
  ASSERT_EQ(walked.size(), 2540u);
  EXPECT_EQ(walked[1501], -1);
  // The changed value has been checked; putting 1501 back lets the loop below test all rows by one
  // rule.
  walked[1501] = 1501;
  // The first 2500 values equal their index; after that index 2500 gives 5000 and index 2539 gives
  // 5039.
  for (std::size_t i = 0; i < walked.size(); ++i)
    EXPECT_EQ(walked[i], i < 2500 ? static_cast<short>(i) : static_cast<short>(5000 + i - 2500)) << i;
  rs.MoveLast();
  EXPECT_EQ(rs.m_command, 5039);
}

TEST_F(DaoRecordsetTest, RowsReadAheadComeBackAsWrittenWhateverTheRowsBeforeThemHeld)
{
  // Texts and bytes of every length, nulls and empty values one after the
  // other over several read aheads, some so large that one read ahead holds
  // a few: each row reads back as written, however the rows read before it
  // were made.
  {
    CDaoTableDef table(&m_db);
    table.Create("Mixed");
    table.CreateField("Number", dbLong, 4);
    table.CreateField("Name", dbText, 255);
    table.CreateField("Data", dbLongBinary, 0);
    table.Append();
  }
  // The three lambdas depend on the row number alone, so writing and checking compute the same
  // values and no copy is kept. Names are 1 to 200 letters long, never empty: row 1 gets 38 times
  // 'b', and row 3 gets null.
  const auto name = [](int i) -> std::optional<std::string> {
    if (i % 7 == 3)
      return std::nullopt;
    return std::string(static_cast<std::size_t>((i * 37) % 200) + 1, static_cast<char>('a' + i % 26));
  };
  const auto data = [](int i) -> std::optional<Bytes> {
    // The null test comes first, so it wins over the large size: row 500 is null because 500 % 11
    // is 5. That leaves rows 1497 and 2494 with 300000 bytes. Row 0 has size 0, an empty value
    // that is not null.
    if (i % 11 == 5)
      return std::nullopt;
    const std::size_t size = i % 997 == 500 ? 300000 : static_cast<std::size_t>((i * 13) % 300);
    return Bytes(size, static_cast<BYTE>(i));
  };
  const auto number = [](int i) -> std::optional<LONG> {
    if (i % 5 == 1)
      return std::nullopt;
    return i;
  };
  constexpr int kRows = 3000;
  {
    m_db.BeginTrans(); // one commit for the rows: quick
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "Mixed");
    for (int i = 0; i < kRows; ++i) {
      rs.AddNew();
      // A null is written by leaving the column unset.
      if (const auto n = number(i))
        rs.SetFieldValue("Number", COleVariant(*n));
      if (const auto t = name(i))
        rs.SetFieldValue("Name", COleVariant(*t));
      if (const auto d = data(i))
        rs.SetFieldValue("Data", COleVariant(*d));
      rs.Update();
    }
    m_db.CommitTrans();
  }
  const auto expectRow = [&](CDaoRecordset& rs, int i) {
    const COleVariant n = rs.GetFieldValue("Number");
    const COleVariant t = rs.GetFieldValue("Name");
    const COleVariant d = rs.GetFieldValue("Data");
    if (const auto want = number(i))
      EXPECT_EQ(n, COleVariant(*want)) << i;
    else
      EXPECT_TRUE(n.IsNull()) << i;
    if (const auto want = name(i))
      EXPECT_EQ(t, COleVariant(*want)) << i;
    else
      EXPECT_TRUE(t.IsNull()) << i;
    if (const auto want = data(i)) {
      // The type is checked before the bytes are compared, as an empty value must not pass for
      // null. A failed ASSERT leaves only this lambda, so the walk goes on with the next row.
      ASSERT_EQ(d.GetType(), VT_ARRAY | VT_UI1) << i;
      EXPECT_EQ(d.GetBytes(), *want) << i;
    } else {
      EXPECT_TRUE(d.IsNull()) << i;
    }
  };
  CDaoRecordset rs(&m_db);
  rs.Open(dbOpenDynaset, "Mixed");
  // The second walk starts from EOF and must give the same rows as the first.
  for (int walk = 0; walk < 2; ++walk) {
    int i = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
      expectRow(rs, i++);
    EXPECT_EQ(i, kRows);
  }
  rs.MoveLast();
  // Checks the last 30 rows backwards, 2999 down to 2970, as reading ahead must not disturb steps
  // back.
  for (int i = kRows - 1; i >= kRows - 30; --i, rs.MovePrev())
    expectRow(rs, i);
}
