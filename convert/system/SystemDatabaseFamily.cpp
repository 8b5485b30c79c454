// The system-data family's database generations: the file, its tables in
// flag order and the rows of each (see SystemDatabaseFamily.h).
#include "convert/system/SystemDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/label/FormatFamily.h"
#include "convert/logo/LogoFamily.h"
#include "convert/plu/PluFamily.h"
#include "core/datafile/CancelException.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

constexpr BYTE kVersionRecordValue = 45;
// A load recognises a table by its exact name, so changing one of these texts makes
// BlobToInternalData pass over that table in files already written.
constexpr const char* kPluTable = "PLU Data";
constexpr const char* kLogoTable = "Logo Data";
constexpr const char* kFormatTable = "Label Format Data";

// Only the first character of the column counts. A row with an empty column yields NUL, which
// reaches the row readers as the context's byteOrder like any stored code.
char OrderOf(const CFCRecordset& row)
{
  return row.m_strEndian.empty() ? '\0' : row.m_strEndian[0];
}

} // namespace

TZ_IMPLEMENT_DYNCREATE(CSIS_P4000, CSIS_00400)

const char* const CSIS_P4000::SystemFileStr = "System Data";
// Saving takes its names from sysdata::TableName, while loading compares with these texts. The two
// must agree, or a table saved here would be passed over when the file is read back.
const char* const CSIS_P4000::CarcassFileStr = "Carcass Data";
const char* const CSIS_P4000::NutriFileStr = "Nutri Defs Data";
const char* const CSIS_P4000::EmailFileStr = "Email Alerts Data";
const char* const CSIS_P4000::KeyboardFileStr = "Keyboard Data";

CSIS_P4000::CSIS_P4000()
{
  SetRecvID(254);
  SetSendID(CFCRecordset::kAnyDestinationID);
}

int CSIS_P4000::Generation() const
{
  return gen::kP4000;
}

// BlobToInternalData asks this to choose between its own row reader and another family. Before
// P5000 the e-mail table answers false and, being no other family's table either, is skipped
// there.
bool CSIS_P4000::DataBelongsWithSystem(const std::string& tableName) const
{
  if (tableName == EmailFileStr)
    return Generation() >= gen::kP5000;
  return tableName == SystemFileStr || tableName == CarcassFileStr || tableName == NutriFileStr;
}

int CSIS_P4000::RowReadGeneration() const
{
  // The first database generation reads no rows of an older one.
  return std::max(GetReadGeneration(GetDowngrade() == 0), static_cast<int>(gen::kP4000));
}

// The generation of the object's data and that of the rows are kept apart because they differ when
// saving down or reading older rows. The context only points to the owner's limits and to notes,
// so it must not outlive either.
sysdata::RowContext CSIS_P4000::RowContextFor(int rowGeneration, char byteOrder, sysdata::SystemNotes& notes) const
{
  const CConv_00001* owner = GetOwner();
  sysdata::RowContext context;
  context.dataGeneration = GetDataGeneration();
  context.rowGeneration = rowGeneration;
  context.byteOrder = byteOrder;
  context.action = owner ? owner->GetAction() : GetAction();
  context.limits = owner ? &owner->Limits() : nullptr;
  context.notes = &notes;
  return context;
}

// ---- Saving -------------------------------------------------------------------------

int CSIS_P4000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // Down from the first database generation is the block file of 00400.
  if (downgrade && GetDataGeneration() == gen::kP4000)
    return CSIS_00400::OpenFileToSaveTo(path, progress, downgrade);
  // The null table pointer asks SaveDatabase for every table the owner's flags choose; the
  // single-table saves pass the one they want.
  return SaveDatabase(path, progress, downgrade, 'S', nullptr);
}

int CSIS_P4000::OpenFileToSaveJustCarcass(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (downgrade && GetDataGeneration() == gen::kP4000)
    return CSIS_00400::OpenFileToSaveJustCarcass(path, progress, downgrade);
  const sysdata::SystemTable table = sysdata::SystemTable::Carcass;
  return SaveDatabase(path, progress, downgrade, 'B', &table);
}

int CSIS_P4000::OpenFileToSaveJustNutri(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (downgrade && GetDataGeneration() == gen::kP4000)
    return CSIS_00400::OpenFileToSaveJustNutri(path, progress, downgrade);
  const sysdata::SystemTable table = sysdata::SystemTable::Nutri;
  return SaveDatabase(path, progress, downgrade, 'C', &table);
}

