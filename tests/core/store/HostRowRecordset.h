// The families' table row, with a helper that adds a row as a save on the PC
// writes it.
#pragma once
#include "convert/framework/FCRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <vector>

namespace tztest {

class HostRowRecordset : public CFCRecordset {
public:
  using CFCRecordset::CFCRecordset;

  static void CreateTable(CDaoTableDef& table, const char* name, bool secondData)
  {
    CFCRecordset().CreateMessageTableFields(table, name, secondData);
  }

  void AddRow(short command, const std::vector<BYTE>& data, const std::vector<BYTE>& data2 = {})
  {
    AddNew();
    SetRecordHeader(command, 3, 'N', 0);
    m_Data = data;
    m_lDataSize = static_cast<LONG>(data.size());
    SetFieldDirty(&m_Data);
    SetFieldNull(&m_Data, FALSE);
    if (m_nFields == kFieldsWithData2) {
      m_Data2 = data2;
      SetFieldDirty(&m_Data2);
      SetFieldNull(&m_Data2, FALSE);
    }
    Update();
  }
};

} // namespace tztest
