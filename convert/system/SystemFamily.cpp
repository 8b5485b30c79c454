// The system-data family's block-file generations, 00002 to 00400: the
// object's data, the block readers by kind and the three file kinds it
// writes (system, carcass-only, nutrient).
#include "convert/system/SystemFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemBlocks.h"
#include "convert/system/SystemLayouts.h"
#include "convert/system/SystemNutrientRows.h"
#include "convert/system/SystemSecurity.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/vertz418/VersionTables.h"

#include <cstring>

// Holds the system data of the block-file generations, fills it from blocks and writes it out as a
// system, carcass or nutrient file. Blocks arrive singly or as a lent run, and both ways build the
// same read state around m_data. A save sets the downgrade and file type first, and SendDataBlock
// later chooses the blocks from them. Notes from reading and saving are gathered apart and shown
// together when the save ends. The later generations at the end derive one from another and differ
// here only in the generation they answer, which the checks in the shared code go by.
TZ_IMPLEMENT_DYNCREATE(CSIS_00002, CHostbase)

const char CSIS_00002::Currency_TBL[59][4] = {
  "",    "\xA3", "$",  "R",  "F",  "Kr", "DM",  "S",   "Fr.", "f",   "Lit", "P",   "E",   "K",   "M",
  "D",   "RM",   "L",  "N$", "Esc", "Pta", "Rp", "mk",  "DQV", "SR",  "zt",  "Kc",  "SK",  "kr",  "Dhs",
  "Won", "bt",   "Pts", "EEK", "Lt", "\x80", "Eur", "R$", "B",  "C",   "Q",   "TL",  "F",   "BD",  "LE",
  "JD",  "KD",   "LL", "RO", "QR", "SR",  "YR",  "Ft",  "kn",  "Lm",  "Ksh", "RON", "ROL", "LEI",
};

CSIS_00002::CSIS_00002() = default;

CSIS_00002::~CSIS_00002() = default;

int CSIS_00002::Generation() const
{
  return gen::k00002;
}

// ---- Reading ----------------------------------------------------------------------

void CSIS_00002::StartUpgrade(int readGeneration)
{
  // Set at once so that this runs for the first converted block only. Run again later, it would
  // put initial values over settings already read from the file.
  m_upgradeStarted = true;
  const int to = GetDataGeneration();
  sysdata::SYSTEM_SETTINGS& settings = m_data.settings;
  // The three layouts all describe fields of the one settings record, so the same record is passed
  // to each.
  reclayout::SetAddedFieldsInitial(sysdata::TotalsReportConfigLayout(), settings, readGeneration, to);
  reclayout::SetAddedFieldsInitial(sysdata::SystemParametersLayout(), settings, readGeneration, to);
  reclayout::SetAddedFieldsInitial(sysdata::CarcassSetupLayout(), settings, readGeneration, to);
  // Only a read that crosses 00300 gets the initial text: a 00006 file taken into a 00310 object
  // does, while a 00300 file does not.
  if (readGeneration < gen::k00300 && to >= gen::k00300)
    sysdata::CopyText(settings.carcassSetupText, sysdata::kCarcassSetupTextInitial);
}

sysdata::BlockRead CSIS_00002::BlockReader(const BYTE* data, std::size_t length, bool convert)
{
  const int readGeneration = GetReadGeneration(convert);
  // The initial values must be in place before the block is read, so that what the file does hold
  // wins over them.
  if (convert && !m_upgradeStarted)
    StartUpgrade(readGeneration);
  // The object can work without an owner; it then reads with no limits and goes by its own action.
  const CConv_00001* owner = GetOwner();
  return sysdata::BlockRead{reclayout::BlockCursor(data, length),
                            convert,
                            readGeneration,
                            GetDataGeneration(),
                            m_data,
                            m_notes,
                            owner ? &owner->Limits() : nullptr,
                            CFileConvert::GetOutHeaderType(owner ? owner->GetAction() : GetAction()),
                            false,
                            &m_heldOrigins};
}

