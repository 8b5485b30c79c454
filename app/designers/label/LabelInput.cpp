#include "app/designers/label/LabelInput.h"

#include "app/designers/label/DragListCombo.h"
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/DrawTool.h"
#include "app/designers/label/FieldUsage.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelOptionPages.h"
#include "app/designers/label/LabelPrintEngine.h"
#include "app/designers/label/LabelToolHost.h"
#include "app/gui/ChildTabWnd.h"
#include "app/gui/MDITabFrame.h"
#include "platform/messages/AppMessages.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "convert/label/LabelBucketRoads.h"
#include "core/app/AppCore.h"
#include "core/print/RectHelpers.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/WaitCursor.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TZ_IMPLEMENT_DYNCREATE(CLabelInput, CObject)

namespace {

constexpr int kInputMaxDescription = 29;
// The list entry's format, to tell a format loaded since from the one listed.
constexpr int kInputFormatRole = Qt::UserRole + 1;
constexpr int kInputMaxExtent = 9999;
constexpr int kInputMaxLineWidth = 127;
constexpr int kInputFieldCategory = 10;
constexpr const char* kInputFormatFilter = "Label Format Files (*.fmt)|*.fmt|All Files (*.*)|*.*||";

QString InputText(int category, const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

// A control's caption: category, key and default text.
struct InputCaption {
  int id;
  int category;
  const char* key;
  UINT textId;
};
constexpr InputCaption kInputCaptions[] = {
  {1367, 10, "selectedLabel", 6800},   {1368, 10, "format", 6801},       {1369, 10, "width", 6802},
  {1370, 10, "height", 6803},          {1371, 10, "rotation", 6804},     {1372, 10, "formatDescription", 6805},
  {33000, 10, "delete", 6806},         {1146, 10, "create", 6811},       {1669, 13, "loadFrom", 7343},
  {1176, 10, "loadDefaults", 6813},    {1207, 10, "printDetails", 6816}, {1668, 13, "saveTo", 7344},
  {1374, 10, "selectedField", 6819},   {1380, 10, "rotation", 6804},     {1381, 10, "ref", 6887},
  {1537, 10, "fieldUsage", 6886},      {1382, 10, "fieldDescription", 6827},
};

// The position labels 1375 to 1379 of a field, and of a line.
constexpr InputCaption kInputFieldLabels[] = {
  {1375, 10, "left", 6820}, {1376, 10, "top", 6821}, {1377, 10, "right", 6822},
  {1378, 10, "bottom", 6823}, {1379, 10, "font", 6824},
};
constexpr const char* kInputLineLabels[] = {"X1", "Y1", "X2", "Y2"};

QString InputCaptionText(int id)
{
  for (const InputCaption& caption : kInputCaptions)
    if (caption.id == id)
      return InputText(caption.category, caption.key, caption.textId);
  return {};
}

// Whether the decimal point of the label's measures is a comma.
char InputDecimalPoint()
{
  return GetProfileInt("International", "Punctuation", 0) != 0 ? ',' : '.';
}

// Blocks a combo's or list's notifications while the form fills it.
class InputFilling {
public:
  explicit InputFilling(int& depth) : m_depth(depth) { ++m_depth; }
  ~InputFilling() { --m_depth; }
  InputFilling(const InputFilling&) = delete;
  InputFilling& operator=(const InputFilling&) = delete;

private:
  int& m_depth;
};

} // namespace

CLabelInput::CLabelInput()
{
  BuildControls();
}

CLabelInput::~CLabelInput() = default;

// ---- Controls ----------------------------------------------------------------------------

void CLabelInput::BuildControls()
{
  // The controls in a box of their own at their layout's size: the sheet of
  // option pages goes below it, outside the layout.
  auto* controls = new QWidget(Form());
  controls->setObjectName(QStringLiteral("formControls"));
  auto* layout = new QVBoxLayout(controls);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto name = [](QWidget* widget, int id) {
    widget->setObjectName(ControlName(id));
    return widget;
  };
  auto label = [&](int id) {
    auto* text = new QLabel(InputCaptionText(id));
    name(text, id);
    return text;
  };
  auto button = [&](int id) {
    auto* push = new QPushButton(InputCaptionText(id));
    name(push, id);
    return push;
  };
  auto edit = [&](int id) {
    auto* integer = new CIntegerEdit;
    name(integer, id);
    integer->SetErrorMessage(GetLangString(4, "errorRange", 6118).c_str());
    return integer;
  };

  // The formats.
  auto* formats = new QGroupBox(InputCaptionText(1367));
  name(formats, 1367);
  auto* formatGrid = new QGridLayout(formats);
  m_formatList = new QListWidget;
  name(m_formatList, IDC_FORMAT_LIST);
  m_formatList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  formatGrid->addWidget(m_formatList, 0, 0, 1, 4);
  m_numberEdit = edit(IDC_NUMBER);
  m_widthEdit = edit(IDC_WIDTH);
  m_heightEdit = edit(IDC_HEIGHT);
  m_widthEdit->setEnabled(false);
  m_heightEdit->setEnabled(false);
  m_formatRotation = new QComboBox;
  name(m_formatRotation, IDC_FORMAT_ROTATION);
  for (const char* rotation : {"    0\xC2\xB0", "  90\xC2\xB0", "180\xC2\xB0"})
    m_formatRotation->addItem(QString::fromUtf8(rotation));
  m_formatRotation->setEnabled(false);
  m_descriptionEdit = new QLineEdit;
  name(m_descriptionEdit, IDC_DESCRIPTION);
  m_descriptionEdit->setMaxLength(kInputMaxDescription);
  formatGrid->addWidget(label(1368), 1, 0);
  formatGrid->addWidget(m_numberEdit, 1, 1);
  formatGrid->addWidget(label(1371), 1, 2);
  formatGrid->addWidget(m_formatRotation, 1, 3);
  formatGrid->addWidget(label(1369), 2, 0);
  formatGrid->addWidget(m_widthEdit, 2, 1);
  formatGrid->addWidget(label(1370), 2, 2);
  formatGrid->addWidget(m_heightEdit, 2, 3);
  formatGrid->addWidget(label(1372), 3, 0);
  formatGrid->addWidget(m_descriptionEdit, 3, 1, 1, 3);
  auto* formatButtons = new QGridLayout;
  QPushButton* create = button(IDC_CREATE);
  QPushButton* remove = button(IDC_DELETE);
  QPushButton* load = button(IDC_LOAD);
  QPushButton* defaults = button(IDC_LOAD_DEFAULTS);
  QPushButton* print = button(IDC_PRINT_DETAILS);
  m_saveToButton = button(IDC_SAVE_TO);
  formatButtons->addWidget(create, 0, 0);
  formatButtons->addWidget(remove, 0, 1);
  formatButtons->addWidget(load, 1, 0);
  formatButtons->addWidget(m_saveToButton, 1, 1);
  formatButtons->addWidget(defaults, 2, 0);
  formatButtons->addWidget(print, 2, 1);
  formatGrid->addLayout(formatButtons, 4, 0, 1, 4);
  layout->addWidget(formats);

  // The selected field.
  auto* field = new QGroupBox(InputCaptionText(1374));
  name(field, 1374);
  auto* fieldGrid = new QGridLayout(field);
  m_usageCombo = new CDragListCombo;
  name(m_usageCombo, IDC_USAGE);
  fieldGrid->addWidget(label(1537), 0, 0);
  fieldGrid->addWidget(m_usageCombo, 0, 1, 1, 3);
  CIntegerEdit** positions[] = {&m_leftEdit, &m_topEdit, &m_rightEdit, &m_bottomEdit};
  for (int i = 0; i < 4; ++i) {
    *positions[i] = edit(IDC_LEFT + i);
    m_positionLabels[i] = new QLabel;
    name(m_positionLabels[i], IDC_LABEL_LEFT + i);
    fieldGrid->addWidget(m_positionLabels[i], 1 + i / 2, (i % 2) * 2);
    fieldGrid->addWidget(*positions[i], 1 + i / 2, (i % 2) * 2 + 1);
  }
  QPushButton* apply = new QPushButton(QStringLiteral("+"));
  name(apply, IDC_APPLY_POSITION);
  fieldGrid->addWidget(apply, 3, 3);
  m_positionLabels[4] = new QLabel;
  name(m_positionLabels[4], IDC_LABEL_FONT);
  m_fontCombo = new QComboBox;
  name(m_fontCombo, IDC_FONT);
  for (const char* font = labelform::kFontChars; *font; ++font)
    m_fontCombo->addItem(QString(QChar::fromLatin1(*font)));
  m_lineWidthEdit = edit(IDC_LINE_WIDTH);
  m_lineWidthEdit->SetRange(1, kInputMaxLineWidth);
  fieldGrid->addWidget(m_positionLabels[4], 4, 0);
  fieldGrid->addWidget(m_fontCombo, 4, 1);
  fieldGrid->addWidget(m_lineWidthEdit, 4, 1);
  m_rotationCombo = new QComboBox;
  name(m_rotationCombo, IDC_ROTATION);
  fieldGrid->addWidget(label(1380), 4, 2);
  fieldGrid->addWidget(m_rotationCombo, 4, 3);
  m_referenceCombo = new QComboBox;
  name(m_referenceCombo, IDC_REFERENCE);
  m_parameterEdit = edit(IDC_PARAMETER);
  fieldGrid->addWidget(label(1381), 5, 0);
  fieldGrid->addWidget(m_referenceCombo, 5, 1);
  fieldGrid->addWidget(m_parameterEdit, 5, 3);
  layout->addWidget(field);
  controls->adjustSize();

  connect(m_formatList, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_filling)
      SelectFormat();
  });
  // Typed text only: the form's own filling of the field is no rename.
  connect(m_descriptionEdit, &QLineEdit::textEdited, this, [this] { RenameFormat(); });
  connect(m_formatRotation, &QComboBox::activated, this, [this] { RotateFormat(); });
  connect(create, &QPushButton::clicked, this, [this] { CreateFormat(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteFormats(); });
  connect(load, &QPushButton::clicked, this, [this] { Load(); });
  connect(m_saveToButton, &QPushButton::clicked, this, [this] { SaveTo(); });
  connect(defaults, &QPushButton::clicked, this, [this] { LoadDefaultFormats(); });
  connect(print, &QPushButton::clicked, this, [this] { PrintDetails(); });
  connect(m_usageCombo, &QComboBox::activated, this, [this] { ChangeUsage(); });
  connect(m_fontCombo, &QComboBox::activated, this, [this] { ApplyFieldProperties(); });
  connect(m_rotationCombo, &QComboBox::activated, this, [this] { ApplyFieldProperties(); });
  connect(m_lineWidthEdit, &CIntegerEdit::enChange, this, [this] {
    if (!m_filling)
      ApplyFieldProperties();
  });
  connect(m_parameterEdit, &CIntegerEdit::enChange, this, [this] {
    if (!m_filling)
      ApplyFieldProperties();
  });
  connect(m_referenceCombo, &QComboBox::activated, this, [this] { ApplyReferenceKind(); });
  connect(apply, &QPushButton::clicked, this, [this] { ApplyPosition(); });
}