int CSIS_P4000::OpenFileToSaveJustEmailAlerts(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // No e-mail alert file before P5000, nor P4100's when saving down from P5000.
  if (GetDataGeneration() - (downgrade ? 1 : 0) < gen::kP5000) {
    RefuseKindNotInTarget();
    return 0;
  }
  const sysdata::SystemTable table = sysdata::SystemTable::Email;
  return SaveDatabase(path, progress, downgrade, 'E', &table);
}

// Frame shared by the database saves: it clears the reports, lets SaveDatabaseFileWith run the
// lambda that fills the file, then tells the report. With only set, that single table is written
// whatever the owner's flags say.
int CSIS_P4000::SaveDatabase(const char* path, CGradProgressCtrl* progress, int downgrade, BYTE letter,
                             const sysdata::SystemTable* only)
{
  ResetSaveReport();
  // Has to precede the writing: TableRowsOf reads the setting back through GetDowngrade to choose
  // the record versions.
  SetDowngrade(downgrade);
  // Stays null without an owner or when its PLU object is of another type; the PLU report is then
  // neither cleared nor told.
  CPLU_00001* plu = GetOwner() ? dynamic_cast<CPLU_00001*>(GetOwner()->GetPLUBaseClass()) : nullptr;
  if (plu != nullptr)
    plu->ResetSaveReport();
  const int saved = SaveDatabaseFileWith(path, progress, downgrade, [&](CDaoTableDef& table) {
    CFCRecordsetCloser closer(Row());
    SetFileVersionAndType(letter);
    if (only != nullptr) {
      OpenNewTable(table, sysdata::TableName(*only), false);
      WriteTableRows(*only);
    } else {
      SaveSISDataToFile(table);
    }
    UpdateProgressBar();
  });
  // PLU notes go ahead of this family's own, parted by a newline. An empty PLU report adds
  // nothing, not even the newline.
  TellSaveReport(saved, plu != nullptr && !plu->SaveReport().empty() ? plu->SaveReport() + "\n" : std::string());
  return saved;
}

// The letter marks what the file holds: S for the tables chosen by flags, B for carcass, C for
// nutrients, E for e-mail alerts. The file system belongs to the owner, so without one no version
// details are set.
void CSIS_P4000::SetFileVersionAndType(BYTE letter)
{
  if (GetOwner() == nullptr)
    return;
  GetOwner()->FileSystem().SetVersionDetails(letter, GetConvVersionString(VERTYPE_PROTOCOL).c_str(),
                                             GetProdName().c_str(), kVersionRecordValue, "");
}

void CSIS_P4000::SetFileVersionAndTable(CDaoTableDef& table)
{
  SetFileVersionAndType('S');
  OpenNewTable(table, SystemFileStr, false);
}

