// The keyboard family's XML generations: files through the data-file frame
// and the keyboard section, and the host link of such files.
#include "convert/keyboard/KeyboardXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/keyboard/KeyboardGenerations.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "convert/keyboard/KeyboardXmlSection.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"
#include "platform/xml/XmlNames.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using namespace keyboard;

// Fixed keyboards use 253 in both directions. Touch keyboards are read through 254 and sent
// through 255, so GetKeyboardFiles and SetKeyboardFiles each pick from their own pair.
constexpr BYTE kFixedDestination = 253;
constexpr BYTE kTouchReadDestination = 254;
constexpr BYTE kTouchSendDestination = 255;
// A read request: the header, then the key and 45 bytes as the prefix.
constexpr std::size_t kReadRequestSize = kButtonsAt;
constexpr BYTE kReadPrefix = static_cast<BYTE>(kKeySize + kTemplateSize);
// Index is the last byte of the packed key: two 4-byte IDs and the Kind byte stand before it, 4 +
// 4 + 1 = 9.
constexpr std::size_t kIndexAt = kKeyAt + 9;
constexpr long kHeadReplyData = static_cast<long>(kButtonsAt - kHeaderSize);
// Index is one byte, so 0 to 255 are all the records a range can be asked for.
constexpr int kMostPerKind = 256;
constexpr std::size_t kPositions = 65536;
// The scale type of the LK series.
constexpr int kScaleTypeLK = 2;

// The view points into the buffer and subspan checks nothing: the buffer must already hold offset
// + length bytes, and assigning to it afterwards leaves the view stale.
std::span<BYTE> At(std::vector<BYTE>& buffer, std::size_t offset, std::size_t length)
{
  return std::span<BYTE>(buffer).subspan(offset, length);
}

} // namespace

TZ_IMPLEMENT_DYNCREATE(CKEY_P7000, CKEY_P6400)

CKEY_P7000::CKEY_P7000() = default;

int CKEY_P7000::Generation() const
{
  return gen::kP7000;
}

// ---- Files -----------------------------------------------------------------------

int CKEY_P7000::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // downgrade set: the file is of the family's own generation.
  if (GetReadGeneration(downgrade == 0) < gen::kP7000)
    return CKEY_P6400::OpenFileToLoadFrom(path, progress, downgrade);
  return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
}

int CKEY_P7000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // A downgrade writes one generation lower. With data of P7000 the result falls below kP7000 and
  // goes to the database file; with data of P7100 it does not, and the file stays XML.
  if (GetDataGeneration() - (downgrade != 0 ? 1 : 0) < gen::kP7000)
    return SaveDatabaseFile(path, progress, downgrade);
  return XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0;
}

int CKEY_P7000::LoadFile()
{
  return ReadXmlFile(false);
}

int CKEY_P7000::ConvertFile()
{
  return ReadXmlFile(true);
}

int CKEY_P7000::ReadXmlFile(bool convert)
{
  sysxml::CXmlDataFile file(*this);
  // This registers the object for the keyboard section, so the frame hands the work back through
  // XmlBeginDocument, XmlLoadSection and XmlEndDocument.
  file.SetSectionFamily(sysxml::DataFileSection::Keyboard, this);
  return file.ReadSections(!convert, CConv_00001::kDataKindKeyboards);
}

bool CKEY_P7000::FixedOnly() const
{
  return gensteps::HasBit(gensteps::kLKSeriesActions, GetAction());
}

void CKEY_P7000::UpgradeSave()
{
  // Both generations go along because a button is left out by the pair of them, not by the written
  // one alone.
  SectionWrite how;
  how.dataGeneration = GetDataGeneration();
  how.writtenGeneration = GetWriteGeneration();
  how.fixedOnly = FixedOnly();
  WriteKeyboardSection(Writer(), Bucket(), how, [this] { XmlUIUpdate(); });
}

void CKEY_P7000::DowngradeSave()
{
  // Below P7000 the keyboards are a table of the database file instead.
  if (GetWriteGeneration() >= gen::kP7000)
    UpgradeSave();
}

void CKEY_P7000::XmlBeginDocument()
{
  // Keyboards left from a document that broke off must not be handed over with the next one.
  m_pending.clear();
}