bool CSIS_00002::LoadQSeriesBlock(const QSeriesBlock& block)
{
  // Every block gets a fresh read state, but the data, notes and held origins are the object's
  // own, so results build up from block to block.
  sysdata::BlockRead read = BlockReader(block.data, block.length, block.convert != 0);
  return sysdata::ReadSystemBlock(block.kind, read);
}

bool CSIS_00002::TakeLentBlocks(QSeriesBlockKind kind, const LentBlocks& run, bool convert)
{
  // Begun as the first of the blocks would begin the read.
  sysdata::BlockRead read = BlockReader(nullptr, 0, convert);
  // Tells a kind the general blocks do not know from one they know but did not take. In the second
  // case their answer stands, even if false, and the references are not tried.
  bool handled = false;
  const bool taken = sysdata::TakeLentGeneralBlocks(kind, read, run, handled);
  return handled ? taken : sysdata::TakeLentReferences(kind, read, run);
}

// ---- Writing ----------------------------------------------------------------------

sysdata::BlockWrite CSIS_00002::Writer(sysdata::SystemNotes& notes)
{
  const CConv_00001* owner = GetOwner();
  // The lent run is handed on only while a pass image is in use and lends its blocks; otherwise
  // the pointer is null. The caller picks the notes list, which in this file is m_saveNotes.
  return sysdata::BlockWrite{*this,
                             m_data,
                             GetDataGeneration(),
                             GetWriteGeneration(),
                             GetDowngrade() == 0,
                             owner ? owner->GetAction() : GetAction(),
                             owner ? &owner->Limits() : nullptr,
                             notes,
                             PassImageInUse() != nullptr && PassImageInUse()->lendsBlocks ? &PassImageInUse()->lent
                                                                                           : nullptr};
}

int CSIS_00002::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  const CConv_00001* owner = GetOwner();
  // The places are PLU, logos, formats, the order in which DownLoadSystem pairs them with its
  // flags. Without an owner they stay null and are passed over.
  std::array<CHostbase*, 3> families{};
  if (owner) {
    families[0] = owner->GetPLUBaseClass();
    families[1] = owner->GetLogoBaseClass();
    families[2] = owner->GetFormatBaseClass();
  }
  return OpenFileToSaveTo(path, families, progress, downgrade);
}

int CSIS_00002::OpenFileToSaveTo(const char* path, const std::array<CHostbase*, 3>& families,
                                 CGradProgressCtrl* progress, int downgrade)
{
  // Kept in a member because DownLoadSystem takes no arguments and finds the families there; it
  // must be set before the save starts.
  m_embedded = families;
  // Clears what an earlier save left, so that the report collected below tells of this save only.
  for (CHostbase* family : m_embedded)
    if (family)
      family->ResetSaveReport();
  const int saved = SaveBlockFile(path, progress, downgrade, 'S');
  std::string others;
  for (CHostbase* family : m_embedded)
    if (family && !family->SaveReport().empty())
      others += family->SaveReport() + "\n";
  // The families are held for one save. Left here, they would go into the next system stream as
  // well, or be used after their owner had dropped them.
  m_embedded = {};
  TellSaveReport(saved, others);
  return saved;
}

void CSIS_00002::TellSaveReport(int saved, const std::string& others)
{
  // The families' notes come first, then this object's. No box is shown when there is nothing to
  // tell, even if the save failed.
  const std::string report = others + SaveReport();
  if (!report.empty())
    TzMessageBox(report, TZ_MB_OK | (saved ? TZ_MB_ICONWARNING : TZ_MB_ICONSTOP));
  // Reading notes are told once, with the first save after the read. The saving notes stay until
  // the next save resets them.
  m_notes.clear();
}

int CSIS_00002::OpenFileToSaveJustCarcass(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The carcass-only kind starts with 00310; an older target is refused before a file is begun.
  return SaveFileOfItsOwn(path, progress, downgrade, 'B', gen::k00310);
}

int CSIS_00002::OpenFileToSaveJustNutri(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveFileOfItsOwn(path, progress, downgrade, 'C', gen::k00400);
}

