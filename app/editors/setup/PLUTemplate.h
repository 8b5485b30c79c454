// The new-PLU template: which fields of a PLU record the product editor
// offers, one switch per field, kept per scale family ("HN PLU Template" for
// the HN series, "PLU Template" otherwise). A switch the editor generation
// does not offer is off and is neither read nor changed.
//
// As a page of the set-up sheet it reads the template again each time it is
// shown (the scale type may have changed on the editor options page) and
// writes every switch back when it goes, after OK and Cancel alike, once it
// was shown: the values it took when it was last left or confirmed.
#pragma once
#include "convert/framework/EditLimits.h"
#include "platform/pages/PropertyPage.h"

#include <array>
#include <memory>
#include <span>
#include <string>

class QCheckBox;

class CPLUTemplate : public CPropertyPage {
  Q_OBJECT
public:
  enum { IDD = 1004 };
  static constexpr int kSwitchCount = 29;

  // A switch: its key, its check box and label text, whether the generation
  // offers it and what it is when nothing is stored.
  struct SwitchRow {
    const char* key;
    int control;
    int category;
    const char* labelKey;
    UINT textId;
    bool (*offered)(const EDIT_LIMITS&);
    int (*defaultValue)(const EDIT_LIMITS&);
  };
  // In the order the page reads them.
  static std::span<const SwitchRow, kSwitchCount> Switches();
  // The row of key; -1 when there is none.
  static int IndexOf(const char* key);
  static const char* SectionFor(int scaleType);

  using Values = std::array<int, kSwitchCount>;
  // The switches stored for scaleType, of a generation with limits.
  static Values ReadSwitches(const EDIT_LIMITS& limits, int scaleType);
  // One switch of those, by key (off for an unknown key).
  static bool SwitchOn(const Values& values, const char* key);

  CPLUTemplate();
  ~CPLUTemplate() override;

  // The registry's generation and scale type, and the switches stored for them.
  void ReadTemplate();
  const Values& GetValues() const { return m_values; }
  int GetSwitch(const char* key) const;
  const std::string& GetSection() const { return m_section; }
  QCheckBox* GetCheck(int index) const { return m_checks[static_cast<std::size_t>(index)]; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;

private:
  void EnableSwitches();
  void ShowValues();
  void TakeValues();

  std::unique_ptr<EDIT_LIMITS> m_limits;
  std::string m_section;
  bool m_writeBack = false;
  Values m_values{};
  std::array<QCheckBox*, kSwitchCount> m_checks{};
};