void CSIS_P4000::SaveSISDataToFile(CDaoTableDef& table)
{
  const CConv_00001* owner = GetOwner();
  // Only the low eight flag bits count here. An object without an owner has no flags to ask and
  // saves its system table alone.
  const int flags = (owner ? owner->GetDataKindFlags() : CConv_00001::kDataKindSystem) & 0xFF;
  using T = sysdata::SystemTable;
  const std::vector<T> own = SystemTablesSaved();
  // Opens and fills a table only if SystemTablesSaved chose it. The order in the file therefore
  // comes from the calls below, not from the order of that vector.
  const auto ownTable = [&](T kind) {
    if (std::find(own.begin(), own.end(), kind) == own.end())
      return;
    OpenNewTable(table, sysdata::TableName(kind), false);
    WriteTableRows(kind);
  };
  // The tables in the order a scale is sent them: the file's table order is
  // the order of a send.
  ownTable(T::System);
  ownTable(T::Carcass);
  ownTable(T::Nutri);
  if (owner != nullptr) {
    if ((flags & CConv_00001::kDataKindPLU) != 0)
      if (auto* plu = dynamic_cast<CPLU_00001*>(owner->GetPLUBaseClass())) {
        // The table must be opened first, since the family writes through this object's Row() and
        // has no part in choosing the table. The same holds for logos, formats and keyboards.
        OpenNewTable(table, kPluTable, false);
        plu->SavePLUDataToFile(Row(), GetOutputEndian());
      }
    if ((flags & CConv_00001::kDataKindLogos) != 0)
      if (auto* logos = dynamic_cast<CLGO_00001*>(owner->GetLogoBaseClass())) {
        OpenNewTable(table, kLogoTable, false);
        logos->SaveLGODataToFile(Row(), static_cast<char>(GetOutputEndian()));
      }
    if ((flags & CConv_00001::kDataKindFormats) != 0)
      if (auto* formats = dynamic_cast<CFMT_00001*>(owner->GetFormatBaseClass())) {
        OpenNewTable(table, kFormatTable, false);
        formats->SaveLBLDataToFile(Row(), GetOutputEndian());
      }
  }
  ownTable(T::Email);
  // Four things must hold: the flag, a write generation of at least P5200, a keyboard family of
  // the P5200 type, and at least one keyboard. An empty bucket thus leaves the table out instead
  // of writing an empty one.
  if ((flags & CConv_00001::kDataKindKeyboards) != 0 && GetWriteGeneration() >= gen::kP5200 && owner != nullptr)
    if (auto* keyboards = dynamic_cast<CKEY_P5200*>(owner->GetKeyboardBaseClass());
        keyboards != nullptr && !keyboards->Bucket().empty()) {
      OpenNewTable(table, KeyboardFileStr, true);
      // The keyboard family is a separate object with its own downgrade setting, so it is given
      // this save's setting before it writes.
      keyboards->SetDowngrade(GetDowngrade());
      keyboards->SaveKeyboardDataToFile(Row(), GetOutputEndian());
    }
}

// Shared by the file save and the in-memory rows, so both choose the same tables. With the system
// and e-mail flags set and a write generation of P4100, the answer is the system table alone.
std::vector<sysdata::SystemTable> CSIS_P4000::SystemTablesSaved() const
{
  const CConv_00001* owner = GetOwner();
  const int flags = (owner ? owner->GetDataKindFlags() : CConv_00001::kDataKindSystem) & 0xFF;
  using T = sysdata::SystemTable;
  std::vector<T> tables;
  if ((flags & CConv_00001::kDataKindSystem) != 0)
    tables.push_back(T::System);
  if ((flags & CConv_00001::kDataKindCarcass) != 0)
    tables.push_back(T::Carcass);
  if ((flags & CConv_00001::kDataKindNutri) != 0)
    tables.push_back(T::Nutri);
  // Files of the generations before P5000 have no e-mail table.
  if ((flags & CConv_00001::kDataKindEmailAlerts) != 0 && GetWriteGeneration() >= gen::kP5000)
    tables.push_back(T::Email);
  return tables;
}

// Both WriteTableRows and RowsToSave take their rows from here, so a file and a pass in memory
// carry the same record versions and notes. It is not const because it sets the weight unit choice
// and adds to the save notes.
std::vector<TableRow> CSIS_P4000::TableRowsOf(sysdata::SystemTable table)
{
  Data().rows.weightUnitChoice = ReadStepContext(false).weightUnits;
  sysdata::SystemNotes& notes = SaveNotes();
  const char order = static_cast<char>(GetOutputEndian());
  const sysdata::RowContext context = RowContextFor(GetWriteGeneration(), order, notes);
  if (table == sysdata::SystemTable::System && !Data().securityLog.empty())
    notes.push_back(std::to_string(Data().securityLog.size()) +
                    " security log entries have no place in a database file and were left out.");
  std::vector<TableRow> out;
  // The kinds are chosen by the generation of the data, not of the target; the target reaches the
  // writers as the context's rowGeneration.
  for (const sysdata::RowKind* kind : sysdata::RowKindsOf(table, GetDataGeneration())) {
    sysdata::SystemRows rows;
    // One empty row, which the peer answers from this object's data; the
    // notes the rows would bring, here among the others.
    if (StepsWithPeer(*kind)) {
      // The placeholder has a table id but no bytes. ReadTableRows on the peer knows it by its
      // empty data and calls the kind's step instead of its reader.
      rows.push_back({kind->tableId, 0, {}});
      if (kind->writeNotes != nullptr)
        kind->writeNotes(Data(), context);
    } else
      kind->write(Data(), context, rows);
    // A kind's rows are of one table id or a few, in runs: its version
    // looked up once a run.
    std::optional<WORD> lastTableId;
    std::optional<WORD> version;
    for (sysdata::SystemRow& written : rows) {
      // For table ids 49, 49, 50 the version is looked up twice, at the first and third row.
      // lastTableId starts empty, so the first row looks its version up whatever its id.
      if (written.tableId != lastTableId) {
        lastTableId = written.tableId;
        version = sysdata::RowVersionOf(written.tableId, GetDataGeneration(), GetDowngrade() != 0);
      }
      // Where no version is given for the table id, the cvn set by the row's writer stands.
      if (version)
        written.cvn = *version;
      out.push_back({sysdata::TableName(table), static_cast<short>(written.tableId), static_cast<short>(written.cvn),
                     order, std::move(written.data), {}});
    }
    UpdateProgressBar();
  }
  return out;
}

