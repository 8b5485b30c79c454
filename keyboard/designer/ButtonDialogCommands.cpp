// What the button dialog does when the user works in it: colours, border and
// width, the text box, fonts and images, new objects on the key, the
// assignment (with a PLU picked from the open product file), the toolbar and
// edit commands, the periodic refresh and closing.
#include "keyboard/designer/ButtonDialog.h"

#include "controls/widgets/InfoWnd.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "core/datafile/FilePaths.h"
#include "keyboard/designer/ButtonDialogControls.h"
#include "keyboard/designer/ButtonEditor.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "keyboard/diagram/DiagramMenu.h"
#include "platform/messages/AppMessage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace button_dialog;

namespace {

constexpr int kTextCategory = 33;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;

QString Lang(int category, const char* key, UINT id) { return QString::fromStdString(GetLangString(category, key, id)); }

CEditButtonDlg::PluListSource& PluSourceSlot()
{
  static CEditButtonDlg::PluListSource source;
  return source;
}

// The list dialog of the product file's PLUs: department, number, text.
int PickPluRow(const std::vector<PluListRow>& rows, QWidget* parent)
{
  QDialog dialog(parent);
  dialog.setWindowTitle(Lang(13, "selectPlu", 9789));
  auto* list = new QTreeWidget(&dialog);
  list->setRootIsDecorated(false);
  list->setHeaderLabels({Lang(13, "dept", 9790), Lang(13, "plu", 7202), Lang(kTextCategory, "text", 9761)});
  for (const PluListRow& row : rows) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, QString::fromStdU16String(row.department));
    item->setText(1, QString::fromStdU16String(row.number));
    item->setText(2, QString::fromStdU16String(row.text));
  }
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted || !list->currentItem())
    return -1;
  return list->indexOfTopLevelItem(list->currentItem());
}

CEditButtonDlg::PluPicker& PluPickerSlot()
{
  static CEditButtonDlg::PluPicker picker = PickPluRow;
  return picker;
}

CKeyObject* AsKeyObject(CDiagramEntity* entity) { return dynamic_cast<CKeyObject*>(entity); }

} // namespace

void CEditButtonDlg::SetPluListSource(PluListSource source) { PluSourceSlot() = std::move(source); }

void CEditButtonDlg::SetPluPicker(PluPicker picker) { PluPickerSlot() = picker ? std::move(picker) : PickPluRow; }

// ---- Shared steps ---------------------------------------------------------------

int CEditButtonDlg::GetEditedObject(CDiagramEntity*& object) const
{
  const int count = m_editor ? m_editor->GetSelectCount() : 0;
  object = count == 0 ? static_cast<CDiagramEntity*>(GetButton()) : m_editor->GetSelectedObject();
  return count;
}

CKeyObject* CEditButtonDlg::SingleSelected() const
{
  if (!m_editor || m_editor->GetSelectCount() != 1)
    return nullptr;
  return AsKeyObject(m_editor->GetSelectedObject());
}

CKeyObject* CEditButtonDlg::SelectedText() const
{
  CKeyObject* object = SingleSelected();
  return object && object->GetKeyType() == KEYOBJ_TEXT ? object : nullptr;
}

void CEditButtonDlg::RedrawAll()
{
  QWidget* kept = GetRedrawTarget();
  RedrawTarget();
  SetRedrawTarget(m_editor);
  RedrawTarget();
  SetRedrawTarget(kept);
}

void CEditButtonDlg::CopyAttributesToGroup(CKeyButton* source)
{
  if (!m_editor || !source)
    return;
  for (CKeyButton* member : m_editor->GetGroupData()) {
    if (member == source)
      continue;
    member->SetColour(source->GetColour());
    member->SetBorder(source->GetBorder());
    member->SetBorderColour(source->GetBorderColour());
    member->SetLineWidth(source->GetLineWidth());
    member->SetValue(source->GetValue());
    member->SetAssignType(source->GetAssignType());
  }
}

std::u16string CEditButtonDlg::GetTextBoxText() const { return m_textBox->toPlainText().toStdU16String(); }

