// The row of a database data file's table: its layout with and without the
// second data column, the header of rows the PC writes and of rows received
// from a scale, and a table of another layout refused.
#include "convert/framework/FCRecordset.h"
#include "core/store/FileSystem.h"
#include "core/host/HComms.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/DataFileTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Blob = std::vector<BYTE>;
constexpr const char* kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

class FCRecordsetTest : public tztest::DataFileTest {
protected:
  // A file with one table and one row written as the PC writes rows.
  void SaveOneRow(const std::string& path, bool second, const Blob& data, const Blob& data2)
  {
    // The file system object lives only in this helper, and the tests open the file again with
    // their own, so what they check has come back from the committed file.
    CFileSystem fs;
    ASSERT_EQ(fs.CreateDB(path.c_str(), kLocale, 32), 1);
    CDaoTableDef table(&fs);
    CFCRecordset rs(&fs);
    // The columns have to exist before Open, because Open takes the number of exchanged fields
    // from the table: 9 with the second data column, 8 without.
    rs.CreateMessageTableFields(table, "Keyboard Data", second);
    rs.Open(&table, dbOpenTable, 0);
    EXPECT_EQ(rs.m_nFields, second ? 9 : 8);
    rs.AddNew();
    rs.SetRecordHeader(61, 5200, 'N', 0);
    rs.m_Data = data;
    // SetRecordHeader takes no size, so the size is set by hand; it counts the first data column
    // only.
    rs.m_lDataSize = static_cast<LONG>(data.size());
    // The flags are keyed by the member's address. They are set between AddNew and Update, so they
    // belong to the new row and Update stores the blob rather than a null.
    rs.SetFieldDirty(&rs.m_Data);
    rs.SetFieldNull(&rs.m_Data, FALSE);
    // The member is filled in both cases but flagged only if the column exists.
    rs.m_Data2 = data2;
    if (second) {
      rs.SetFieldDirty(&rs.m_Data2);
      rs.SetFieldNull(&rs.m_Data2, FALSE);
    }
    rs.Update();
    ASSERT_EQ(fs.CommitDB(), 1);
  }
};

} // namespace

TEST_F(FCRecordsetTest, ANewRowIsEmptyAndExchangesTheSecondDataColumn)
{
  CFCRecordset rs;
  EXPECT_EQ(rs.m_nCommand, 0);
  EXPECT_EQ(rs.m_nCVN, 0);
  EXPECT_TRUE(rs.m_strEndian.empty());
  EXPECT_EQ(rs.m_nSrcID, 0);
  EXPECT_EQ(rs.m_nDestID, 0);
  EXPECT_EQ(rs.m_lDataSize, 0);
  EXPECT_EQ(rs.m_nStatus, 0);
  EXPECT_TRUE(rs.m_Data.empty());
  EXPECT_TRUE(rs.m_Data2.empty());
  // Before a table is opened the set counts the second data column; opening a table without it
  // lowers the number to 8.
  EXPECT_EQ(rs.m_nFields, 9);
  EXPECT_EQ(rs.m_nDefaultType, dbOpenDynaset);
}

TEST_F(FCRecordsetTest, ATableWithTheSecondDataColumnHasNineFieldsAndOneWithoutHasEight)
{
  const Blob data{1, 2, 3, 4};
  const Blob data2{9, 8, 7};
  for (const bool second : {true, false}) {
    SCOPED_TRACE(second);
    const std::string path = Path(second ? "nine.db" : "eight.db");
    SaveOneRow(path, second, data, data2);

    CFileSystem fs;
    fs.OpenDB(path.c_str(), 0, 1, "");
    CDaoTableDef table(&fs);
    table.Open("Keyboard Data");
    const char* names[] = {"Command", "CVN", "Endian", "SrcID", "DestID", "DataSize", "Status", "Data", "Data2"};
    const short types[] = {dbInteger, dbInteger, dbText, dbInteger, dbInteger, dbLong, dbInteger, dbLongBinary,
                           dbLongBinary};
    // Fatal, because the loop below indexes the nine-entry arrays up to this count.
    ASSERT_EQ(table.GetFieldCount(), second ? 9 : 8);
    for (int i = 0; i < table.GetFieldCount(); ++i) {
      CDaoFieldInfo info;
      table.GetFieldInfo(i, info);
      EXPECT_EQ(info.m_strName, names[i]);
      EXPECT_EQ(info.m_nType, types[i]);
      if (info.m_nType == dbText) {
        EXPECT_EQ(info.m_lSize, 1);
      }
    }

    CFCRecordset rs(&fs);
    // A marker in the member before Open shows whether the column is bound: with nine columns the
    // row's 9, 8, 7 replace it, with eight 0x55 is still there afterwards.
    rs.m_Data2 = {0x55};
    rs.Open(&table, dbOpenTable, 0);
    EXPECT_EQ(rs.m_nFields, second ? 9 : 8);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_nCommand, 61);
    EXPECT_EQ(rs.m_nCVN, 5200);
    EXPECT_EQ(rs.m_strEndian, "N");
    // SaveOneRow passed no ids; SetRecordHeader put in 100 as source and 255 as destination.
    EXPECT_EQ(rs.m_nSrcID, 100);
    EXPECT_EQ(rs.m_nDestID, 255);
    EXPECT_EQ(rs.m_nStatus, 0);
    EXPECT_EQ(rs.m_lDataSize, 4);
    EXPECT_EQ(rs.m_Data, data);
    EXPECT_EQ(rs.m_Data2, second ? data2 : Blob{0x55}) << "not bound without the column";
  }
}

