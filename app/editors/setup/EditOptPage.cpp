/*
 * Lets the user choose the scale family, the editor version, the converter's file mode and a
 * character set, and stores them in the profile. The choices depend on each other: the family
 * decides which versions are listed, and the limits of the generation decide which character sets
 * are offered. m_scaleType and m_version follow the lists as the user picks, and m_version is a
 * position within the current family's list. StoreVersion and StoreScaleType do the writing for
 * the handlers that store early as well as for OnOK.
 */
#include "app/editors/setup/EditOptPage.h"

#include "app/editors/setup/SetupControls.h"
#include "core/app/RegistryReaders.h"
#include "core/widgets/SelectVerDlg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kSettings = "Settings";

// A character set of scale text: its code, its name and the limit that
// offers it (its highest special character; 0: not offered).
struct CharsetRow {
  int code;
  int category;
  const char* key;
  UINT textId;
  int (*highest)(const EDIT_LIMITS&);
};
// A set is offered when its limit is not 0. The code in the first column is what gets stored, so
// it must stay the same even if rows are moved or added. The int{} form makes a narrowing
// conversion a compile error.
constexpr CharsetRow kCharsets[] = {
  {0, setup::kTextCategory, "default", 6694, [](const EDIT_LIMITS& l) { return int{l.limit52}; }},
  {1, setup::kTextCategory, "greek", 6628, [](const EDIT_LIMITS& l) { return int{l.limit53}; }},
  {2, setup::kTextCategory, "arabic", 6696, [](const EDIT_LIMITS& l) { return int{l.limit54}; }},
  {3, 4, "cyrillic", 6174, [](const EDIT_LIMITS& l) { return int{l.limit55}; }},
};

// "Editors Settings" key of a family and its offset from the first Q-series index.
struct VersionKey {
  const char* key;
  int (*first)();
};
// Indexed by the scale type, so the rows must stay in the order of types 0 to 2.
constexpr VersionKey kVersionKeys[] = {
  {"Default Version", GetFirstQseriesVersionIndex},
  {"Default HNVersion", GetFirstHNseriesVersionIndex},
  {"Default LKVersion", GetFirstLKseriesVersionIndex},
};

} // namespace

CEditOptPage::CEditOptPage() : CPropertyPage(IDD)
{
  SetCaption(setup::Text(setup::kTextCategory, "misc", 6687));
  // The scale type has to be known first, because the stored version is looked up for that family.
  m_scaleType = setup::StoredScaleType();
  m_version = CSelectVerDlg::GetStoredVersionIndex(m_scaleType);
  m_fileMode = GetProfileInt(kSettings, "File Mode", 0);
}