// Writes to whatever table Row() has open, so OpenNewTable for the same table must come first.
void CSIS_P4000::WriteTableRows(sysdata::SystemTable table)
{
  CFCRecordset& row = Row();
  for (TableRow& written : TableRowsOf(table)) {
    row.AddNew();
    row.SetRecordHeader(written.command, written.cvn, written.endian, 0);
    row.m_Data = std::move(written.data);
    // Taken from the recordset's field because written.data has just been moved from. Loading uses
    // the smaller of this number and the column's real size, so too small a value would cut the
    // record short.
    row.m_lDataSize = static_cast<LONG>(row.m_Data.size());
    // The bytes were assigned straight to the member, so the field is marked changed and not null
    // by hand; Update would otherwise have no sign that there is a value to store.
    row.SetFieldDirty(&row.m_Data);
    row.SetFieldNull(&row.m_Data, FALSE);
    row.Update();
    QueryUserQuit();
  }
}

// ---- Loading ------------------------------------------------------------------------

bool CSIS_P4000::ReadTableRows()
{
  // The whole table is collected before any row is interpreted, because the other overload looks
  // ahead to count runs of one command.
  std::vector<TableRow> rows;
  for (CFCRecordset& row = Row(); !row.IsEOF(); row.MoveNext()) {
    // Only the bytes both the column and its size give are the row's.
    const std::size_t length =
      std::min(row.m_Data.size(), static_cast<std::size_t>(std::max<LONG>(row.m_lDataSize, 0)));
    rows.push_back({std::string(), row.m_nCommand, row.m_nCVN, OrderOf(row),
                    std::vector<BYTE>(row.m_Data.begin(), row.m_Data.begin() + static_cast<std::ptrdiff_t>(length)),
                    {}});
  }
  return ReadTableRows(rows);
}

// Stops with false at the first row its reader or step refuses; rows read before it stay in
// Data(). A command without a row kind in this generation is passed over and does not fail the
// load.
bool CSIS_P4000::ReadTableRows(std::span<const TableRow> rows)
{
  // Tares and barcode formats move between the weight units of P4100 and P5000.
  Data().rows.weightUnitChoice = ReadStepContext(false).weightUnits;
  const sysdata::RowKind* kind = nullptr;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TableRow& row = rows[i];
    // The kind of a run of rows of one command, looked up once, and room
    // for its entries where they are large.
    if (i == 0 || row.command != rows[i - 1].command) {
      kind = sysdata::FindRowKind(static_cast<WORD>(row.command), GetDataGeneration());
      if (kind != nullptr && kind->room != nullptr) {
        // Commands 109, 109, 109, 83 give a run of 3 at the first row and a run of 1 at the
        // fourth. A command that returns later starts a new run, so room may be called again for
        // the same kind.
        std::size_t run = 1;
        while (i + run < rows.size() && rows[i + run].command == row.command)
          ++run;
        kind->room(Data(), run);
      }
    }
    if (kind != nullptr) {
      // Built anew for each row since the byte order is stored per row and may change within a
      // table.
      const sysdata::RowContext context = RowContextFor(RowReadGeneration(), row.endian, LoadNotes());
      // Empty data means a placeholder only while a peer is linked and shares the kind. Otherwise
      // the reader gets the row with length 0 and decides for itself.
      if (row.data.empty() && StepsWithPeer(*kind)) {
        // The writer noted what it notes when it gave the row.
        sysdata::RowContext written =
          m_stepPeer->RowContextFor(m_stepPeer->GetWriteGeneration(), row.endian, m_stepPeer->SaveNotes());
        written.notes = nullptr;
        // Set before the call because a step may take data out of the peer even when it then
        // fails; StepInMemory must know that the peer may no longer be whole.
        m_stepRan = true;
        if (!kind->step(m_stepPeer->Data(), written, Data(), context))
          return false;
      } else if (!kind->read(Data(), context, row.data.data(), row.data.size()))
        return false;
    }
    ProcessMessage();
    QueryUserQuit();
  }
  return true;
}

