// Records of the converter's keyboard bucket into keyboards and back.
#include "keyboard/designer/KeyboardLoader.h"

#include "convert/framework/FileConvert.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "core/app/AppCore.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/FilePaths.h"
#include "core/text/FixedText.h"
#include "keyboard/designer/ButtonStyles.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyObject.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

constexpr int kTextCategory = 33;

// A placeholder ("%1", "%2") of a translated text replaced by value.
std::string Fill(std::string text, const std::string& value, const char* placeholder = "%1")
{
  if (const auto at = text.find(placeholder); at != std::string::npos)
    text.replace(at, 2, value);
  return text;
}

// Fills two placeholders in turn: the inner Fill puts the template ID at "%1", the outer one puts
// the reason at "%2". An ID of 12 with no reason gives a text with "12" and "?". Callers may pass
// null for problems, and nothing is recorded then.
void Report(std::vector<std::string>* problems, const char* key, UINT id, const keyboard::COMBINED& record,
            const std::string& why = {})
{
  if (problems)
    problems->push_back(Fill(Fill(GetLangString(kTextCategory, key, id), std::to_string(record.Template.ID)),
                             why.empty() ? "?" : why, "%2"));
}

// Edges that coincide count as inside: a button as wide as the area still passes.
bool Inside(const CRect& rect, const CRect& area)
{
  return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
}

// Made from the same ID and type that KeyboardFromRecord builds a keyboard with, so a record can
// be matched to its keyboard in the target.
DWORD MapKeyOf(const keyboard::COMBINED& record)
{
  return CKeyboard::MakeKey(static_cast<int>(record.Template.ID), record.Template.Type);
}

// The buttons of a page, in order.
template <class Visit>
void ForEachButton(CKeyboardEditor& page, Visit&& visit)
{
  // Objects on the page that are not CKeyButton are skipped by the cast, and a page without a
  // container visits nothing.
  CKeyboardContainer* objects = page.GetPageContainer();
  if (!objects)
    return;
  for (int i = 0; i < objects->GetSize(); ++i)
    if (auto* button = dynamic_cast<CKeyButton*>(objects->GetAt(i)))
      visit(*button);
}

// Stores a keyboard; one it replaces passes its roles on before it goes.
void Store(CKeyboardLoadTarget& target, std::unique_ptr<CKeyboard> keyboard)
{
  // The raw pointer is taken first because the unique_ptr is moved into the target below, while
  // the new keyboard is still needed for the role checks.
  CKeyboard* incoming = keyboard.get();
  if (CKeyboard* old = target.FindKeyboard(incoming->MakeKey()); old && old != incoming)
    target.HandOverKeyboard(old, incoming);
  // The replaced keyboard stays alive in this local until the current-keyboard check is done.
  // Freeing it sooner would leave the target pointing at a destroyed object if it was still
  // current.
  std::unique_ptr<CKeyboard> replaced = target.PutKeyboard(std::move(keyboard));
  if (replaced && target.GetCurrentKeyboard() == replaced.get())
    target.SetCurrentKeyboard(incoming);
  replaced.reset();
  // With no current keyboard yet, the one just stored takes the role, so the first keyboard loaded
  // into an empty target becomes current.
  if (!target.GetCurrentKeyboard())
    target.SetCurrentKeyboard(incoming);
}

// The layout of a record read through the target; false, with why, when it
// could not be read, whatever the reader did.
bool ReadLayout(CKeyboardLoadTarget& target, const keyboard::COMBINED& record, std::string& why)
{
  // An exception is turned into false so that one bad blob does not end the load of the remaining
  // records.
  try {
    if (target.LoadLayout(record.DesignFile, &why) == 1)
      return true;
  } catch (const std::exception& e) {
    why = e.what();
  } catch (...) {
    // Nothing is known of this exception, so any text the reader left half set is dropped and
    // Report shows "?" instead.
    why.clear();
  }
  return false;
}

} // namespace

CKeyboardLoadTarget::~CKeyboardLoadTarget() = default;

int CKeyboardLoader::LoadScaleData(CKeyboardLoadTarget& target, CFileConvert& converter, bool* hadLayouts,
                                   std::vector<std::string>* problems)
{
  if (hadLayouts)
    *hadLayouts = false;
  Bucket bucket;
  if (FillKEYEditBucket(converter, bucket) != 1)
    return -1;
  // The result depends on how many problems this load adds, not on the list being empty: a
  // caller's list that starts with 2 entries and still has 2 afterwards gives 1. Without a
  // caller's list, a local one does the counting, so 0 can still be returned.
  const std::size_t before = problems ? problems->size() : 0;
  std::vector<std::string> own;
  std::vector<std::string>& found = problems ? *problems : own;
  const bool layouts = LoadAccessFile(target, bucket, &found);
  if (hadLayouts)
    *hadLayouts = layouts;
  return found.size() == before ? 1 : 0;
}

