// The logo family's database generations, P4000 to P5200: "Logo Data" rows
// and the block files of 00400 read into the logo map.
#include "convert/logo/LogoDatabaseFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows keep their record with its header: the layout's generation only
// chooses its record version, which the head does not depend on.
constexpr int kHeadGeneration = gen::kP4000;

} // namespace

// Saves and loads logos as database rows, each row one packed head followed by the bitmap bytes.
// Saving runs from the logo map, or from the area array when the map is empty, through RowRecords
// to AddRow; loading runs each row through AreaFromRecord into the area array. Passes between
// generations use the same two routes without a file, through RowsToSave and LoadRows. Logos
// completed by the inherited block reader go into the map instead. A save report is reset before
// the records are built and told once the save is over.
TZ_IMPLEMENT_DYNCREATE(CLGO_P4000, CLGO_00400)

const char* const CLGO_P4000::LogoFileStr = "Logo Data";

CLGO_P4000::CLGO_P4000()
{
  SetSendID(logo::kSendID);
  SetRecvID(logo::kRecvID);
}

int CLGO_P4000::Generation() const
{
  return gen::kP4000;
}

bool CLGO_P4000::CanStepInMemory(BYTE letter, int written) const
{
  return CanStepThroughImage(letter, logo::kFileTypeLetter, written) || CLGO_00400::CanStepInMemory(letter, written);
}

bool CLGO_P4000::StepInMemory(CHostbase& before, bool convert)
{
  // Tried in this order, and the first pass that succeeds ends the search: whole rows, then the
  // in-memory image, then the block pass of the base class.
  return StepDatabaseRows(before, convert) || StepThroughImage(before, convert) ||
         CLGO_00400::StepInMemory(before, convert);
}

int CLGO_P4000::GetLabelLogoCVN()
{
  // Follows the generation being written, not the one this class stands for, so a save down labels
  // its rows with the target's record version.
  return logo::LogoRecordCVN(GetWriteGeneration());
}

// ---- Block files of the generation before ----

void CLGO_P4000::TakeCompletedLogo(std::unique_ptr<LOGOAREA> work)
{
  // The map keeps its own copy.
  LogoCompleted(*work);
}

// The first logo to claim a key keeps it. An ordinary logo with reference 5 takes key 5 and a
// second one with reference 5 is dropped, while a nutrition panel with reference 5 takes the next
// special key and leaves key 5 free.
void CLGO_P4000::LogoCompleted(const LOGOAREA& work)
{
  auto bmp = std::make_unique<CLogoBmp>(CLogoBmp::FromArea(work));
  const bool special = logo::IsNutritionPanel(bmp->Usage) || logo::IsSafeHandling(bmp->Usage);
  // The special key advances for each special logo, even when the key turns out to be held
  // already.
  const WORD key = special ? static_cast<WORD>(m_nextSpecialKey++) : bmp->Reference;
  if (GetLogoMap().count(key) == 0)
    StoreLogo(key, std::move(bmp));
}

// ---- Records ----

std::unique_ptr<LOGOAREA> CLGO_P4000::AreaFromRecord(std::span<const BYTE> record)
{
  LOGO_HEAD head{};
  if (!reclayout::UnpackRecord(logo::LogoHeadLayout(), record, head, kHeadGeneration, 'H'))
    return nullptr;
  const std::span<const BYTE> image = record.subspan(logo::kRecordHeadSize);
  // The length comes from the bitmap's own size field, not from the record. If 600 image bytes
  // follow the head and the field says 512, 512 are copied and the rest dropped; if it says 700,
  // the record is refused.
  const DWORD length = logo::ImageSizeField(image);
  if (length > image.size() || length > logo::kAreaImageBytes)
    return nullptr;
  logo::NormaliseDescription(head);
  // The new area starts zeroed, so the bytes after a short image stay zero.
  auto area = std::make_unique<LOGOAREA>();
  area->Head = head;
  if (length > 0)
    std::memcpy(area->Image, image.data(), length);
  return area;
}