void CEditButtonDlg::SetTextBoxText(const std::u16string& text, const LOGFONT* font)
{
  m_filling = true;
  if (GetTextBoxText() != text) {
    m_textBox->setPlainText(QString::fromStdU16String(text));
    m_textBox->selectAll();
    m_textBox->setAlignment(Qt::AlignHCenter);
    m_textBox->moveCursor(QTextCursor::End);
  }
  if (font) {
    // The face of the key's font at a readable size, whatever its own.
    QFont shown = FontFromLogFont(*font);
    shown.setPointSize(12);
    QTextCursor cursor(m_textBox->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(shown);
    cursor.mergeCharFormat(format);
    m_textBox->setCurrentFont(shown);
  }
  m_filling = false;
}

void CEditButtonDlg::LoadTextObject(CKeyObject* object)
{
  if (!object || object->GetKeyType() != KEYOBJ_TEXT)
    return;
  const LOGFONT font = object->GetFont();
  SetTextBoxText(object->GetTextString(), &font);
}

void CEditButtonDlg::RemoveTextObjects()
{
  m_editor->UnselectAll();
  for (int i = 0; CDiagramEntity* entity = m_editor->GetObject(i); ++i) {
    if (CKeyObject* object = AsKeyObject(entity); object && object->GetKeyType() == KEYOBJ_TEXT)
      object->Select(TRUE);
  }
  m_editor->DeleteAllSelected();
}

std::unique_ptr<CKeyObject> CEditButtonDlg::CreateAssignmentText(int assignment)
{
  std::unique_ptr<CKeyObject> object = CKeyFactory::Create(KEYOBJ_TEXT);
  if (!object)
    return nullptr;
  const LONGLONG data = CKeyboardTypes::CanUseData(assignment) ? CKeyboardTypes::GetDataDefault(assignment) : -1;
  object->AddTextAndData(CKeyboardTypes::GetAssignmentStr(assignment), m_editor->GetVirtualSize(), data, false);
  object->SetModifiable(true);
  object->Select(TRUE);
  return object;
}

void CEditButtonDlg::ShowImageFileName(const std::string& path)
{
  m_imageName->setText(QString::fromStdString(path.empty() ? path : CompactFilePath(m_imageName, path)));
  m_imageName->setToolTip(QString::fromStdString(path));
}

// ---- Selection -----------------------------------------------------------------

void CEditButtonDlg::OnSelectionChanged(int count, CDiagramEntity* entity)
{
  CKeyButton* button = GetButton();
  m_filling = true;
  if (count == 0 && button) {
    m_backgroundPicker->SetColour(button->GetColour());
    m_borderPicker->SetColour(button->GetBorderColour());
    m_border = button->GetBorder();
    m_borderWidth = button->GetLineWidth();
    m_widthSpin->setValue(m_borderWidth);
    SelectComboByData(m_objectList, KEYOBJ_OBJECT);
    ShowImageFileName({});
    m_filling = false;
    RedrawAll();
  } else if (count == 1 && AsKeyObject(entity)) {
    CKeyObject* object = AsKeyObject(entity);
    m_backgroundPicker->SetColour(object->GetColour());
    m_borderPicker->SetColour(object->GetBorderColour());
    m_filling = false;
    LoadTextObject(object);
    m_filling = true;
    m_border = object->GetBorder();
    m_borderWidth = object->GetLineWidth();
    m_widthSpin->setValue(m_borderWidth);
    SelectComboByData(m_objectList, object->GetKeyType());
    if (object->GetKeyType() == KEYOBJ_IMAGE)
      ShowImageFileName(object->GetTitle());
    m_filling = false;
    RedrawTarget();
  } else {
    SelectComboByData(m_objectList, KEYOBJ_OBJECT);
    ShowImageFileName({});
  }
  m_filling = false;
  UpdateData(FALSE);
  UpdateToolBar();
}

void CEditButtonDlg::UpdateSelectionControls()
{
  if (!m_editor)
    return;
  if (CKeyObject* object = SingleSelected()) {
    m_textBox->setEnabled(object->GetKeyType() == KEYOBJ_TEXT);
    m_imageBrowse->setEnabled(object->GetKeyType() == KEYOBJ_IMAGE);
  } else {
    m_textBox->setEnabled(false);
    m_imageBrowse->setEnabled(false);
    SetTextBoxText({}, nullptr);
    ShowImageFileName({});
  }
  UpdateToolBar();
}

// ---- Colours, border, width, text --------------------------------------------

void CEditButtonDlg::OnColourChosen(int pickerId, COLORREF colour)
{
  CKeyButton* button = GetButton();
  if (!m_editor || !button)
    return;
  const bool background = pickerId == IDC_BACKGROUND;
  if (m_editor->GetSelectCount() == 0) {
    if (background) {
      button->SetColour(colour);
      m_editor->SetBackgroundColor(colour);
    } else {
      button->SetBorderColour(colour);
      m_editor->SetBorderColour(colour);
    }
    CopyAttributesToGroup(button);
  } else {
    for (int i = 0; CDiagramEntity* entity = m_editor->GetObject(i); ++i) {
      CKeyObject* object = AsKeyObject(entity);
      if (!object || !object->IsSelected())
        continue;
      if (background)
        object->SetColour(colour);
      else
        object->SetBorderColour(colour);
    }
  }
  RedrawAll();
}

void CEditButtonDlg::OnBorderSwitched()
{
  CKeyButton* button = GetButton();
  if (!m_editor || !button || !UpdateData(TRUE))
    return;
  if (m_editor->GetSelectCount() == 0) {
    m_editor->EnableBorder(m_border);
    m_editor->SetBorderWidth(m_borderWidth);
    button->SetBorder(m_border);
    CopyAttributesToGroup(button);
  } else if (CKeyObject* object = AsKeyObject(m_editor->GetSelectedObject())) {
    object->SetBorder(m_border);
  }
  RedrawAll();
}

void CEditButtonDlg::OnWidthStep(int delta)
{
  if (!m_editor)
    return;
  m_borderWidth = StepBorderWidth(m_borderWidth, delta);
  m_widthSpin->setValue(m_borderWidth);
  CDiagramEntity* entity = nullptr;
  const int count = GetEditedObject(entity);
  if (CKeyObject* object = AsKeyObject(entity))
    object->SetLineWidth(m_borderWidth);
  if (count == 0) {
    m_editor->SetBorderWidth(m_borderWidth);
    CopyAttributesToGroup(GetButton());
  }
  RedrawAll();
}

void CEditButtonDlg::OnTextChanged()
{
  CKeyObject* object = SelectedText();
  if (!object)
    return;
  object->SetQText(m_textBox->toPlainText());
  if (TextBoxHasFocus())
    object->SetModifiable(false);
  RedrawAll();
}

bool CEditButtonDlg::TextBoxHasFocus() const
{
  return m_textBox->hasFocus() || (QApplication::focusWidget() && m_textBox->isAncestorOf(QApplication::focusWidget()));
}

// ---- Assignment ----------------------------------------------------------------

void CEditButtonDlg::OnValueChanged()
{
  CKeyButton* button = GetButton();
  if (!button)
    return;
  m_validationOff = true;
  if (!UpdateData(TRUE)) {
    m_validationOff = false;
    return;
  }
  button->SetValue(ComposeValue(m_department, static_cast<std::uint64_t>(m_value)));
  CopyAttributesToGroup(button);
  if (CKeyObject* object = SingleSelected(); object && object->IsModifiable()) {
    object->AddTextAndData(CKeyboardTypes::GetAssignmentStr(button->GetAssignType()), m_editor->GetVirtualSize(),
                           ValueOf(m_value), false);
    RedrawAll();
  }
  m_validationOff = false;
}

void CEditButtonDlg::OnValueChoice()
{
  CKeyButton* button = GetButton();
  if (!button || m_valueChoices->currentIndex() < 0)
    return;
  button->SetValue(static_cast<LONGLONG>(static_cast<std::uint32_t>(m_valueChoices->currentData().toInt())));
  CopyAttributesToGroup(button);
}

void CEditButtonDlg::OnGroupChosen()
{
  if (m_groupList->currentIndex() >= 0)
    FillTypeCombo(m_groupList->currentData().toInt());
}

void CEditButtonDlg::OnAssignmentChosen()
{
  CKeyButton* button = GetButton();
  if (!button || !m_editor || m_typeList->currentIndex() < 0)
    return;
  const int assignment = m_typeList->currentData().toInt();
  m_editor->StartDrawingObject(nullptr);
  button->SetAssignType(static_cast<BYTE>(assignment));
  ConfigureValueControls(assignment);
  if (assignment == kAssignDedicatedPlu && ChoosePlu(button))
    return;
  OnValueChanged();
  RemoveTextObjects();
  if (std::unique_ptr<CKeyObject> text = CreateAssignmentText(assignment)) {
    CKeyObject* shown = text.get();
    m_backgroundPicker->SetColour(shown->GetColour());
    m_editor->AddObject(std::move(text));
    LoadTextObject(shown);
    RedrawAll();
  }
}

BOOL CEditButtonDlg::ChoosePlu(CKeyButton* button)
{
  const PluListSource& source = PluSourceSlot();
  if (!source || !button)
    return FALSE;
  const std::optional<std::vector<PluListRow>> rows = source();
  if (!rows || rows->empty())
    return FALSE;
  const int index = PluPickerSlot()(*rows, this);
  if (index < 0 || index >= static_cast<int>(rows->size()))
    return FALSE;
  const std::optional<PluChoice> choice = ReadPluRow((*rows)[static_cast<std::size_t>(index)], m_host.limits);
  if (!choice) {
    // A row the key cannot hold: say so and make the generic text.
    if (CInfoWnd* info = m_valueEdit->InfoWnd())
      info->ShowInfo(Lang(kTextCategory, "pluOutOfRange", 9795));
    return FALSE;
  }
  m_department = choice->department;
  m_value = choice->number;
  button->SetValue(ComposeValue(m_department, static_cast<std::uint64_t>(m_value)));
  CopyAttributesToGroup(button);
  RemoveTextObjects();
  std::unique_ptr<CKeyObject> text = CKeyFactory::Create(KEYOBJ_TEXT);
  if (text) {
    std::u16string name = choice->text;
    text->CalcTextFieldRect(name.c_str(), m_editor->GetVirtualSize());
    text->SetModifiable(true);
    text->Select(TRUE);
    m_backgroundPicker->SetColour(text->GetColour());
    CKeyObject* shown = text.get();
    m_editor->AddObject(std::move(text));
    UpdateData(FALSE);
    LoadTextObject(shown);
  } else {
    UpdateData(FALSE);
  }
  RedrawAll();
  return TRUE;
}

// ---- Objects, fonts, images --------------------------------------------------

void CEditButtonDlg::OnObjectChosen()
{
  if (!m_editor || m_objectList->currentIndex() < 0)
    return;
  if (std::unique_ptr<CKeyObject> object = CKeyFactory::Create(m_objectList->currentData().toInt()))
    m_editor->StartDrawingObject(std::move(object));
}

void CEditButtonDlg::OnFontCommand()
{
  CKeyObject* text = SelectedText();
  if (!text)
    return;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, FontFromLogFont(text->GetFont()), this);
  if (ok)
    ApplyFont(LogFontFromFont(chosen), m_backgroundPicker->GetColour());
}