bool CKeyboardLoader::LoadAccessFile(CKeyboardLoadTarget& target, Bucket& bucket, std::vector<std::string>* problems)
{
  bool layouts = false;
  for (auto& [key, record] : bucket) {
    if (!record)
      continue;
    if (!record->DesignFile.empty()) {
      std::string why;
      // On success the keyboard is already in the target, which is what lets CheckAssignments look
      // it up by key. On failure control falls through to the build from keys below.
      if (ReadLayout(target, *record, why)) {
        CheckAssignments(target, *record);
        layouts = true;
        continue;
      }
      // The scale's keys are still good: the keyboard is built from them.
      Report(problems, "keyboardLayoutUnreadable", 5690, *record, why);
    }
    std::unique_ptr<CKeyboard> keyboard = KeyboardFromRecord(*record, target.GetEditorSetup());
    if (!keyboard) {
      Report(problems, "keyboardKindUnknown", 5691, *record);
      continue;
    }
    Store(target, std::move(keyboard));
  }
  EmptyBucket(bucket);
  return layouts;
}

std::unique_ptr<CKeyboard> CKeyboardLoader::KeyboardFromRecord(const Record& record, const KeyboardEditorSetup& setup)
{
  const keyboard::KEYBOARD_TEMPLATE& head = record.Template;
  std::unique_ptr<CKeyboard> keyboard =
      CKeyboardTypes::CreateKeyboard(head.Type, static_cast<int>(head.ID), false, setup);
  if (!keyboard)
    return nullptr;
  // The length is bounded by the field, since a description that fills it completely may have no
  // terminating zero.
  const std::string description(head.Description, strnlen(head.Description, sizeof head.Description));
  keyboard->SetDescription(description.empty() ? CKeyboardTypes::GetKeyboardTypeStr(head.Type) : description);
  keyboard->SetButtonSize(head.ButtonSize);
  keyboard->SetButtonNumbers(head.ButtonText != 0 ? 1 : 0);
  keyboard->SetSortType(head.SortOrder != 0 ? 1 : 0);

  const int perPage = keyboard->GetKeysPerPage();
  const int count = head.NumberOfButtons;
  // A dynamic keyboard gets no buttons from the record here, and the perPage test guards the
  // division below.
  if (count != 0 && head.Type != KEYBOARD_TYPE_DYNAMIC && perPage > 0) {
    // A count beyond the keyboard's pages would make pages it cannot hold.
    const int pages = std::min((count + perPage - 1) / perPage, std::max(keyboard->GetMaxPages(), 1));
    std::vector<keyboard::KEYSTRUC> keys(record.Buttons);
    // Each page below takes a window of perPage + 1 entries, so the copy is padded to pages *
    // perPage + 1. With 10 keys a page and a count of 25, pages is (25 + 9) / 10 = 3 and at least
    // 31 entries are needed: the last window runs from 20 to 30. Without the padding a short
    // record would be read past its end.
    keys.resize(std::max(keys.size(), static_cast<std::size_t>(pages) * perPage + 1), keyboard::KEYSTRUC{});
    for (int p = 0; p < pages; ++p) {
      // Pages the new keyboard already has are reused; missing ones are made and appended, and the
      // loop stops if no editor can be made for this keyboard.
      CKeyboardEditor* page = keyboard->GetPage(static_cast<WORD>(p));
      if (!page) {
        std::unique_ptr<CKeyboardEditor> made = CKeyboardTypes::CreateKeyboardEditor(*keyboard, setup);
        if (!made)
          break;
        page = keyboard->AddTailPage(std::move(made));
      }
      // Key n of page p is keys[p * K + n].
      const std::span<const keyboard::KEYSTRUC> from(keys.data() + static_cast<std::size_t>(p) * perPage,
                                                     static_cast<std::size_t>(perPage) + 1);
      // The last argument is the number of keys left from this page on: for a count of 25 and 10 a
      // page it is 25, 15 and 5.
      CKeyboardTypes::SetupButtons(*keyboard, *page, from, count - p * perPage);
    }
  }
  // Building from a record is not an edit, so the mark is cleared last, whatever the calls above
  // did to it.
  keyboard->SetModified(FALSE);
  return keyboard;
}