TEST_F(FCRecordsetTest, TheRowsHeaderCarriesTheIdsOfThePCOrOfTheReply)
{
  CFCRecordset rs;
  rs.SetRecordHeader(17, 4000, 'H', -3);
  EXPECT_EQ(rs.m_nCommand, 17);
  EXPECT_EQ(rs.m_nCVN, 4000);
  EXPECT_EQ(rs.m_strEndian, "H");
  EXPECT_EQ(rs.m_nSrcID, 100);
  EXPECT_EQ(rs.m_nDestID, 255);
  EXPECT_EQ(rs.m_nStatus, -3);

  fakescale::FakeScale scale;
  ASSERT_TRUE(scale.StartHostProtocol(0));
  scale.SetScaleId(7);
  scale.SetByteOrder('N');
  scale.SetTable(17, QByteArray(111, 'w'));
  CHComms comms;
  comms.SetHostPort(scale.HostProtocolPort());
  comms.SetWaitTimeout(1000);
  ASSERT_NE(comms.Connect("127.0.0.1", scale.HostProtocolPort()), 0);
  comms.SetTargetEndian('N');
  std::vector<BYTE> request(CHComms::kHeaderSize);
  std::vector<BYTE> reply;
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 6000, 7, 17, 'Q');
  ASSERT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), 0);

  rs.SetHeaderFromReply(&comms, static_cast<long>(reply.size()));
  EXPECT_EQ(rs.m_nCommand, 17);
  EXPECT_EQ(rs.m_nCVN, 6000);
  EXPECT_EQ(rs.m_strEndian, "N");
  // In a reply the ids run the other way: the scale's 7 is the source and the PC's 100 the
  // destination.
  EXPECT_EQ(rs.m_nSrcID, 7);
  EXPECT_EQ(rs.m_nDestID, 100);
  EXPECT_EQ(rs.m_nStatus, 0);
  // The size comes from the whole reply, so it counts the message header as well as the 111 bytes
  // of table data.
  EXPECT_EQ(rs.m_lDataSize, static_cast<LONG>(CHComms::kHeaderSize + 111));
}

TEST_F(FCRecordsetTest, ATableOfAnotherLayoutIsRefused)
{
  const std::string path = Path("other.db");
  {
    CFileSystem fs;
    ASSERT_EQ(fs.CreateDB(path.c_str(), kLocale, 32), 1);
    CDaoTableDef table(&fs);
    table.Create("PLU Data");
    // Both columns have names and types the recordset knows, so the refusal comes from the columns
    // that are not there.
    table.CreateField("Command", dbInteger, 2);
    table.CreateField("Data", dbLongBinary, 0);
    table.Append();
    ASSERT_EQ(fs.CommitDB(), 1);
  }
  CFileSystem fs;
  fs.OpenDB(path.c_str(), 0, 1, "");
  CDaoTableDef table(&fs);
  table.Open("PLU Data");
  CFCRecordset rs(&fs);
  EXPECT_THROW(rs.Open(&table, dbOpenTable, 0), CDaoException);
  EXPECT_FALSE(rs.IsOpen());
  // The cast selects the overload that takes a table definition, since a plain nullptr could match
  // others.
  EXPECT_THROW(rs.Open(static_cast<CDaoTableDef*>(nullptr), dbOpenTable, 0), CDaoException);
}
