/*
 * Edits a set of logo bitmaps: adding, removing, renumbering, sorting, assigning to five usage
 * slots, saving and printing. The document owns the list and the picture, and the page borrows
 * both. A row's item data holds the logo's number, which is its index in the picture, so a change
 * of number goes to the picture first, then to the row, then to the slots, which keep the number
 * as text. Three slots are exclusive and move their logo to a reserved number at or above the
 * ordinary maximum. Saving walks the rows in list order into a bucket that goes to a logo file or
 * a data file.
 */
#include "app/editors/system/LogoEditor.h"

#include "app/designers/label/LabelPrintEngine.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/gui/BalloonHelp.h"
#include "app/pages/PageSpinCtrl.h"
#include "controls/print/PrintInfo.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "convert/logo/LogoBucketRoads.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/images/DIBPicture.h"
#include "core/images/Dib.h"
#include "core/images/LogoObject.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/ListCtrlEx.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "platform/waits/Waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

TZ_IMPLEMENT_DYNCREATE(CLogoEditor, CObject)

namespace logoeditor {
namespace {

constexpr const char* kLogoFilesFilter = "Logo Files (*.lgo)|*.lgo|All Files (*.*)|*.*||";
constexpr const char* kBitmapFilesFilter = "Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||";
// A reserved logo's reference text sorts after every ordinary number.
constexpr long kReservedSortValue = 99999999;

// What each usage slot is: its flag, its controls and its caption.
struct SlotRule {
  // Bit in the logo's usage that records this slot.
  DWORD flag;
  // An exclusive slot replaces the logo's whole usage with its flag and moves the logo to a
  // reserved number. The header and footer add their flag and leave the number as it is.
  bool exclusive;
  int nameText;
  int caption;
  const char* captionKey;
  UINT captionId;
  // Offset of its reserved number from the maximum; -1 for none.
  int reservedOffset;
};
// Indexed by Slot, so the rows must keep the order of that enum. With a maximum of 100 the large
// panel gets number 100, the small panel 101 and safe handling 102.
constexpr SlotRule kSlotRules[CLogoEditor::kSlotCount] = {
  {LOGO_RECEIPT_HEADER, false, 1503, 1510, "signOn", 7008, -1},
  {LOGO_RECEIPT_FOOTER, false, 1504, 1511, "signOff", 7009, -1},
  {LOGO_SMALL_NUTRITION, true, 1505, 1512, "smallNutri", 7011, 1},
  {LOGO_LARGE_NUTRITION, true, 1506, 1513, "largeNutri", 7012, 0},
  {LOGO_SAFE_HANDLING, true, 1521, 1515, "safeHandling", 7025, 2},
};

// Which other slots a slot takes a logo from, in order.
constexpr CLogoEditor::Slot kReleaseOrder[CLogoEditor::kSlotCount][4] = {
  {CLogoEditor::kSmallPanel, CLogoEditor::kLargePanel, CLogoEditor::kSafeHandling, CLogoEditor::kSlotCount},
  {CLogoEditor::kSmallPanel, CLogoEditor::kLargePanel, CLogoEditor::kSafeHandling, CLogoEditor::kSlotCount},
  {CLogoEditor::kSafeHandling, CLogoEditor::kLargePanel, CLogoEditor::kHeader, CLogoEditor::kFooter},
  {CLogoEditor::kSafeHandling, CLogoEditor::kSmallPanel, CLogoEditor::kHeader, CLogoEditor::kFooter},
  {CLogoEditor::kLargePanel, CLogoEditor::kSmallPanel, CLogoEditor::kHeader, CLogoEditor::kFooter},
};

// The default logos: the engine's number, file name, usage and slot.
struct DefaultLogo {
  int number;
  const char* name;
  DWORD usage;
  // Must agree with the offset of the same usage in kSlotRules, because the defaults are inserted
  // straight at that number.
  int reservedOffset;
};
constexpr DefaultLogo kDefaultLogos[] = {
  {100, "nutri1.bmp", LOGO_LARGE_NUTRITION, 0},
  {101, "nutri2.bmp", LOGO_SMALL_NUTRITION, 1},
  {102, "safehand.bmp", LOGO_SAFE_HANDLING, 2},
};

QString FromStd(const std::string& text)
{
  return QString::fromStdString(text);
}

std::string Narrow(const std::u16string& text)
{
  return QString::fromStdU16String(text).toStdString();
}

// Text that is not a number gives 0, as QString::toLong does on failure. Reserved rows share one
// value and so compare as equal.
long SortValue(const std::u16string& reference)
{
  const QString text = QString::fromStdU16String(reference);
  return text == QLatin1String(CLogoEditor::kReservedText) ? kReservedSortValue : text.toLong();
}

// The size of the mode picks the key (1 the file name, 2 or 3 the reference) and a negative sign
// turns the order round. For references 3 and 12, mode 2 gives -1 and mode -2 gives 1. Names
// compare by code unit, so "Z" comes before "a".
int Compare(const CListItem* a, const CListItem* b, int mode)
{
  int result = 0;
  const int kind = std::abs(mode);
  if (kind == 1) {
    const std::u16string& x = a->GetString(0);
    const std::u16string& y = b->GetString(0);
    result = x < y ? -1 : (y < x ? 1 : 0);
  } else if (kind == 2 || kind == 3) {
    const long x = SortValue(a->GetString(1));
    const long y = SortValue(b->GetString(1));
    result = x < y ? -1 : (y < x ? 1 : 0);
  }
  return mode < 0 ? -result : result;
}

std::string CountText(const char* key, UINT id, int count)
{
  char text[256];
  // snprintf cuts a long caption to the buffer and still ends it with a null.
  std::snprintf(text, sizeof text, "%s = %d", GetLangString(11, key, id).c_str(), count);
  return text;
}

} // namespace
} // namespace logoeditor


CLogoEditor::CLogoEditor() : CSystemPageBase(this), m_cOutputByteOrder(RegGetFileOutputEndian())
{
  // The limits must be there before OnPageCreated applies them to the picture and the reference
  // box.
  ReloadEditorLimits();
}

CLogoEditor::~CLogoEditor()
{
  if (!m_pDocument)
    return;
  // The list and picture are the document's: they outlive the page.
  List().setParent(nullptr);
  // Without this the QWidget destructor would delete the two widgets as children of the page.
  Picture().setParent(nullptr);
  // Another page may have registered itself since; its registration must stay.
  if (m_pDocument->GetLogoPage() == this)
    m_pDocument->SetLogoPage(nullptr);
}