// Needs the keyboard to be in the target already; when none is found under the record's key,
// nothing happens. The record is changed too, as its key array may grow.
void CKeyboardLoader::CheckAssignments(CKeyboardLoadTarget& target, Record& record)
{
  CKeyboard* keyboard = target.FindKeyboard(MapKeyOf(record));
  if (!keyboard)
    return;
  // At least 1, to keep the division below from dividing by zero.
  const int perPage = std::max(keyboard->GetKeysPerPage(), 1);
  const int pages = record.Template.NumberOfButtons / perPage;
  for (int p = 0; p < pages && p < keyboard->GetPageCount(); ++p) {
    CKeyboardEditor* page = keyboard->GetPage(static_cast<WORD>(p));
    if (!page)
      continue;
    ForEachButton(*page, [&](CKeyButton& button) {
      const int k = CKeyboardTypes::GetActualKeyIndex(keyboard, button, p);
      // An index that no record could declare leaves the button as the layout has it.
      if (k < 0 || k > kMostKeys)
        return;
      if (record.Buttons.size() < static_cast<std::size_t>(k) + 1)
        record.Buttons.resize(static_cast<std::size_t>(k) + 1, keyboard::KEYSTRUC{});
      // The record's marker for an unused key becomes 0, the value CreateTemplate takes as no
      // assignment, so an unused key and an unassigned button compare equal.
      const BYTE scale = record.Buttons[k].Type == keyboard::kUnusedButton ? 0 : record.Buttons[k].Type;
      // A button that already agrees with the record keeps its drawn items.
      if (scale == button.GetAssignType())
        return;
      button.SetAssignType(scale);
      // The old items go before the caption is added, and the caption is made after the new
      // assignment is set. If no caption is made, the button is left without items.
      button.GetItemContainer()->RemoveAll();
      if (std::unique_ptr<CKeyObject> caption = CButtonStyles::CreateTextObject(button))
        button.GetItemContainer()->Add(std::move(caption));
    });
  }
}

std::unique_ptr<CKeyboardLoader::Record> CKeyboardLoader::CreateTemplate(const CKeyboard& keyboard)
{
  auto record = std::make_unique<Record>();
  keyboard::KEYBOARD_TEMPLATE& head = record->Template;
  head.ID = static_cast<DWORD>(keyboard.GetID());
  CopyFixedText(head.Description, keyboard.GetDescription().c_str());
  head.Type = static_cast<BYTE>(keyboard.GetType());
  head.ButtonText = static_cast<BYTE>(keyboard.GetButtonNumbers());
  head.SortOrder = static_cast<BYTE>(keyboard.GetSortType());
  head.ButtonSize = static_cast<BYTE>(keyboard.GetButtonSize());

  // Pages and keys as many as a record can declare, whatever the keyboard says.
  const int perPage = std::clamp(keyboard.GetKeysPerPage(), 0, kMostKeys);
  // Keeps perPage * pages within 65535, so the cast to WORD below loses nothing: with 100 keys a
  // page at most 655 pages are declared, 65500 keys. No keys per page means no pages, which also
  // avoids dividing by zero.
  const int pages = perPage == 0 ? 0 : std::clamp(keyboard.GetMaxPages(), 0, kMostKeys / perPage);
  const int count = perPage * pages;
  head.NumberOfButtons = static_cast<WORD>(count);
  // One entry more than the count, so that index count itself is valid; the check on k below
  // relies on this. The array covers the keyboard's maximum pages, and keys of pages not yet made
  // stay blank.
  record->Buttons.assign(static_cast<std::size_t>(count) + 1, keyboard::KEYSTRUC{});

  for (int p = 0; p < pages && p < keyboard.GetPageCount(); ++p) {
    CKeyboardEditor* page = keyboard.GetPage(static_cast<WORD>(p));
    if (!page)
      continue;
    const CRect area = page->GetButtonArea();
    ForEachButton(*page, [&](CKeyButton& button) {
      const BYTE assignment = button.GetAssignType();
      const int k = CKeyboardTypes::GetActualKeyIndex(&keyboard, button, p);
      // Unassigned buttons and buttons not wholly inside the page's button area leave their key
      // blank. If two buttons share a key, the later one is kept.
      if (assignment == 0 || k < 0 || k > count || !Inside(button.GetRect(), area))
        return;
      keyboard::KEYSTRUC& key = record->Buttons[static_cast<std::size_t>(k)];
      key.Type = assignment;
      key.Status = 1;
      key.Val = static_cast<ULONGLONG>(button.GetValue());
    });
  }
  return record;
}