void CEditButtonDlg::ApplyFont(const LOGFONT& font, COLORREF colour)
{
  CKeyObject* text = SelectedText();
  if (!text)
    return;
  text->SetFont(font);
  SetTextBoxText(text->GetTextString(), &font);
  m_backgroundPicker->SetColour(colour);
  OnColourChosen(IDC_BACKGROUND, colour);
}

void CEditButtonDlg::OnImageBrowse()
{
  auto* image = dynamic_cast<CKeyImage*>(SingleSelected());
  if (!image)
    return;
  const QString path = QFileDialog::getOpenFileName(
    this, Lang(4, "selectImage", 9791), QString::fromStdString(image->GetTitle()),
    QStringLiteral("Images (*.bmp *.png *.jpg *.jpeg *.gif);;All files (*)"), nullptr, QFileDialog::ReadOnly);
  if (path.isEmpty())
    return;
  if (!ApplyImageFile(path.toStdString()))
    QMessageBox::warning(this, windowTitle(), Lang(3, "notValidFile", 9792));
}

bool CEditButtonDlg::ApplyImageFile(const std::string& path)
{
  auto* image = dynamic_cast<CKeyImage*>(SingleSelected());
  if (!image || !image->LoadFromFile(path))
    return false;
  ShowImageFileName(image->GetTitle());
  UpdateData(FALSE);
  RedrawAll();
  return true;
}