void CLabelInput::OnInitialUpdate()
{
  m_pDoc = dynamic_cast<CLabelDoc*>(GetDocument());
  CView::OnInitialUpdate();
  if (!m_pDoc)
    return;
  if (!m_page1) {
    m_page1 = new CLabelPage1(m_pDoc);
    m_page2 = new CLabelPage2(m_pDoc);
    Sheet()->AddPage(m_page1, m_page1->windowTitle());
    Sheet()->AddPage(m_page2, m_page2->windowTitle());
    // The stationery and zoom show in the other panes at once.
    connect(m_page1, &CLabelPage1::SettingsChanged, this, [this] { OnSettingsChanged(); });
    connect(m_page2, &CLabelPage2::SettingsChanged, this, [this] { OnSettingsChanged(); });
  }
  ReadLimits();
  UpdateStatus();
  m_usageCombo->clear();
  m_widthEdit->SetRange(0, kInputMaxExtent);
  m_heightEdit->SetRange(0, kInputMaxExtent);
  m_numberEdit->SetRange(0, m_limits.maxLabelFormat);
  SetPositionLabels(false);
  SetPositionRanges(CDesignerFormat(m_pDoc->GetLimits()).GetExtent());
  const char point = InputDecimalPoint();
  for (CIntegerEdit* measure : {m_widthEdit, m_heightEdit, m_leftEdit, m_topEdit, m_rightEdit, m_bottomEdit})
    measure->SetFormatting(1, point);
  FillFormatList();
  ShowData();
  ResizeParentFrame();
}

