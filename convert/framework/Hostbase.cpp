// The data family base: the virtual defaults, the owner and the sharing
// between the families of one converter, and the block-file save.
#include "convert/framework/Hostbase.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationSteps.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/DCUFraming.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/file/File.h"
#include "platform/file/TemporaryFiles.h"


#include <exception>
#include <filesystem>
#include <iterator>

// Holds what the data families have in common: answers for operations a family does not offer, the
// link to the other families of the same converter, the generations to read and write, and the
// saving of files. The generation held comes from the version index being worked on; the step
// contexts and the version name written are derived from it and from the downgrade setting. Both
// kinds of save write to a work file first and put it in place only on success. When m_passImage
// is set they keep the result in memory instead. m_owner may be null, so each use of it is tested.
TZ_IMPLEMENT_DYNCREATE(CHostbase, CDCUFile)

namespace {

// Entry n is the name of the kind with value n, so the order has to follow QSeriesBlockKind.
constexpr const char* kBlockKindNames[] = {
  "PLUText",        "PLURecord",       "Formats",          "LogoHeader",           "LogoBitmap",
  "SalesMessages",  "Signon",          "Signoff",          "StoreName",            "AddLabel",
  "ScrollMessages", "StoredTare",      "TaxRates",         "DepartmentNames",      "BarcodeFormats",
  "EuroData",       "Assignments",     "CarcassOrigin",    "CarcassSlaughterRef",  "SlaughterRef",
  "CarcassCuttingRef", "CuttingRef",   "CarcassFormat",    "CarcassBarcode",       "MachineParameters",
  "CustomMenus",    "DedicatedKeys",   "OperKbdTBL",       "GroupNames",           "SecurityLevels",
  "WizardData",     "PaymentKeys",     "AccountRecord",    "TotalsReportConfig",   "OperDetails",
  "OperTraining",   "Discount",        "AccountEntry",     "BatchPromoTable",      "CarcassDataName",
  "CarcassSetup",   "CarcassOnlineRecord", "SystemParameters", "CarcassAI",          "CarcassCategory",
  "CarcassBreed",   "CarcassType",     "CarcassLimits",    "CarcassSpecies",       "NutriTable",
  "SecurityLog",    "JR5573PLUText",   "JR5573PLURecord",  "JR8845PLUText",        "JR8845PLURecord",
  "JR8845FormatMessages", "JR8845FormatFields",
};
// Measured against the last kind named here. A kind put in before it without a name stops the
// build; one added after it does not, and would be shown as "?".
static_assert(std::size(kBlockKindNames) == static_cast<std::size_t>(QSeriesBlockKind::JR8845FormatFields) + 1);

} // namespace

const char* QSeriesBlockKindName(QSeriesBlockKind kind)
{
  // The cast makes a negative value very large, so one comparison catches both ends.
  const auto i = static_cast<std::size_t>(kind);
  return i < std::size(kBlockKindNames) ? kBlockKindNames[i] : "?";
}

CHostbase::CHostbase() = default;

CHostbase::~CHostbase()
{
  // The row goes before the writer and reader; a shared handle is only let go.
  m_row.reset();
}

// --- Defaults of the virtual operations ---

