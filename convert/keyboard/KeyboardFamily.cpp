// The keyboard family's bucket, its exchanges with the editor, what the
// generation offers, and the database generations' files.
#include "convert/keyboard/KeyboardFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/keyboard/KeyboardGenerations.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

// The writer's byte of the database file's version record.
constexpr BYTE kVersionRecordValue = 45;
constexpr BYTE kFileTypeLetter = 'G';

bool HasTable(CFileSystem& fs, const char* name)
{
  const short count = fs.GetTableDefCount();
  for (short i = 0; i < count; ++i) {
    CDaoTableDefInfo info;
    fs.GetTableDefInfo(i, info);
    if (info.m_strName == name)
      return true;
  }
  return false;
}

} // namespace

TZ_IMPLEMENT_DYNCREATE(CKEY_P5200, CHostbase)

const char* const CKEY_P5200::KeyboardFileStr = "Keyboard Data";

CKEY_P5200::CKEY_P5200()
{
  // Resets address the fixed keyboards; reads name their kind themselves.
  SetSendID(253);
  SetRecvID(254);
}

CKEY_P5200::~CKEY_P5200() = default;

int CKEY_P5200::Generation() const
{
  return gen::kP5200;
}

// The in-memory image is considered only for the family's own file letter; the inherited check
// decides on the generation.
bool CKEY_P5200::CanStepInMemory(BYTE letter, int written) const
{
  return CanStepThroughImage(letter, keyboard::kFileTypeLetter, written);
}

// The rows are tried first, and the image road is taken only when that step returns false.
bool CKEY_P5200::StepInMemory(CHostbase& before, bool convert)
{
  return StepDatabaseRows(before, convert) || StepThroughImage(before, convert);
}

bool CKEY_P5200::RowsToSave(std::vector<TableRow>& rows)
{
  rows = KeyboardRows(GetOutputEndian());
  return true;
}

std::vector<TableRow> CKEY_P5200::KeyboardRows(BYTE byteOrder)
{
  // Must come before the rows are packed: RowImageOf takes its byte order from the family, not
  // from an argument. The order stays set afterwards.
  SetOutputEndian(byteOrder);
  const auto cvn = static_cast<short>(GetTouchKeyCVN());
  std::vector<TableRow> rows;
  rows.reserve(m_bucket.size());
  for (const auto& [key, keyboard] : m_bucket)
    if (keyboard)
      rows.push_back({KeyboardFileStr, static_cast<short>(keyboard::kKeyboardTable), cvn,
                      static_cast<char>(byteOrder), RowImageOf(*keyboard), keyboard->DesignFile});
  return rows;
}

// Takes only the rows of the keyboard table and skips the others. The keyboards go into a local
// bucket first, so a damaged row returns kLoadDataError with m_bucket unchanged, though the
// downgrade flag is already set by then.
int CKEY_P5200::LoadRows(const std::vector<TableRow>& rows, bool convert)
{
  SetDowngrade(convert ? 0 : 1);
  // As BlobToInternalData: read whole before the bucket takes it.
  KEYBucket read;
  for (const TableRow& row : rows) {
    if (row.table != KeyboardFileStr)
      continue;
    std::unique_ptr<COMBINED> keyboard = KeyboardOfRow(row.data, row.endian, row.data2);
    if (!keyboard)
      return kLoadDataError;
    // The key is computed from the record itself, so of two rows with the same key the later one
    // stays.
    const ULONGLONG key = keyboard::KeyboardBucketKey(keyboard->Template);
    read[key] = std::move(keyboard);
  }
  // Merges rather than replaces the whole bucket: keyboards held under other keys stay.
  for (auto& [key, keyboard] : read)
    m_bucket[key] = std::move(keyboard);
  return 0;
}

