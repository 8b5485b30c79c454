// The family base's database data files: the receive, send and load frames
// around the families' own table readers and writers, and the table helpers.
#include "convert/framework/Hostbase.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "core/datafile/CancelException.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"

namespace {

void CloseRow(CFCRecordset& row)
{
  if (row.IsOpen())
    row.Close();
}

} // namespace

int CHostbase::OnHostReceiveAll(CHComms* comms, const char* path)
{
  if (m_owner == nullptr)
    return kHostDbCreateFailed;
  CFileSystem& fs = m_owner->FileSystem();
  SetComms(comms);
  int result;
  try {
    fs.CreateDB(path, kDatabaseLocale, kDatabaseOptions);
    CDaoTableDef table(&fs);
    SetFileVersionAndTable(table);
    result = ReceiveAllData(comms, &Row(), -1);
    CloseRow(Row());
    fs.SetDatabasePermissions();
    // The new file takes the place of the old one only when all arrived.
    if (result == 0)
      fs.CommitDB();
  } catch (const CDaoException&) {
    result = kHostDbCreateFailed;
  } catch (const CCancelException& e) {
    result = e.m_hostMsg;
  }
  CloseRow(Row());
  fs.Close();
  return result;
}

int CHostbase::OnHostSendAll(CHComms* comms, const char* path)
{
  if (m_owner == nullptr)
    return kHostUnsupported;
  CFileSystem& fs = m_owner->FileSystem();
  SetComms(comms);
  int result;
  try {
    fs.OpenDB(path != nullptr ? path : "", FALSE, TRUE, "");
    result = SendAllData(comms, fs);
  } catch (const CDaoException&) {
    result = kHostUnsupported;
  } catch (const CCancelException& e) {
    result = e.m_hostMsg;
  }
  CloseRow(Row());
  fs.Close();
  return result;
}

int CHostbase::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (m_owner == nullptr)
    return kLoadDataError;
  CFileSystem& fs = m_owner->FileSystem();
  int result;
  try {
    if (m_passImage != nullptr)
      fs.OpenImageDB(m_passImage->database, path);
    else
      fs.OpenDB(path != nullptr ? path : "", FALSE, TRUE, "");
    result = BlobToInternalData(fs, progress, downgrade);
  } catch (const CDaoException&) {
    result = kLoadDataError;
  } catch (const CCancelException&) {
    result = kCancelled;
  }
  CloseRow(Row());
  fs.Close();
  return result;
}

void CHostbase::OpenNewTable(CDaoTableDef& tableDef, const char* tableName, bool secondData)
{
  CFCRecordset& row = Row();
  if (tableDef.IsOpen())
    tableDef.Close();
  CloseRow(row);
  row.m_pDatabase = tableDef.m_pDatabase;
  row.CreateMessageTableFields(tableDef, tableName, secondData);
  row.Open(&tableDef, dbOpenTable, 0);
}

void CHostbase::OpenTableRead(CDaoTableDef& tableDef, const char* tableName)
{
  CFCRecordset& row = Row();
  if (tableDef.IsOpen())
    tableDef.Close();
  CloseRow(row);
  row.m_pDatabase = tableDef.m_pDatabase;
  tableDef.Open(tableName);
  row.Open(&tableDef, dbOpenTable, 0);
  // The data's byte order is that of the first row; a table without rows
  // has none to give, and the converter's code stays.
  if (!row.IsEOF() && !row.m_strEndian.empty() && m_owner != nullptr)
    m_owner->SetByteOrder(row.m_strEndian[0]);
}

void CHostbase::SetDatabaseVersionDetails(BYTE typeLetter, BYTE recordValue)
{
  if (m_owner == nullptr)
    return;
  m_owner->FileSystem().SetVersionDetails(typeLetter, GetConvVersionString(VERTYPE_PROTOCOL).c_str(),
                                          GetProdName().c_str(), recordValue, "");
}

// ---- Passes in memory ----------------------------------------------------------------

bool CHostbase::IsDatabaseGeneration(int generation)
{
  return DCUHostCommsSupport(generation) && !xmlFileSupport(generation);
}

bool CHostbase::RowsToSave(std::vector<TableRow>& /*rows*/)
{
  return false;
}

int CHostbase::LoadRows(const std::vector<TableRow>& /*rows*/, bool /*convert*/)
{
  return kHostMissing;
}

bool CHostbase::ProjectRowsOf(CHostbase& /*before*/, bool /*convert*/, char& /*order*/)
{
  return false;
}

bool CHostbase::StepDatabaseRows(CHostbase& before, bool convert)
{
  const int written = before.GetWriteGeneration();
  if (&before == this || !IsDatabaseGeneration(written) || GetReadGeneration(convert) != written)
    return false;
  const std::string form = PassForm(before, 0, written, convert, PassRoad::Rows);
  if (HandOnAsTheyStand(before, form, convert)) {
    // What the load of the rows would set besides the data: its rows carry
    // the byte order the pass before took from its own.
    if (m_owner != nullptr && before.GetOwner() != nullptr)
      m_owner->SetByteOrder(before.GetOwner()->GetByteOrder());
    return true;
  }
  char order = '\0';
  if (ProjectRowsOf(before, convert, order)) {
    if (order != '\0' && m_owner != nullptr)
      m_owner->SetByteOrder(order);
    before.TellRowsSaved();
    m_passForm = form;
    return true;
  }
  std::vector<TableRow> rows;
  if (!before.RowsToSave(rows))
    return false;
  // As OpenTableRead: the data's byte order is that of the first row.
  if (!rows.empty() && rows.front().endian != '\0' && m_owner != nullptr)
    m_owner->SetByteOrder(rows.front().endian);
  if (LoadRows(rows, convert) != 0)
    return false;
  before.TellRowsSaved();
  m_passForm = form;
  return true;
}