// Reads m_pDocument without a test, so callers check for the document first. The same holds for
// Picture.
CListCtrlEx& CLogoEditor::List() const
{
  return m_pDocument->LogoList();
}

CDIBPicture& CLogoEditor::Picture() const
{
  return m_pDocument->LogoPicture();
}

// ---- Creation ------------------------------------------------------------------------------

void CLogoEditor::OnPageCreated()
{
  // Without a view the document stays null and no controls are built, which is why the handlers
  // test the document or a control before they work.
  m_pDocument = FindSystemView() ? m_pView->GetSystemDoc() : nullptr;
  if (!m_pDocument)
    return;
  BuildControls();
  m_pDocument->SetLogoPage(this);
  // The view's spin steps through the rows while this page is on show.
  if (CPageSpinCtrl* spin = m_pView->GetSpin())
    connect(spin, &CPageSpinCtrl::DeltaPos, this, [this](int delta) {
      // The connection lasts as long as the page, while the spin belongs to the view, so steps
      // meant for another page have to be dropped here.
      if (m_pView->GetActivePage() == this)
        OnSpin(delta);
    });
  ClearSelectionControls();
  SetPreviewTitle(logoeditor::FromStd(GetLangString(11, "logoReport", 7024)));
  SetResourceID(1);
  // Comes before the counts, since the number of available logos is worked out from the maximum
  // set here.
  ApplyEditorLimits();
  UpdateLogoCounts();
  UpdateVersionText();
}