int CKeyboardLoader::ArrayToBucket(Bucket& bucket, std::span<CKeyboard* const> keyboards, const LayoutWriter& writer,
                                   std::string* error)
{
  for (CKeyboard* keyboard : keyboards) {
    if (!keyboard)
      continue;
    if (!IsKeyboardIdHeld(keyboard->GetID())) {
      // A record holds no such ID: read back, it would be another keyboard's.
      EmptyBucket(bucket);
      if (error)
        *error = Fill(GetLangString(kTextCategory, "keyboardIdNotWritten", 5695), std::to_string(keyboard->GetID()));
      return -1;
    }
    std::unique_ptr<Record> record = CreateTemplate(*keyboard);
    if (writer) {
      const int written = writer(*keyboard, record->DesignFile);
      if (written != 1) {
        // Without its layout the keyboard would come back as bare keys.
        EmptyBucket(bucket);
        if (error) {
          *error = Fill(GetLangString(kTextCategory, "keyboardLayoutNotWritten", 5692), keyboard->GetDescription());
          if (written < 0)
            *error += "\n" + GetXmlErrorString(written);
        }
        // Callers tell failure by the sign, so a writer's result of 0 or a positive code other
        // than 1 becomes -1.
        return written < 0 ? written : -1;
      }
    }
    bucket[keyboard::KeyboardBucketKey(record->Template)] = std::move(record);
  }
  // Counts distinct keys rather than keyboards: two keyboards with the same key give 1.
  return static_cast<int>(bucket.size());
}

int CKeyboardLoader::SaveKeyboards(const std::string& path, std::span<CKeyboard* const> keyboards,
                                   const KeyboardSaveSettings& settings, const LayoutWriter& writer, std::string* error)
{
  // A generation without keyboards would take the file and drop them all.
  if (CFileConvert target(settings.TargetVersion, settings.ScaleType); !GetKEYBucket(target)) {
    if (error)
      *error = GetDCUErrorMessage(DCUERR_KIND_NOT_IN_TARGET);
    return DCUERR_KIND_NOT_IN_TARGET;
  }
  Bucket bucket;
  // Both an empty result (0) and an error (negative) leave here, before anything is written to
  // path.
  const int count = ArrayToBucket(bucket, keyboards, writer, error);
  if (count <= 0)
    return count;

  // The records are written in the editor's generation and stepped to the
  // target in the same job; the file at path changes only when all went well.
  CFileConvert facade("", path, settings.TargetVersion, settings.ScaleType, settings.ByteOrder);
  facade.SuppressDialogs(1);
  const int created = CreateKEYFile(facade, bucket, settings.EditorVersion, settings.ScaleType);
  EmptyBucket(bucket);
  if (created != 1) {
    if (error)
      facade.DisplayLastError(error);
    // The caller must see a negative value, so a last error of 0 or above is returned as -1.
    const int code = facade.GetLastError();
    return code < 0 ? code : -1;
  }
  // Reached only after the file was created, so a failed save leaves the modified marks standing.
  for (CKeyboard* keyboard : keyboards)
    if (keyboard)
      keyboard->SetModified(FALSE);
  return 1;
}

CKeyboardLoader::LayoutWriter CKeyboardLoader::KeyboardFileWriter()
{
  return [](const CKeyboard& keyboard, std::vector<BYTE>& blob) {
    std::string temporary;
    if (CreateTempName(temporary) != 1)
      return KBDFILE_SAVE_FAILED;
    CKeyboardFileWriter writer;
    // SaveKeyboard takes a non-const pointer, hence the cast.
    int result = writer.SaveKeyboard(temporary, const_cast<CKeyboard*>(&keyboard));
    // The blob is filled only after a good save; on a failure it stays as the caller passed it.
    if (result == KBDFILE_OK) {
      QFile file(QString::fromStdString(temporary));
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        blob.assign(bytes.begin(), bytes.end());
      } else {
        result = KBDFILE_OPEN_FAILED;
      }
    }
    // Runs after a failed save or open as well. The QFile above has gone out of scope and closed
    // by now, which matters on Windows, where an open file may refuse removal.
    QFile::remove(QString::fromStdString(temporary));
    return result;
  };
}

void CKeyboardLoader::EmptyBucket(Bucket& bucket) { bucket.clear(); }

void CKeyboardLoader::GetKeyboardAssignments(int versionIndex, int scaleType, keyboard::ASSIGNGROUP group,
                                             std::vector<WORD>& codes)
{
  codes.clear();
  // The call below needs its leading "::", because inside the class the plain name finds this
  // member and hides the global function.
  CFileConvert facade(versionIndex, scaleType);
  ::GetKeyboardAssignments(facade, group, codes);
}