// Does in one go what KeyboardRows on the source and LoadRows here would do, without packing
// bytes. The source chooses the buttons, so those it drops for its written generation arrive
// empty. False means a keyboard could not be projected or the source is of another family; neither
// bucket nor downgrade flag has changed then.
bool CKEY_P5200::ProjectRowsOf(CHostbase& before, bool convert, char& order)
{
  auto* source = dynamic_cast<CKEY_P5200*>(&before);
  if (source == nullptr)
    return false;
  // As LoadRows: read whole before the bucket takes it.
  KEYBucket read;
  bool anyRow = false;
  for (const auto& [key, keyboard] : source->m_bucket) {
    if (!keyboard)
      continue;
    anyRow = true;
    auto taken = std::make_unique<COMBINED>();
    if (!keyboard::ProjectKeyboardRecord(keyboard->Template, source->RowButtonsOf(*keyboard), *taken))
      return false;
    taken->DesignFile = keyboard->DesignFile;
    const ULONGLONG takenKey = keyboard::KeyboardBucketKey(taken->Template);
    read[takenKey] = std::move(taken);
  }
  SetDowngrade(convert ? 0 : 1);
  for (auto& [key, keyboard] : read)
    m_bucket[key] = std::move(keyboard);
  // The order the rows would have carried; zero when the source held no keyboard and so would have
  // written no row.
  order = anyRow ? static_cast<char>(source->GetOutputEndian()) : '\0';
  return true;
}

// The text describes how a pass treats the keyboards, so that passes can be compared by it. It is
// empty for a written generation that is not a database one; when saving, it also names the
// functions dropped.
std::string CKEY_P5200::PassFormOf(int written, bool saving) const
{
  if (!IsDatabaseGeneration(written))
    return {};
  // Rows are packed and read alike in every database generation.
  if (!saving)
    return "KeyboardRows read";
  return "KeyboardRows " + DroppedFormOf(written);
}

std::string CKEY_P5200::DroppedFormOf(int written) const
{
  // One flag for each value a byte can take, indexed by button Type. The whole button array is
  // looked at, including positions above NumberOfButtons that a row would leave out.
  std::array<bool, 256> present{};
  for (const auto& [key, keyboard] : m_bucket)
    if (keyboard)
      for (const KEYSTRUC& button : keyboard->Buttons)
        present[button.Type] = true;
  return keyboard::DroppedFormOf(GetDataGeneration(), written, present);
}

// Moves the keyboards over without copying or converting them. This bucket must be empty, as the
// swap would otherwise hand its keyboards to the pass before; after success that pass holds none.
bool CKEY_P5200::TakeDataAsTheyStand(CHostbase& before)
{
  auto* held = dynamic_cast<CKEY_P5200*>(&before);
  if (held == nullptr || !m_bucket.empty())
    return false;
  m_bucket.swap(held->m_bucket);
  return true;
}

// ---- The bucket and the editor ------------------------------------------------

std::unique_ptr<CKEY_P5200::COMBINED> CKEY_P5200::CopyFromEditor(const COMBINED& keyboard)
{
  return std::make_unique<COMBINED>(keyboard);
}

std::unique_ptr<CKEY_P5200::COMBINED> CKEY_P5200::CopyToEditor(const COMBINED& keyboard)
{
  return std::make_unique<COMBINED>(keyboard);
}

// Keeps the editor's keys as they are, where Store computes the key from the template. The copies
// are separate objects, so later edits do not reach the family.
void CKEY_P5200::FillKEYBucket(const KEYBucket& editorBucket)
{
  for (const auto& [key, keyboard] : editorBucket) {
    if (!keyboard)
      continue;
    m_bucket[key] = CopyFromEditor(*keyboard);
    ProcessMessage();
    UpdateProgressBar();
  }
}

void CKEY_P5200::FillKEYEditBucket(KEYBucket& editorBucket)
{
  for (const auto& [key, keyboard] : m_bucket) {
    if (!keyboard)
      continue;
    editorBucket[key] = CopyToEditor(*keyboard);
    ProcessMessage();
    UpdateProgressBar();
  }
}