int CKEY_P7000::XmlLoadSection(const std::string& element, bool sameGeneration)
{
  // A section of another family is no error here; 0 lets the load go on.
  if (element != xmlKeyboardFileStr)
    return 0;
  std::string why;
  // The generation decides how many buttons a keyboard may declare. Keyboards go to m_pending, not
  // to the bucket: after a refusal it can hold those read before the bad one, and
  // XmlEndDocument(false) drops them.
  if (ReadKeyboardSection(Reader(), GetReadGeneration(!sameGeneration), m_pending,
                          [this] { XmlReadNodeUIUpdate(); }, why))
    return 0;
  TZ_LOG("Keyboard load: the file holds " + why + "; nothing was loaded.");
  return kLoadDataError;
}

void CKEY_P7000::XmlEndDocument(bool complete)
{
  // Only a document read whole gives its keyboards.
  if (complete)
    for (auto& [key, keyboard] : m_pending)
      (*GetKEYBucket())[key] = std::move(keyboard);
  // After a complete document the map still has its keys, but their pointers were moved out and
  // are null.
  m_pending.clear();
}

std::string CKEY_P7000::PassFormOf(int written, bool saving) const
{
  if (written < gen::kP7000)
    return CKEY_P6400::PassFormOf(written, saving);
  // Reading depends on the key-count limits of the generation alone; writing, below, also on the
  // series and on the buttons dropped.
  if (!saving)
    return "KeyboardFile read " + keyboard::KeysFormOf(written);
  return std::string("KeyboardFile ") + (FixedOnly() ? "fixed " : "all ") +
         DroppedFormOf(written);
}

bool CKEY_P7000::ProjectDataOf(CHostbase& before, bool convert)
{
  const auto* source = dynamic_cast<const CKEY_P7000*>(&before);
  const int written = before.GetWriteGeneration();
  if (source == nullptr || written < gen::kP7000)
    return false;
  // The write settings come from the source, which would have written the file; only the reading
  // generation is this converter's own.
  SectionWrite how;
  how.dataGeneration = source->GetDataGeneration();
  how.writtenGeneration = written;
  how.fixedOnly = source->FixedOnly();
  KEYBucket read;
  if (!ProjectKeyboardSection(source->Bucket(), how, GetReadGeneration(convert), read))
    return false;
  // As the end of a document read whole takes what it read.
  for (auto& [key, keyboard] : read)
    (*GetKEYBucket())[key] = std::move(keyboard);
  return true;
}

// ---- Host --------------------------------------------------------------------------

int CKEY_P7000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  return XmlOnHostReceiveAll(comms, path);
}

int CKEY_P7000::OnHostSendAll(CHComms* comms, const char* path)
{
  return XmlOrDatabaseOnHostSendAll(comms, path);
}

int CKEY_P7000::ReceiveAllData(int which)
{
  const bool fixedOnly = GetOwner() != nullptr && GetOwner()->Limits().scaleType == kScaleTypeLK;
  // Both kinds gather here first, so a failure in the second leaves the bucket without the
  // keyboards of the first.
  KEYBucket received;
  int result = 0;
  if (which != kTouchKind)
    result = GetKeyboardFiles(kFixedKind, received);
  if (result == 0 && !fixedOnly && which != kFixedKind)
    result = GetKeyboardFiles(kTouchKind, received);
  if (result != 0)
    return result;
  // A received keyboard replaces the one with the same ID and Type; others already in the bucket
  // stay and are written with it.
  for (auto& [key, keyboard] : received)
    (*GetKEYBucket())[key] = std::move(keyboard);
  UpgradeSave();
  return 0;
}