int CHostbase::BlobToInternalData(CFileSystem&, CGradProgressCtrl*, int) { return kHostMissing; }
void CHostbase::SetFileVersionAndTable(CDaoTableDef&) {}
int CHostbase::ReceiveAllData(int) { return kHostMissing; }
int CHostbase::ReceiveAllData(CHComms*, CFCRecordset*, int) { return kHostMissing; }
int CHostbase::SendAllData() { return kHostMissing; }
int CHostbase::SendAllData(CHComms*, CFileSystem&) { return kHostMissing; }
int CHostbase::DeleteData(CHComms*, int) { return kHostMissing; }
int CHostbase::ConvertFile() { return kHostMissing; }
int CHostbase::LoadFile() { return kHostMissing; }
void CHostbase::UpgradeSave() {}
void CHostbase::DowngradeSave() {}
// The defaults for saving answer 0, the same value the saves below return when nothing was
// written.
int CHostbase::OpenFileToSaveTo(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenFileToSaveJustCarcass(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenFileToSaveJustNutri(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenFileToSaveJustEmailAlerts(const char*, CGradProgressCtrl*, int) { return 0; }
int CHostbase::OpenNutriFileToLoadFrom(const char*, CGradProgressCtrl*, int) { return kHostMissing; }
int CHostbase::OpenEmailFileToLoadFrom(const char*, CGradProgressCtrl*, int) { return kHostMissing; }
bool CHostbase::LoadQSeriesBlock(const QSeriesBlock&) { return true; }
bool CHostbase::TakeLentBlocks(QSeriesBlockKind, const LentBlocks&, bool) { return false; }
// Goes with StepInMemory, which also answers false: a family that can step in memory has to
// override both.
bool CHostbase::CanStepInMemory(BYTE, int) const { return false; }
// Answers yes for every slot, so a family has to override this before any slot can be reported as
// not needed.
bool CHostbase::PassNeeds(FamilySlot) const { return true; }
bool CHostbase::StepInMemory(CHostbase&, bool) { return false; }
int CHostbase::OnHostCarcassReceiveAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostCarcassSendAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostNutriReceiveAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostNutriSendAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostEmailAlertReceiveAll(CHComms*, const char*) { return kHostMissing; }
int CHostbase::OnHostEmailAlertSendAll(CHComms*, const char*) { return kHostMissing; }
void CHostbase::SetTotalsSelection(int, bool) {}

// --- The families of one converter ---

void CHostbase::SetHostParamsOther(CHComms* comms, QObject* ownerWindow, BYTE sendId, int overwrite)
{
  if (m_owner == nullptr)
    return;
  for (CHostbase* other : m_owner->Families()) {
    // Only the other families are set; the caller's own settings are left as they are.
    if (other == this)
      continue;
    other->SetComms(comms);
    other->SetHostParams(ownerWindow, overwrite);
    other->SetSendID(sendId);
  }
}

void CHostbase::AttachToOther(bool reader, bool attach)
{
  if (m_owner == nullptr)
    return;
  for (CHostbase* other : m_owner->Families()) {
    if (other == this)
      continue;
    // Attaching also copies the progress, window, overwrite choice and comms, even when no file is
    // open. Detaching lets go of the file alone and leaves those in place.
    if (attach) {
      other->SetProgress(GetProgress());
      other->SetHostParams(GetHostWindow().Get(), GetOverwriteOption());
      other->SetComms(m_comms);
      // Only an open file is shared. With a closed one, the other family's reader or writer stays
      // as it was.
      if (reader && m_reader.IsOpen())
        other->m_reader.Attach(m_reader);
      else if (!reader && m_writer.IsOpen())
        other->m_writer.Attach(m_writer);
    } else if (reader) {
      other->m_reader.Detach();
    } else {
      other->m_writer.Detach();
    }
  }
}

bool CHostbase::INeedSharedData() const
{
  // Asked by class name, so the family classes need not be known here. Classes derived from these
  // two count as well.
  return IsKindOf(CRuntimeClass::FromName("CSIS_00002")) || IsKindOf(CRuntimeClass::FromName("CMAC_00002"));
}

int CHostbase::VersionIsNewXmlFormat(const char* path)
{
  char letter = 0;
  int scaleType = 0;
  const int index = GetFileVersionIndex(path != nullptr ? path : "", "ABCDEFGLPS", &letter, &scaleType);
  // Three outcomes: a negative value is passed on as the failure, 1 means the XML format, 0 an
  // older one. Callers have to test for a negative value first, since it also counts as true.
  if (index < 0)
    return index;
  return xmlFileSupport(index) ? 1 : 0;
}

// --- Generations ---

int CHostbase::Generation() const { return -1; }

int CHostbase::GetDataGeneration() const
{
  // Each class serves the indexes of its converters: the one being worked on
  // decides, so a class serving several writes the generation asked for.
  return GetVersionIndex() >= 0 ? GetVersionIndex() : Generation();
}

// With generation 26 held, a conversion reads 25 and a load of its own files reads 26.
int CHostbase::GetReadGeneration(bool convert) const { return GetDataGeneration() - (convert ? 1 : 0); }

// Any downgrade setting other than 0 means exactly one generation down: 26 held is written as 25.
int CHostbase::GetWriteGeneration() const { return GetDataGeneration() - (GetDowngrade() ? 1 : 0); }

gensteps::StepContext CHostbase::ReadStepContext(bool convert, int sourceModel) const
{
  gensteps::StepContext context;
  context.phase = gensteps::Phase::Read;
  // With convert set, from is one below to and the rows of an upward transition match. Without it
  // both are equal and the rows for own files match.
  context.from = GetReadGeneration(convert);
  context.to = GetDataGeneration();
  context.action = GetAction();
  context.weightUnits = GetCVNSpecifics();
  context.sourceModel = sourceModel;
  // Points into the owner, so the context must not outlive it. The subject is not set here; a
  // family whose steps need one fills it in.
  context.limits = m_owner != nullptr ? &m_owner->Limits() : nullptr;
  return context;
}

gensteps::StepContext CHostbase::WriteStepContext() const
{
  // Taken over for the action, weight units and limits, which are the same both ways; phase, from
  // and to are then replaced. Holding 26, the transition is 26 to 25 when downgrading, else 26 to
  // 26.
  gensteps::StepContext context = ReadStepContext(false);
  context.phase = gensteps::Phase::Write;
  context.from = GetDataGeneration();
  context.to = GetWriteGeneration();
  return context;
}

int CHostbase::GetOutputVersionIndex() const { return GetWriteGeneration(); }

std::string CHostbase::GetConvVersionString(VERTYPE kind) const
{
  const char* text = GetAVersionShort(GetOutputVersionIndex(), kind);
  // A string must not be built from a null pointer, so a version without a name gives an empty
  // text.
  return text != nullptr ? text : "";
}

CFCRecordset& CHostbase::Row()
{
  // Made at first use and then kept, so all callers work on the same row and overwrite what the
  // one before left in it.
  if (!m_row)
    m_row = std::make_unique<CFCRecordset>(m_owner != nullptr ? &m_owner->FileSystem() : nullptr);
  return *m_row;
}

// --- Database files ---

int CHostbase::SaveDatabaseFileWith(const char* path, CGradProgressCtrl* progress, int downgrade,
                                    const std::function<void(CDaoTableDef& table)>& writeTables)
{
  // Set before the tables are written, because GetWriteGeneration depends on it.
  SetDowngrade(downgrade);
  SetProgress(progress);
  if (m_owner == nullptr || path == nullptr || *path == '\0')
    return 0;
  CFileSystem& fs = m_owner->FileSystem();
  bool saved = false;
  try {
    // The database is a work file beside path until the commit renames it.
    if (m_passImage != nullptr)
      fs.CreateInMemoryDB(path);
    else
      fs.CreateDB(path, kDatabaseLocale, kDatabaseOptions);
    {
      // The inner block ends the table object before the commit, while the database is still open.
      CDaoTableDef table(&fs);
      writeTables(table);
    }
    fs.SetDatabasePermissions();
    // Only an answer of 1 counts as saved; an exception on the way here leaves saved false.
    saved = fs.CommitDB() == 1;
    // The image has to be taken after the commit and before Close below.
    if (saved && m_passImage != nullptr)
      m_passImage->database = fs.TakeImage();
  } catch (const std::exception&) {
    // A database error or a cancel: nothing is committed.
  }
  // Without the commit Close discards the work file: nothing half written.
  fs.Close();
  return saved ? 1 : 0;
}

// --- Block files ---

int CHostbase::StoreFMTData(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  CFile& file = m_blockFile;
  // A pass's file kept in memory: the bytes of the image, no file at all.
  if (m_passImage != nullptr) {
    bool saved = false;
    file.OpenInMemory(m_passImage->blocks, CFile::modeCreate | CFile::modeWrite, path != nullptr ? path : "");
    try {
      saved = WriteBlockFile(file, progress, downgrade);
      // Inside the try, so an error that shows only on closing also makes the save fail.
      file.Close();
    } catch (const std::exception&) {
      saved = false;
    }
    // Reached on failure too, when an exception may have skipped Close, so that the member file
    // lets go of the image.
    file.Abort();
    if (!saved)
      m_passImage->blocks.clear();
    // On failure the bytes were cleared above, so no half-written image is left to be read as a
    // file.
    return saved ? 1 : 0;
  }
  if (path == nullptr || *path == '\0')
    return 0;
  const std::string target(path);
  // Leftovers of saves killed before they could rename go first.
  RemoveStaleTemporaries(target, [](const std::string& stale) { RemoveUnlockedFile(stale); });
  // In the same folder as the target, so the rename stays on one volume and needs no copying.
  const std::string temporary = TemporaryNameBeside(target);
  if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    return 0;
  // Held while written, so another save's clean-up leaves it alone.
  file.LockForWriting();
  bool saved = false;
  try {
    saved = WriteBlockFile(file, progress, downgrade);
    // Has to come before the rename: what is still buffered must reach the disk, and Windows does
    // not normally rename a file held open this way.
    file.Close();
    // The target is first touched here, so a save that fails earlier leaves the old file as it
    // was.
    if (saved)
      CFile::Rename(temporary, target);
  } catch (const std::exception&) {
    saved = false;
  }
  if (!saved) {
    // Closes the file if it is still open, as Windows would otherwise refuse to delete it.
    file.Abort();
    // With an error code the removal does not throw. A file that could not be removed is left for
    // the clean-up at the start of a later save.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  }
  return saved ? 1 : 0;
}

bool CHostbase::WriteBlockFile(CFile& file, CGradProgressCtrl* progress, int downgrade)
{
  // Comes first, as it takes the downgrade choice that the generation on the next line depends on.
  SetOutputFile(file, progress, downgrade);
  const char* versionName = GetAVersionLong(GetWriteGeneration());
  SetVerName(versionName != nullptr ? versionName : "");
  const int result = SaveDCUFileToDisk();
  // The framing refused what the families gave it: the file cannot be made
  // in this generation, which is no fault of opening it.
  const int failure = GetLastWriteFailure();
  // Only a refusal by the framing gets an error on the owner here. A write that failed with no
  // recorded reason, or with kFileEnded, just returns false.
  if (result == kWriteFailed && failure != kNoWriteFailure && failure != dcu::kFileEnded) {
    LogDCUFailure(failure);
    // Closed with no block opened: nothing to write, which a block file
    // cannot be.
    if (m_owner != nullptr)
      m_owner->SetError(failure == dcu::kCloseNotOpen ? DCUERR_EMPTY_NOT_IN_TARGET : DCUERR_NOT_VALID_FILE);
  }
  // Any other result makes StoreFMTData drop the temporary file or clear the image.
  return result == kDiskDone;
}