void CKEY_P5200::Store(std::unique_ptr<COMBINED> keyboard)
{
  if (!keyboard)
    return;
  // Taken before the move, which leaves the pointer null.
  const ULONGLONG key = keyboard::KeyboardBucketKey(keyboard->Template);
  m_bucket[key] = std::move(keyboard);
}

// ---- What the generation offers -------------------------------------------------

void CKEY_P5200::GetKeyboardAssignments(ASSIGNGROUP group, std::vector<WORD>& codes) const
{
  codes.clear();
  keyboard::AppendAssignments(GetDataGeneration(), group, codes);
}

WORD CKEY_P5200::GetTouchKeyCVN() const
{
  return keyboard::KeyboardCVN(GetDataGeneration(), GetDowngrade() != 0);
}

WORD CKEY_P5200::GetTouchKeyboardCVN() const
{
  return GetTouchKeyCVN();
}

bool CKEY_P5200::DiscardTheseButtons(int type) const
{
  // Checked before the cast to a byte, which would turn 256 into 0 and judge the wrong type.
  if (type < 0 || type > 255)
    return true;
  return keyboard::IsDroppedButton(static_cast<BYTE>(type), GetDataGeneration(), GetWriteGeneration());
}

int CKEY_P5200::GetNumberOfKeys(int type, int id) const
{
  return keyboard::DefaultNumberOfKeys(type, id, GetDataGeneration());
}

int CKEY_P5200::GetMaxNumberOfKeys(int type, int id) const
{
  return keyboard::MaxNumberOfKeys(type, id, GetDataGeneration());
}

// ---- Database files --------------------------------------------------------------

int CKEY_P5200::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveDatabaseFile(path, progress, downgrade);
}

int CKEY_P5200::SaveDatabaseFile(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The steps depend on their order: the version details are written, then the new table is opened
  // on Row(), and only then can the rows be added to it.
  return SaveDatabaseFileWith(path, progress, downgrade, [this](CDaoTableDef& table) {
    CFCRecordsetCloser closer(Row());
    SetFileVersionAndTable(table);
    SaveKeyboardDataToFile(Row(), GetOutputEndian());
    UpdateProgressBar();
  });
}

void CKEY_P5200::SetFileVersionAndType()
{
  SetDatabaseVersionDetails(kFileTypeLetter, kVersionRecordValue);
}

void CKEY_P5200::SetFileVersionAndTable(CDaoTableDef& table)
{
  SetFileVersionAndType();
  OpenNewTable(table, KeyboardFileStr, true);
}

// Builds the fixed-length button list a row needs. With NumberOfButtons 3 the list has 4
// positions; if the array holds only 2 buttons, positions 2 and 3 stay empty, and if it holds 6,
// the last two are left out. A discarded button leaves its position empty instead of moving the
// later ones up.
std::vector<keyboard::KEYSTRUC> CKEY_P5200::RowButtonsOf(const COMBINED& keyboard) const
{
  // The row holds positions 0 to NumberOfButtons, whatever the array holds.
  std::vector<KEYSTRUC> buttons(std::size_t{keyboard.Template.NumberOfButtons} + 1, KEYSTRUC{});
  const std::size_t held = std::min(buttons.size(), keyboard.Buttons.size());
  for (std::size_t position = 0; position < held; ++position)
    if (!DiscardTheseButtons(keyboard.Buttons[position].Type))
      buttons[position] = keyboard.Buttons[position];
  return buttons;
}

std::vector<BYTE> CKEY_P5200::RowImageOf(const COMBINED& keyboard) const
{
  const KEYBOARD_TEMPLATE& head = keyboard.Template;
  return keyboard::PackKeyboardRecord(keyboard::RowKeyOf(head), head, RowButtonsOf(keyboard),
                                      static_cast<char>(GetOutputEndian()));
}

