// The button dialog's set-up, how it loads a button and how the assignment
// controls are filled. Its editing commands are in ButtonDialogCommands.cpp.
#include "keyboard/designer/ButtonDialog.h"

#include "controls/widgets/IntegerEdit.h"
#include "convert/keyboard/KeyboardGenerations.h"
#include "core/app/AppCore.h"
#include "keyboard/designer/ButtonDialogControls.h"
#include "keyboard/designer/ButtonEditor.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyboardTypes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QAbstractItemView>
#include <QTextEdit>
#include <QToolBar>

#include <array>

using namespace button_dialog;

namespace {

constexpr int kTextCategory = 33;

CEditButtonDlg::HostProvider& HostProviderSlot()
{
  static CEditButtonDlg::HostProvider provider;
  return provider;
}

// The template's dialog units in pixels of the dialog font (6 x 13 base
// units), below the toolbar.
QRect DialogRect(int x, int y, int w, int h, int top)
{
  return QRect(x * 3 / 2, y * 13 / 8 + top, w * 3 / 2, h * 13 / 8);
}
constexpr int kDialogWidth = 356;
constexpr int kDialogHeight = 223;

// Labels and group boxes of the template: control id, rectangle, text.
struct TemplateText {
  int id;
  int x, y, w, h;
  const char* key;
  UINT textId;
  bool groupBox;
};
constexpr std::array<TemplateText, 11> kTemplateTexts{{
  {1019, 203, 3, 147, 140, "buttonProperties", 9776, true},
  {1042, 209, 24, 51, 8, "background", 9777, false},
  {1064, 295, 24, 50, 8, "border", 9778, false},
  {1055, 207, 46, 55, 8, "selectItem", 9779, false},
  {1043, 293, 46, 45, 8, "width", 9780, false},
  {1067, 207, 72, 140, 23, "buttonImage", 9781, true},
  {1044, 208, 97, 139, 43, "buttonText", 9782, true},
  {1045, 203, 144, 148, 73, "buttonAssign", 9783, true},
  {112, 211, 153, 57, 8, "group", 9784, false},
  {1046, 282, 153, 64, 8, "type", 9785, false},
  {0, 0, 0, 0, 0, nullptr, 0, false},
}};

QString Lang(int category, const char* key, UINT id) { return QString::fromStdString(GetLangString(category, key, id)); }

template <class W>
W* Place(W* widget, int id, const QRect& rect)
{
  widget->setObjectName(QStringLiteral("IDC_%1").arg(id));
  widget->setGeometry(rect);
  return widget;
}

} // namespace

ButtonDialogHost MakeButtonDialogHost(const EDIT_LIMITS& limits)
{
  ButtonDialogHost host;
  host.limits = LimitsFromEditLimits(limits);
  const int generation = limits.versionIndex;
  host.assignments = [generation](int group) {
    std::vector<WORD> codes;
    keyboard::AppendAssignments(generation, group, codes);
    return codes;
  };
  return host;
}

void CEditButtonDlg::SetHostProvider(HostProvider provider) { HostProviderSlot() = std::move(provider); }

void CEditButtonDlg::Register()
{
  CKeyButton::SetDialogMaker([] { return std::make_unique<CEditButtonDlg>(); });
}

CEditButtonDlg::CEditButtonDlg(QWidget* parent) : CDiagramPropertyDlg(kKeyButtonDialogTemplate, parent)
{
  m_ticker.setInterval(kTickerMs);
  connect(&m_ticker, &QTimer::timeout, this, &CEditButtonDlg::UpdateSelectionControls);
}

CEditButtonDlg::~CEditButtonDlg()
{
  m_ticker.stop();
  // The editor shows the button's items; it goes before anything it points at.
  delete m_editor;
  m_editor = nullptr;
}

CKeyButton* CEditButtonDlg::GetButton() const { return dynamic_cast<CKeyButton*>(GetAttachedEntity()); }

