// E-mail alerts as rows (SystemEmailAlerts.h).
#include "convert/system/SystemEmailAlerts.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "core/text/StringScramble.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sysdata {

namespace {

using namespace reclayout;

using ED = EMAIL_DETAILS_STRUC;
// Moves one mail account and its 20 alert slots between three forms: the object's block, the
// database rows and the editor's record. The field tables below give the binary form, and the row
// writers and readers go through them for field order and byte order. Readers fill a local copy
// first, so the object changes only once a whole row has been read. Rows carry the password bytes
// as the object holds them, and the two editor copies flip it as they pass. Alert slots shift by
// one place when object and row lie on different sides of P6000.
constexpr FieldDef kDetailsFields[] = {
  Field("server type", TZ_LAYOUT_VALUE(ED, serverType)).Binary(BinaryBytes()),
  Field("server name", TZ_LAYOUT_VALUE(ED, serverName)).Binary(BinaryBytes()),
  Field("server address", TZ_LAYOUT_VALUE(ED, serverAddress)).Binary(BinaryBytes()),
  Field("port", TZ_LAYOUT_VALUE(ED, port)).Binary(BinaryBytes()),
  Field("telephone number", TZ_LAYOUT_VALUE(ED, telephone)).Binary(BinaryBytes()),
  Field("authentication type", TZ_LAYOUT_VALUE(ED, authenticationType)).Binary(BinaryBytes()),
  Field("user name", TZ_LAYOUT_VALUE(ED, userName)).Binary(BinaryBytes()),
  Field("password", TZ_LAYOUT_VALUE(ED, password)).Binary(BinaryBytes()).Secret(),
  Field("send to", TZ_LAYOUT_VALUE(ED, sendTo)).Binary(BinaryBytes()),
  Field("copy to", TZ_LAYOUT_VALUE(ED, copyTo)).Binary(BinaryBytes()),
  Field("reply to", TZ_LAYOUT_VALUE(ED, replyTo)).Binary(BinaryBytes()),
};
constexpr Layout kDetails = MakeLayout<ED>("e-mail details", kDetailsFields);

constexpr FieldDef kAlertFields[] = {
  Field("alert number", TZ_LAYOUT_VALUE(ALERT_SETUP_STRUC, alertNumber)).Binary(BinaryBytes()),
  Field("status", TZ_LAYOUT_VALUE(ALERT_SETUP_STRUC, status)).Binary(BinaryBytes()),
  Field("trigger limit", TZ_LAYOUT_VALUE(ALERT_SETUP_STRUC, triggerLimit)).Binary(BinaryBytes()),
};
constexpr Layout kAlert = MakeLayout<ALERT_SETUP_STRUC>("alert set-up", kAlertFields);

constexpr FieldDef kCombinedFields[] = {
  Field("details", TZ_LAYOUT_VALUE(COMBINED_DETAILS, details)).Nested(kDetails).Binary(BinaryBytes()),
  Field("alerts", TZ_LAYOUT_VALUE(COMBINED_DETAILS, alerts)).Nested(kAlert).Binary(BinaryBytes()),
};
constexpr Layout kCombined = MakeLayout<COMBINED_DETAILS>("e-mail alerts", kCombinedFields);

// The slot P6000 gives alert 5, which older generations do not have.
constexpr std::size_t kAlertFiveSlot = 4;

// Each entry is number, status and limit: {100, 0, 30} is alert 100 with status 0 and trigger
// limit 30.
constexpr ALERT_SETUP_STRUC kP5000Defaults[] = {
  {1, 0, 1},    {2, 0, 1},    {3, 0, 1},     {4, 0, 1},      {100, 0, 30}, {101, 0, 60}, {102, 0, 30},
  {103, 0, 100}, {104, 0, 1000}, {105, 0, 10}, {106, 0, 10}, {107, 0, 10}, {108, 0, 10}, {109, 0, 5},
};
// Alert 5 must stay at index 4: the row code takes its number and its default setting from
// kP6000Defaults[kAlertFiveSlot].
constexpr ALERT_SETUP_STRUC kP6000Defaults[] = {
  {1, 0, 1},     {2, 0, 1},      {3, 0, 1},    {4, 0, 1},    {5, 0, 1},    {100, 0, 30}, {101, 0, 60}, {102, 0, 30},
  {103, 0, 100}, {104, 0, 1000}, {105, 0, 10}, {106, 0, 10}, {107, 0, 10}, {108, 0, 10}, {109, 0, 5},
};

// Rows of the generation before P6000 held by an object from P6000.
bool AlertFiveStep(const RowContext& context)
{
  // True for a P6000 object with a P5000 row. When both are older, or the row is itself from
  // P6000, the slots match and nothing moves.
  return context.dataGeneration >= gen::kP6000 && context.rowGeneration < gen::kP6000;
}

// Scrambling is its own inverse; the scrambler runs to the NUL, so the field
// is ended first, and what followed the text is cleared.
void FlipPassword(char (&password)[sizeof(EMAIL_DETAILS_STRUC::password)])
{
  password[sizeof password - 1] = '\0';
  // The length is taken from the text as it came in, and the tail is cleared before the flip, so
  // bytes left over from a longer earlier password do not travel with the record.
  const std::size_t length = std::strlen(password);
  std::memset(password + length, 0, sizeof password - length);
  encryptDecryptString(password);
}

} // namespace