// Shared by the carcass and nutrient saves. A 00310 object can save its carcass file as it is, but
// written down it falls below 00310, so the call returns 0 with the owner's error set, and neither
// the file nor the report box is reached.
int CSIS_00002::SaveFileOfItsOwn(const char* path, CGradProgressCtrl* progress, int downgrade, BYTE fileType,
                                 int firstGeneration)
{
  // Written down (version index - downgrade) the file must still be one the
  // generation written has; a file of that kind labelled older would not load.
  if (GetDataGeneration() - (downgrade ? 1 : 0) < firstGeneration) {
    RefuseKindNotInTarget();
    return 0;
  }
  const int saved = SaveBlockFile(path, progress, downgrade, fileType);
  TellSaveReport(saved);
  return saved;
}

void CSIS_00002::RefuseKindNotInTarget()
{
  // Without an owner the caller has only the returned 0 to go by.
  if (CConv_00001* owner = GetOwner())
    owner->SetError(CConv_00001::kErrorKindNotAllowed);
}

int CSIS_00002::SaveBlockFile(const char* path, CGradProgressCtrl* progress, int downgrade, BYTE fileType)
{
  // The steps before StoreFMTData prepare what the writing reads back: the notes list is emptied,
  // and the downgrade and file type are what Writer and SendDataBlock look at.
  ResetSaveReport();
  SetDowngrade(downgrade);
  SetFileType(fileType);
  if (fileType != 'S') {
    // The name is that of the generation written, not the one held, so the downgrade is taken off
    // first. A generation without a product gets an empty name.
    const char* product = GetAProduct(GetDataGeneration() - downgrade, 0);
    SetProdName(product != nullptr ? product : "");
  }
  return StoreFMTData(path, progress, downgrade);
}

void CSIS_00002::ResetSaveReport()
{
  // The reading notes in m_notes are left alone, since the coming report must still show them.
  m_saveNotes.clear();
}

std::string CSIS_00002::SaveReport() const
{
  std::string report;
  // Reading notes come before saving notes, one to a line; with neither the report is empty, which
  // callers test for.
  for (const sysdata::SystemNotes* notes : {&m_notes, &m_saveNotes})
    for (const std::string& note : *notes)
      report += note + "\n";
  return report;
}

void CSIS_00002::SendDataBlock()
{
  // A file type the generation does not have falls through to the system blocks: type C on a 00350
  // object would write those. SaveFileOfItsOwn turns such saves away beforehand.
  const int generation = GetDataGeneration();
  if (GetFileType() == 'C' && generation >= gen::k00400) {
    sysdata::BlockWrite write = Writer(m_saveNotes);
    sysdata::WriteNutrientBlocks(write);
    return;
  }
  if (GetFileType() == 'B' && generation >= gen::k00310) {
    DownLoadCarcassData();
    return;
  }
  DownLoadSystem();
}

void CSIS_00002::DownLoadSystem()
{
  const CConv_00001* owner = GetOwner();
  // Without an owner only the system data is written, and the embedded families are passed over.
  const int flags = owner ? owner->GetDataKindFlags() : CConv_00001::kDataKindSystem;
  constexpr int kEmbeddedFlags[3] = {CConv_00001::kDataKindPLU, CConv_00001::kDataKindLogos,
                                     CConv_00001::kDataKindFormats};
  // A family is written only if it is present, its flag is set and a file is open, as the file is
  // dereferenced below.
  for (std::size_t i = 0; i < m_embedded.size(); ++i) {
    CHostbase* family = m_embedded[i];
    if (family == nullptr || (flags & kEmbeddedFlags[i]) == 0 || GetFile() == nullptr)
      continue;
    // The families write into this file's block stream, one after the other.
    family->SetOutputFile(*GetFile(), GetProgress(), GetDowngrade());
    family->SendDataBlock();
  }
  // The system blocks follow the families, and an owner that leaves this flag out gets the
  // families alone.
  if ((flags & CConv_00001::kDataKindSystem) == 0)
    return;
  sysdata::BlockWrite write = Writer(m_saveNotes);
  sysdata::WriteInOrder(sysdata::SystemBlockOrder(), write);
}

void CSIS_00002::DownLoadSystemSetups()
{
  // Same writer as the full system file, but with the shorter path of the set-up block order and
  // no embedded families.
  sysdata::BlockWrite write = Writer(m_saveNotes);
  sysdata::WriteInOrder(sysdata::SetupBlockOrder(), write);
}