BOOL CEditButtonDlg::Create(UINT nIDTemplate, QWidget* parent)
{
  if (!CDiagramPropertyDlg::Create(nIDTemplate, parent))
    return FALSE;
  BuildToolBar();
  BuildControls();
  TranslateTexts();

  if (const HostProvider& provider = HostProviderSlot()) {
    if (std::optional<ButtonDialogHost> host = provider())
      m_host = std::move(*host);
  }

  CKeyButton* button = GetButton();
  const int top = m_toolBar->sizeHint().height();
  m_editor = new CButtonEditor;
  m_editor->Create(IDC_EDITOR, DialogRect(4, 7, 196, 211, top), this, button ? button->GetItemContainer() : nullptr);
  m_editor->setObjectName(QStringLiteral("IDC_%1").arg(IDC_EDITOR));
  m_editor->SetMarkerSize(QSize(2, 2));
  m_editor->SetGridSize(QSize(2, 2));
  m_editor->SetRestraints(RESTRAIN_PAPER);
  m_editor->SetZoomMin(1.0);
  m_editor->SetZoomFactor(0.1);
  m_editor->SetZoom(m_defaultZoom);
  const QColor shadow = palette().color(QPalette::Shadow);
  m_editor->SetGridColor(TzRGB(static_cast<BYTE>(shadow.red()), static_cast<BYTE>(shadow.green()),
                               static_cast<BYTE>(shadow.blue())));
  m_editor->SetSnapToGrid(FALSE);
  m_editor->installEventFilter(this);

  m_backgroundPicker->SetColour(0);
  m_borderPicker->SetColour(0);

  m_filling = true;
  for (const ListEntry& entry : ObjectKinds())
    m_objectList->addItem(Lang(kTextCategory, entry.key, entry.textId), entry.data);
  SelectComboByData(m_objectList, KEYOBJ_OBJECT);
  for (const ListEntry& entry : AssignmentGroups())
    m_groupList->addItem(Lang(kTextCategory, entry.key, entry.textId), entry.data);
  m_filling = false;

  m_widthSpin->setRange(kMinBorderWidth, kMaxBorderWidth);
  m_valueEdit->SetErrorMessage(GetLangString(4, "errorRange", 6118).c_str());
  resize(kDialogWidth * 3 / 2, kDialogHeight * 13 / 8 + top);
  return TRUE;
}