void CLabelInput::OnSettingsChanged()
{
  if (m_pDoc)
    m_pDoc->UpdateAllViews(this, labelhint::kAll);
}

void CLabelInput::ReadLimits()
{
  if (m_pDoc)
    m_limits = labelform::ReadFormLimits(m_pDoc->GetLimits().versionIndex, m_pDoc->GetLimits().scaleType);
}

// ---- Data exchange ----------------------------------------------------------------------------

bool CLabelInput::TakeData()
{
  // An edit in use that holds a value out of its range says so and stops the step.
  for (CIntegerEdit* edit : {m_numberEdit, m_leftEdit, m_topEdit, m_rightEdit, m_bottomEdit, m_parameterEdit,
                             m_lineWidthEdit}) {
    if (!edit->isEnabled() || edit->text().isEmpty())
      continue;
    if (!edit->OnValidate()) {
      edit->ShowErrorMsg();
      edit->setFocus();
      return false;
    }
  }
  m_number = static_cast<int>(m_numberEdit->GetValue());
  m_rotationIndex = std::max(0, m_formatRotation->currentIndex());
  m_description = m_descriptionEdit->text().toStdString();
  return true;
}

void CLabelInput::ShowData()
{
  InputFilling filling(m_filling);
  m_numberEdit->SetValue(m_number, FALSE);
  m_formatRotation->setCurrentIndex(std::clamp(m_rotationIndex, 0, m_formatRotation->count() - 1));
  m_descriptionEdit->setText(QString::fromStdString(m_description));
}

// ---- Panes -------------------------------------------------------------------------------------

CLabelToolHost* CLabelInput::Host() const
{
  return m_pDoc ? m_pDoc->GetToolHost() : nullptr;
}

CDrawRect* CLabelInput::SelectedObject() const
{
  const CLabelToolHost* host = Host();
  if (!host || host->Selection().size() != 1)
    return nullptr;
  return host->Selection().front();
}

CDesignerFormat* CLabelInput::CurrentFormat() const
{
  return m_pDoc ? m_pDoc->GetCurFormat() : nullptr;
}

void CLabelInput::UpdateOthers(LPARAM hint, const CDrawRect* object)
{
  if (!m_pDoc)
    return;
  LabelUpdate update;
  update.object = object;
  m_pDoc->UpdateAllViews(this, hint, update);
}

void CLabelInput::UpdateStatus()
{
  if (m_pDoc)
    m_pDoc->UpdateStatusText(m_description);
}

void CLabelInput::ShowVersion()
{
  if (!m_pDoc)
    return;
  for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
    if (auto* frame = qobject_cast<CChildTabWnd*>(parent)) {
      const LabelDesignLimits& limits = m_pDoc->GetLimits();
      const char* version = GetAVersionShort(limits.versionIndex, VERTYPE_VERSION);
      frame->SetVersionText(GetScaleTypeStr(limits.scaleType) + " - " + GetLangString(4, "editorVersion", 6108) +
                            " " + (version ? version : ""));
      return;
    }
}

void CLabelInput::OnLabelUpdate(QWidget* sender, LPARAM hint, const LabelUpdate&)
{
  if (!m_pDoc || hint == labelhint::kRender)
    return;
  SyncWithDocument();
  if (CDesignerFormat* format = CurrentFormat()) {
    ShowFormat(*format);
    // The sender's selection when it is the drawing view, else the view's.
    const CLabelToolHost* host = dynamic_cast<CLabelToolHost*>(sender);
    if (!host)
      host = Host();
    if (host && host->Selection().size() == 1) {
      CDrawRect* object = host->Selection().front();
      if (hint == labelhint::kLivePosition)
        SetPositionEdits(NormaliseForLines(object->m_position, object->m_field.m_nUsage == labelusage::kLine));
      else
        ShowField(*object);
    } else {
      ClearFieldControls();
    }
  }
  ShowVersion();
  if (hint == labelhint::kReset)
    ResetForm();
}

