// Database data files for the tests of every family with such files: one
// read back as it was written (its version details and the rows of a
// table), and one written with rows exactly as given.
#pragma once
#include "convert/framework/FCRecordset.h"
#include "convert/framework/Hostbase.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

// The version details of a database data file.
struct DatabaseVersionDetails {
  BYTE type = 0;
  std::string protocol;
  std::string product;
  BYTE value = 0;
};

// Hands every row of the table of the open file fs, in table order, to
// onRow(const CFCRecordset&).
template <class OnRow>
void ForEachTableRow(CFileSystem& fs, const char* tableName, OnRow&& onRow)
{
  CDaoTableDef table(&fs);
  table.Open(tableName);
  CFCRecordset row(&fs);
  row.Open(&table, dbOpenTable, 0);
  for (; !row.IsEOF(); row.MoveNext())
    onRow(static_cast<const CFCRecordset&>(row));
  row.Close();
}

// The version details of the file at path and every row of its table to
// onRow. False, with a test failure naming the file, when the file or the
// table cannot be read.
template <class OnRow>
bool ReadDatabaseTable(const std::string& path, const char* tableName, DatabaseVersionDetails& details,
                       OnRow&& onRow)
{
  bool read = false;
  CFileSystem fs;
  try {
    fs.OpenDB(path.c_str(), FALSE, TRUE, "");
    std::string writtenAt;
    fs.GetVersionDetails(path.c_str(), details.type, details.protocol, details.product, writtenAt, details.value);
    ForEachTableRow(fs, tableName, onRow);
    read = true;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "reading " << path << ": " << e.what();
  }
  fs.Close();
  return read;
}

// Adds a table to the open file fs holding the rows as they are: each row's
// command, CVN, Endian, DataSize and Data (a row type with SizeToWrite says
// its DataSize itself), and, where the row type has them, its DestID and
// second data column.
template <class Row>
void AddTableRows(CFileSystem& fs, const char* tableName, const std::vector<Row>& rows, bool secondData = false)
{
  CDaoTableDef table(&fs);
  CFCRecordset row(&fs);
  row.CreateMessageTableFields(table, tableName, secondData);
  row.Open(&table, dbOpenTable, 0);
  for (const Row& r : rows) {
    row.AddNew();
    row.SetRecordHeader(r.command, r.cvn, 'N', 0);
    row.m_strEndian = r.endian;
    if constexpr (requires { r.destId; })
      row.m_nDestID = r.destId;
    row.m_Data = r.data;
    if constexpr (requires { r.SizeToWrite(); })
      row.m_lDataSize = r.SizeToWrite();
    else
      row.m_lDataSize = r.dataSize;
    row.SetFieldDirty(&row.m_Data);
    row.SetFieldNull(&row.m_Data, FALSE);
    if constexpr (requires { r.data2; }) {
      row.m_Data2 = r.data2;
      if (!r.data2.empty()) {
        row.SetFieldDirty(&row.m_Data2);
        row.SetFieldNull(&row.m_Data2, FALSE);
      }
    }
    row.Update();
  }
  row.Close();
}

// A new file at path of the version index and type letter; tables is handed
// the open file to add its tables (AddTableRows), and the file is committed.
template <class AddTables>
void WriteDatabaseFile(const std::string& path, BYTE type, int versionIndex, AddTables tables)
{
  CFileSystem fs;
  fs.CreateDB(path.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
  fs.SetVersionDetails(type, GetAVersionShort(versionIndex, VERTYPE_PROTOCOL), "Veldra Q", 45, "");
  tables(fs);
  fs.CommitDB();
}

// A file of the version index and type letter whose one table holds the rows
// as they are (AddTableRows).
template <class Row>
void WriteDatabaseTable(const std::string& path, BYTE type, int versionIndex, const char* tableName,
                        const std::vector<Row>& rows, bool secondData = false)
{
  WriteDatabaseFile(path, type, versionIndex, [&](CFileSystem& fs) { AddTableRows(fs, tableName, rows, secondData); });
}