// Takes the document's list and picture in as children, creates the page's own controls, lays them
// out and connects them. Each control gets an object name made from its id, which
// ApplyEditorLimits and Text use to find it again.
void CLogoEditor::BuildControls()
{
  CListCtrlEx& list = List();
  list.setParent(this);
  list.SetDlgCtrlID(IDC_LIST);
  list.setObjectName(DialogControlName(IDC_LIST));
  // The list outlives the page, so it may come with the columns that an earlier page inserted.
  if (list.GetColumnCount() == 0) {
    // Wide enough for a reference of ten digits.
    const int refWidth = list.fontMetrics().horizontalAdvance(QStringLiteral("8888888888"));
    list.InsertColumn(0, GetLangString(11, "fileName", 7016), LVCFMT_LEFT, 200);
    list.InsertColumn(1, GetLangString(11, "ref", 7007), LVCFMT_CENTER, refWidth);
  }
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The logos the page's buttons act on stay marked while they have the focus.
  list.SetShowSelectionAlways(true);
  // The file name takes what the reference leaves.
  list.header()->setStretchLastSection(false);
  list.header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list.EnableSortIcon(TRUE, 0);
  list.SetSortColumn(2);
  CDIBPicture& picture = Picture();
  picture.setParent(this);
  picture.setObjectName(DialogControlName(IDC_PICTURE));
  // The thumbnails are made for the picture's box: a dialog control's size.
  picture.setFixedSize(240, 150);
  picture.show();
  list.show();

  m_pReference = new CIntegerEdit(this);
  m_pReference->setObjectName(DialogControlName(IDC_REFERENCE));
  m_pReference->SetErrorMessage(GetLangString(4, "errorRange", 6118).c_str());
  m_pActualSize = new QCheckBox(logoeditor::FromStd(GetLangString(11, "printActualSize", 7030)), this);
  m_pActualSize->setObjectName(DialogControlName(IDC_ACTUAL_SIZE));
  m_pSearch = new QLineEdit(this);
  m_pSearch->setObjectName(DialogControlName(IDC_SEARCH));
  auto label = [this](int id, const QString& text = QString()) {
    auto* made = new QLabel(text, this);
    made->setObjectName(DialogControlName(id));
    return made;
  };
  m_pHeaderRef = label(1310);
  m_pFooterRef = label(1313);
  m_pUsed = label(IDC_USED_TEXT);
  m_pAvailable = label(IDC_AVAILABLE_TEXT);
  m_pSize = label(IDC_SIZE_TEXT);
  m_btnApply = MakeButton(IDC_APPLY, logoeditor::FromStd(GetLangString(11, "apply", 7018)));
  m_btnAdd = MakeButton(IDC_ADD, logoeditor::FromStd(GetLangString(11, "addToList", 7001)));
  m_btnRemove = MakeButton(IDC_REMOVE, logoeditor::FromStd(GetLangString(11, "removeFromList", 7002)));
  m_btnDefaults = MakeButton(IDC_LOAD_DEFAULTS, logoeditor::FromStd(GetLangString(10, "loadDefaults", 6813)));
  m_btnSelectAll = MakeButton(IDC_SELECT_ALL, logoeditor::FromStd(GetLangString(11, "selectAll", 7014)));
  m_btnDeselectAll = MakeButton(IDC_DESELECT_ALL, logoeditor::FromStd(GetLangString(11, "deselectAll", 7015)));
  m_btnReport = MakeButton(IDC_REPORT, logoeditor::FromStd(GetLangString(11, "printReport", 7021)));

  auto* slots = new QGridLayout;
  for (int s = 0; s < kSlotCount; ++s) {
    const logoeditor::SlotRule& rule = logoeditor::kSlotRules[s];
    m_slotButtons[s] = MakeButton(kSlotButton[s], QStringLiteral("+"));
    m_slotButtons[s]->setMaximumWidth(32);
    m_slotNames[s] = label(rule.nameText);
    m_slotNames[s]->setFrameShape(QFrame::Panel);
    m_slotNames[s]->setFrameShadow(QFrame::Sunken);
    m_slotNames[s]->setMinimumWidth(120);
    slots->addWidget(label(rule.caption, logoeditor::FromStd(GetLangString(11, rule.captionKey, rule.captionId))), s, 0);
    slots->addWidget(m_slotButtons[s], s, 1);
    slots->addWidget(m_slotNames[s], s, 2);
    const Slot slot = static_cast<Slot>(s);
    // The slot is captured by value: the loop variable has changed by the time a button is
    // clicked.
    connect(m_slotButtons[s], &QPushButton::clicked, this, [this, slot] { OnSlotButton(slot); });
  }
  slots->addWidget(m_pHeaderRef, kHeader, 3);
  slots->addWidget(m_pFooterRef, kFooter, 3);

  auto* reference = new QHBoxLayout;
  reference->addWidget(label(1384, logoeditor::FromStd(GetLangString(11, "changeRef", 7019))));
  reference->addWidget(m_pReference);
  reference->addWidget(m_btnApply);
  auto* search = new QHBoxLayout;
  search->addWidget(label(1518, logoeditor::FromStd(GetLangString(11, "search", 7020))));
  search->addWidget(m_pSearch);

  auto* right = new QVBoxLayout;
  right->addWidget(label(1514, logoeditor::FromStd(GetLangString(11, "logoPreview", 7013))));
  right->addWidget(&picture, 1);
  right->addWidget(m_pSize);
  right->addLayout(reference);
  right->addLayout(slots);
  right->addWidget(m_pUsed);
  right->addWidget(m_pAvailable);
  right->addWidget(m_pActualSize);

  auto* left = new QVBoxLayout;
  left->addLayout(search);
  left->addWidget(&list, 1);
  left->addLayout(ButtonRow({m_btnSelectAll, m_btnDeselectAll}));

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addLayout(right, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(ButtonRow({m_btnAdd, m_btnRemove, m_btnDefaults, m_btnReport}));

  connect(m_btnApply, &QPushButton::clicked, this, &CLogoEditor::OnApplyReference);
  connect(m_btnAdd, &QPushButton::clicked, this, &CLogoEditor::OnAddToList);
  connect(m_btnRemove, &QPushButton::clicked, this, &CLogoEditor::OnRemoveFromList);
  connect(m_btnDefaults, &QPushButton::clicked, this, &CLogoEditor::OnLoadDefaults);
  connect(m_btnReport, &QPushButton::clicked, this, [this] { OnPagePrintPreview(); });
  connect(m_btnSelectAll, &QPushButton::clicked, this, [this] {
    // Row -1 stands for all rows.
    List().SetSel(-1, TRUE);
    OnLogoSelChanged();
  });
  connect(m_btnDeselectAll, &QPushButton::clicked, this, [this] {
    List().SetSel(-1, FALSE);
    m_pSize->clear();
    OnLogoSelChanged();
  });
  connect(m_pSearch, &QLineEdit::textEdited, this, &CLogoEditor::OnSearch);
  // Clearing in code does not emit textEdited, so OnSearch does not run and the row that was found
  // stays selected.
  connect(m_pSearch, &QLineEdit::editingFinished, this, [this] { m_pSearch->clear(); });
  connect(&list, &CListCtrlEx::SelChangedEx, this, [this] {
    // Selections made by the page's own code set m_quiet, so that half-finished changes do not
    // refresh the controls.
    if (!m_quiet)
      OnLogoSelChanged();
  });
  connect(list.header(), &QHeaderView::sectionClicked, this, &CLogoEditor::OnColumnClick);
  connect(&list, &QAbstractItemView::doubleClicked, this, [this] { OnListDoubleClick(); });
}

BOOL CLogoEditor::OnSetActive()
{
  const int row = SelectedRow();
  // With several rows selected the topmost one counts; with none, -1 empties the size text.
  ShowLogoSize(row >= 0 ? static_cast<int>(List().GetItemData(row)) : -1);
  ShowFileName();
  EnableCommands();
  UpdateVersionText();
  return TRUE;
}

// ---- Limits --------------------------------------------------------------------------------

void CLogoEditor::ReadEditorLimits(const CFileConvert& convert)
{
  // Starts from a blank structure so that no limit of an earlier reading survives.
  m_limits = EDIT_LIMITS{};
  convert.GetEditorLimits(&m_limits);
}

void CLogoEditor::ReloadEditorLimits()
{
  const CFileConvert editor;
  ReadEditorLimits(editor);
}

// Passes the limits on to the picture, the reference box and the slot controls. Call it after each
// reload of the limits; until then the picture keeps its former maximum.
void CLogoEditor::ApplyEditorLimits()
{
  if (!m_pDocument)
    return;
  // The second argument is the room for reserved numbers beyond the ordinary ones. Limits of 100,
  // 2 and 1 give 100 ordinary numbers and 3 reserved ones.
  Picture().SetMaxLogos(m_limits.maxLogos, m_limits.logoLimit1 + m_limits.logoLimit2);
  if (!m_pReference)
    return;
  // The highest number that can be typed is one below the maximum, which keeps the reserved
  // numbers out of reach. The max() keeps the range valid when the maximum is 0.
  m_pReference->SetRange(0, std::max(0, m_limits.maxLogos - 1));
  const bool panels = m_limits.logoLimit1 != 0;
  const bool safe = m_limits.logoLimit2 != 0;
  // The first limit governs the two nutrition slots, the second the safe handling slot. An id for
  // which no widget is found is passed over.
  for (const int id : {1500, 1512, 1501, 1513})
    if (QWidget* control = findChild<QWidget*>(DialogControlName(id)))
      control->setEnabled(panels);
  for (const int id : {1502, 1521, 1515})
    if (QWidget* control = findChild<QWidget*>(DialogControlName(id)))
      control->setEnabled(safe);
}

// ---- Rows and counts ----------------------------------------------------------------------

bool CLogoEditor::IsReserved(int number) const
{
  // With a maximum of 100, number 99 is ordinary and 100 is reserved.
  return number >= m_limits.maxLogos;
}

// Shows the reserved text in place of the number for a reserved logo, while the item data keeps
// the real number. A negative result means that no row was added.
int CLogoEditor::AddLogoToList(const CLogoObject& logo, int position)
{
  const int number = logo.GetReferenceVal();
  const std::string reference = IsReserved(number) ? kReservedText : logo.GetReferenceString();
  return List().Add(logo.GetFileName(), reference, position, static_cast<DWORD>(number), 2);
}

// Changes the row alone. Move the logo in the picture with ChangeIndex first, or the row's data
// will point at the wrong entry.
void CLogoEditor::SetRowReference(int row, int reference)
{
  List().SetItemData(row, static_cast<DWORD>(reference));
  List().SetItemText(row, 1, IsReserved(reference) ? kReservedText : std::to_string(reference));
}

// The slots returned here are the logos' numbers in the picture, not the usage slots.
std::vector<int> CLogoEditor::SlotsInListOrder() const
{
  std::vector<int> slots;
  for (int row = 0; row < List().GetItemCount(); ++row)
    slots.push_back(static_cast<int>(List().GetItemData(row)));
  return slots;
}

// Searches by number because a row's position changes with each sort. Gives -1 when no row holds
// the number.
int CLogoEditor::RowOf(int number) const
{
  for (int row = 0; row < List().GetItemCount(); ++row)
    if (static_cast<int>(List().GetItemData(row)) == number)
      return row;
  return -1;
}

int CLogoEditor::SelectedRow() const
{
  const std::vector<int> rows = List().GetSelItems();
  // Takes the smallest index, so the order in which the list reports its selection does not
  // matter.
  return rows.empty() ? -1 : *std::min_element(rows.begin(), rows.end());
}

// A row out of range, such as -1, just clears the selection. OnLogoSelChanged is held back, so a
// caller that wants the reference box and buttons to follow must call it afterwards, as OnSpin
// does.
void CLogoEditor::SelectOnly(int row)
{
  m_quiet = true;
  List().SetSel(-1, FALSE);
  if (row >= 0 && row < List().GetItemCount()) {
    List().SetSel(row, TRUE);
    List().scrollTo(List().model()->index(row, 0));
  }
  m_quiet = false;
}

// Returns the new logo's number, or a negative code that ShowBitmapError can turn into text. The
// new row is added to the current selection.
int CLogoEditor::InsertBitmapFile(const std::string& path)
{
  const int slot = Picture().Insert(path);
  if (slot < 0)
    return slot;
  CLogoObject* logo = Picture().GetAt(slot);
  const int row = AddLogoToList(*logo, -1);
  if (row < 0) {
    // Takes the logo out again, since one without a row could be neither selected nor saved.
    Picture().RemoveAt(slot);
    return LOGO_UNEXPECTED;
  }
  m_quiet = true;
  List().SetSel(row, TRUE);
  m_quiet = false;
  logo->SetModified(1);
  return slot;
}

void CLogoEditor::ShowBitmapError(const std::string& path, int code)
{
  TzMessageBox(GetLangString(4, "bitmapFileError", 6117) + "\n\n" + path + "\n\n" + CDIBPicture::GetErrorString(code),
               TZ_MB_OK | TZ_MB_ICONWARNING);
}

void CLogoEditor::UpdateLogoCounts()
{
  if (!m_pUsed)
    return;
  const int used = Picture().GetLogoCount();
  m_pUsed->setText(logoeditor::FromStd(logoeditor::CountText("logosUsed", 7010, used)));
  // With a maximum of 100 and 7 logos in use this shows 93.
  m_pAvailable->setText(logoeditor::FromStd(logoeditor::CountText("logosAvailable", 7017, Picture().GetMaxLogos() - used)));
}

// Depends on whether there are rows, not on whether one is selected; OnRemoveFromList deals with
// an empty selection itself.
void CLogoEditor::EnableCommands()
{
  const bool rows = m_pDocument && List().GetItemCount() > 0;
  if (m_pView)
    m_pView->EnableControls(CPageManager::kSpinControl, rows ? TRUE : FALSE);
  if (m_btnRemove)
    m_btnRemove->setEnabled(rows);
  if (m_btnReport)
    m_btnReport->setEnabled(rows);
}

void CLogoEditor::ClearSelectionControls()
{
  if (!m_pReference)
    return;
  m_pReference->clear();
  m_pReference->setEnabled(false);
  m_btnApply->setEnabled(false);
  m_btnRemove->setEnabled(false);
  m_btnReport->setEnabled(false);
  m_pSize->clear();
}

void CLogoEditor::ShowLogoSize(int number)
{
  if (!m_pSize)
    return;
  std::string text;
  // A number outside the picture's array, -1 included, leaves the text empty.
  if (number >= 0 && number < Picture().GetArraySize())
    Picture().GetFormattedBmpDims(number, text);
  m_pSize->setText(logoeditor::FromStd(text));
}

// Empties the picture, the list and the slots without asking. The page's changed mark is left to
// the caller.
void CLogoEditor::RemoveAllLogos()
{
  if (!m_pDocument)
    return;
  Picture().RemoveAll();
  List().DeleteAllItems();
  // The logos are already gone, so -1 clears the slots directly and no logo is moved back to an
  // ordinary number.
  ReleaseSlotsOf(-1, true);
  ClearSelectionControls();
}

// Brings the reference box, the Apply button, the preview and the size text in line with the
// selection. They show a logo when exactly one row is selected and are blank for none or several.
// On an empty list this part is skipped, so whoever empties the list calls ClearSelectionControls.
void CLogoEditor::OnLogoSelChanged()
{
  if (!m_pDocument || !m_pReference)
    return;
  const std::vector<int> rows = List().GetSelItems();
  if (List().GetItemCount() > 0) {
    CLogoObject* logo = rows.size() == 1 ? Picture().GetAt(static_cast<int>(List().GetItemData(rows.front()))) : nullptr;
    if (logo) {
      const int number = logo->GetReferenceVal();
      m_pReference->SetLLValue(number, FALSE);
      // A nutrition or safe handling logo gets its number from its slot, so the box is emptied and
      // locked for it.
      const bool editable = !logo->IsNutriOrSafe();
      if (!editable)
        m_pReference->clear();
      m_pReference->setEnabled(editable);
      m_btnApply->setEnabled(editable);
      Picture().Select(number);
      ShowLogoSize(number);
    } else {
      m_pReference->clear();
      m_pReference->setEnabled(false);
      m_btnApply->setEnabled(false);
      Picture().Select(-1);
      ShowLogoSize(-1);
    }
  }
  EnableCommands();
}

void CLogoEditor::SortLogoList()
{
  if (!m_pDocument)
    return;
  m_quiet = true;
  List().SetSel(-1, FALSE);
  m_quiet = false;
  if (m_pSize)
    m_pSize->clear();
  // Recorded as 2 so that the next click on the reference column reverses the order. The
  // comparison below uses mode 3, which Compare treats like 2.
  m_nSortMode = 2;
  List().SortItems([](const CListItem* a, const CListItem* b) { return logoeditor::Compare(a, b, 3); });
}

void CLogoEditor::OnColumnClick(int column)
{
  const int asked = column == 1 ? 2 : 1;
  // A second click on the same column turns the order round. Three clicks on the file name give 1,
  // -1 and 1, because the asked mode 1 differs from a current -1.
  m_nSortMode = asked == m_nSortMode ? -asked : asked;
  const int mode = m_nSortMode;
  List().SortItems([mode](const CListItem* a, const CListItem* b) { return logoeditor::Compare(a, b, mode); });
  if (const int row = SelectedRow(); row >= 0)
    List().scrollTo(List().model()->index(row, 0));
}

void CLogoEditor::OnSearch(const QString& text)
{
  const int row = List().FindItem(0, text.toStdU16String());
  // Without a match the selection stays as it was while the user types on.
  if (row < 0)
    return;
  SelectOnly(row);
  if (m_pSize)
    m_pSize->clear();
  Picture().Select(static_cast<int>(List().GetItemData(row)));
}

// A negative delta goes down the list and any other goes up. With nothing selected, current is -1
// and both directions lead to row 0. Steps past either end leave the selection on the last or
// first row.
void CLogoEditor::OnSpin(int delta)
{
  const int current = SelectedRow();
  const int row = delta < 0 ? current + 1 : std::max(0, current - 1);
  if (row >= List().GetItemCount())
    return;
  SelectOnly(row);
  Picture().Select(static_cast<int>(List().GetItemData(row)));
  OnLogoSelChanged();
}

// The kind is 'L' once the page has its own logo file, 'S' once it has been written to a data
// file, and 0 after a reset.
void CLogoEditor::SetSource(const std::string& path, int kind)
{
  m_strFilePath = path;
  m_nSourceKind = kind;
}

void CLogoEditor::SetModified(bool modified)
{
  if (m_pDocument)
    m_pDocument->SetPageModified(CSystemDoc::kLogoPage, modified);
}

// ---- Usage slots ----------------------------------------------------------------------------

int CLogoEditor::ReservedNumber(Slot slot) const
{
  // Header and footer have offset -1 and so no reserved number. For the others, a maximum of 100
  // and offset 1 give 101.
  const int offset = logoeditor::kSlotRules[slot].reservedOffset;
  return offset < 0 ? -1 : Picture().GetMaxLogos() + offset;
}

void CLogoEditor::ShowSlots()
{
  if (!m_slotNames[0])
    return;
  for (int s = 0; s < kSlotCount; ++s) {
    m_slotNames[s]->setText(logoeditor::FromStd(m_slots[s].name));
    // The sign tells what OnSlotButton will do, which also goes by whether the name is empty: "+"
    // fills the slot and "-" releases it.
    m_slotButtons[s]->setText(m_slots[s].name.empty() ? QStringLiteral("+") : QStringLiteral("-"));
  }
  // Header and footer logos keep an ordinary number that is worth showing; the exclusive slots
  // have no such label.
  m_pHeaderRef->setText(logoeditor::FromStd(m_slots[kHeader].reference));
  m_pFooterRef->setText(logoeditor::FromStd(m_slots[kFooter].reference));
}

// The slots know their logo by the text of its number, so this must follow each renumbering or a
// later release would look up the wrong logo. Whole texts are compared: a change from 5 to 12
// turns "5" into "12" and leaves "15" alone.
void CLogoEditor::RenameReferences(int from, int to)
{
  const std::string old = std::to_string(from);
  for (SlotState& state : m_slots)
    if (state.reference == old)
      state.reference = std::to_string(to);
}

// Moves a logo from its reserved number back to an ordinary one, clears its usage and updates its
// row. Returns the new number, or -1 when the reference is empty, the logo or its row is missing,
// or no ordinary number is free. The slot's own text is left for ReleaseSlot to clear.
int CLogoEditor::MoveBack(const std::string& reference)
{
  if (reference.empty())
    return -1;
  // The text must start with digits, since std::stoi throws otherwise.
  const int reserved = std::stoi(reference);
  CLogoObject* logo = Picture().GetAt(reserved);
  const int row = RowOf(reserved);
  if (!logo || row < 0)
    return -1;
  // Its number before the move when that is ordinary and free, else the
  // first free ordinary number (a logo loaded onto its reserved number has
  // no earlier one).
  int target = logo->GetOldRefVal();
  // With a maximum of 100 and an earlier number 7, the logo returns to 7 if that is free. If 7 is
  // taken and 0 to 3 are too, it gets 4.
  if (target < 0 || target >= Picture().GetMaxLogos() || Picture().GetAt(target)) {
    target = -1;
    for (int n = 0; n < Picture().GetMaxLogos() && target < 0; ++n)
      if (!Picture().GetAt(n))
        target = n;
  }
  if (target < 0)
    return -1;
  const int moved = Picture().ChangeIndex(reserved, target, true);
  if (moved < 0)
    return -1;
  Picture().GetAt(moved)->SetUsage(0);
  SetRowReference(row, moved);
  return moved;
}

// Empties a slot and returns the number its logo has afterwards. With keepNumber the logo is not
// moved, which suits one that is being deleted. For a header or footer the usage flag stays on the
// logo, and the caller clears it.
int CLogoEditor::ReleaseSlot(Slot slot, bool keepNumber)
{
  SlotState& state = m_slots[slot];
  int number = state.reference.empty() ? -1 : std::stoi(state.reference);
  if (logoeditor::kSlotRules[slot].exclusive && !keepNumber) {
    number = MoveBack(state.reference);
    // The slot stays filled when the logo cannot be moved, so that slot and logo still agree.
    if (number < 0) {
      ShowSlots();
      return number;
    }
  }
  state = SlotState{};
  ShowSlots();
  return number;
}

// Number -1 means every slot, and these are emptied without moving a logo. Any other number
// releases just the slots that hold it; one logo can be both header and footer.
void CLogoEditor::ReleaseSlotsOf(int number, bool keepNumber)
{
  const std::string text = std::to_string(number);
  for (const Slot slot : {kHeader, kFooter, kSmallPanel, kLargePanel, kSafeHandling})
    if (number == -1 || m_slots[slot].reference == text) {
      if (number == -1)
        m_slots[slot] = SlotState{};
      else
        ReleaseSlot(slot, keepNumber);
    }
  ShowSlots();
}

// Frees a logo from the slots that may not share it with the given one, and returns the number to
// go on with, or -1 if it could not be moved back. With a maximum of 100, a small panel logo on
// 101 that is wanted for the large panel goes back to, say, 7 here, and FillSlot then moves it to
// 100.
int CLogoEditor::ReleaseOtherSlots(Slot slot, int number)
{
  for (const Slot other : logoeditor::kReleaseOrder[slot]) {
    // kSlotCount pads the shorter rows of the table. The header's row leaves out the footer and
    // the footer's leaves out the header, so one logo can serve as both.
    if (other == kSlotCount || m_slots[other].reference != std::to_string(number))
      continue;
    if (logoeditor::kSlotRules[other].exclusive) {
      // The move changes the logo's number, so the remaining slots are compared with the new one.
      number = ReleaseSlot(other, false);
      if (number < 0)
        return -1;
    } else {
      // The flag can stay on the logo, because header and footer are released just for an
      // exclusive slot, and FillSlot then overwrites the whole usage.
      m_slots[other] = SlotState{};
    }
  }
  ShowSlots();
  return number;
}

// Does nothing when the slot is taken, so the first logo to claim it keeps it.
void CLogoEditor::FillSlot(Slot slot, CLogoObject& logo)
{
  SlotState& state = m_slots[slot];
  if (!state.name.empty())
    return;
  state.name = logo.GetFileName();
  // Still the number before the move. MoveToReserved finds the slot by this text and renames it,
  // so the state must be filled before that call.
  state.reference = logo.GetReferenceString();
  logo.SetModified(1);
  const logoeditor::SlotRule& rule = logoeditor::kSlotRules[slot];
  logo.SetUsage(rule.exclusive ? rule.flag : logo.GetUsage() | rule.flag);
  ShowSlots();
  if (rule.exclusive)
    MoveToReserved(ReservedNumber(slot));
}

// Works on the selected row rather than on a given logo, and does nothing unless exactly one row
// is selected. With logo 7 and reserved number 100, the logo, its row and the slot's text "7" all
// change to 100.
void CLogoEditor::MoveToReserved(int reserved)
{
  const std::vector<int> rows = List().GetSelItems();
  if (rows.size() != 1)
    return;
  const int current = static_cast<int>(List().GetItemData(rows.front()));
  // Rows and slots stay untouched when the logo is already there or the picture refuses the move.
  if (current == reserved || Picture().ChangeIndex(current, reserved, true) < 0)
    return;
  SetRowReference(rows.front(), reserved);
  Picture().Select(reserved);
  RenameReferences(current, reserved);
  ShowSlots();
}

// Releases a filled slot whatever is selected, or fills an empty one from a single selected row.
// With none or several rows selected, an empty slot stays empty.
void CLogoEditor::OnSlotButton(Slot slot)
{
  if (!m_pDocument)
    return;
  const std::vector<int> rows = List().GetSelItems();
  if (!m_slots[slot].name.empty()) {
    const int number = ReleaseSlot(slot, false);
    if (number < 0) {
      TzMessageBox(GetLangString(3, "bmpNoRoom", 5540), TZ_MB_OK | TZ_MB_ICONWARNING);
    } else {
      if (CLogoObject* logo = Picture().GetAt(number)) {
        // Just this slot's flag goes for a header or footer, so a logo that serves as both keeps
        // its other use.
        if (logoeditor::kSlotRules[slot].exclusive)
          logo->SetUsage(0);
        else
          logo->SetUsage(logo->GetUsage() & ~logoeditor::kSlotRules[slot].flag);
      }
      SetModified(true);
    }
  } else if (rows.size() == 1) {
    // The logo may come back with another number, so it is looked up again by the result and not
    // by the row's earlier data.
    const int number = ReleaseOtherSlots(slot, static_cast<int>(List().GetItemData(rows.front())));
    if (number != -1) {
      if (CLogoObject* logo = Picture().GetAt(number)) {
        FillSlot(slot, *logo);
        SetModified(true);
      }
    }
  }
  ShowSlots();
  // The logo's number and whether it may be edited can have changed although the selection did
  // not.
  OnLogoSelChanged();
  UpdateLogoCounts();
}

// Fills the slots from the usage a logo already carries, as when the defaults are loaded. Slots
// that are taken keep their logo.
void CLogoEditor::ApplyLogoUsage(int number, bool clearMark)
{
  CLogoObject* logo = Picture().GetAt(number);
  if (!logo)
    return;
  // Read once before the loop, since FillSlot can rewrite the logo's usage.
  const DWORD usage = logo->GetUsage();
  for (const Slot slot : {kHeader, kFooter, kSmallPanel, kLargePanel, kSafeHandling})
    if (usage & logoeditor::kSlotRules[slot].flag)
      FillSlot(slot, *logo);
  // FillSlot marks the logo as changed; a logo that has just been loaded should not count as
  // edited.
  if (clearMark)
    logo->SetModified(0);
}

// ---- Commands ---------------------------------------------------------------------------------

void CLogoEditor::OnApplyReference()
{
  const std::vector<int> rows = List().GetSelItems();
  if (rows.size() != 1 || !m_pReference)
    return;
  const int row = rows.front();
  const int wanted = static_cast<int>(m_pReference->GetLLValue());
  const int old = static_cast<int>(List().GetItemData(row));
  // Keeps a typed number below the reserved ones.
  if (wanted < 0 || wanted >= m_limits.maxLogos) {
    m_pReference->ShowErrorMsg();
    return;
  }
  // Two logos cannot share a number, as it is their index in the picture.
  if (Picture().IsDuplicateRef(wanted)) {
    TzMessageBox(GetLangString(3, "duplicateLogoRef", 5513), TZ_MB_OK | TZ_MB_ICONWARNING);
    m_pReference->setFocus();
    return;
  }
  // The picture comes first, then the row, then the slots. For a change from 5 to 12, a header
  // slot holding "5" must end up with "12".
  Picture().ChangeIndex(old, wanted, true);
  SetRowReference(row, wanted);
  Picture().Select(wanted);
  RenameReferences(old, wanted);
  ShowSlots();
  SetModified(true);
  OnLogoSelChanged();
}

// Inserts the files one by one and sorts once at the end, which also clears the selection. Files
// that are not valid bitmaps are skipped without a message.
void CLogoEditor::AddBitmapFiles(const std::vector<std::string>& paths)
{
  if (!m_pDocument)
    return;
  const int before = List().GetItemCount();
  m_quiet = true;
  List().SetSel(-1, FALSE);
  m_quiet = false;
  for (const std::string& path : paths) {
    if (!CDib::IsValidBmp(path))
      continue;
    const int result = InsertBitmapFile(path);
    if (result < 0) {
      ShowBitmapError(path, result);
      // A full picture would refuse the remaining files too, so the loop stops. After other errors
      // it goes on with the next file.
      if (result == LOGO_NO_ROOM)
        break;
    }
    YieldToWindows(100);
  }
  // Comparing the counts marks the page as changed when at least one logo was really added.
  if (List().GetItemCount() != before) {
    SetModified(true);
    SortLogoList();
    UpdateLogoCounts();
    EnableCommands();
  }
}

void CLogoEditor::OnAddToList()
{
  CFileSaveExtDlg dialog(TRUE, nullptr, nullptr, 0, logoeditor::kBitmapFilesFilter, window());
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setWindowTitle(logoeditor::FromStd(GetLangString(4, "addLogoOrBitmap", 6003)));
  if (dialog.exec() != QDialog::Accepted)
    return;
  std::vector<std::string> paths;
  for (const QString& file : dialog.selectedFiles())
    paths.push_back(file.toStdString());
  AddBitmapFiles(paths);
}

void CLogoEditor::OnRemoveFromList()
{
  if (!m_pDocument)
    return;
  std::vector<int> rows = List().GetSelItems();
  if (rows.empty()) {
    TzMessageBox(GetLangString(3, "noItemsSelected", 5514), TZ_MB_OK | TZ_MB_ICONWARNING);
    return;
  }
  if (!ConfirmReset())
    return;
  // From the bottom up, because deleting a row shifts those below it: with rows 1 and 4 selected,
  // deleting 1 first would turn row 4 into row 3.
  std::sort(rows.rbegin(), rows.rend());
  for (const int row : rows) {
    const int number = static_cast<int>(List().GetItemData(row));
    if (number >= 0 && number < Picture().GetArraySize())
      Picture().RemoveAt(number);
    List().DeleteItem(row);
    // The logo is gone from the picture, so its slots are emptied without looking for an ordinary
    // number.
    ReleaseSlotsOf(number, true);
  }
  // Emptying the list is a change too: the empty set is what a save writes.
  SetModified(true);
  if (List().GetItemCount() > 0) {
    // Selects quietly; the OnLogoSelChanged call at the end fills the controls.
    SelectOnly(0);
  } else {
    Picture().Select(-1);
    ClearSelectionControls();
  }
  UpdateLogoCounts();
  OnLogoSelChanged();
}

// Replaces the whole set with the print engine's logos for the configured head type. Asks first if
// the page has changes, with No as the preselected answer. Each logo goes directly to its reserved
// number.
void CLogoEditor::OnLoadDefaults()
{
  if (!m_pDocument)
    return;
  if (m_pDocument->IsPageModified(CSystemDoc::kLogoPage) &&
      TzMessageBox(GetLangString(3, "overWriteData", 5640), TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) !=
        TZ_IDYES)
    return;
  RemoveAllLogos();
  const QSPrinterWrapper::HEADTYPES headType = GetProfileInt("Label Settings", "Printer Type", 1) != 0
                                                 ? QSPrinterWrapper::HEAD_TYPE_1
                                                 : QSPrinterWrapper::HEAD_TYPE_0;
  const int max = Picture().GetMaxLogos();
  for (const logoeditor::DefaultLogo& entry : logoeditor::kDefaultLogos) {
    const QSPrinterWrapper::bmp_template* logo = QSPrinterWrapper::PrintWrapper::GetLogoDefault(entry.number, headType);
    const std::vector<BYTE> image = logo ? QSPrinterWrapper::LogoBitmapFile(*logo) : std::vector<BYTE>();
    // A logo that the engine does not have for this head type is left out.
    if (image.empty())
      continue;
    const int slot = max + entry.reservedOffset;
    // Limits without room for this reserved number leave the logo out. With a maximum of 100 and
    // 102 elements, 100 and 101 fit and 102 does not.
    if (slot >= Picture().GetMaxElements())
      continue;
    if (Picture().InsertAt(slot, image.data(), image.size(), entry.name, entry.usage) < 0)
      continue;
    AddLogoToList(*Picture().GetAt(slot), -1);
    ApplyLogoUsage(slot, true);
  }
  SortLogoList();
  UpdateLogoCounts();
  OnLogoSelChanged();
  // Sorting cleared the selection, so the first row is selected afresh.
  if (List().GetItemCount() > 0)
    SelectOnly(0);
  ShowSlots();
}

// Needs exactly one selected row whose logo has an image, and otherwise returns false without a
// message. Write failures are shown to the user here, so the caller need not report them.
bool CLogoEditor::SaveSelectedAsBitmap(const std::string& path)
{
  const std::vector<int> rows = List().GetSelItems();
  if (rows.size() != 1)
    return false;
  CLogoObject* logo = Picture().GetAt(static_cast<int>(List().GetItemData(rows.front())));
  if (!logo || !logo->GetDib())
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string error;
  // Written beside the target and put in its place only when whole.
  QFile file(logoeditor::FromStd(path + ".tmp"));
  try {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw CDibException(file.errorString().toStdString());
    logo->GetDib()->Write(file, true);
    file.close();
    // QFile::rename does not overwrite an existing file, so the old target has to go first.
    QFile::remove(logoeditor::FromStd(path));
    if (!QFile::rename(file.fileName(), logoeditor::FromStd(path)))
      throw CDibException("the file could not be put in place");
  } catch (const CDibException& failure) {
    error = failure.what();
    // Closed before it is removed, as an open file cannot be deleted on Windows.
    file.close();
    QFile::remove(file.fileName());
  }
  // Reached after success and after a caught failure, and ahead of the message box, which should
  // not appear under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (error.empty())
    return true;
  TzMessageBox(GetLangString(3, "targetNotWritten", 5660) + "\n\n" + path + "\n\n" + error,
               TZ_MB_OK | TZ_MB_ICONWARNING);
  return false;
}

void CLogoEditor::OnListDoubleClick()
{
  const std::vector<int> rows = List().GetSelItems();
  if (rows.size() != 1)
    return;
  const std::string name = logoeditor::Narrow(List().GetItemText(rows.front(), 0));
  CFileSaveExtDlg dialog(FALSE, "bmp", name.c_str(), CFileSaveExtModel::kOverwritePrompt,
                         logoeditor::kBitmapFilesFilter, window());
  dialog.setWindowTitle(logoeditor::FromStd(GetLangString(4, "saveBitmap", 6042)));
  if (dialog.exec() != QDialog::Accepted || dialog.GetPathName().empty())
    return;
  SaveSelectedAsBitmap(dialog.GetPathName());
}

// Empties the page, clears its changed mark and forgets its file.
LRESULT CLogoEditor::OnResetEditor()
{
  if (!m_pDocument)
    return 1;
  RemoveAllLogos();
  ShowSlots();
  SetModified(false);
  // The limits are read and applied before the counts are refreshed, because the maximum may have
  // changed.
  ReloadEditorLimits();
  ApplyEditorLimits();
  UpdateVersionText();
  SetSource(std::string(), 0);
  ShowFileName();
  UpdateLogoCounts();
  OnLogoSelChanged();
  return 1;
}

// ---- Saving -----------------------------------------------------------------------------------

std::vector<CLogoBmp> CLogoEditor::BuildBucket()
{
  std::vector<CLogoBmp> bucket;
  if (!m_pDocument)
    return bucket;
  // The list's order becomes the order in the file, so sorting the rows also changes what a save
  // writes.
  for (int row = 0; row < List().GetItemCount(); ++row) {
    CLogoObject* logo = Picture().GetAt(static_cast<int>(List().GetItemData(row)));
    // Rows without a logo or an image write no entry, so the bucket can be shorter than the list.
    if (!logo || !logo->GetDib())
      continue;
    bucket.push_back(BucketEntry(*logo));
    logo->SetModified(0);
  }
  return bucket;
}

// Turns a logo into the record that is saved. Reference and usage are one byte each there, so just
// the low eight bits are kept.
CLogoBmp CLogoEditor::BucketEntry(const CLogoObject& logo)
{
  CLogoBmp entry;
  if (const CDib* dib = logo.GetDib())
    entry.SetContents(dib->CreateBmpImage());
  entry.Description = logo.GetFileName();
  // A reserved number depends on the page's limits and is not written. Nutrition and safe handling
  // logos write their file reference, with a negative one as 0.
  const int reference = logo.IsNutriOrSafe() ? std::max(logo.GetFileReference(), 0) : logo.GetReferenceVal();
  entry.Reference = static_cast<BYTE>(reference & 0xFF);
  entry.Usage = static_cast<BYTE>(logo.GetUsage() & 0xFF);
  return entry;
}

bool CLogoEditor::TakeValues()
{
  // Counts as off while the checkbox has not been built.
  m_bActualSize = m_pActualSize && m_pActualSize->isChecked();
  return true;
}

bool CLogoEditor::WriteLogoFile(const std::string& path, int targetVersion)
{
  const std::vector<CLogoBmp> bucket = BuildBucket();
  // Written in the page's generation, stepped to the target, then put in place.
  CFileConvert convert(std::string(), path, targetVersion, m_limits.scaleType, static_cast<BYTE>(m_cOutputByteOrder));
  // Success is exactly 1. Any other result is shown to the user here, so callers just pass on the
  // false.
  if (CreateLogoFile(convert, bucket, m_limits.versionIndex, m_limits.scaleType) != 1) {
    convert.DisplayLastError();
    return false;
  }
  return true;
}

// Asks for a name when the page has none and returns false if the user cancels. The changed mark
// is cleared after a good write, so a failed save leaves the page marked as changed.
bool CLogoEditor::SaveLogosToFile(int targetVersion)
{
  if (!m_pDocument)
    return false;
  std::string path = m_strFilePath;
  if (path.empty()) {
    CFileSaveExtDlg dialog(FALSE, "lgo", nullptr, CFileSaveExtModel::kOverwritePrompt, logoeditor::kLogoFilesFilter,
                           window());
    dialog.setWindowTitle(logoeditor::FromStd(GetLangString(4, "saveLogoFile", 6011)));
    if (dialog.exec() != QDialog::Accepted || dialog.GetPathName().empty())
      return false;
    path = dialog.GetPathName();
    // A chosen path in the page's own generation is the page's file even
    // when the write fails.
    if (targetVersion == m_limits.versionIndex) {
      // A file written for another version does not become the page's file, and the next save asks
      // for a name again.
      SetSource(path, 'L');
      ShowFileName();
    }
  }
  if (!WriteLogoFile(path, targetVersion))
    return false;
  SetModified(false);
  GoodSaveBalloonMsg(window(), path, 3000);
  return true;
}

void CLogoEditor::PutPageInto(CFileConvert& convert)
{
  // The changed mark and the file name wait for the written file
  // (DataFileWritten); a backup copy takes neither.
  FillLogoBucket(convert, BuildBucket());
}

void CLogoEditor::DataFileWritten(const std::string& path, bool takeName)
{
  // Without takeName, as for a backup copy, the page keeps the file it had.
  if (takeName)
    SetSource(path, 'S');
  ShowFileName();
}

bool CLogoEditor::event(QEvent* event)
{
  // The base class sees an event just when the application's message dispatch has not handled it.
  return DispatchAppMessage(event) || CPrintPrevPage::event(event);
}

// The slot buttons are looked up in kSlotButton first, then the fixed ones. Gives null for an
// unknown id and for buttons not yet built.
QPushButton* CLogoEditor::Button(int id) const
{
  for (int s = 0; s < kSlotCount; ++s)
    if (kSlotButton[s] == id)
      return m_slotButtons[s];
  switch (id) {
  case IDC_APPLY: return m_btnApply;
  case IDC_ADD: return m_btnAdd;
  case IDC_REMOVE: return m_btnRemove;
  case IDC_LOAD_DEFAULTS: return m_btnDefaults;
  case IDC_SELECT_ALL: return m_btnSelectAll;
  case IDC_DESELECT_ALL: return m_btnDeselectAll;
  case IDC_REPORT: return m_btnReport;
  default: return nullptr;
  }
}

QLabel* CLogoEditor::Text(int id) const
{
  // Finds labels by the object name BuildControls gave them; null if there is none.
  return findChild<QLabel*>(DialogControlName(id));
}

// ---- Printing -------------------------------------------------------------------------------

bool CLogoEditor::OnPrintCommand()
{
  OnPagePrintPreview();
  return true;
}

// The checkbox is read and handed to the report before the report prepares itself, so that its
// preparation already knows whether logos print at actual size. The base class comes last.
bool CLogoEditor::OnPreparePrinting(CPrintInfo* pInfo)
{
  TakeValues();
  m_report.SetActualSize(m_bActualSize);
  m_report.PreparePrinting(pInfo);
  return CPrintPrevPage::OnPreparePrinting(pInfo);
}

void CLogoEditor::OnBeginPrinting(QPainter*, CPrintInfo* pInfo)
{
  // The report draws from the document's picture, so without a document it is never begun.
  if (m_pDocument)
    m_report.BeginPrinting(Picture(), pInfo);
}

void CLogoEditor::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
  m_report.PrepareDC(dc, pInfo);
  CPrintPrevPage::OnPrepareDC(dc, pInfo);
}

void CLogoEditor::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
  if (m_pDocument)
    m_report.Print(Picture(), m_strFilePath, dc, pInfo);
}

void CLogoEditor::OnEndPrinting(QPainter*, CPrintInfo*)
{
  m_report.EndPrinting();
}