void CLabelInput::SyncWithDocument()
{
  if (!m_pDoc)
    return;
  // Formats loaded or reset behind the form's back: the list follows them.
  // An entry is the format's number and the format itself.
  std::vector<std::pair<int, quintptr>> listed;
  for (int row = 0; row < m_formatList->count(); ++row)
    listed.emplace_back(m_formatList->item(row)->data(Qt::UserRole).toInt(),
                        m_formatList->item(row)->data(kInputFormatRole).value<quintptr>());
  std::vector<std::pair<int, quintptr>> held;
  for (const auto& [number, format] : m_pDoc->Formats())
    held.emplace_back(static_cast<int>(number), reinterpret_cast<quintptr>(format.get()));
  std::sort(listed.begin(), listed.end());
  if (listed == held)
    return;
  ReadLimits();
  m_listIndex = 0;
  if (held.empty()) {
    FillFormatList();
    ClearFieldControls();
    m_usageCombo->clear();
    m_number = 0;
    m_rotationIndex = 0;
    m_description.clear();
    ShowData();
  } else {
    RefreshFormatList();
  }
}

void CLabelInput::showEvent(QShowEvent* event)
{
  SyncWithDocument();
  CPropShtFormView::showEvent(event);
}

bool CLabelInput::event(QEvent* event)
{
  if (CAppMessageEvent* message = AsAppMessage(event)) {
    switch (message->Message()) {
    case WM_SAVE_DATA_FILE:
      message->SetResult(FillConverterBucket(reinterpret_cast<CFileConvert*>(message->WParam())));
      return true;
    case WM_SAVE_EDITOR: message->SetResult(OnSaveEditor(message->WParam())); return true;
    case WM_RESET_EDITOR: message->SetResult(OnResetEditor()); return true;
    default: break;
    }
  }
  return CPropShtFormView::event(event);
}

bool CLabelInput::OnCommand(UINT id)
{
  switch (id) {
  case ID_FILE_SAVE: OnSaveEditor(); return true;
  case ID_FILE_OPEN: Load(); return true;
  case ID_FILE_SAVE_TO: SaveTo(); return true;
  case ID_EDIT_SELECT_ALL:
    if (QApplication::focusWidget()) {
      InputFilling filling(m_filling);
      m_formatList->selectAll();
    }
    return true;
  case ID_CANCEL_EDIT:
    if (CLabelToolHost* host = Host())
      host->CancelEdit();
    return true;
  default: return false;
  }
}

bool CLabelInput::IsCommandEnabled(UINT id) const
{
  // Save: formats to save, or the empty set left by deleting them all.
  return id != ID_FILE_SAVE || m_formatList->count() > 0 || (m_pDoc && m_pDoc->IsModified());
}

// ---- Formats -----------------------------------------------------------------------------------

int CLabelInput::SelectedNumber() const
{
  const QListWidgetItem* item = m_formatList->currentItem();
  if (!item || !item->isSelected())
    return -1;
  return item->data(Qt::UserRole).toInt();
}

int CLabelInput::FormatCount() const
{
  return m_pDoc ? static_cast<int>(m_pDoc->Formats().size()) : 0;
}

void CLabelInput::FillFormatList()
{
  InputFilling filling(m_filling);
  m_formatList->clear();
  if (!m_pDoc)
    return;
  for (const auto& [number, format] : m_pDoc->Formats()) {
    auto* item = new QListWidgetItem(
      QString::fromStdString(labelform::FormatListText(static_cast<int>(number), format->m_strDescription)));
    item->setData(Qt::UserRole, static_cast<int>(number));
    item->setData(kInputFormatRole, QVariant::fromValue(reinterpret_cast<quintptr>(format.get())));
    m_formatList->addItem(item);
  }
  if (m_listIndex < m_formatList->count()) {
    m_formatList->setCurrentRow(m_listIndex, QItemSelectionModel::ClearAndSelect);
    m_description = m_formatList->item(m_listIndex)->text().toStdString();
  }
}

void CLabelInput::RefreshFormatList()
{
  FillFormatList();
  SelectFormat();
  ShowVersion();
}

void CLabelInput::SelectFormat()
{
  const int number = SelectedNumber();
  if (number < 0 || !m_pDoc)
    return;
  m_number = number;
  CDesignerFormat* leaving = CurrentFormat();
  const QPoint leftAt = ScrollPosition();
  if (CLabelToolHost* host = Host())
    host->Select(nullptr, false);
  FillUsageList(labelform::IsNutritionFormat(m_number, m_limits));
  m_description = m_formatList->currentItem()->text().toStdString();
  UpdateStatus();
  CDesignerFormat* format = m_pDoc->FindFormat(static_cast<DWORD>(number));
  if (!format)
    return;
  ShowFormat(*format);
  m_pDoc->SetCurFormat(format);
  UpdateOthers(labelhint::kAll);
  ClearFieldControls();
  m_formatRotation->setEnabled(format->m_objects.empty());
  KeepScrollPositions(leaving, leftAt, *format);
  m_pDoc->ApplyZoom();
  ShowData();
}

QAbstractScrollArea* CLabelInput::ScrollView() const
{
  return dynamic_cast<QAbstractScrollArea*>(Host());
}

QPoint CLabelInput::ScrollPosition() const
{
  const QAbstractScrollArea* view = ScrollView();
  return view ? QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()) : QPoint();
}

