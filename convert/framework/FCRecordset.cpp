// The row of a database data file's table (see FCRecordset.h).
#include "convert/framework/FCRecordset.h"

#include "core/host/HComms.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>

// Maps one table row to the members of a record set, in both directions. DoFieldExchange pairs
// each column with its member, and the field count that Open takes from the table decides whether
// Data2 takes part. Rows made on the PC get their header from SetRecordHeader and their size from
// MarkDataSet, while AddReplyRow does the whole job for a host reply. Readers take the bytes
// through DataBytes.
TZ_IMPLEMENT_DYNAMIC(CFCRecordset, CMTDaoRecordset)

CFCRecordset::CFCRecordset(CDaoDatabase* pDatabase) : CMTDaoRecordset(pDatabase)
{
  // Nine until opened, so that the second data column is exchanged.
  m_nFields = kFieldsWithData2;
  m_nDefaultType = dbOpenDynaset;
}

CFCRecordset::~CFCRecordset() = default;

void CFCRecordset::CreateMessageTableFields(CDaoTableDef& tableDef, const char* name, bool second)
{
  tableDef.Create(name, 0);
  tableDef.CreateField("Command", dbInteger, 2);
  tableDef.CreateField("CVN", dbInteger, 2);
  tableDef.CreateField("Endian", dbText, 1);
  tableDef.CreateField("SrcID", dbInteger, 2);
  tableDef.CreateField("DestID", dbInteger, 2);
  tableDef.CreateField("DataSize", dbLong, 4);
  tableDef.CreateField("Status", dbInteger, 2);
  tableDef.CreateField("Data", dbLongBinary, 0);
  if (second)
    tableDef.CreateField("Data2", dbLongBinary, 0);
  tableDef.Append();
}

void CFCRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
  if (pTableDef == nullptr)
    AfxThrowDaoException(CDaoException::kNotOpen, "No table to open the rows of.");
  // A table of another layout fails the binding check of the open.
  m_nFields = pTableDef->GetFieldCount();
  CMTDaoRecordset::Open(pTableDef, nOpenType, nOptions);
}

void CFCRecordset::DoFieldExchange(CDaoFieldExchange* pFX)
{
  DFX_Short(pFX, "Command", m_nCommand);
  DFX_Short(pFX, "CVN", m_nCVN);
  DFX_Text(pFX, "Endian", m_strEndian, 255);
  DFX_Short(pFX, "SrcID", m_nSrcID);
  DFX_Short(pFX, "DestID", m_nDestID);
  DFX_Long(pFX, "DataSize", m_lDataSize);
  DFX_Short(pFX, "Status", m_nStatus);
  DFX_Binary(pFX, "Data", m_Data, AFX_DAO_BINARY_DEFAULT_SIZE);
  // With 8 fields the column does not exist, so m_Data2 is left as it was.
  if (m_nFields == kFieldsWithData2)
    DFX_Binary(pFX, "Data2", m_Data2, AFX_DAO_BINARY_DEFAULT_SIZE);
}

// Leaves m_lDataSize alone; MarkDataSet sets it once m_Data is filled.
void CFCRecordset::SetRecordHeader(short command, short cvn, char endian, short status)
{
  m_nCommand = command;
  m_nCVN = cvn;
  m_strEndian.assign(1, endian);
  m_nSrcID = kPCSourceID;
  m_nDestID = kAnyDestinationID;
  m_nStatus = status;
}

void CFCRecordset::SetHeaderFromReply(CHComms* comms, long size)
{
  m_nCommand = static_cast<short>(comms->GetReplyCommand());
  m_nCVN = static_cast<short>(comms->GetReplyCVN());
  const char endian = comms->GetReplyEndian();
  // Before any reply the link has no byte order to give.
  if (endian != '\0')
    m_strEndian.assign(1, endian);
  else
    m_strEndian.clear();
  m_nSrcID = comms->GetReplySrcID();
  m_nDestID = comms->GetReplyDestID();
  m_nStatus = comms->GetReplyStatus();
  m_lDataSize = static_cast<LONG>(size);
}

void CFCRecordset::AddReplyRow(CHComms* comms, const std::vector<BYTE>& reply)
{
  // The new row is begun before its members are filled, and Update then stores them.
  AddNew();
  SetHeaderFromReply(comms, static_cast<long>(reply.size()));
  m_Data = reply;
  // Marked changed and not null by hand, so that Update writes the binary column.
  SetFieldDirty(&m_Data);
  SetFieldNull(&m_Data, FALSE);
  Update();
}

// Call between filling m_Data and Update; m_Data2 is not marked here.
void CFCRecordset::MarkDataSet()
{
  m_lDataSize = static_cast<LONG>(m_Data.size());
  SetFieldDirty(&m_Data);
  SetFieldNull(&m_Data, FALSE);
}

std::span<const BYTE> CFCRecordset::DataBytes() const
{
  // The shorter length wins: 6 bytes with a DataSize of 10 give 6, with 4 give 4. A negative
  // DataSize becomes 0 before the cast, which would otherwise turn it into a huge length.
  const std::size_t length =
    std::min(m_Data.size(), static_cast<std::size_t>(std::max<LONG>(m_lDataSize, 0)));
  // The span points into m_Data, so it lasts only until that vector is changed or refilled.
  return {m_Data.data(), length};
}
