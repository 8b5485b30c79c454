/*
 * Loads barcode templates from the settings, holds the one being edited and writes changed ones
 * back. Create fills m_entries and selects the first. The edited text lives in m_editText, apart
 * from its entry, until WriteBack copies it over; Select and Store do so before they go on. The
 * type of the current entry decides the length limit, the letter case and what TypeChar accepts,
 * except that template mode has rules of its own.
 */
#include "controls/barcode/BarcodeComboModel.h"

#include "core/barcode/BarcodeDefaults.h"
#include "core/text/AEdit.h"
#include "platform/settings/Profile.h"

#include <algorithm>
#include <cctype>

namespace {

// Pairs a mode with its settings section. Modes and format sections do not share numbers: mode 2
// takes format section 1.
struct ModeSection {
  int mode;
  const char* section;
};
constexpr ModeSection kModeSections[] = {
    {0, barcodesettings::kFormatSections[0]},
    {1, "Barcode Templates"},
    {2, barcodesettings::kFormatSections[1]},
    {3, barcodesettings::kFormatSections[2]},
};

constexpr const char* kBarcodeKey = "Barcode ";
constexpr const char* kTemplateKey = "Template ";

// Edit length limit by type; other types (and mode 1) take kOtherLimit.
struct TypeLimit {
  int type;
  int limit;
};
constexpr TypeLimit kEditLimits[] = {{0, 8}, {1, 12}, {2, 13}, {3, 13}, {4, 13}, {8, 14}};
// Entries of mode 1 have kNoType, which is not in the table, and so get this limit.
constexpr int kOtherLimit = 50;
constexpr int kOpenEndType = 8;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
// Reverses the stored[0] - '0' of Create. Types above 9 run on past the digits: 10 is ':' and 14
// is '>'.
char TypeCharacter(int type) { return static_cast<char>('0' + type); }

} // namespace

const char* CBarcodeComboModel::SectionOfMode(int mode)
{
  for (const auto& entry : kModeSections)
    if (entry.mode == mode)
      return entry.section;
  return kModeSections[0].section;
}

const char* CBarcodeComboModel::DefaultPattern(int type)
{
  if (type < 0 || type >= CAEdit::BARCODE_TYPE_COUNT)
    return nullptr;
  return CAEdit::barcodeTemplates[type];
}

// The result still begins with the type character, unlike Entry::text. Number 3 reads the key
// "Barcode 3".
std::string CBarcodeComboModel::GetBarTemplate(int family, int number)
{
  if (number <= 0)
    return kDefaultStored;
  const std::string key = kBarcodeKey + std::to_string(number);
  return GetProfileString(BarcodeFormatsSection(family), key.c_str(), kDefaultStored);
}

int CBarcodeComboModel::EditLimitOfType(int type)
{
  for (const auto& entry : kEditLimits)
    if (entry.type == type)
      return entry.limit;
  return kOtherLimit;
}

bool CBarcodeComboModel::IsUpperCaseType(int type)
{
  return type >= 0 && type < CBarcodeTemplateCheck::kTypeCount && !CBarcodeTemplateCheck::IsVariableType(type);
}

// Template keys count from 0 and barcode keys from 1: index 0 is "Template 0" or "Barcode 1".
std::string CBarcodeComboModel::KeyOf(int index) const
{
  return m_mode == kTemplateMode ? kTemplateKey + std::to_string(index) : kBarcodeKey + std::to_string(index + 1);
}

void CBarcodeComboModel::Create(int mode, int count, int typeLimit)
{
  m_mode = mode;
  // Template mode ignores count; a negative count gives an empty list.
  m_count = mode == kTemplateMode ? kTemplateModeCount : std::max(count, 0);
  m_typeLimit = typeLimit;
  m_saveOnExit = false;
  m_entries.clear();
  const char* section = SectionOfMode(mode);
  for (int i = 0; i < m_count; ++i) {
    Entry entry;
    if (mode == kTemplateMode) {
      entry.text = GetProfileString(section, KeyOf(i).c_str(), kDefaultTemplate);
    } else {
      const std::string stored = GetProfileString(section, KeyOf(i).c_str(), kDefaultStored);
      // "302AAAAVPPPPPC" splits into type 3 and pattern "02AAAAVPPPPPC". An empty value gets type
      // -1 and so falls to the default below.
      const int type = stored.empty() ? -1 : stored[0] - '0';
      const std::string pattern = stored.empty() ? std::string() : stored.substr(1);
      if (type >= 0 && type < std::min(typeLimit, CBarcodeTemplateCheck::kTypeCount) &&
          CBarcodeTemplateCheck::Check(type, pattern).valid) {
        entry.text = pattern;
        entry.type = type;
      } else {
        // The + 1 skips the type character of the default.
        entry.text = kDefaultStored + 1;
        entry.type = kDefaultType;
      }
    }
    m_entries.push_back(std::move(entry));
  }
  // Without a current entry, the WriteBack inside Select does nothing. Otherwise the text edited
  // before would overwrite the new first entry and mark it as changed. With an empty list the
  // selection stays -1.
  m_curSel = -1;
  m_editText.clear();
  Select(0);
}