// ---- Commands -----------------------------------------------------------------

bool CEditButtonDlg::IsCommandEnabled(UINT id) const
{
  if (!m_editor)
    return false;
  switch (id) {
  case ID_ZOOM_IN:
  case ID_ZOOM_OUT:
  case ID_GRID:
    return true;
  case ID_TO_FRONT:
  case ID_TO_BACK:
  case ID_UP:
  case ID_DOWN:
    return m_editor->IsAnyObjectSelected() != FALSE;
  case ID_ALIGN_LEFT:
  case ID_ALIGN_RIGHT:
  case ID_ALIGN_TOP:
  case ID_ALIGN_BOTTOM:
  case ID_SAME_SIZE:
    return m_editor->GetSelectCount() > 1;
  case ID_FONT:
  case ID_TEXT_LEFT:
  case ID_TEXT_CENTRE:
  case ID_TEXT_RIGHT:
    return SelectedText() != nullptr;
  default:
    return false;
  }
}

void CEditButtonDlg::UpdateToolBar()
{
  for (QAction* action : m_toolBar->actions()) {
    if (!action->isSeparator())
      action->setEnabled(IsCommandEnabled(action->data().toUInt()));
  }
}

bool CEditButtonDlg::OnCommand(UINT id)
{
  if (!m_editor)
    return false;
  switch (id) {
  case ID_ZOOM_IN:
  case ID_ZOOM_OUT: {
    const double step = 10 * m_editor->GetZoomFactor();
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
      m_editor->SetZoom(m_defaultZoom);
    else
      m_editor->SetZoom(m_editor->GetZoom() + (id == ID_ZOOM_IN ? step : -step));
    return true;
  }
  case ID_TO_FRONT:
  case ID_TO_BACK:
  case ID_UP:
  case ID_DOWN:
    if (!IsCommandEnabled(id))
      return true;
    if (id == ID_TO_FRONT)
      m_editor->Front();
    else if (id == ID_TO_BACK)
      m_editor->Bottom();
    else if (id == ID_UP)
      m_editor->Up();
    else
      m_editor->Down();
    RedrawAll();
    return true;
  case ID_ALIGN_LEFT:
  case ID_ALIGN_RIGHT:
  case ID_ALIGN_TOP:
  case ID_ALIGN_BOTTOM:
  case ID_SAME_SIZE:
    if (!IsCommandEnabled(id))
      return true;
    if (id == ID_ALIGN_LEFT)
      m_editor->LeftAlignSelected();
    else if (id == ID_ALIGN_RIGHT)
      m_editor->RightAlignSelected();
    else if (id == ID_ALIGN_TOP)
      m_editor->TopAlignSelected();
    else if (id == ID_ALIGN_BOTTOM)
      m_editor->BottomAlignSelected();
    else {
      m_editor->MakeSameSizeSelected();
      // Items that grew past the paper are pushed back onto it.
      m_editor->SetVirtualSize(m_editor->GetVirtualSize());
    }
    RedrawAll();
    return true;
  case ID_TEXT_LEFT:
  case ID_TEXT_CENTRE:
  case ID_TEXT_RIGHT:
    if (CKeyObject* text = SelectedText()) {
      text->SetFormat(AlignTextFormat(text->GetFormat(), id));
      RedrawAll();
    }
    return true;
  case ID_FONT:
    OnFontCommand();
    return true;
  case ID_GRID:
    m_editor->ShowGrid(m_editor->IsGridVisible() ? FALSE : TRUE);
    return true;
  case ID_EDIT_COPY:
  case ID_EDIT_CUT:
  case ID_EDIT_PASTE:
  case ID_EDIT_SELECT_ALL:
  case ID_EDIT_UNDO:
    OnEditCommand(id);
    return true;
  default:
    return false;
  }
}