int CKEY_P7000::GetKeyboardFiles(BYTE kind, KEYBucket& into)
{
  const char order = static_cast<char>(GetOutputEndian());
  SetRecvID(kind == kFixedKind ? kFixedDestination : kTouchReadDestination);
  InitSendBuffer(static_cast<int>(kReadRequestSize));
  // The key covers the whole range of the kind and is packed once; from then on the loop changes
  // only the Index byte.
  PackKey(MaxRangeKey(kind), order, At(SendBuffer(), kKeyAt, kKeySize));
  for (int index = 0; index < kMostPerKind; ++index) {
    SendBuffer()[kIndexAt] = static_cast<BYTE>(index);
    const int result = HostCommsSend(GetTouchKeyCVN(), kKeyboardTable, 'Q', kHeadReplyData, kReadPrefix, true);
    // No data is the normal end of the list: with three keyboards, Index 0 to 2 bring one each and
    // Index 3 ends the loop with success.
    if (result == CHComms::kNoData)
      return 0;
    if (result != 0)
      return result;
    auto keyboard = std::make_unique<COMBINED>();
    // The reply holds a head (checked above); its buttons as far as they go.
    ReadKeyboardRecord(ReplyBuffer(), order, *keyboard);
    const ULONGLONG key = KeyboardBucketKey(keyboard->Template);
    // Two replies with the same ID and Type leave one keyboard, the later.
    into[key] = std::move(keyboard);
  }
  return 0;
}

int CKEY_P7000::SendAllData()
{
  if (LoadFile() != 0)
    return kHostUnsupported;
  return SetKeyboardFiles();
}

int CKEY_P7000::SetKeyboardFiles()
{
  const char order = static_cast<char>(GetOutputEndian());
  InitCommsCounters(static_cast<int>(Bucket().size()));
  int first = 0;
  // Keeps the first failure while sending goes on, so a later success cannot hide it.
  const auto note = [&first](int result) {
    if (first == 0)
      first = result;
  };
  for (const auto& [key, keyboard] : Bucket()) {
    if (!keyboard)
      continue;
    // A copy, since NumberOfButtons is zeroed below and the bucket must keep its own count.
    KEYBOARD_TEMPLATE head = keyboard->Template;
    const BYTE kind = head.Type == kFixedKeyboard ? kFixedKind : kTouchKind;
    SetSendID(kind == kFixedKind ? kFixedDestination : kTouchSendDestination);
    // The head goes with the key of its whole kind and no buttons; they follow one by one.
    head.NumberOfButtons = 0;
    // The buffer is sized and cleared again for each head, because the buttons of the keyboard
    // before left it at the size of a button record.
    SendBuffer().assign(kButtonsAt, 0);
    PackKey(MaxRangeKey(kind), order, At(SendBuffer(), kKeyAt, kKeySize));
    PackTemplate(head, order, At(SendBuffer(), kTemplateAt, kTemplateSize));
    int result = HostCommsSend(GetTouchKeyCVN(), kKeyboardTable, 'U', 0, 0, true);
    note(result);
    if (result != 0 || head.Type == 0)
      continue;
    const std::size_t positions = std::min(keyboard->Buttons.size(), kPositions);
    // A failed button ends this keyboard only; the outer loop goes on with the next.
    for (std::size_t position = 0; position < positions && result == 0; ++position) {
      const KEYSTRUC& button = keyboard->Buttons[position];
      if (DiscardTheseButtons(button.Type))
        continue;
      SendBuffer().assign(kButtonRecordSize, 0);
      // The key carries the button's own position, so skipped buttons leave gaps and shift
      // nothing: if position 1 is discarded, 0 and 2 still go as 0 and 2.
      PackButtonKey(BUTTONKEY{head.ID, kind, static_cast<WORD>(position)}, order,
                    At(SendBuffer(), kButtonIdAt, kButtonAt - kButtonIdAt));
      PackButton(button, order, At(SendBuffer(), kButtonAt, kButtonSize));
      result = HostCommsSend(GetTouchKeyCVN(), kButtonTable, 'U', 0, 0, true);
      note(result);
    }
  }
  return first;
}

TZ_IMPLEMENT_DYNCREATE(CKEY_P7100, CKEY_P7000)
CKEY_P7100::CKEY_P7100() = default;
int CKEY_P7100::Generation() const
{
  return gen::kP7100;
}

TZ_IMPLEMENT_DYNCREATE(CKEY_P7200, CKEY_P7100)
CKEY_P7200::CKEY_P7200() = default;
int CKEY_P7200::Generation() const
{
  return gen::kP7200;
}

TZ_IMPLEMENT_DYNCREATE(CKEY_P7300, CKEY_P7200)
CKEY_P7300::CKEY_P7300() = default;
int CKEY_P7300::Generation() const
{
  return gen::kP7300;
}
