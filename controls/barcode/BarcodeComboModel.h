// The list of barcode templates behind CBarcodeCombo: the entries read from
// the settings, the text being edited, the type rules of the edit field and
// the write-back on exit. No window: the combo and its edit delegate here.
//
// Modes: 0 "Barcode Formats", 2 "HN Barcode Formats", 3 "LK Barcode
// Formats" (entries "Barcode 1".., stored as the type character and the
// pattern); 1 "Barcode Templates" (ten untyped article patterns "Template 0"..).
#pragma once
#include "controls/barcode/BarcodeTemplateCheck.h"
#include "tz418L1_export.h"

#include <string>
#include <vector>

class TZ418L1_EXPORT CBarcodeComboModel {
public:
  static constexpr int kTemplateMode = 1;
  static constexpr int kTemplateModeCount = 10;
  static constexpr int kNoType = -1;
  static constexpr const char* kDefaultTemplate = "AAAAAAAAAAAAA";
  // The overall default stored template and its type.
  static constexpr const char* kDefaultStored = "302AAAAVPPPPPC";
  static constexpr int kDefaultType = 3;

  struct Entry {
    std::string text; // the pattern, without a type character
    int type = kNoType;
    // Changed by the user (or reset by SetDefaults): only such entries are
    // written back, so a stored template that failed the check and is shown
    // as the default is never overwritten unseen.
    bool edited = false;
  };

  // What a typed character does to the edit field.
  enum class TypedResult {
    Ignored,  // swallowed
    Changed,  // text and caret were updated
    PassOn,   // ordinary edit processing
  };

  // Fills the list from the settings; the first entry becomes current.
  void Create(int mode, int count, int typeLimit);
  void SetDefaults();
  // Makes index current, first writing the edited text back into the
  // entry that was current; false for an index out of range.
  bool Select(int index);
  // Writes the edited text into the current entry when it differs.
  void WriteBack();
  // The current entry takes the type and its default pattern; -1 in mode 1
  // or for a type without a default.
  int SetType(int type);

  int GetSelectedType() const;
  int GetReferenceNumber() const;
  // The edited text checked with its type's rules; mode 1 is always valid.
  BarcodeTemplateResult Validate() const;

  // Writes back the edited text and stores the entries the user changed.
  void Store();

  void SetEditText(const std::string& text) { m_editText = text; }
  const std::string& EditText() const { return m_editText; }
  int Mode() const { return m_mode; }
  int CurSel() const { return m_curSel; }
  const std::vector<Entry>& Entries() const { return m_entries; }
  int CurrentType() const;
  bool SaveOnExit() const { return m_saveOnExit; }
  void SetSaveOnExit(bool save) { m_saveOnExit = save; }

  // Edit field rules of the current entry.
  int EditLimit() const { return EditLimitOfType(CurrentType()); }
  bool UpperCase() const { return m_mode == kTemplateMode || IsUpperCaseType(CurrentType()); }
  bool IsFixedLength() const;
  // A character typed at caret (or over a selection starting there).
  TypedResult TypeChar(char ch, std::string& text, int& caret) const;

  static int EditLimitOfType(int type);
  static bool IsUpperCaseType(int type);
  // The default pattern of a type (its stored default without the type
  // character); null for a type outside 0 to 14.
  static const char* DefaultPattern(int type);
  static const char* SectionOfMode(int mode);
  // The stored template of a family (0, 1 HN, 2 LK; others as 0) and number;
  // the overall default for a number of 0 or less or a missing value.
  static std::string GetBarTemplate(int family, int number);

private:
  void FillDefaults();
  std::string KeyOf(int index) const;

  int m_mode = 0;
  int m_count = 0;
  int m_typeLimit = 0;
  int m_curSel = -1;
  bool m_saveOnExit = false;
  std::string m_editText;
  std::vector<Entry> m_entries;
};