void CEditButtonDlg::OnEditCommand(UINT id)
{
  if (TextBoxHasFocus()) {
    switch (id) {
    case ID_EDIT_COPY: m_textBox->copy(); break;
    case ID_EDIT_CUT: m_textBox->cut(); break;
    case ID_EDIT_PASTE: m_textBox->paste(); break;
    case ID_EDIT_SELECT_ALL: m_textBox->selectAll(); break;
    default: m_textBox->undo(); break;
    }
    return;
  }
  switch (id) {
  case ID_EDIT_COPY: m_editor->Copy(); return;
  case ID_EDIT_CUT: m_editor->Cut(); break;
  case ID_EDIT_PASTE: m_editor->Paste(); break;
  case ID_EDIT_SELECT_ALL: m_editor->SelectAll(); break;
  default: m_editor->Undo(); break;
  }
  CDiagramEntity* entity = nullptr;
  const int count = GetEditedObject(entity);
  OnSelectionChanged(count, entity);
}

void CEditButtonDlg::ShowTextBoxMenu(const QPoint& globalPos)
{
  QMenu menu(this);
  QAction* copy = menu.addAction(Lang(23, "copy", 9793));
  QAction* paste = menu.addAction(Lang(23, "paste", 9794));
  paste->setEnabled(m_textBox->canPaste());
  QAction* chosen = menu.exec(globalPos);
  if (chosen == copy)
    m_textBox->copy();
  else if (chosen == paste)
    m_textBox->paste();
}