// ---- Passes in memory ----------------------------------------------------------------

bool CSIS_P4000::CanStepInMemory(BYTE letter, int written) const
{
  // A database or XML file of the family's own generation or of the one below.
  return CanStepThroughImage(letter, 'S', written);
}

// Pairs two objects for the rows of one pass.
class CSIS_P4000::StepPeers {
public:
  // The links run both ways: the writer's lets TableRowsOf give placeholders, the reader's lets
  // ReadTableRows reach the writer's Data().
  StepPeers(CSIS_P4000& writer, CSIS_P4000& reader) : m_writer(writer), m_reader(reader)
  {
    m_writer.m_stepPeer = &m_reader;
    m_reader.m_stepPeer = &m_writer;
  }
  // Runs when an exception ends the pass as well. A link left behind would make the writer's next
  // file save write placeholders instead of records.
  ~StepPeers()
  {
    m_writer.m_stepPeer = nullptr;
    m_reader.m_stepPeer = nullptr;
  }
  // A copy would clear both links when it was destroyed, while the first object still relied on
  // them.
  StepPeers(const StepPeers&) = delete;
  StepPeers& operator=(const StepPeers&) = delete;

private:
  CSIS_P4000& m_writer;
  CSIS_P4000& m_reader;
};

// Compares the address of the kind, so both generations must share the very same RowKind entry.
// Two kinds with one table id but different entries go as full rows. Writer and reader each ask
// this and must agree, as a placeholder carries no data to fall back on.
bool CSIS_P4000::StepsWithPeer(const sysdata::RowKind& kind) const
{
  return m_stepPeer != nullptr && kind.step != nullptr &&
         sysdata::FindRowKind(kind.tableId, m_stepPeer->GetDataGeneration()) == &kind;
}

// Returns false when the other object is of another family, is this object, or either side cannot
// step from the source's write generation. Otherwise it tries the rows and, if they cannot be used
// and no step has run, goes through the file's image.
bool CSIS_P4000::StepInMemory(CHostbase& before, bool convert)
{
  auto* source = dynamic_cast<CSIS_P4000*>(&before);
  if (source == nullptr || source == this || !CanStepInMemory('S', source->GetWriteGeneration()) ||
      !source->CanStepInMemory('S', source->GetWriteGeneration()))
    return false;
  // Between objects that both hold the rows' forms the rows go on alone;
  // otherwise, or when the file would carry more than them, the file's image.
  const bool rows = StepsAsRows() && source->StepsAsRows();
  if (rows) {
    const StepPeers peers(*source, *this);
    // The flag lives on the reading object and is cleared for each pass, so a step from an earlier
    // pass cannot block the fallback below.
    m_stepRan = false;
    // A step may have taken the writer's data, which then can write no
    // file: a read of the rows that failed fails the pass, as the file's
    // read of the same rows would.
    try {
      if (StepDatabaseRows(*source, convert))
        return true;
    } catch (const CCancelException&) {
      throw;
    } catch (const std::exception&) {
      // Once a step has run, any other error becomes a bad-data cancel; before that it goes on
      // unchanged.
      if (m_stepRan)
        throw CCancelException(CCancelException::badData);
      throw;
    }
    if (m_stepRan)
      throw CCancelException(CCancelException::badData);
  }
  // The peers' scope has ended here, so no links remain and the source writes full records into
  // the image rather than placeholders.
  return StepThroughImage(*source, convert);
}

bool CSIS_P4000::StepsAsRows() const
{
  return IsDatabaseGeneration(GetDataGeneration());
}