void CEditButtonDlg::BuildToolBar()
{
  m_toolBar = new QToolBar(this);
  m_toolBar->setObjectName(QStringLiteral("IDR_12"));
  m_toolBar->setIconSize(QSize(16, 15));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Command, label, tool tip: the bar's buttons in order, 0 a separator.
  struct Tool {
    UINT id;
    const char* label;
    const char* key;
    UINT textId;
  };
  static constexpr std::array<Tool, 19> kTools{{
    {ID_ZOOM_IN, "+", "zoomIn", 9796},
    {ID_ZOOM_OUT, "-", "zoomOut", 9797},
    {0, nullptr, nullptr, 0},
    {ID_TO_FRONT, "\u2912", "toFront", 9798},
    {ID_TO_BACK, "\u2913", "toBack", 9799},
    {ID_UP, "\u2191", "moveUp", 9800},
    {ID_DOWN, "\u2193", "moveDown", 9801},
    {ID_ALIGN_LEFT, "\u21E4", "alignLeft", 9802},
    {ID_ALIGN_RIGHT, "\u21E5", "alignRight", 9803},
    {ID_ALIGN_TOP, "\u2912", "alignTop", 9804},
    {ID_ALIGN_BOTTOM, "\u2913", "alignBottom", 9805},
    {ID_SAME_SIZE, "\u25A3", "sameSize", 9806},
    {0, nullptr, nullptr, 0},
    {ID_TEXT_LEFT, "\u2263L", "textLeft", 9807},
    {ID_TEXT_CENTRE, "\u2263C", "textCentre", 9808},
    {ID_TEXT_RIGHT, "\u2263R", "textRight", 9809},
    {ID_FONT, "F", "font", 9810},
    {0, nullptr, nullptr, 0},
    {ID_GRID, "#", "grid", 9811},
  }};
  for (const Tool& tool : kTools) {
    if (tool.id == 0) {
      m_toolBar->addSeparator();
      continue;
    }
    QAction* action = m_toolBar->addAction(QString::fromUtf8(tool.label));
    action->setData(tool.id);
    action->setToolTip(Lang(kTextCategory, tool.key, tool.textId));
    const UINT id = tool.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
  m_toolBar->setGeometry(0, 0, kDialogWidth * 3 / 2, m_toolBar->sizeHint().height());
}

void CEditButtonDlg::BuildControls()
{
  const int top = m_toolBar->sizeHint().height();
  for (const TemplateText& text : kTemplateTexts) {
    if (!text.key)
      continue;
    QWidget* widget = text.groupBox ? static_cast<QWidget*>(new QGroupBox(this)) : new QLabel(this);
    Place(widget, text.id, DialogRect(text.x, text.y, text.w, text.h, top));
    widget->lower();
  }
  m_backgroundPicker = Place(new CColourButton(this), IDC_BACKGROUND, DialogRect(207, 33, 54, 12, top));
  m_borderPicker = Place(new CColourButton(this), IDC_BORDER_COLOUR, DialogRect(293, 33, 54, 12, top));
  m_borderCheck = Place(new QCheckBox(this), IDC_BORDER, DialogRect(292, 12, 53, 10, top));
  m_borderCheck->setLayoutDirection(Qt::RightToLeft);
  m_objectList = Place(new QComboBox(this), IDC_OBJECT_LIST, DialogRect(208, 56, 54, 12, top));
  m_widthSpin = Place(new CWidthSpin(this), IDC_WIDTH_SPIN, DialogRect(290, 56, 57, 12, top));
  m_imageName = Place(new QLabel(this), IDC_IMAGE_NAME, DialogRect(212, 82, 112, 10, top));
  m_imageBrowse = Place(new QPushButton(QStringLiteral("..."), this), IDC_IMAGE_BROWSE, DialogRect(330, 81, 11, 10, top));
  m_textBox = Place(new QTextEdit(this), IDC_TEXT, DialogRect(212, 108, 131, 27, top));
  m_textBox->setAcceptRichText(false);
  m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_textBox->setContextMenuPolicy(Qt::CustomContextMenu);
  m_groupList = Place(new QComboBox(this), IDC_GROUP_LIST, DialogRect(207, 162, 66, 12, top));
  m_typeList = Place(new QComboBox(this), IDC_TYPE_LIST, DialogRect(282, 162, 65, 12, top));
  m_valueLabel = Place(new QLabel(this), IDC_VALUE_LABEL, DialogRect(286, 177, 59, 8, top));
  m_valueChoices = Place(new QComboBox(this), IDC_VALUE_CHOICES, DialogRect(283, 186, 65, 12, top));
  m_departmentLabel = Place(new QLabel(this), IDC_DEPARTMENT_LABEL, DialogRect(209, 195, 34, 8, top));
  m_departmentEdit = Place(new CIntegerEdit(this), IDC_DEPARTMENT, DialogRect(207, 204, 35, 12, top));
  m_valueEdit = Place(new CIntegerEdit(this), IDC_VALUE, DialogRect(283, 204, 65, 12, top));

  connect(m_backgroundPicker, &CColourButton::colourChosen, this,
          [this](COLORREF colour) { OnColourChosen(IDC_BACKGROUND, colour); });
  connect(m_borderPicker, &CColourButton::colourChosen, this,
          [this](COLORREF colour) { OnColourChosen(IDC_BORDER_COLOUR, colour); });
  connect(m_borderCheck, &QCheckBox::clicked, this, [this] { OnBorderSwitched(); });
  connect(m_widthSpin, &CWidthSpin::stepped, this, &CEditButtonDlg::OnWidthStep);
  connect(m_textBox, &QTextEdit::textChanged, this, [this] {
    if (!m_filling)
      OnTextChanged();
  });
  connect(m_textBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowTextBoxMenu(m_textBox->viewport()->mapToGlobal(pos)); });
  connect(m_valueEdit, &CIntegerEdit::enChange, this, [this] {
    if (!m_filling)
      OnValueChanged();
  });
  connect(m_departmentEdit, &CIntegerEdit::enChange, this, [this] {
    if (!m_filling)
      OnValueChanged();
  });
  // Only the user's choices act; lists filled by code stay quiet.
  const auto onUser = [this](QComboBox* combo, void (CEditButtonDlg::*handler)()) {
    connect(combo, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
  };
  onUser(m_objectList, &CEditButtonDlg::OnObjectChosen);
  onUser(m_groupList, &CEditButtonDlg::OnGroupChosen);
  onUser(m_typeList, &CEditButtonDlg::OnAssignmentChosen);
  onUser(m_valueChoices, &CEditButtonDlg::OnValueChoice);
  connect(m_typeList, &QComboBox::currentTextChanged, m_typeList, &QWidget::setToolTip);
  connect(m_imageBrowse, &QPushButton::clicked, this, [this] { OnImageBrowse(); });
  m_textBox->installEventFilter(this);
}

void CEditButtonDlg::TranslateTexts()
{
  setWindowTitle(Lang(kTextCategory, "modifyButtonAttribs", 9775));
  for (const TemplateText& text : kTemplateTexts) {
    if (!text.key)
      continue;
    QWidget* widget = findChild<QWidget*>(QStringLiteral("IDC_%1").arg(text.id));
    if (auto* box = qobject_cast<QGroupBox*>(widget))
      box->setTitle(Lang(kTextCategory, text.key, text.textId));
    else if (auto* label = qobject_cast<QLabel*>(widget))
      label->setText(Lang(kTextCategory, text.key, text.textId));
  }
  m_borderCheck->setText(Lang(kTextCategory, "border", 9778));
  m_valueLabel->setText(Lang(kTextCategory, "value", 9786));
  m_departmentLabel->setText(Lang(kTextCategory, "dept", 9787));
}

void CEditButtonDlg::LoadValues()
{
  CKeyButton* button = GetButton();
  if (!m_editor || !isVisible() || !button)
    return;
  m_filling = true;
  SelectComboByData(m_groupList, 0);
  m_editor->UnselectAll();
  if (button->GetGroup() == 0) {
    m_editor->SetVirtualSize(button->GetSize());
    m_editor->RemoveGroup();
  } else {
    m_editor->SetGroup(dynamic_cast<CKeyboardContainer*>(button->GetParent()), button->GetGroup());
  }
  m_backgroundPicker->SetColour(button->GetColour());
  m_border = button->GetBorder();
  m_borderWidth = button->GetLineWidth();
  m_borderPicker->SetColour(button->GetBorderColour());
  m_editor->SetBackgroundColor(button->GetColour());
  m_editor->SetBorderColour(button->GetBorderColour());
  m_editor->SetBorderWidth(m_borderWidth);
  m_editor->EnableBorder(m_border);
  m_widthSpin->setValue(m_borderWidth);
  m_filling = false;
  LoadAssignment(button);
  UpdateData(FALSE);
  m_ticker.start();
}

BOOL CEditButtonDlg::UpdateData(BOOL saveAndValidate)
{
  if (!m_valueEdit)
    return FALSE;
  if (!saveAndValidate) {
    m_filling = true;
    m_borderCheck->setChecked(m_border != FALSE);
    m_valueEdit->SetLLValue(m_value, FALSE);
    m_departmentEdit->SetLLValue(m_department, FALSE);
    m_widthSpin->setValue(m_borderWidth);
    m_filling = false;
    return TRUE;
  }
  m_border = m_borderCheck->isChecked() ? TRUE : FALSE;
  m_value = m_valueEdit->GetLLValue();
  m_department = static_cast<BYTE>(m_departmentEdit->GetLLValue());
  if (!m_validationOff && !m_valueEdit->OnValidate()) {
    m_valueEdit->ShowErrorMsg();
    return FALSE;
  }
  return TRUE;
}

void CEditButtonDlg::SelectComboByData(QComboBox* combo, int data)
{
  const int index = combo->findData(data);
  if (index >= 0)
    combo->setCurrentIndex(index);
}

int CEditButtonDlg::GetAssignmentGroup(int assignment) const
{
  if (!m_host.assignments)
    return 0;
  for (const ListEntry& group : AssignmentGroups()) {
    const std::vector<WORD> codes = m_host.assignments(group.data);
    if (std::find(codes.begin(), codes.end(), static_cast<WORD>(assignment)) != codes.end())
      return group.data;
  }
  return 0;
}

void CEditButtonDlg::FillTypeCombo(int group)
{
  const bool filling = m_filling;
  m_filling = true;
  m_typeList->setUpdatesEnabled(false);
  m_typeList->clear();
  if (m_host.assignments) {
    for (WORD code : m_host.assignments(group))
      m_typeList->addItem(QString::fromStdString(CKeyboardTypes::GetAssignmentStr(code)), static_cast<int>(code));
  }
  m_typeList->setUpdatesEnabled(true);
  // The list is narrower than many assignment names: its drop-down is not.
  m_typeList->view()->setMinimumWidth(m_typeList->view()->sizeHintForColumn(0) + 24);
  SelectComboByData(m_typeList, 0);
  m_valueChoices->clear();
  m_valueChoices->setEnabled(false);
  m_filling = filling;
}

void CEditButtonDlg::ConfigureValueControls(int assignment)
{
  const bool filling = m_filling;
  m_filling = true;
  FillValueCombo(assignment);
  const ValueRange range = ValueRangeFor(assignment, m_host.limits);
  if (assignment == kAssignDedicatedPlu) {
    m_valueLabel->setText(Lang(4, "pluNumber", 9788));
    m_departmentLabel->setText(Lang(kTextCategory, "dept", 9787));
    m_departmentLabel->show();
    m_departmentEdit->show();
    m_valueEdit->show();
    const ValueRange departments = DepartmentRange(m_host.limits);
    m_departmentEdit->SetRange(departments.minimum, departments.maximum, FALSE);
  } else {
    m_valueLabel->setText(Lang(kTextCategory, "value", 9786));
    m_departmentLabel->clear();
    m_departmentLabel->hide();
    // Only a PLU key carries a department in its value.
    m_department = 0;
    m_departmentEdit->SetLLValue(0, FALSE);
    m_departmentEdit->hide();
    m_valueEdit->setVisible(CKeyboardTypes::CanUseData(assignment));
  }
  m_valueEdit->SetRange(range.minimum, range.maximum, range.validateOnLeaving ? TRUE : FALSE);
  m_value = CKeyboardTypes::GetDataDefault(assignment);
  m_valueEdit->SetLLValue(m_value, FALSE);
  m_filling = filling;
}

void CEditButtonDlg::FillValueCombo(int assignment)
{
  m_valueChoices->clear();
  const button_dialog::ValueChoices choices = ValueChoicesFor(assignment, m_host.limits);
  for (const ListEntry& entry : choices.entries)
    m_valueChoices->addItem(QString::fromStdString(ValueChoiceText(entry)), entry.data);
  if (choices.state != ChoiceListState::Unchanged)
    m_valueChoices->setEnabled(choices.state == ChoiceListState::Enabled);
  if (m_valueChoices->count() > 0)
    m_valueChoices->setCurrentIndex(0);
}

void CEditButtonDlg::LoadAssignment(CKeyButton* button)
{
  const int assignment = button->GetAssignType();
  const int group = GetAssignmentGroup(assignment);
  m_filling = true;
  FillTypeCombo(group);
  SelectComboByData(m_groupList, group);
  SelectComboByData(m_typeList, assignment);
  ConfigureValueControls(assignment);
  const LONGLONG value = button->GetValue();
  SelectComboByData(m_valueChoices, static_cast<int>(value & 0xFF));
  m_value = ValueOf(value);
  m_department = DepartmentOf(value);
  m_filling = false;
}