// ---- Messages ------------------------------------------------------------------

bool CEditButtonDlg::event(QEvent* event)
{
  if (auto* message = AsAppMessage(event); message && message->Message() == kEditorNotifyMessage) {
    const auto* record = reinterpret_cast<const NMBUTTONEDITOR*>(message->LParam());
    if (record && record->hdr.idFrom == static_cast<std::uintptr_t>(IDC_EDITOR)) {
      if (record->hdr.code == BEN_LBUTTONDOWN) {
        OnSelectionChanged(record->nSelected, record->pObject);
        message->SetResult(1);
      } else if (record->hdr.code == BEN_MOVE) {
        RedrawTarget();
        message->SetResult(1);
      }
    }
    return true;
  }
  return CDiagramPropertyDlg::event(event);
}

bool CEditButtonDlg::eventFilter(QObject* watched, QEvent* event)
{
  if ((watched != m_textBox && watched != m_editor) ||
      (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
    return CDiagramPropertyDlg::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  UINT id = 0;
  if (key->matches(QKeySequence::Copy))
    id = ID_EDIT_COPY;
  else if (key->matches(QKeySequence::Cut) || (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier))
    id = ID_EDIT_CUT;
  else if (key->matches(QKeySequence::Paste))
    id = ID_EDIT_PASTE;
  else if (key->matches(QKeySequence::SelectAll))
    id = ID_EDIT_SELECT_ALL;
  else if (key->matches(QKeySequence::Undo))
    id = ID_EDIT_UNDO;
  if (id == 0)
    return CDiagramPropertyDlg::eventFilter(watched, event);
  // Claim the key before the focus widget's own handling, then act once.
  event->accept();
  if (event->type() == QEvent::KeyPress)
    OnCommand(id);
  return true;
}

void CEditButtonDlg::closeEvent(QCloseEvent* event)
{
  if (!UpdateData(TRUE)) {
    event->ignore();
    return;
  }
  m_ticker.stop();
  CDiagramPropertyDlg::closeEvent(event);
}

void CEditButtonDlg::hideEvent(QHideEvent* event)
{
  m_ticker.stop();
  m_validationOff = false;
  UpdateData(TRUE);
  CDiagramPropertyDlg::hideEvent(event);
}