// False means that rows alone cannot carry everything the flags choose, and that the file's image
// is needed. A flag for a family that holds nothing does not stand in the way.
bool CSIS_P4000::RowsToSave(std::vector<TableRow>& rows)
{
  // The file carries the other families' tables the flags choose. The label
  // formats go on as their own family's rows, as a file of formats steps;
  // the other families' data only the file's image carries.
  const CConv_00001* owner = GetOwner();
  const int flags = (owner ? owner->GetDataKindFlags() : CConv_00001::kDataKindSystem) & 0xFF;
  std::vector<TableRow> formatRows;
  if (owner != nullptr) {
    auto* plu = dynamic_cast<CPLU_00001*>(owner->GetPLUBaseClass());
    const auto* logos = dynamic_cast<const CLGO_00001*>(owner->GetLogoBaseClass());
    auto* formats = dynamic_cast<CFMT_00001*>(owner->GetFormatBaseClass());
    const auto* keyboards = dynamic_cast<const CKEY_P5200*>(owner->GetKeyboardBaseClass());
    // A bucket whose entries are all null counts as holding no formats, so it neither asks the
    // format family for rows nor fails the call.
    const auto holdsFormats = [](FormatBucket* bucket) {
      return bucket != nullptr &&
             std::any_of(bucket->begin(), bucket->end(), [](const auto& entry) { return entry.second != nullptr; });
    };
    if (((flags & CConv_00001::kDataKindPLU) != 0 && plu != nullptr && !plu->GetPLUBucket()->empty()) ||
        ((flags & CConv_00001::kDataKindLogos) != 0 && logos != nullptr && logos->HoldsLogos()) ||
        ((flags & CConv_00001::kDataKindKeyboards) != 0 && keyboards != nullptr && !keyboards->Bucket().empty()))
      return false;
    if ((flags & CConv_00001::kDataKindFormats) != 0 && formats != nullptr &&
        holdsFormats(formats->GetFormatBucket()) && !formats->RowsToSave(formatRows))
      return false;
  }
  // Comes after the refusals, so a false answer leaves the report and the caller's rows as they
  // were, and before TableRowsOf, which adds its notes.
  ResetSaveReport();
  rows.clear();
  for (const sysdata::SystemTable table : SystemTablesSaved()) {
    std::vector<TableRow> written = TableRowsOf(table);
    rows.insert(rows.end(), std::make_move_iterator(written.begin()), std::make_move_iterator(written.end()));
  }
  rows.insert(rows.end(), std::make_move_iterator(formatRows.begin()), std::make_move_iterator(formatRows.end()));
  return true;
}

// Returns 0, or kLoadDataError at the first table that fails; tables loaded before it are kept.
int CSIS_P4000::LoadRows(const std::vector<TableRow>& rows, bool convert)
{
  SetDowngrade(convert ? 0 : 1);
  // Table by table, as the load reads the file's tables.
  const std::span<const TableRow> all(rows);
  std::size_t first = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A table ends where the next row names another one or the rows run out. For tables A, A, B
    // the spans are rows 0 to 1, cut at i = 1, and row 2, cut at i = 2.
    if (i + 1 < rows.size() && rows[i + 1].table == rows[i].table)
      continue;
    const std::span<const TableRow> table = all.subspan(first, i + 1 - first);
    first = i + 1;
    if (table.front().table == kFormatTable) {
      // The label formats to their family, as the load of the file gives them.
      CHostbase* formats = FamilyOfTable(kFormatTable);
      // A missing format family is an error and not a skip, since its rows would otherwise vanish
      // silently. The family takes a vector, so the span is copied for it.
      if (formats == nullptr || formats->LoadRows(std::vector<TableRow>(table.begin(), table.end()), convert) != 0)
        return kLoadDataError;
      continue;
    }
    if (!ReadTableRows(table))
      return kLoadDataError;
  }
  return 0;
}

// No file was saved whose result could be passed on, so 1 stands where SaveDatabase passes its own
// result.
void CSIS_P4000::TellRowsSaved()
{
  TellSaveReport(1);
}

std::vector<std::string> CSIS_P4000::UserTableNames(CFileSystem& fs)
{
  std::vector<std::string> names;
  const short count = fs.GetTableDefCount();
  for (short i = 0; i < count; ++i) {
    CDaoTableDefInfo info;
    fs.GetTableDefInfo(i, info);
    // The database engine keeps catalogue tables of its own in the file; the attribute bit leaves
    // them out of the load.
    if ((info.m_lAttributes & dbSystemObject) == 0)
      names.push_back(info.m_strName);
  }
  return names;
}