// Sized for head and image at once and filled with zeros, so any head byte the layout does not
// write stays zero. AreaFromRecord is the reverse.
std::vector<BYTE> CLGO_P4000::RecordOf(const LOGO_HEAD& head, std::span<const BYTE> image)
{
  std::vector<BYTE> record(logo::kRecordHeadSize + image.size(), 0);
  reclayout::PackRecord(logo::LogoHeadLayout(), head, kHeadGeneration, 'H',
                        std::span<BYTE>(record.data(), logo::kRecordHeadSize));
  if (!image.empty())
    std::memcpy(record.data() + logo::kRecordHeadSize, image.data(), image.size());
  return record;
}

void CLGO_P4000::LGOFileToBlob(CFCRecordset& row, const LOGOAREA& area)
{
  // Normalises a copy of the head; the caller's area is const and keeps its description as it was.
  LOGO_HEAD head = area.Head;
  logo::NormaliseDescription(head);
  row.m_Data = RecordOf(head, logo::AreaImage(area));
}

void CLGO_P4000::LGOFileToBlob(CFCRecordset& row, const CLogoBmp& logo)
{
  row.m_Data = RecordOf(logo.Head(), logo.Contents());
}

// ---- Writing ----

int CLGO_P4000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // P4000 steps down to the block files.
  if (downgrade)
    return CLGO_00400::OpenFileToSaveTo(path, progress, downgrade);
  return SaveDatabaseFile(path, progress, downgrade);
}

int CLGO_P4000::SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  ResetSaveReport();
  // The closer closes the recordset on every way out of the callback, an exception included. The
  // table has to be created before the first row is added.
  const int saved = SaveDatabaseFileWith(path, progress, downgrade, [this](CDaoTableDef& table) {
    CFCRecordsetCloser closer(Row());
    SetFileVersionAndTable(table);
    SaveLGODataToFile(Row(), static_cast<char>(GetOutputEndian()));
    UpdateProgressBar();
  });
  return TellSaveReport(saved);
}

void CLGO_P4000::SetFileVersionAndType()
{
  SetDatabaseVersionDetails(logo::kFileTypeLetter, logo::kVersionRecordValue);
}

void CLGO_P4000::SetFileVersionAndTable(CDaoTableDef& table)
{
  SetFileVersionAndType();
  OpenNewTable(table, LogoFileStr, false);
}

// The byte order is set before the rows are written because AddRow takes it from GetOutputEndian
// for each row header.
void CLGO_P4000::SaveLGODataToFile(CFCRecordset& row, char byteOrder)
{
  SetOutputEndian(static_cast<BYTE>(byteOrder));
  if (GetDowngrade())
    DowngradeSave(row);
  else
    UpgradeSave(row);
}

// Takes the record by value so that UpgradeSave can move it in without copying the image.
void CLGO_P4000::AddRow(CFCRecordset& row, std::vector<BYTE> data)
{
  row.AddNew();
  row.SetRecordHeader(static_cast<short>(logo::kLogoTable), static_cast<short>(GetLabelLogoCVN()),
                      static_cast<char>(GetOutputEndian()), 0);
  row.m_Data = std::move(data);
  row.MarkDataSet();
  row.Update();
  XmlUIUpdate();
}

void CLGO_P4000::UpgradeSave(CFCRecordset& row)
{
  for (std::vector<BYTE>& record : RowRecords())
    AddRow(row, std::move(record));
}

// The map wins over the areas: if it holds a single logo, the area array is not written at all.
// Both sources give the same record form.
std::vector<std::vector<BYTE>> CLGO_P4000::RowRecords()
{
  std::vector<std::vector<BYTE>> records;
  if (!GetLogoMap().empty()) {
    for (const auto& [key, bmp] : GetLogoMap()) {
      // A logo bitmap can grow without limit, but AreaFromRecord refuses an image larger than an
      // area. Such a logo is counted for the save report and the others still go.
      if (bmp->GetLength() > logo::kAreaImageBytes) {
        NoteLeftOut();
        continue;
      }
      records.push_back(RecordOf(bmp->Head(), bmp->Contents()));
    }
    return records;
  }
  for (const auto& area : GetAreas()) {
    LOGO_HEAD head = area->Head;
    logo::NormaliseDescription(head);
    records.push_back(RecordOf(head, logo::AreaImage(*area)));
  }
  return records;
}