void CBarcodeComboModel::FillDefaults()
{
  for (auto& entry : m_entries) {
    entry.text = m_mode == kTemplateMode ? kDefaultTemplate : kDefaultStored + 1;
    entry.type = m_mode == kTemplateMode ? kNoType : kDefaultType;
    // Set even where the text was the default already, so the next Store writes the whole list.
    entry.edited = true;
  }
}

void CBarcodeComboModel::SetDefaults()
{
  FillDefaults();
  m_curSel = -1;
  m_editText.clear();
  Select(0);
}

void CBarcodeComboModel::WriteBack()
{
  if (m_curSel < 0 || m_curSel >= static_cast<int>(m_entries.size()))
    return;
  Entry& entry = m_entries[static_cast<size_t>(m_curSel)];
  // An entry that was only visited keeps its edited flag as it was.
  if (entry.text != m_editText) {
    entry.text = m_editText;
    entry.edited = true;
  }
}

bool CBarcodeComboModel::Select(int index)
{
  if (index < 0 || index >= static_cast<int>(m_entries.size()))
    return false;
  // Must run while m_curSel still names the entry that the edited text belongs to.
  WriteBack();
  m_curSel = index;
  m_editText = m_entries[static_cast<size_t>(index)].text;
  return true;
}

int CBarcodeComboModel::SetType(int type)
{
  const char* pattern = DefaultPattern(type);
  if (m_mode == kTemplateMode || !pattern || m_curSel < 0)
    return -1;
  Entry& entry = m_entries[static_cast<size_t>(m_curSel)];
  entry.text = pattern;
  entry.type = type;
  entry.edited = true;
  // The edited text changes along with the entry; otherwise the next WriteBack would put the old
  // text back under the new type.
  m_editText = pattern;
  return type;
}

int CBarcodeComboModel::CurrentType() const
{
  if (m_curSel < 0)
    return kNoType;
  return m_entries[static_cast<size_t>(m_curSel)].type;
}

int CBarcodeComboModel::GetSelectedType() const { return CurrentType(); }

int CBarcodeComboModel::GetReferenceNumber() const
{
  if (m_curSel < 0)
    return -1;
  // Gives the number used in the entry's key: the third entry is 2 in template mode, else 3.
  return m_mode == kTemplateMode ? m_curSel : m_curSel + 1;
}

BarcodeTemplateResult CBarcodeComboModel::Validate() const
{
  if (m_mode == kTemplateMode)
    return {};
  if (m_curSel < 0)
    return {false, 0};
  return CBarcodeTemplateCheck::Check(CurrentType(), m_editText);
}

void CBarcodeComboModel::Store()
{
  WriteBack();
  const char* section = SectionOfMode(m_mode);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    if (!entry.edited)
      continue;
    // The type character goes in front again: type 3 with "02AAAAVPPPPPC" is stored as
    // "302AAAAVPPPPPC".
    const std::string value = m_mode == kTemplateMode ? entry.text : TypeCharacter(entry.type) + entry.text;
    WriteProfileString(section, KeyOf(static_cast<int>(i)).c_str(), value);
  }
}

bool CBarcodeComboModel::IsFixedLength() const
{
  const int type = CurrentType();
  return m_mode != kTemplateMode && !CBarcodeTemplateCheck::IsVariableType(type);
}

// Changes text and caret for the caller, which shows them only on Changed. Template mode and
// fixed-length types are handled here; variable types are left to the line edit.
CBarcodeComboModel::TypedResult CBarcodeComboModel::TypeChar(char ch, std::string& text, int& caret) const
{
  // Done before the letter tests, so a typed 'a' counts as 'A'.
  if (UpperCase())
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const int size = static_cast<int>(text.size());
  caret = std::clamp(caret, 0, size);

  if (m_mode == kTemplateMode) {
    if (ch == '\b')
      return TypedResult::PassOn;
    if (!IsDigit(ch) && ch != 'A' && ch != 'X')
      return TypedResult::Ignored;
    // Overwrites; at the end it lengthens the pattern up to the limit.
    if (caret < size)
      text[static_cast<size_t>(caret)] = ch;
    else if (size < EditLimit())
      text.push_back(ch);
    else
      return TypedResult::Ignored;
    ++caret;
    return TypedResult::Changed;
  }
  if (!IsFixedLength())
    return TypedResult::PassOn;

  const int type = CurrentType();
  bool accepted = false;
  // The open-end type lets the last place be typed over; other fixed types protect it. In a
  // 13-character pattern carets 0 to 11 accept a letter and 12 does not.
  if (type == kOpenEndType)
    accepted = (CBarcodeTemplateCheck::IsTemplateLetter(ch) || ch == 'C') && caret < size;
  else
    accepted = (CBarcodeTemplateCheck::IsTemplateLetter(ch) || ch == 'F') && caret < size - 1;
  if (!accepted)
    return TypedResult::Ignored;
  // Replaces instead of inserting, so the pattern keeps its length. Over a selection only the
  // first character changes.
  text[static_cast<size_t>(caret)] = ch;
  ++caret;
  return TypedResult::Changed;
}