// Null stands for a missing owner, a missing family and a name that is none of these four, this
// family's own tables included. Callers that need the table taken treat it as a load error.
CHostbase* CSIS_P4000::FamilyOfTable(const std::string& tableName) const
{
  const CConv_00001* owner = GetOwner();
  if (owner == nullptr)
    return nullptr;
  if (tableName == kPluTable)
    return owner->GetPLUBaseClass();
  if (tableName == kLogoTable)
    return owner->GetLogoBaseClass();
  if (tableName == kFormatTable)
    return owner->GetFormatBaseClass();
  if (tableName == KeyboardFileStr)
    return owner->GetKeyboardBaseClass();
  return nullptr;
}

// Goes through the tables in the file's order and returns the first result that is not 0. This
// family's tables are read here; PLU, logo and format tables are handed to their families, which
// get the whole file system and not the table's name.
int CSIS_P4000::BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade)
{
  SetProgress(progress);
  SetDowngrade(downgrade);
  for (const std::string& name : UserTableNames(fs)) {
    if (DataBelongsWithSystem(name)) {
      CDaoTableDef table(&fs);
      CFCRecordsetCloser closer(Row());
      OpenTableRead(table, name.c_str());
      if (!ReadTableRows())
        return kLoadDataError;
      continue;
    }
    // Tables with unknown names are passed over, so extra ones do not fail the load.
    if (name != kPluTable && name != kLogoTable && name != kFormatTable && name != KeyboardFileStr)
      continue;
    // Without the family that takes the table, its rows would be lost with
    // the next save.
    CHostbase* family = FamilyOfTable(name);
    if (family == nullptr)
      return kLoadDataError;
    // The converter loads keyboards from the same file after this load.
    if (name == KeyboardFileStr)
      continue;
    const int result = family->BlobToInternalData(fs, progress, downgrade);
    if (result != 0)
      return result;
  }
  return 0;
}

int CSIS_P4000::OpenNutriFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return LoadOneTable(path, progress, downgrade, NutriFileStr, false);
}

int CSIS_P4000::OpenEmailFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (Generation() < gen::kP5000)
    return CSIS_00400::OpenEmailFileToLoadFrom(path, progress, downgrade);
  return LoadOneTable(path, progress, downgrade, EmailFileStr, true);
}

// The way to load a file for one kind: only the named table is read. An owner is required because
// the database is opened through its file system.
int CSIS_P4000::LoadOneTable(const char* path, CGradProgressCtrl* progress, int downgrade, const char* tableName,
                             bool cancelCode)
{
  if (GetOwner() == nullptr)
    return kLoadDataError;
  SetProgress(progress);
  SetDowngrade(downgrade);
  CFileSystem& fs = GetOwner()->FileSystem();
  int result = 0;
  try {
    fs.OpenDB(path != nullptr ? path : "", FALSE, TRUE, "");
    CDaoTableDef table(&fs);
    // Declared inside the try block so that the recordset and the table definition are gone before
    // fs.Close() below, on the caught errors too.
    CFCRecordsetCloser closer(Row());
    OpenTableRead(table, tableName);
    result = ReadTableRows() ? 0 : kLoadDataError;
  } catch (const CDaoException&) {
    // A database error, such as a table that cannot be opened, is answered with the same code as a
    // row that cannot be read.
    result = kLoadDataError;
  } catch (const CCancelException& e) {
    // With cancelCode, as for e-mail alerts, the caller gets the code the exception carries;
    // without it, as for nutrients, any cancel gives kCancelled.
    result = cancelCode ? static_cast<int>(e.m_hostMsg) : kCancelled;
  }
  fs.Close();
  return result;
}

// ---- P4100 --------------------------------------------------------------------------

TZ_IMPLEMENT_DYNCREATE(CSIS_P4100, CSIS_P4000)

CSIS_P4100::CSIS_P4100() = default;

// The higher generation is the only difference shown by this class; saving and loading run through
// the code of CSIS_P4000. Being below P5000, it still has no e-mail table.
int CSIS_P4100::Generation() const
{
  return gen::kP4100;
}