void CSIS_00002::DownLoadCarcassData()
{
  sysdata::BlockWrite write = Writer(m_saveNotes);
  sysdata::WriteInOrder(sysdata::CarcassBlockOrder(), write);
}

// ---- Generation facts -------------------------------------------------------------------

int CSIS_00002::GetThisMaxSalesSecurity() const
{
  // This and the three getters after it look up one record of counts by the data generation, so a
  // derived class needs no version of its own.
  return static_cast<int>(sysdata::SecurityCountsOf(GetDataGeneration()).thisSales);
}

int CSIS_00002::GetThisMaxManagerSecurity() const
{
  return static_cast<int>(sysdata::SecurityCountsOf(GetDataGeneration()).thisManager);
}

int CSIS_00002::GetLastMaxSalesSecurity() const
{
  return static_cast<int>(sysdata::SecurityCountsOf(GetDataGeneration()).lastSales);
}

int CSIS_00002::GetLastMaxManagerSecurity() const
{
  return static_cast<int>(sysdata::SecurityCountsOf(GetDataGeneration()).lastManager);
}

// ---- Nutrient editor ----------------------------------------------------------------------

void CSIS_00002::CopyNutriToEditor(std::vector<sysdata::EDITOR_NUTRIENT>& editor) const
{
  // Below 00400 the editor's list is left as it was, not emptied.
  if (GetDataGeneration() < gen::k00400)
    return;
  // Emptied first, so that filling the same list twice does not double the entries.
  editor.clear();
  for (const sysdata::NUTRIENT_STRUCT& definition : m_data.nutrients)
    editor.push_back(sysdata::ToEditorNutrient(definition));
}

void CSIS_00002::CopyNutriFromEditor(const std::vector<sysdata::EDITOR_NUTRIENT>& editor)
{
  if (GetDataGeneration() < gen::k00400)
    return;
  // The editor's list replaces the stored one whole: a nutrient deleted there is gone here, and an
  // empty list clears them all.
  m_data.nutrients.clear();
  for (const sysdata::EDITOR_NUTRIENT& definition : editor)
    m_data.nutrients.push_back(sysdata::FromEditorNutrient(definition));
}

// ---- Host link --------------------------------------------------------------------------------

int CSIS_00002::OnHostCarcassReceiveAll(CHComms*, const char*) { return kHostKindAbsent; }
// Like its neighbours, answers at once without using the link it is given.
int CSIS_00002::OnHostCarcassSendAll(CHComms*, const char*) { return kHostKindAbsent; }
int CSIS_00002::OnHostNutriReceiveAll(CHComms*, const char*) { return kHostKindAbsent; }
int CSIS_00002::OnHostNutriSendAll(CHComms*, const char*) { return kHostKindAbsent; }
int CSIS_00002::OnHostEmailAlertReceiveAll(CHComms*, const char*) { return kHostKindAbsent; }
int CSIS_00002::OnHostEmailAlertSendAll(CHComms*, const char*) { return kHostKindAbsent; }

// Gives a class its run-time creation, constructor and generation. A difference in behaviour
// belongs in a generation check in the shared code or in an override written out by hand.
#define TZ_IMPLEMENT_SIS_CLASS(class_name, base_class_name, generation)                                \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

// Each class names the one before it as its base, so an object of 00310 is also one of 00300. A
// generation added between two others has to be linked into this chain on both sides.
TZ_IMPLEMENT_SIS_CLASS(CSIS_00003, CSIS_00002, gen::k00003)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00004, CSIS_00003, gen::k00004)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00005, CSIS_00004, gen::k00005)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00006, CSIS_00005, gen::k00006)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00300, CSIS_00006, gen::k00300)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00310, CSIS_00300, gen::k00310)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00320, CSIS_00310, gen::k00320)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00330, CSIS_00320, gen::k00330)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00340, CSIS_00330, gen::k00340)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00350, CSIS_00340, gen::k00350)
TZ_IMPLEMENT_SIS_CLASS(CSIS_00400, CSIS_00350, gen::k00400)