const reclayout::Layout& EmailDetailsLayout() { return kDetails; }
const reclayout::Layout& AlertSetupLayout() { return kAlert; }
const reclayout::Layout& CombinedDetailsLayout() { return kCombined; }

// ---- e-mail details (115)

void WriteEmailDetailsRows(const EMAIL_ALERTS& data, const RowContext& context, SystemRows& rows)
{
  if (context.rowGeneration < gen::kP5000)
    return;
  SystemRow row = NewRow(kEmailDetailsTable, kEmailAlertsCvn, kRowHeaderSpace);
  AppendRecord(row.data, kDetails, data.details, context.rowGeneration, context.byteOrder);
  rows.push_back(std::move(row));
}

bool ReadEmailDetailsRow(EMAIL_ALERTS& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // A longer row passes and its extra bytes are ignored; a shorter one would make the span below
  // reach past its end.
  if (row == nullptr || length < kEmailDetailsRowLength)
    return false;
  EMAIL_DETAILS_STRUC details{};
  if (!UnpackRecord(kDetails, std::span<const BYTE>(row + kRowHeaderSpace, kEmailDetailsLength), details,
                    context.rowGeneration, context.byteOrder))
    return false;
  data.details = details;
  return true;
}

// ---- alert set-up (116)

void WriteAlertSetupRows(const EMAIL_ALERTS& data, const RowContext& context, SystemRows& rows)
{
  if (context.rowGeneration < gen::kP5000)
    return;
  // The shift works on a copy, since the object keeps its alert 5 whatever generation is written.
  ALERT_SETUP_STRUC slots[kAlertSlots];
  std::copy(std::begin(data.alerts), std::end(data.alerts), slots);
  if (AlertFiveStep(context)) {
    // Alert 5 itself or an empty slot goes without a word. Any other number there is a loss worth
    // a note: alert 7 at index 4 is reported as slot 5, counted from one.
    const WORD dropped = slots[kAlertFiveSlot].alertNumber;
    if (dropped != 0 && dropped != kP6000Defaults[kAlertFiveSlot].alertNumber)
      Note(context, "Alert " + std::to_string(dropped) + " in slot " + std::to_string(kAlertFiveSlot + 1) +
                      " was left out: the older generation has no place for it.");
    // Indexes 5 to 19 move to 4 to 18. The ranges overlap, and a forward copy is right because the
    // target begins before the source.
    std::copy(slots + kAlertFiveSlot + 1, slots + kAlertSlots, slots + kAlertFiveSlot);
    // Without this the last alert would stand in the row twice, at indexes 18 and 19.
    slots[kAlertSlots - 1] = ALERT_SETUP_STRUC{};
  }
  SystemRow row = NewRow(kAlertSetupTable, kEmailAlertsCvn, kRowHeaderSpace);
  // Empty slots are written too, because the reader refuses a row that is short of all 20.
  for (const ALERT_SETUP_STRUC& slot : slots)
    AppendRecord(row.data, kAlert, slot, context.rowGeneration, context.byteOrder);
  rows.push_back(std::move(row));
}

bool ReadAlertSetupRow(EMAIL_ALERTS& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < kAlertSetupRowLength)
    return false;
  ALERT_SETUP_STRUC slots[kAlertSlots]{};
  RecordCursor cursor(std::span<const BYTE>(row + kRowHeaderSpace, kAlertSlots * kAlertSetupLength),
                      context.byteOrder);
  for (ALERT_SETUP_STRUC& slot : slots)
    if (!cursor.Read(kAlert, slot, context.rowGeneration))
      return false;
  if (AlertFiveStep(context)) {
    // Indexes 4 to 18 move to 5 to 19, copied from the end because the target overlaps the source
    // from behind. A row this code wrote down has an empty last slot, so only the settings of
    // index 4 are lost on a round trip.
    std::copy_backward(slots + kAlertFiveSlot, slots + kAlertSlots - 1, slots + kAlertSlots);
    // Alert 5 comes in with its default: status 0 and trigger limit 1.
    slots[kAlertFiveSlot] = kP6000Defaults[kAlertFiveSlot];
  }
  std::copy(std::begin(slots), std::end(slots), data.alerts);
  return true;
}

// ---- the editor's copies

void CopyEmailToEditor(const EMAIL_ALERTS& data, COMBINED_DETAILS& editor)
{
  editor.details = data.details;
  std::copy(std::begin(data.alerts), std::end(data.alerts), editor.alerts);
  // Flips the copy only; the object's own password stays scrambled.
  FlipPassword(editor.details.password);
}

void CopyEmailFromEditor(EMAIL_ALERTS& data, const COMBINED_DETAILS& editor)
{
  // The editor's record keeps its clear password: filling twice from the
  // same record must not store the clear text.
  data.details = editor.details;
  std::copy(std::begin(editor.alerts), std::end(editor.alerts), data.alerts);
  FlipPassword(data.details.password);
}

// ---- defaults

std::span<const ALERT_SETUP_STRUC> P5000AlertDefaults() { return kP5000Defaults; }
std::span<const ALERT_SETUP_STRUC> P6000AlertDefaults() { return kP6000Defaults; }

} // namespace sysdata
