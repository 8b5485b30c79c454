// One row of a table of a database data file: a host-protocol record with
// its header fields. Every table has the same layout ("Command", "CVN",
// "Endian", "SrcID", "DestID", "DataSize", "Status", "Data", and "Data2" in
// the tables created with a second data column, the keyboard table).
#pragma once
#include "TZ418CNV_export.h"
#include "core/store/MTDaoRecordset.h"

#include <span>
#include <string>
#include <vector>

class CDaoTableDef;
class CHComms;

class TZ418CNV_EXPORT CFCRecordset : public CMTDaoRecordset {
  TZ_DECLARE_DYNAMIC(CFCRecordset)

public:
  // Source id of the rows the PC writes, and their destination (any).
  static constexpr short kPCSourceID = 100;
  static constexpr short kAnyDestinationID = 255;
  // Fields of a table without and with the second data column.
  static constexpr int kFieldsWithoutData2 = 8;
  static constexpr int kFieldsWithData2 = 9;

  explicit CFCRecordset(CDaoDatabase* pDatabase = nullptr);
  ~CFCRecordset() override;

  // Creates the table with the layout above (Data2 only when asked) and
  // appends it to the database of tableDef.
  void CreateMessageTableFields(CDaoTableDef& tableDef, const char* name, bool second);
  // Binds as many fields as the table has (8 or 9), then opens.
  void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0) override;
  using CMTDaoRecordset::Open;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;

  // The header of a row the PC creates: ids 100 and 255.
  void SetRecordHeader(short command, short cvn, char endian, short status);
  // The header of a row from the last reply of the host link.
  void SetHeaderFromReply(CHComms* comms, long size);
  // A new row holding the link's last reply whole, its header from the reply.
  void AddReplyRow(CHComms* comms, const std::vector<BYTE>& reply);
  // Data as it stands goes into the next Update, with its size.
  void MarkDataSet();
  // The bytes of Data that both the column and "DataSize" give.
  std::span<const BYTE> DataBytes() const;

  short m_nCommand = 0;
  short m_nCVN = 0;
  std::string m_strEndian;
  short m_nSrcID = 0;
  short m_nDestID = 0;
  LONG m_lDataSize = 0;
  short m_nStatus = 0;
  std::vector<BYTE> m_Data;
  std::vector<BYTE> m_Data2;
};

// Closes a row set when a table operation ends, before its table definition goes.
class CFCRecordsetCloser {
public:
  explicit CFCRecordsetCloser(CFCRecordset& row) : m_row(row) {}
  ~CFCRecordsetCloser()
  {
    if (m_row.IsOpen())
      m_row.Close();
  }
  CFCRecordsetCloser(const CFCRecordsetCloser&) = delete;
  CFCRecordsetCloser& operator=(const CFCRecordsetCloser&) = delete;

private:
  CFCRecordset& m_row;
};