// Saving down writes the same rows; their record version is the one of the
// generation written.
void CLGO_P4000::DowngradeSave(CFCRecordset& row)
{
  UpgradeSave(row);
}

// ---- Passes between database generations ----

bool CLGO_P4000::RowsToSave(std::vector<TableRow>& rows)
{
  // The rows SaveDatabaseFile writes, with its report started afresh.
  ResetSaveReport();
  // The version and byte order are the same for every row of one save, so they are read once
  // before the loop.
  const auto cvn = static_cast<short>(GetLabelLogoCVN());
  const auto order = static_cast<char>(GetOutputEndian());
  rows.clear();
  for (std::vector<BYTE>& record : RowRecords())
    rows.push_back({LogoFileStr, static_cast<short>(logo::kLogoTable), cvn, order, std::move(record), {}});
  return true;
}

// All or nothing: one unreadable row returns the load error before any area is added. Rows of
// other tables are passed over.
int CLGO_P4000::LoadRows(const std::vector<TableRow>& rows, bool convert)
{
  SetDowngrade(convert ? 0 : 1);
  // As BlobToInternalData: the logos join the area array once every row was read.
  AreaArray read;
  for (const TableRow& row : rows) {
    if (row.table != LogoFileStr)
      continue;
    std::unique_ptr<LOGOAREA> area = AreaFromRecord(row.data);
    if (!area)
      return kLoadDataError;
    read.push_back(std::move(area));
  }
  for (auto& area : read)
    AddArea(std::move(area));
  return 0;
}

void CLGO_P4000::TellRowsSaved()
{
  // The rows were handed on successfully, so 1 is passed; the warning then appears only if
  // RowRecords left a logo out.
  TellSaveReport(1);
}

std::string CLGO_P4000::PassFormOf(int written, bool saving) const
{
  // One name serves all database generations, since their rows are packed and read alike; other
  // targets get the block form's name.
  return IsDatabaseGeneration(written) ? "LogoRows" : CLGO_00400::PassFormOf(written, saving);
}

// ---- Reading ----

int CLGO_P4000::BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade)
{
  SetProgress(progress);
  SetDowngrade(downgrade);
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, LogoFileStr);
  // The logos join the area array only once every row was read.
  AreaArray read;
  // Areas gather in a local array, so a bad row or an exception halfway leaves the object's own
  // areas untouched.
  for (CFCRecordset& row = Row(); !row.IsEOF(); row.MoveNext()) {
    std::unique_ptr<LOGOAREA> area = BlobToLGOLocal();
    if (!area)
      return kLoadDataError;
    read.push_back(std::move(area));
    XmlUIUpdate();
  }
  for (auto& area : read)
    AddArea(std::move(area));
  return 0;
}

std::unique_ptr<LOGOAREA> CLGO_P4000::BlobToLGOLocal()
{
  // Both branches end in AreaFromRecord; they stay separate virtual calls so that a derived class
  // can replace either direction.
  return GetDowngrade() ? LoadLGOFile() : ConvertLGOFile();
}

std::unique_ptr<LOGOAREA> CLGO_P4000::ConvertLGOFile()
{
  const CFCRecordset& row = Row();
  return AreaFromRecord(row.DataBytes());
}

std::unique_ptr<LOGOAREA> CLGO_P4000::LoadLGOFile()
{
  return ConvertLGOFile();
}

TZ_IMPLEMENT_DYNCREATE(CLGO_P4100, CLGO_P4000)

CLGO_P4100::CLGO_P4100() = default;

int CLGO_P4100::Generation() const
{
  return gen::kP4100;
}

// Drops the base class's detour to block files: from this generation on, the downgrade flag also
// leads to a database file.
int CLGO_P4100::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveDatabaseFile(path, progress, downgrade);
}

// The remaining generations add only their generation number and inherit the saving and reading
// above.
TZ_IMPLEMENT_LOGO_CLASS(CLGO_P5000, CLGO_P4100, gen::kP5000)
TZ_IMPLEMENT_LOGO_CLASS(CLGO_P5200, CLGO_P5000, gen::kP5200)