bool CLabelInput::GiveFirstScrollPosition(CDesignerFormat& format) const
{
  if (format.m_scrollX != -1 || format.m_scrollY != -1)
    return false;
  // Upright and upside-down labels start at their foot, turned ones at the origin.
  const QAbstractScrollArea* view = ScrollView();
  format.m_scrollX = 0;
  format.m_scrollY = format.m_nRotation == 1 || !view ? 0 : view->verticalScrollBar()->maximum();
  return true;
}

void CLabelInput::KeepScrollPositions(CDesignerFormat* leaving, QPoint leftAt, CDesignerFormat& entering)
{
  QAbstractScrollArea* view = ScrollView();
  if (!view)
    return;
  // The document drops its current format before deleting it, so one left is alive.
  if (leaving && leaving != &entering && !GiveFirstScrollPosition(*leaving)) {
    leaving->m_scrollX = leftAt.x();
    leaving->m_scrollY = leftAt.y();
  }
  GiveFirstScrollPosition(entering);
  view->horizontalScrollBar()->setValue(entering.m_scrollX);
  view->verticalScrollBar()->setValue(entering.m_scrollY);
}

void CLabelInput::ShowFormat(const CDesignerFormat& format)
{
  const CRect extent = format.GetExtent();
  m_widthEdit->SetValue(extent.Width(), FALSE);
  m_heightEdit->SetValue(extent.Height(), FALSE);
  m_rotationIndex = format.m_nRotation;
  m_number = format.m_nNumber;
  SetPositionRanges(extent);
  m_numberEdit->SetRange(0, m_limits.maxLabelFormat);
  // Nutrition panels keep the numbers they have.
  m_numberEdit->setEnabled(m_number <= m_limits.maxLabelFormat);
  InputFilling filling(m_filling);
  m_numberEdit->SetValue(m_number, FALSE);
  m_formatRotation->setCurrentIndex(std::clamp(m_rotationIndex, 0, m_formatRotation->count() - 1));
}

void CLabelInput::RotateFormat()
{
  if (!m_pDoc || !TakeData())
    return;
  CDesignerFormat* format = m_pDoc->FindFormat(static_cast<DWORD>(SelectedNumber()));
  if (!format)
    return;
  format->SetOrientation(m_rotationIndex);
  ShowFormat(*format);
  if (format == CurrentFormat()) {
    const CRect extent = format->GetExtent();
    m_pDoc->SetFormatExtent(extent.Width(), extent.Height());
  }
  m_pDoc->ApplyZoom();
  UpdateOthers(labelhint::kAll);
  ShowData();
}