BOOL CEditOptPage::OnInitDialog()
{
  const int cat = setup::kTextCategory;
  auto* grid = new QGridLayout(this);
  m_scaleTypeList = setup::MakeList(this, IDC_SCALE_TYPE);
  m_versionList = setup::MakeList(this, IDC_VERSION);
  m_charsetList = setup::MakeList(this, IDC_CHARSET);
  grid->addWidget(setup::MakeLabel(this, IDC_SCALE_TYPE_LABEL, cat, "scaleType", 6688), 0, 0);
  grid->addWidget(m_scaleTypeList, 0, 1);
  grid->addWidget(setup::MakeLabel(this, IDC_VERSION_LABEL, cat, "editorVersion", 6683), 1, 0);
  grid->addWidget(m_versionList, 1, 1);
  grid->addWidget(setup::MakeLabel(this, IDC_CHARSET_LABEL, cat, "defaultEditorLang", 6693), 2, 0);
  grid->addWidget(m_charsetList, 2, 1);
  auto* group = new QGroupBox(setup::Text(cat, "fileMode", 6684), this);
  group->setObjectName(DialogControlName(IDC_FILE_MODE));
  auto* modes = new QVBoxLayout(group);
  m_update = setup::MakeRadio(group, IDC_UPDATE, cat, "update", 6685);
  m_overwrite = setup::MakeRadio(group, IDC_OVERWRITE, cat, "overwrite", 6686);
  modes->addWidget(m_update);
  modes->addWidget(m_overwrite);
  grid->addWidget(group, 3, 0, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(4, 1);

  CSelectVerDlg::LoadVersionList(m_versionList, m_scaleType);
  setup::SelectPosition(m_versionList, m_version);
  CSelectVerDlg::LoadScaleTypeList(m_scaleTypeList);
  setup::SelectPosition(m_scaleTypeList, m_scaleType);
  FillCharsets();
  // A stored mode other than 0 and 1 checks neither button, and OnOK then stores 0.
  m_update->setChecked(m_fileMode == 0);
  m_overwrite->setChecked(m_fileMode == 1);
  // Only the user's choices count; refilling a list is not one.
  connect(m_scaleTypeList, &QComboBox::activated, this, &CEditOptPage::OnScaleTypeChanged);
  connect(m_versionList, &QComboBox::activated, this, &CEditOptPage::OnVersionChanged);
  return TRUE;
}

void CEditOptPage::FillCharsets()
{
  const EDIT_LIMITS limits = setup::GenerationLimits();
  m_charsetList->clear();
  for (const CharsetRow& row : kCharsets)
    if (row.highest(limits) != 0)
      m_charsetList->addItem(setup::Text(row.category, row.key, row.textId), row.code);
  // Searches by code, since positions shift when sets are left out: with only codes 0 and 2
  // offered, code 2 is found at position 1. A code that is not offered falls back to the first
  // entry, and an empty list gets no selection.
  const int stored = m_charsetList->findData(RegGetEditorDefaultLang());
  m_charsetList->setCurrentIndex(stored >= 0 ? stored : (m_charsetList->count() > 0 ? 0 : -1));
}

void CEditOptPage::OnScaleTypeChanged(int index)
{
  // Falls back to 0 outside 0 to 2, because m_scaleType indexes kVersionKeys. This handler writes
  // nothing to the profile; it only shows the new family's versions and its stored choice.
  m_scaleType = index < 0 || index > 2 ? 0 : index;
  CSelectVerDlg::LoadVersionList(m_versionList, m_scaleType);
  m_version = CSelectVerDlg::GetStoredVersionIndex(m_scaleType);
  setup::SelectPosition(m_versionList, m_version);
}

void CEditOptPage::OnVersionChanged(int index)
{
  m_version = index;
  // Stored before the refill, because GenerationLimits takes no argument and cannot be told of
  // m_version.
  StoreVersion();
  FillCharsets();
}

void CEditOptPage::StoreVersion()
{
  if (m_version < 0)
    return;
  const VersionKey& key = kVersionKeys[m_scaleType];
  // Turns the list position into an index counted from the first Q-series version. If the HN
  // versions began 5 places after the Q series, position 2 would be stored as 7; for the Q series
  // itself the offsets cancel out.
  WriteProfileInt("Editors Settings", key.key, m_version + key.first() - GetFirstQseriesVersionIndex());
}

void CEditOptPage::StoreScaleType()
{
  m_scaleType = setup::TakePosition(m_scaleTypeList, m_scaleType);
  WriteProfileInt(kSettings, "Scale Type", m_scaleType);
}

BOOL CEditOptPage::OnKillActive()
{
  // The other pages follow the scale type as they are shown.
  StoreScaleType();
  return TRUE;
}

void CEditOptPage::OnCancel()
{
  // A scale type once left stays chosen: Cancel does not take it back.
  StoreScaleType();
}

void CEditOptPage::OnOK()
{
  m_version = setup::TakePosition(m_versionList, m_version);
  m_fileMode = m_overwrite->isChecked() ? 1 : 0;
  StoreVersion();
  WriteProfileInt(kSettings, "File Mode", m_fileMode);
  StoreScaleType();
  // Read before the new code is written, or there would be nothing left to compare it with.
  const int before = RegGetEditorDefaultLang();
  const int charset = m_charsetList->currentIndex() >= 0 ? m_charsetList->currentData().toInt() : 0;
  WriteProfileInt(kSettings, "Editor Charset", charset);
  m_charsetChanged = charset != before;
}