// Packs all the rows first, then adds them one by one. A cancel is asked for only after Update, so
// it never falls between AddNew and Update.
void CKEY_P5200::SaveKeyboardDataToFile(CFCRecordset& rows, BYTE byteOrder)
{
  for (TableRow& row : KeyboardRows(byteOrder)) {
    rows.AddNew();
    rows.SetRecordHeader(row.command, row.cvn, row.endian, 0);
    rows.m_Data = std::move(row.data);
    rows.m_Data2 = std::move(row.data2);
    rows.MarkDataSet();
    // Only a keyboard with a design file marks the second column as changed and not null.
    if (!rows.m_Data2.empty()) {
      rows.SetFieldDirty(&rows.m_Data2);
      rows.SetFieldNull(&rows.m_Data2, FALSE);
    }
    rows.Update();
    ProcessMessage();
    UpdateProgressBar();
    QueryUserQuit();
  }
}

std::unique_ptr<CKEY_P5200::COMBINED> CKEY_P5200::ReadKeyboardRow(const CFCRecordset& row)
{
  // A row with an empty Endian field is passed on with a zero byte order.
  return KeyboardOfRow(row.DataBytes(), row.m_strEndian.empty() ? '\0' : row.m_strEndian[0], row.m_Data2);
}

std::unique_ptr<CKEY_P5200::COMBINED> CKEY_P5200::KeyboardOfRow(std::span<const BYTE> data, char byteOrder,
                                                                 std::vector<BYTE> designFile)
{
  auto keyboard = std::make_unique<COMBINED>();
  if (!keyboard::ReadKeyboardRecord(data, byteOrder, *keyboard))
    return nullptr;
  keyboard->DesignFile = std::move(designFile);
  return keyboard;
}

// Sets progress and downgrade even when the file has no keyboard table. The closer is a local
// object, so its destructor runs on the normal return, on the error return and when a cancel or a
// database error throws.
int CKEY_P5200::BlobToInternalData(CFileSystem& fs, CGradProgressCtrl* progress, int downgrade)
{
  SetProgress(progress);
  SetDowngrade(downgrade);
  // A system or machine file without keyboards.
  if (!HasTable(fs, KeyboardFileStr))
    return 0;
  CDaoTableDef table(&fs);
  CFCRecordsetCloser closer(Row());
  OpenTableRead(table, KeyboardFileStr);
  CFCRecordset& row = Row();
  // Read whole before the bucket takes it: a damaged row changes nothing.
  KEYBucket read;
  for (; !row.IsEOF(); row.MoveNext()) {
    std::unique_ptr<COMBINED> keyboard = ReadKeyboardRow(row);
    if (!keyboard)
      return kLoadDataError;
    const ULONGLONG key = keyboard::KeyboardBucketKey(keyboard->Template);
    // Two rows with the same key leave one keyboard, the later.
    read[key] = std::move(keyboard);
    ProcessMessage();
    UpdateProgressBar();
    QueryUserQuit();
  }
  // Reached only when every row was read, so a cancel or a damaged row before this leaves the
  // bucket untouched.
  for (auto& [key, keyboard] : read)
    m_bucket[key] = std::move(keyboard);
  return 0;
}

// ---- The generations that only name themselves --------------------------------------

#define TZ_IMPLEMENT_KEYBOARD_CLASS(class_name, base_class_name, generation)                             \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() = default;                                                                  \
  int class_name::Generation() const { return generation; }

// The defaulted constructors run that of CKEY_P5200, so these classes share its send and receive
// numbers, 253 and 254. They override Generation alone and inherit the rest.
TZ_IMPLEMENT_KEYBOARD_CLASS(CKEY_P5300, CKEY_P5200, gen::kP5300)
TZ_IMPLEMENT_KEYBOARD_CLASS(CKEY_P6000, CKEY_P5300, gen::kP6000)
TZ_IMPLEMENT_KEYBOARD_CLASS(CKEY_P6400, CKEY_P6000, gen::kP6400)