void CLabelInput::CreateFormat()
{
  if (!m_pDoc || !TakeData())
    return;
  const int selected = SelectedNumber();
  if (m_number == selected)
    return;
  if (m_pDoc->FindFormat(static_cast<DWORD>(m_number))) {
    if (TzMessageBox(GetLangString(3, "formatExists", 5531), TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) ==
        TZ_IDYES) {
      if (CLabelToolHost* host = Host())
        host->Select(nullptr, false);
      // The document has no current format until the list is refreshed.
      m_pDoc->SetCurFormat(nullptr);
      m_pDoc->DeleteFormat(static_cast<DWORD>(m_number));
      if (selected >= 0)
        m_pDoc->RenumberFormat(static_cast<DWORD>(selected), static_cast<DWORD>(m_number));
      m_listIndex = 0;
      RefreshFormatList();
    }
  } else if (FormatCount() >= labelform::kMaxFormats) {
    TzMessageBox(GetLangString(3, "maxFormat", 5532), TZ_MB_OK | TZ_MB_ICONWARNING);
  } else {
    auto format = std::make_unique<CDesignerFormat>(m_pDoc->GetLimits(), m_pDoc);
    format->m_nNumber = static_cast<BYTE>(m_number);
    format->m_strDescription = m_description;
    const int number = m_number;
    m_pDoc->StoreFormat(std::move(format));
    RefreshFormatList();
    for (int row = 0; row < m_formatList->count(); ++row)
      if (m_formatList->item(row)->data(Qt::UserRole).toInt() == number) {
        {
          InputFilling filling(m_filling);
          m_formatList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
        SelectFormat();
        break;
      }
  }
  m_pDoc->SetModifiedFlag(TRUE);
  ShowData();
}

void CLabelInput::RenameFormat()
{
  if (!m_pDoc)
    return;
  m_description = m_descriptionEdit->text().toStdString();
  const int selected = SelectedNumber();
  // Only the selected format is renamed, and only while its number stands.
  const CIntegerEditModel& number = m_numberEdit->Model();
  if (selected < 0 || number.GetLLValue() != selected || number.GetLLValue() < number.Minimum() ||
      number.GetLLValue() > number.Maximum())
    return;
  CDesignerFormat* format = m_pDoc->FindFormat(static_cast<DWORD>(selected));
  if (!format || format->m_strDescription == m_description)
    return;
  format->m_strDescription = m_description;
  if (QListWidgetItem* item = m_formatList->currentItem()) {
    InputFilling filling(m_filling);
    item->setText(QString::fromStdString(m_description));
    item->setSelected(true);
  }
  format->m_changed = 1;
  m_pDoc->SetModifiedFlag(TRUE);
}

void CLabelInput::DeleteFormats()
{
  if (!m_pDoc)
    return;
  QList<QListWidgetItem*> chosen = m_formatList->selectedItems();
  if (chosen.isEmpty())
    return;
  if (TzMessageBox(GetLangString(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) ==
      TZ_IDYES) {
    CWaitCursor wait;
    std::sort(chosen.begin(), chosen.end(),
              [this](QListWidgetItem* a, QListWidgetItem* b) { return m_formatList->row(a) > m_formatList->row(b); });
    InputFilling filling(m_filling);
    for (QListWidgetItem* item : chosen) {
      if (CLabelToolHost* host = Host())
        host->Select(nullptr, false);
      const DWORD number = static_cast<DWORD>(item->data(Qt::UserRole).toInt());
      // Nothing is remembered later for a format that is gone.
      if (m_pDoc->FindFormat(number) == CurrentFormat())
        m_pDoc->SetCurFormat(nullptr);
      m_pDoc->DeleteFormat(number);
      delete m_formatList->takeItem(m_formatList->row(item));
    }
  }
  m_listIndex = 0;
  if (m_formatList->count() > 0) {
    {
      InputFilling filling(m_filling);
      m_formatList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    SelectFormat();
  } else {
    m_pDoc->SetCurFormat(nullptr);
    // The document stays modified: the empty set is still to be saved.
    ResetForm();
    m_pDoc->UpdateAllViews(nullptr, labelhint::kAll);
  }
}

void CLabelInput::LoadDefaultFormats()
{
  if (!m_pDoc)
    return;
  if (m_pDoc->LoadDefaultFormats()) {
    ReadLimits();
    m_listIndex = 0;
    RefreshFormatList();
    m_pDoc->SetInName(std::string());
  }
  UpdateStatus();
}

void CLabelInput::PrintDetails()
{
  CDesignerFormat* format = CurrentFormat();
  if (!format || !m_pDoc)
    return;
  m_pDoc->CleanFormat(*format, Host());
  if (m_printPreview)
    m_printPreview();
}

void CLabelInput::SaveTo()
{
  if (!m_pDoc || !TakeData())
    return;
  if (HasFileManagerRunner()) {
    // The file manager gathers the document's formats as the file would hold them.
    for (CDesignerFormat* format : ListedFormats())
      m_pDoc->CleanFormat(*format, Host());
    m_pDoc->SaveToWithFileManager();
    UpdateOthers(labelhint::kAll);
    return;
  }
  // Without the file manager: a copy in a file the user names.
  CFileSaveExtDlg dialog(FALSE, "fmt", nullptr, CFileSaveExtModel::kOverwritePrompt, kInputFormatFilter, this);
  dialog.setWindowTitle(QString::fromStdString(GetLangString(13, "saveTo", 7344)));
  if (dialog.exec() != QDialog::Accepted)
    return;
  std::vector<CDesignerFormat*> formats = ListedFormats();
  for (CDesignerFormat* format : formats)
    m_pDoc->CleanFormat(*format, Host());
  m_pDoc->WriteFormatFile(dialog.GetPathName(), formats, m_pDoc->GetLimits().versionIndex);
  UpdateOthers(labelhint::kAll);
}

void CLabelInput::Load()
{
  // The file manager, or without it the main frame's road, loads the file
  // and hands the formats to the document.
  if (m_pDoc && HasFileManagerRunner())
    m_pDoc->OpenWithFileManager();
  else if (CMDITabFrame* frame = CMDITabFrame::GetMainTabFrame())
    SendAppMessage(frame, WM_LOAD_DATA_FILE, 0, 0);
  SyncWithDocument();
}

std::vector<CDesignerFormat*> CLabelInput::ListedFormats() const
{
  std::vector<CDesignerFormat*> formats;
  if (!m_pDoc)
    return formats;
  for (int row = 0; row < m_formatList->count(); ++row)
    if (CDesignerFormat* format =
          m_pDoc->FindFormat(static_cast<DWORD>(m_formatList->item(row)->data(Qt::UserRole).toInt())))
      formats.push_back(format);
  return formats;
}

// ---- The selected field --------------------------------------------------------------------------

void CLabelInput::FillUsageList(bool nutritionFormat)
{
  InputFilling filling(m_filling);
  m_usageCombo->clear();
  for (const int usage : labelform::UsageCodes(m_limits, nutritionFormat))
    m_usageCombo->AddSorted(QString::fromStdString(labelusage::UsageText(usage)), usage);
}

void CLabelInput::FillRotationList(int usage)
{
  InputFilling filling(m_filling);
  m_rotationCombo->clear();
  for (const labelform::RotationEntry& entry : labelform::RotationList(usage))
    m_rotationCombo->addItem(QString::fromUtf8(entry.text), entry.code);
}

void CLabelInput::FillReferenceList(int referenceClass)
{
  InputFilling filling(m_filling);
  m_referenceCombo->clear();
  for (const labelform::ReferenceKind& kind : labelform::ReferenceKinds(referenceClass, m_limits))
    m_referenceCombo->addItem(InputText(kInputFieldCategory, kind.key, kind.textId), kind.data);
}

void CLabelInput::SelectByData(QComboBox* combo, int data)
{
  InputFilling filling(m_filling);
  const int at = combo->findData(data);
  if (at >= 0)
    combo->setCurrentIndex(at);
}

bool CLabelInput::IsEditing() const
{
  return CurrentFormat() != nullptr;
}

void CLabelInput::ChooseFieldUsage(const QString& text, int usage)
{
  if (text.isEmpty() || !IsEditing())
    return;
  CDrawTool::m_currentShape = usage == labelusage::kLine  ? CDrawRect::kLine
                              : usage == labelusage::kBox ? CDrawRect::kHollowRectangle
                                                          : CDrawRect::kRectangle;
  CDrawTool::m_newFieldUsage = static_cast<BYTE>(usage);
  CDrawTool::m_newFieldRotation = static_cast<BYTE>(QSPrinterWrapper::PrintWrapper::UsageToRotation(usage, m_rotationIndex));
  FillRotationList(usage);
  SetPositionLabels(usage == labelusage::kLine);
  InputFilling filling(m_filling);
  m_rotationCombo->setCurrentIndex(0);
}

void CLabelInput::ChangeUsage()
{
  const int at = m_usageCombo->currentIndex();
  if (at < 0)
    return;
  const int usage = m_usageCombo->itemData(at).toInt();
  ChooseFieldUsage(m_usageCombo->itemText(at), usage);
  CDrawRect* object = SelectedObject();
  if (!object)
    return;
  if (TzMessageBox(GetLangString(3, "changeFieldUsage", 5628), TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) !=
      TZ_IDYES)
    return;
  object->SetUsage(static_cast<BYTE>(usage));
  if (CLabelToolHost* host = Host())
    host->CancelEdit();
  ShowField(*object);
  UpdateOthers(labelhint::kObject, object);
}

void CLabelInput::SetPositionEdits(const CRect& position)
{
  // position: xLeft, yBottom, xRight, yTop; shown inside the format.
  const CDesignerFormat* format = CurrentFormat();
  const CRect extent = format ? format->GetExtent() : CRect(0, 0, kInputMaxExtent, kInputMaxExtent);
  InputFilling filling(m_filling);
  m_leftEdit->SetValue(std::max<LONG>(position.left, 0), FALSE);
  m_rightEdit->SetValue(std::min<LONG>(position.right, extent.Width()), FALSE);
  m_topEdit->SetValue(std::min<LONG>(position.bottom, extent.Height()), FALSE);
  m_bottomEdit->SetValue(std::max<LONG>(position.top, 0), FALSE);
}

void CLabelInput::SetPositionRanges(const CRect& extent)
{
  m_leftEdit->SetRange(0, extent.Width());
  m_rightEdit->SetRange(0, extent.Width());
  m_topEdit->SetRange(0, extent.Height());
  m_bottomEdit->SetRange(0, extent.Height());
}

void CLabelInput::SetPositionLabels(bool line)
{
  for (int i = 0; i < 4; ++i)
    m_positionLabels[i]->setText(line ? QString::fromLatin1(kInputLineLabels[i])
                                      : InputText(kInputFieldLabels[i].category, kInputFieldLabels[i].key, kInputFieldLabels[i].textId));
  m_positionLabels[4]->setText(line ? InputText(10, "width", 6802) : InputText(10, "font", 6824));
  m_lineWidthEdit->setVisible(line);
  m_lineWidthEdit->setEnabled(line);
  m_fontCombo->setVisible(!line);
  m_fontCombo->setEnabled(!line);
  m_rotationCombo->setEnabled(!line);
}

void CLabelInput::ShowReference(const CDrawRect& object)
{
  const int usage = object.m_field.m_nUsage;
  const int parameter = object.m_field.m_nParameter;
  const int referenceClass = labelform::ReferenceClass(usage, parameter, m_limits);
  {
    InputFilling filling(m_filling);
    m_parameterEdit->SetValue(parameter, FALSE);
  }
  FillReferenceList(referenceClass);
  {
    InputFilling filling(m_filling);
    m_referenceCombo->setCurrentIndex(m_referenceCombo->count() > 0 ? 0 : -1);
  }
  if (labelform::AppliesAtOnce(referenceClass))
    ApplyReferenceKind();
  const int value = labelform::ReferenceValue(usage, object.m_field.m_nParameter, referenceClass);
  const int at = m_referenceCombo->findData(value);
  if (at >= 0) {
    InputFilling filling(m_filling);
    m_referenceCombo->setCurrentIndex(at);
  }
  m_parameterEdit->setEnabled(at < 0 || value == labelform::kKindReference);
}

void CLabelInput::ShowField(CDrawRect& object)
{
  const int usage = object.m_field.m_nUsage;
  const bool line = usage == labelusage::kLine;
  m_parameterEdit->setUpdatesEnabled(false);
  m_rotationCombo->setUpdatesEnabled(false);
  m_referenceCombo->setUpdatesEnabled(false);
  SetPositionEdits(NormaliseForLines(object.m_position, line));
  if (m_usageCombo->currentData().toInt() != usage)
    SelectByData(m_usageCombo, usage);
  ShowReference(object);
  FillRotationList(usage);
  SelectByData(m_rotationCombo, object.m_field.m_nRotation);
  {
    InputFilling filling(m_filling);
    m_fontCombo->setCurrentIndex(QSPrinterWrapper::PrintWrapper::AsciiFontToIndex(static_cast<char>(object.m_field.m_nFont)));
    if (line)
      m_lineWidthEdit->SetValue(object.m_field.m_nFont, FALSE);
  }
  SetPositionLabels(line);
  m_fontCombo->setEnabled(labelform::HasFont(usage));
  if (const CDesignerFormat* format = CurrentFormat())
    m_formatRotation->setEnabled(format->m_objects.empty());
  m_parameterEdit->setUpdatesEnabled(true);
  m_rotationCombo->setUpdatesEnabled(true);
  m_referenceCombo->setUpdatesEnabled(true);
}

void CLabelInput::ApplyReferenceKind()
{
  const int kind = m_referenceCombo->currentData().toInt();
  m_parameterEdit->setEnabled(kind == labelform::kKindReference);
  CDrawRect* object = SelectedObject();
  if (!object)
    return;
  const int usage = m_usageCombo->currentData().toInt();
  const labelform::ParameterRule rule =
    labelform::ParameterForKind(usage, kind, object->m_field.m_nParameter, m_limits);
  {
    InputFilling filling(m_filling);
    m_parameterEdit->SetRange(rule.minimum, rule.maximum);
    m_parameterEdit->SetValue(rule.value, FALSE);
  }
  object->m_field.m_nParameter = static_cast<BYTE>(rule.value);
  if (CDesignerFormat* format = CurrentFormat())
    format->m_changed = 1;
  UpdateOthers(labelhint::kObject, object);
}

void CLabelInput::ApplyFieldProperties()
{
  if (m_filling || !TakeData())
    return;
  CDrawRect* object = SelectedObject();
  if (!object)
    return;
  CField& field = object->m_field;
  const CField before = field;
  const int usage = field.m_nUsage;
  if (m_fontCombo->isEnabled() && m_fontCombo->currentIndex() >= 0) {
    char font = QSPrinterWrapper::PrintWrapper::IndexFontToAscii(m_fontCombo->currentIndex());
    if (font > 'X') {
      font = 'X';
      InputFilling filling(m_filling);
      m_fontCombo->setCurrentIndex(QSPrinterWrapper::PrintWrapper::AsciiFontToIndex(font));
    }
    field.m_nFont = static_cast<BYTE>(font);
  }
  if (m_rotationCombo->currentIndex() >= 0) {
    int rotation = m_rotationCombo->currentData().toInt();
    if (rotation == labelform::kBlankRotation) {
      rotation = labelform::BlankRotation(usage);
      SelectByData(m_rotationCombo, rotation);
    }
    field.m_nRotation = static_cast<BYTE>(rotation);
  }
  if (m_parameterEdit->isEnabled() && !m_parameterEdit->text().isEmpty())
    field.m_nParameter = static_cast<BYTE>(m_parameterEdit->GetValue());
  if (usage == labelusage::kLine && !m_lineWidthEdit->text().isEmpty())
    field.m_nFont = static_cast<BYTE>(m_lineWidthEdit->GetValue());
  const bool changed = field.m_nFont != before.m_nFont || field.m_nRotation != before.m_nRotation ||
                       field.m_nParameter != before.m_nParameter;
  CDesignerFormat* format = CurrentFormat();
  if (changed && format)
    format->m_changed = 1;
  object->ApplyMinSizeForUsage(field.m_nUsage);
  UpdateOthers(labelhint::kObject, object);
}

void CLabelInput::ApplyPosition()
{
  if (!m_pDoc || !TakeData())
    return;
  CDrawRect* object = SelectedObject();
  CDesignerFormat* format = CurrentFormat();
  if (!object || !format)
    return;
  const bool line = object->m_field.m_nUsage == labelusage::kLine;
  const CRect typed(m_leftEdit->GetValue(), m_bottomEdit->GetValue(), m_rightEdit->GetValue(), m_topEdit->GetValue());
  CRect position = typed;
  const CRect extent = format->GetExtent();
  // A rectangle wholly outside the format moves nothing: the field shows where it is.
  bool changed = false;
  if (lFieldWithinBounds(extent, &position)) {
    const int rotation = format->m_nRotation;
    CLabelDoc::PushOutOfBand(m_pDoc->StoreNameBand(extent, rotation, false), &position, rotation);
    changed = position != typed;
    object->MoveTo(NormaliseForLines(position, line), nullptr);
    changed = object->ApplyMinSizeForUsage(object->m_field.m_nUsage) || changed;
  } else {
    changed = true;
  }
  if (changed)
    ShowField(*object);
  UpdateOthers(labelhint::kObject, object);
}

void CLabelInput::ClearFieldControls()
{
  InputFilling filling(m_filling);
  for (CIntegerEdit* edit : {m_leftEdit, m_topEdit, m_rightEdit, m_bottomEdit, m_parameterEdit, m_lineWidthEdit})
    edit->clear();
  m_rotationCombo->setCurrentIndex(m_rotationCombo->count() - 1);
  m_fontCombo->setCurrentIndex(m_fontCombo->count() - 1);
  m_referenceCombo->clear();
  m_usageCombo->setCurrentIndex(m_usageCombo->count() > 0 ? 0 : -1);
}

void CLabelInput::ResetForm()
{
  ClearFieldControls();
  {
    InputFilling filling(m_filling);
    m_usageCombo->clear();
  }
  m_number = 0;
  m_rotationIndex = 0;
  m_description.clear();
  if (m_page1)
    m_page1->OnSetActive();
  if (m_page2)
    m_page2->OnSetActive();
  ShowData();
}

// ---- The shell's requests ---------------------------------------------------------------------------

LRESULT CLabelInput::FillConverterBucket(CFileConvert* convert)
{
  if (!convert || !m_pDoc)
    return 1;
  FormatBucket bucket;
  m_pDoc->BuildFormatBucket(ListedFormats(), bucket);
  FillFormatBucket(*convert, bucket);
  bucket.clear();
  if (!convert->GetOutName().empty())
    UpdateStatus();
  return 1;
}

LRESULT CLabelInput::OnSaveEditor(WPARAM how)
{
  if (!TakeData())
    return 2;
  return m_pDoc ? m_pDoc->SaveDocument(how) : 0;
}

LRESULT CLabelInput::OnResetEditor()
{
  if (m_pDoc) {
    m_pDoc->SetCurFormat(nullptr);
    m_pDoc->ResetContents();
  }
  ReadLimits();
  m_listIndex = 0;
  FillFormatList();
  ResetForm();
  // The status line names no file any more.
  UpdateStatus();
  return 1;
}
