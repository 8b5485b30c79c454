// A row of a data-file table as the families read and write it: the columns
// of one host record, the second data column only where the table has one.
#pragma once
#include "core/MTDaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <string>
#include <vector>

namespace tztest {

class HostRowRecordset : public CMTDaoRecordset {
public:
  // Nine columns assume a table with Data2; opening by table definition replaces this with the
  // table's real count.
  explicit HostRowRecordset(CDaoDatabase* db) : CMTDaoRecordset(db) { m_nFields = 9; }

  using CMTDaoRecordset::Open;
  void Open(CDaoTableDef* tableDef, int openType = dbOpenTable, int options = 0) override
  {
    // Set before the base Open, so that a field exchange from then on already knows whether Data2
    // exists.
    m_nFields = tableDef->GetFieldCount();
    CMTDaoRecordset::Open(tableDef, openType, options);
  }

  void DoFieldExchange(CDaoFieldExchange* pFX) override
  {
    DFX_Short(pFX, "Command", m_command);
    DFX_Short(pFX, "CVN", m_cvn);
    DFX_Text(pFX, "Endian", m_endian);
    DFX_Short(pFX, "SrcID", m_srcId);
    DFX_Short(pFX, "DestID", m_destId);
    DFX_Long(pFX, "DataSize", m_dataSize);
    DFX_Short(pFX, "Status", m_status);
    DFX_Binary(pFX, "Data", m_data, 2048);
    // A table of eight columns has no Data2, and binding it would name a missing column.
    if (m_nFields == 9)
      DFX_Binary(pFX, "Data2", m_data2, 2048);
  }

  static void CreateTable(CDaoTableDef& table, const char* name, bool secondData)
  {
    table.Create(name);
    table.CreateField("Command", dbInteger, 2);
    table.CreateField("CVN", dbInteger, 2);
    table.CreateField("Endian", dbText, 1);
    table.CreateField("SrcID", dbInteger, 2);
    table.CreateField("DestID", dbInteger, 2);
    table.CreateField("DataSize", dbLong, 4);
    table.CreateField("Status", dbInteger, 2);
    table.CreateField("Data", dbLongBinary, 0);
    if (secondData)
      table.CreateField("Data2", dbLongBinary, 0);
    // In DAO the definition exists only in memory until Append adds it to the database, so the
    // fields come first.
    table.Append();
  }

  // Adds one row as a save on the PC writes it.
  void AddRow(short command, const std::vector<BYTE>& data, const std::vector<BYTE>& data2 = {})
  {
    // AddNew begins an empty record and Update stores it, so the assignments must stay between the
    // two.
    AddNew();
    m_command = command;
    m_cvn = 3;
    m_endian = "N";
    m_srcId = 100;
    m_destId = 255;
    m_status = 0;
    m_data = data;
    // Counts the first block only: 10 bytes in data and 4 in data2 give 10.
    m_dataSize = static_cast<LONG>(data.size());
    // The field is identified by its member's address; marking it dirty and not null makes the
    // block part of the new record.
    SetFieldDirty(&m_data);
    SetFieldNull(&m_data, FALSE);
    // On a table of eight columns data2 is dropped without an error.
    if (m_nFields == 9) {
      m_data2 = data2;
      SetFieldDirty(&m_data2);
      SetFieldNull(&m_data2, FALSE);
    }
    Update();
  }

  short m_command = 0;
  short m_cvn = 0;
  std::string m_endian;
  short m_srcId = 0;
  short m_destId = 0;
  LONG m_dataSize = 0;
  short m_status = 0;
  std::vector<BYTE> m_data;
  std::vector<BYTE> m_data2;
};

} // namespace tztest
