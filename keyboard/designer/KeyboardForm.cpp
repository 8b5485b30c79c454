/*
 * Shows the keyboards of a document in a sorted list, with the details of the current one beside
 * it, and carries out the commands on them. The document owns the keyboards; a list item holds
 * only the description and, under Qt::UserRole, the key that leads back to its keyboard. Values
 * pass through member variables: UpdateData moves them between controls and members, and
 * UpdateControls and UpdateKeyboardData between members and keyboard. A change of keyboard or page
 * also moves the page window in the neighbouring view, and this must happen before the page it
 * leaves is removed. The form blocks the list's signals while it changes the list itself.
 */
#include "keyboard/designer/KeyboardForm.h"

#include "core/app/AppCore.h"
#include "core/datafile/FilePaths.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "keyboard/designer/CreateKeyboardDlg.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/KeyboardLoader.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "keyboard/designer/KeyboardView.h"
#include "platform/messages/AppMessages.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/vertz418/VersionTables.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

TZ_IMPLEMENT_DYNCREATE(CKeyboardForm, CObject)

namespace {

constexpr int kSourceScaleFile = 'S';

QString Lang(int category, const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

// The list's sort: case-insensitive, as a sorted list box compares.
bool ListLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

// Shows the wait cursor for as long as the object lives, so that each early return restores it. Qt
// stacks override cursors; a copy would restore twice for one set, hence no copying.
class WaitCursor {
public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CKeyboardForm::CKeyboardForm()
{
  m_typeText = Lang(33, "none", 4144);
  BuildControls();
}

// The document holds the list by a guarded pointer, and may be gone first.
CKeyboardForm::~CKeyboardForm() = default;

void CKeyboardForm::SetKeyboardDoc(CKeyboardDoc* document) { m_doc = document; }

CKeyboardDoc* CKeyboardForm::GetKeyboardDoc() const
{
  // A document set by SetKeyboardDoc comes before the view's own. The result may be null, and
  // callers have to test it.
  return m_doc ? m_doc : dynamic_cast<CKeyboardDoc*>(GetDocument());
}

CKeyboardView* CKeyboardForm::GetKeyboardView() const
{
  // The view is found by position, as the first pane of the splitter the form sits in. Outside a
  // splitter, or with another widget in that pane, the result is null and the callers leave out
  // the window steps.
  auto* splitter = qobject_cast<QSplitter*>(parentWidget());
  return splitter && splitter->count() > 0 ? qobject_cast<CKeyboardView*>(splitter->widget(0)) : nullptr;
}

QAbstractButton* CKeyboardForm::GetPageUpButton() const { return m_pageUp; }
QAbstractButton* CKeyboardForm::GetPageDownButton() const { return m_pageDown; }

// ---- Controls ---------------------------------------------------------------------

void CKeyboardForm::BuildControls()
{
  m_descriptionEdit = new QLineEdit(this);
  m_descriptionEdit->setObjectName(QStringLiteral("KeyboardDescription"));
  m_descriptionEdit->setEnabled(false);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("KeyboardList"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);

  m_typeCaption = new QLabel(this);
  m_typeLabel = new QLabel(this);
  m_idCaption = new QLabel(this);
  m_idLabel = new QLabel(this);
  m_rangeCaption = new QLabel(this);
  m_rangeStartLabel = new QLabel(this);
  m_rangeEndLabel = new QLabel(this);
  m_pageUp = new QToolButton(this);
  m_pageUp->setObjectName(QStringLiteral("PageUp"));
  m_pageUp->setArrowType(Qt::UpArrow);
  m_pageDown = new QToolButton(this);
  m_pageDown->setObjectName(QStringLiteral("PageDown"));
  m_pageDown->setArrowType(Qt::DownArrow);

  auto makeGroup = [this](QGroupBox*& box, QButtonGroup*& group, int count) {
    box = new QGroupBox(this);
    group = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(box);
    for (int n = 0; n < count; ++n) {
      auto* radio = new QRadioButton(box);
      // The ids run from 0 and are the values that checkedId returns and UpdateData stores, so the
      // order of the buttons is part of the data's meaning and not just of the look.
      group->addButton(radio, n);
      layout->addWidget(radio);
    }
  };
  makeGroup(m_buttonTextBox, m_buttonTextGroup, 2);
  makeGroup(m_sortOrderBox, m_sortOrderGroup, 2);
  // The ids 0 to 3 stand for button sizes 1 to 4; see UpdateControls.
  makeGroup(m_buttonSizeBox, m_buttonSizeGroup, 4);
  m_buttonSizeBox->setEnabled(false);

  m_newButton = new QPushButton(this);
  m_deleteButton = new QPushButton(this);
  m_copyButton = new QPushButton(this);
  m_saveToButton = new QPushButton(this);
  m_loadFromButton = new QPushButton(this);
  m_styleCaption = new QLabel(this);
  m_styleFile = new QLabel(this);
  m_styleFile->setMinimumWidth(80);

  auto* details = new QGridLayout;
  details->addWidget(m_descriptionEdit, 0, 0, 1, 4);
  details->addWidget(m_typeCaption, 1, 0);
  details->addWidget(m_typeLabel, 1, 1, 1, 3);
  details->addWidget(m_idCaption, 2, 0);
  details->addWidget(m_idLabel, 2, 1, 1, 3);
  details->addWidget(m_rangeCaption, 3, 0);
  auto* range = new QHBoxLayout;
  range->addWidget(m_rangeStartLabel);
  range->addWidget(new QLabel(QStringLiteral("->"), this));
  range->addWidget(m_rangeEndLabel);
  range->addWidget(m_pageUp);
  range->addWidget(m_pageDown);
  range->addStretch();
  details->addLayout(range, 3, 1, 1, 3);
  auto* choices = new QHBoxLayout;
  choices->addWidget(m_buttonTextBox);
  choices->addWidget(m_sortOrderBox);
  choices->addWidget(m_buttonSizeBox);
  details->addLayout(choices, 4, 0, 1, 4);
  auto* style = new QHBoxLayout;
  style->addWidget(m_styleCaption);
  style->addWidget(m_styleFile, 1);
  details->addLayout(style, 5, 0, 1, 4);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {m_newButton, m_deleteButton, m_copyButton, m_saveToButton, m_loadFromButton})
    buttons->addWidget(button);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(details, 2);
  layout->addLayout(buttons);
  // Needs the radio buttons in their groups, as it fetches them by id.
  SetControlTexts();

  // Wraps a handler so that an open property dialog is closed before it runs. The member pointer
  // is captured by value because the connection outlives this function.
  auto command = [this](void (CKeyboardForm::*handler)()) {
    return [this, handler] {
      BeforeCommand();
      (this->*handler)();
    };
  };
  connect(m_newButton, &QPushButton::clicked, this, command(&CKeyboardForm::OnNew));
  connect(m_deleteButton, &QPushButton::clicked, this, command(&CKeyboardForm::OnRemove));
  connect(m_copyButton, &QPushButton::clicked, this, command(&CKeyboardForm::OnCopy));
  connect(m_saveToButton, &QPushButton::clicked, this, [this] {
    BeforeCommand();
    if (CKeyboardDoc* doc = GetKeyboardDoc())
      doc->OnSaveTo();
  });
  connect(m_loadFromButton, &QPushButton::clicked, this, [this] {
    BeforeCommand();
    if (CKeyboardDoc* doc = GetKeyboardDoc())
      doc->OnLoadFrom();
  });
  // Only the user's selection changes count; the form's own are silent.
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CKeyboardForm::OnSelchangeKeyboardList);
  // textEdited comes only from the user's editing, not from setText, so filling the field from
  // UpdateData does not count as a rename.
  connect(m_descriptionEdit, &QLineEdit::textEdited, this, [this] {
    BeforeCommand();
    OnChangeDescription();
  });
  // These need no BeforeCommand, as the handler closes the property dialog itself.
  connect(m_pageUp, &QToolButton::clicked, this, [this] { OnDeltaposPageUpdown(1); });
  connect(m_pageDown, &QToolButton::clicked, this, [this] { OnDeltaposPageUpdown(-1); });
}

void CKeyboardForm::SetControlTexts()
{
  m_typeCaption->setText(Lang(33, "type", 4140) + QStringLiteral(" = "));
  m_idCaption->setText(Lang(33, "identifier", 4117) + QStringLiteral(" = "));
  m_rangeCaption->setText(Lang(33, "keyRange", 4115));
  m_buttonTextBox->setTitle(Lang(33, "buttonText", 4138));
  m_buttonTextGroup->button(0)->setText(Lang(33, "byText", 4220));
  m_buttonTextGroup->button(1)->setText(Lang(33, "byNumber", 4221));
  m_sortOrderBox->setTitle(Lang(33, "sortOrder", 4219));
  m_sortOrderGroup->button(0)->setText(Lang(33, "byText", 4220));
  m_sortOrderGroup->button(1)->setText(Lang(33, "byNumber", 4221));
  m_buttonSizeBox->setTitle(Lang(33, "buttonSize", 4222));
  m_buttonSizeGroup->button(0)->setText(Lang(33, "small", 4224));
  m_buttonSizeGroup->button(1)->setText(Lang(33, "medium", 4225));
  m_buttonSizeGroup->button(2)->setText(Lang(33, "large", 4226));
  m_buttonSizeGroup->button(3)->setText(Lang(33, "extraLarge", 4227));
  m_newButton->setText(Lang(33, "new", 4123));
  m_deleteButton->setText(Lang(33, "delete", 4124));
  m_copyButton->setText(Lang(33, "copy", 4125));
  m_saveToButton->setText(Lang(13, "saveTo", 7344));
  m_loadFromButton->setText(Lang(13, "loadFrom", 7343));
  m_styleCaption->setText(Lang(33, "defaultStyleFile", 4244) + QStringLiteral(" = "));
}

void CKeyboardForm::EnableDescription(bool enable) { m_descriptionEdit->setEnabled(enable); }
void CKeyboardForm::EnableButtonText(bool enable) { m_buttonTextBox->setEnabled(enable); }
void CKeyboardForm::EnableSortOrder(bool enable) { m_sortOrderBox->setEnabled(enable); }
void CKeyboardForm::EnableButtonSize(bool enable) { m_buttonSizeBox->setEnabled(enable); }

bool CKeyboardForm::UpdateData(bool save)
{
  // With save set, the controls are read into the members; otherwise the members are shown in the
  // controls. A group with nothing checked reads as -1.
  if (save) {
    m_description = m_descriptionEdit->text();
    m_buttonTextChoice = m_buttonTextGroup->checkedId();
    m_sortOrderChoice = m_sortOrderGroup->checkedId();
    m_buttonSizeChoice = m_buttonSizeGroup->checkedId();
    return true;
  }
  const QSignalBlocker quiet(m_descriptionEdit);
  // setText puts the cursor at the end and clears the undo history, so it is left out when the
  // text is the same. Otherwise each refresh during typing would throw the cursor out of place.
  if (m_descriptionEdit->text() != m_description)
    m_descriptionEdit->setText(m_description);
  m_rangeStartLabel->setText(m_rangeStart);
  m_rangeEndLabel->setText(m_rangeEnd);
  m_typeLabel->setText(m_typeText);
  m_idLabel->setText(m_idText);
  auto check = [](QButtonGroup* group, int id) {
    // -1 leaves every radio button of the group unchecked.
    group->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, which is why exclusivity is
    // off during this loop.
    for (QAbstractButton* button : group->buttons())
      button->setChecked(group->id(button) == id);
    group->setExclusive(true);
  };
  check(m_buttonTextGroup, m_buttonTextChoice);
  check(m_sortOrderGroup, m_sortOrderChoice);
  check(m_buttonSizeGroup, m_buttonSizeChoice);
  return true;
}

// ---- Updates --------------------------------------------------------------------------

void CKeyboardForm::OnInitialUpdate()
{
  CView::OnInitialUpdate();
  CKeyboardDoc* doc = GetKeyboardDoc();
  SetControlTexts();
  // Holds to the end of the function: filling and selecting must not run OnSelchangeKeyboardList,
  // which would switch keyboards halfway through.
  const QSignalBlocker quiet(m_list);
  m_list->clear();
  if (!doc)
    return;
  doc->AttachKeyboardList(m_list);
  // Keyboards without a current one among them are removed from the document, not listed.
  if (!doc->GetCurrentKeyboard() && !doc->GetKeyboards().empty())
    doc->RemoveAllKeyboards();
  if (doc->GetCurrentKeyboard())
    for (const auto& [key, keyboard] : doc->GetKeyboards()) {
      const QString text = QString::fromStdString(keyboard->GetDescription());
      auto* item = new QListWidgetItem(text);
      item->setData(Qt::UserRole, static_cast<uint>(key));
      m_list->insertItem(SortedRow(text), item);
    }
  SelectListViaKey(doc->GetCurrentKeyboard());
  UpdateControls(doc->GetCurrentKeyboard());
  ComputeKeyRange();
  UpdateTitle();
  UpdateVersion();
}

void CKeyboardForm::OnKeyboardUpdate(QWidget*, LPARAM hint)
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  if (!doc)
    return;
  // A commit goes from the form to the keyboard and returns at once. Running on into the refresh
  // would serve no purpose here, as the controls are the source.
  if (hint == keyboardhint::kCommit) {
    if (UpdateData(true))
      UpdateKeyboardData(doc->GetCurrentKeyboard());
    return;
  }
  if (hint == 1 || hint == keyboardhint::kReplaced) {
    OnInitialUpdate();
    // The page window belongs to a keyboard that may have been replaced, so the view is set up
    // anew along with the list.
    if (CKeyboardView* view = GetKeyboardView()) {
      view->OnInitialUpdate();
      view->InitNewView();
    }
  }
  UpdateControls(doc->GetCurrentKeyboard());
  ComputeKeyRange();
  UpdateTitle();
  m_styleFile->setText(QString::fromStdString(CompactFilePath(m_styleFile, doc->GetDefaultStyleFileName())));
}

// Sets the members for the state without a keyboard. Apart from disabling the description it
// touches no control, so UpdateData(false) has to follow.
void CKeyboardForm::Init()
{
  EnableDescription(false);
  m_description.clear();
  m_typeText = Lang(33, "none", 4144);
  m_idText = m_rangeStart = m_rangeEnd = QStringLiteral("0");
  m_maxPages = 1;
  m_buttonTextChoice = 0;
  m_sortOrderChoice = 0;
}

void CKeyboardForm::UpdateControls(const CKeyboard* keyboard)
{
  if (!keyboard) {
    Init();
  } else {
    const bool touch = keyboard->IsTouchKeyboard();
    m_description = QString::fromStdString(keyboard->GetDescription());
    m_typeText = QString::fromStdString(CKeyboardTypes::GetKeyboardTypeStr(keyboard->GetType()));
    m_idText = QString::number(keyboard->GetID());
    // Takes the document's current keyboard, not the argument; callers pass the current one, so
    // both agree.
    ComputeKeyRange();
    m_maxPages = keyboard->GetMaxPages();
    m_buttonTextChoice = keyboard->GetButtonNumbers();
    m_sortOrderChoice = keyboard->GetSortType();
    // Sizes count from 1 and radio ids from 0: size 3 checks button 2. Size 0 becomes -1, which
    // checks none, and the group is disabled below.
    m_buttonSizeChoice = keyboard->GetButtonSize() - 1;
    EnableDescription(touch);
    EnableButtonText(touch);
    // The sort order can be changed only on a touch keyboard of the dynamic type.
    EnableSortOrder(touch && keyboard->GetType() == KEYBOARD_TYPE_DYNAMIC);
    EnableButtonSize(touch && keyboard->GetButtonSize() != 0);
    UpdateTitle();
  }
  // ComputeKeyRange has already shown the members once, before the choices were set. This call
  // brings the final values to the controls.
  UpdateData(false);
}

// Copies from the members, not from the controls, so UpdateData(true) must come first or stale
// values are stored.
void CKeyboardForm::UpdateKeyboardData(CKeyboard* keyboard) const
{
  if (!keyboard)
    return;
  keyboard->SetDescription(m_description.toStdString());
  keyboard->SetButtonNumbers(m_buttonTextChoice);
  keyboard->SetSortType(m_sortOrderChoice);
  // The reverse of the step in UpdateControls: button 2 gives size 3, and -1 for nothing checked
  // gives size 0 again.
  keyboard->SetButtonSize(m_buttonSizeChoice + 1);
}

void CKeyboardForm::ComputeKeyRange()
{
  const CKeyboardDoc* doc = GetKeyboardDoc();
  const CKeyboard* keyboard = doc ? doc->GetCurrentKeyboard() : nullptr;
  if (!keyboard)
    return;
  // Keys are numbered from 1 across all pages. With 30 keys per page, page 2 starts at 2 * 30 + 1
  // = 61 and ends at 61 + 30 - 1 = 90.
  const int first = keyboard->GetCurrentPageNum() * keyboard->GetKeysPerPage() + 1;
  const int last = first + keyboard->GetKeysPerPage() - 1;
  m_rangeStart = QString::number(first);
  m_rangeEnd = QString::number(last);
  // This shows all members, not only the range, so any value still just in a control is replaced
  // by its member.
  UpdateData(false);
}

void CKeyboardForm::UpdateTitle()
{
  if (CKeyboardDoc* doc = GetKeyboardDoc())
    doc->SetFrameTitle(QString(m_description + QStringLiteral(" - ") + Lang(33, "keyRange", 4115) +
                               QStringLiteral(" ") + m_rangeStart + QStringLiteral(" -> ") + m_rangeEnd)
                         .toStdString());
}

std::string CKeyboardForm::GetVersionText() const
{
  const CKeyboardDoc* doc = GetKeyboardDoc();
  if (!doc)
    return {};
  const char* version = GetAVersionShort(doc->GetVersionIndex(), VERTYPE_VERSION);
  // A null version adds nothing after the last space; building a string from a null pointer would
  // be undefined.
  return GetScaleTypeStr(doc->GetScaleFamily()) + " - " + GetLangString(4, "editorVersion", 6108) + " " +
         (version ? version : "");
}

void CKeyboardForm::UpdateVersion() { Q_EMIT versionTextChanged(QString::fromStdString(GetVersionText())); }

// ---- The list ---------------------------------------------------------------------------

int CKeyboardForm::ListIndexOfKey(DWORD key) const
{
  for (int row = 0; row < m_list->count(); ++row)
    if (m_list->item(row)->data(Qt::UserRole).toUInt() == key)
      return row;
  return -1;
}

int CKeyboardForm::SortedRow(const QString& text) const
{
  int row = 0;
  // Stops at the first item that sorts after the text, so equal texts go behind the existing ones.
  // For "deli" in Bakery, Deli, Meat the loop passes Bakery and Deli and returns 2. A text that
  // sorts last gets the row count, which insertItem takes as an append.
  while (row < m_list->count() && !ListLess(text, m_list->item(row)->text()))
    ++row;
  return row;
}

// Adds the keyboard's item to the selection without clearing what is selected; a caller that wants
// it alone clears first. No keyboard switch results, as the signals are blocked.
void CKeyboardForm::SelectListViaKey(const CKeyboard* keyboard)
{
  if (!keyboard)
    return;
  const int row = ListIndexOfKey(keyboard->MakeKey());
  if (row < 0)
    return;
  const QSignalBlocker quiet(m_list);
  m_list->item(row)->setSelected(true);
  // NoUpdate moves the current row and leaves the selection alone. The current row matters because
  // OnSelchangeKeyboardList reads it.
  m_list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

// Makes one row the sole selection and switches to its keyboard. Clearing and selecting would each
// raise a signal, so they run silently and the handler is called once at the end.
void CKeyboardForm::SelectItemInListBox(int index)
{
  {
    const QSignalBlocker quiet(m_list);
    m_list->clearSelection();
    if (QListWidgetItem* item = m_list->item(index)) {
      item->setSelected(true);
      m_list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    }
  }
  OnSelchangeKeyboardList();
}

// Hands the keyboard to the document and returns its row in the list, or -1 without a document or
// keyboard. The key must be the keyboard's own, since later lookups go from the item's key to the
// document.
int CKeyboardForm::AddKeyboard(std::unique_ptr<CKeyboard> keyboard, DWORD key)
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  if (!doc || !keyboard)
    return -1;
  // Read before the move below, after which the pointer is empty.
  const QString text = QString::fromStdString(keyboard->GetDescription());
  doc->StoreKeyboard(std::move(keyboard));
  // A keyboard stored in place of another under the same key keeps one item.
  const QSignalBlocker quiet(m_list);
  if (const int old = ListIndexOfKey(key); old >= 0)
    delete m_list->takeItem(old);
  auto* item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, static_cast<uint>(key));
  const int row = SortedRow(text);
  m_list->insertItem(row, item);
  return row;
}

void CKeyboardForm::RemoveKeyboardFromList(int index)
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  QListWidgetItem* item = m_list->item(index);
  if (!doc || !item)
    return;
  const DWORD key = item->data(Qt::UserRole).toUInt();
  if (doc->GetKeyboard(key)) {
    item->setSelected(false);
    // The following row is chosen, and after the last one row 0: in a list of three, index 2 gives
    // 0. Selecting it first lets OnSelchangeKeyboardList take the page window to another keyboard
    // before this one is removed.
    const int next = index + 1 < m_list->count() ? index + 1 : 0;
    SelectItemInListBox(next);
    // The page window must not go down with the keyboard.
    if (doc->GetCurrentKeyboard() == doc->GetKeyboard(key))
      if (CKeyboardView* view = GetKeyboardView())
        view->MovePageWindow(doc->GetCurrentKeyboard()->GetCurrentPage(), nullptr);
    doc->RemoveKeyboard(key);
  }
  {
    const QSignalBlocker quiet(m_list);
    // The index still fits, because selecting another row does not move any items.
    delete m_list->takeItem(index);
  }
  // With the list empty there is no current keyboard, and the controls go back to their empty
  // state.
  if (m_list->count() == 0) {
    doc->SetCurrentKeyboard(static_cast<CKeyboard*>(nullptr));
    Init();
    UpdateData(false);
  }
}

// ---- Handlers ---------------------------------------------------------------------------

bool CKeyboardForm::ChooseKeyboard(KeyboardChoice& choice)
{
  CCreateKbrdDlg dialog(GetKeyboardDoc(), this);
  if (choice.copying) {
    dialog.SetType(choice.type);
    dialog.OnInitDialog();
    dialog.DescriptionEdit()->setText(QString::fromStdString(choice.description));
  }
  if (RunCreateDialog(dialog) != QDialog::Accepted)
    return false;
  choice.type = dialog.GetType();
  choice.id = dialog.GetID();
  choice.description = dialog.GetDescription();
  return true;
}

int CKeyboardForm::RunCreateDialog(CCreateKbrdDlg& dialog) { return dialog.exec(); }

void CKeyboardForm::OnNew()
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  if (!doc)
    return;
  KeyboardChoice choice;
  if (!ChooseKeyboard(choice))
    return;
  std::unique_ptr<CKeyboard> keyboard = doc->CreateKeyboard(choice.type, choice.id, true);
  if (!keyboard)
    return;
  keyboard->SetDescription(choice.description);
  // Kept because the move below empties the unique_ptr; from then on the document owns the
  // keyboard.
  CKeyboard* made = keyboard.get();
  const int index = AddKeyboard(std::move(keyboard), CKeyboard::MakeKey(choice.id, choice.type));
  // OnSelchangeKeyboardList does nothing when there is no current keyboard to leave. The first
  // keyboard must therefore be made current here and the view set up for it.
  if (m_list->count() == 1) {
    doc->SetCurrentKeyboard(made);
    if (CKeyboardView* view = GetKeyboardView()) {
      view->OnInitialUpdate();
      view->InitNewView();
    }
  }
  doc->SetModifiedFlag(TRUE);
  SelectItemInListBox(index);
}

void CKeyboardForm::OnRemove()
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  if (!doc || m_list->selectedItems().isEmpty())
    return;
  // The second button is the default, so a stray Enter answers No.
  if (TzMessageBox(GetLangString(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_DEFBUTTON2) != TZ_IDYES)
    return;
  // The rows are noted first, since RemoveKeyboardFromList changes the selection and deletes items
  // as it goes.
  std::vector<int> rows;
  for (const QListWidgetItem* item : m_list->selectedItems())
    rows.push_back(m_list->row(item));
  std::sort(rows.begin(), rows.end());
  // Works from the highest row down so that the remaining numbers stay right. With rows 1 and 3
  // chosen, removing 1 first would turn 3 into 2.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    RemoveKeyboardFromList(*row);
  {
    const QSignalBlocker quiet(m_list);
    m_list->clearSelection();
  }
  // Once no keyboard is left the document gives up its path, source type and title, unless its
  // source type is kSourceScaleFile.
  if (doc->GetKeyboards().empty() && doc->GetSourceType() != kSourceScaleFile) {
    doc->SetPathName(std::string());
    doc->SetSourceType(0);
    doc->SetFrameTitle(std::string());
  }
}

void CKeyboardForm::OnCopy()
{
  const WaitCursor wait;
  CKeyboardDoc* doc = GetKeyboardDoc();
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  if (!doc || selected.size() != 1)
    return;
  const CKeyboard* keyboard = doc->GetKeyboard(selected.front()->data(Qt::UserRole).toUInt());
  if (!keyboard)
    return;
  // Only touch keyboards can be copied; for others a message is shown and nothing changes.
  if (!keyboard->IsTouchKeyboard()) {
    TzMessageBox(GetLangString(33, "keyboardExists", 4110), TZ_MB_OK);
    return;
  }
  KeyboardChoice choice;
  choice.type = keyboard->GetType();
  choice.id = keyboard->GetID();
  choice.description = keyboard->GetDescription() + "(Copy)";
  choice.copying = true;
  if (!ChooseKeyboard(choice))
    return;
  std::unique_ptr<CKeyboard> copy = keyboard->Clone(choice.id);
  if (!copy)
    return;
  copy->SetDescription(choice.description);
  // Taken from the copy itself, so it matches whatever type and id the clone carries, and taken
  // before the move.
  const DWORD key = copy->MakeKey();
  SelectItemInListBox(AddKeyboard(std::move(copy), key));
}

// Switches to the keyboard of the current row: stores the edits in the old one, makes the new one
// current and moves the page window across. If a step before the switch fails, the document keeps
// its current keyboard.
void CKeyboardForm::OnSelchangeKeyboardList()
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  CKeyboard* old = doc ? doc->GetCurrentKeyboard() : nullptr;
  // The list allows several selected rows, so the current row decides which keyboard is shown.
  const int row = m_list->currentRow();
  if (!old || row < 0)
    return;
  CKeyboard* next = doc->GetKeyboard(m_list->item(row)->data(Qt::UserRole).toUInt());
  if (!next || next == old)
    return;
  CKeyboardEditor* oldPage = old->GetCurrentPage();
  // The page window is carried from page to page; when the old page has none there is nothing to
  // carry, and the switch is not made.
  if (!oldPage || !oldPage->HasWindow() || !UpdateData(true))
    return;
  // Must come before the new keyboard is made current: the controls still show the old keyboard's
  // values, and those belong to it.
  UpdateKeyboardData(old);
  doc->SetCurrentKeyboard(next);
  next->SetCurrentPageNum(0);
  if (CKeyboardView* view = GetKeyboardView()) {
    view->MovePageWindow(oldPage, next->GetCurrentPage());
    view->InitNewView();
  }
}

void CKeyboardForm::OnChangeDescription()
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  CKeyboard* keyboard = doc ? doc->GetCurrentKeyboard() : nullptr;
  {
    const QSignalBlocker quiet(m_list);
    // Editing renames the current keyboard, so a wider selection is narrowed to its item alone
    // before the text is changed.
    m_list->clearSelection();
  }
  SelectListViaKey(keyboard);
  if (!keyboard || !UpdateData(true) || m_description.toStdString() == keyboard->GetDescription())
    return;
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  // After the clearing above, this means that the current keyboard has no item in the list.
  if (selected.size() != 1)
    return;
  keyboard->SetDescription(m_description.toStdString());
  // Renamed in place: the item keeps its index until the list is rebuilt.
  selected.front()->setText(m_description);
  UpdateTitle();
}

// Moves one page on for a delta of zero or more, otherwise one back. An empty page is removed when
// it is left, and going on from a filled last page adds a new one.
void CKeyboardForm::OnDeltaposPageUpdown(int delta)
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  if (!doc)
    return;
  doc->ClosePropertyDialog();
  CKeyboard* keyboard = doc->GetCurrentKeyboard();
  if (!keyboard)
    return;
  const int current = keyboard->GetCurrentPageNum();
  const bool up = delta >= 0;
  // Pages count from 0: with a maximum of 3 the last is page 2, and going on from there does
  // nothing.
  if (up && current >= m_maxPages - 1)
    return;
  if (!up && current <= 0)
    return;
  const int wanted = up ? current + 1 : current - 1;
  CKeyboardEditor* old = keyboard->GetCurrentPage();
  if (!old)
    return;
  const bool empty = old->GetObjectCount() == 0;
  // Null here means that the wanted page does not exist yet; the WORD cast is reached only for
  // numbers below the page count.
  CKeyboardEditor* next = wanted < keyboard->GetPageCount() ? keyboard->GetPage(static_cast<WORD>(wanted)) : nullptr;
  CKeyboardView* view = GetKeyboardView();
  auto move = [&](CKeyboardEditor* to) {
    if (view)
      view->MovePageWindow(old, to);
  };

  int shown = current;
  if (!up) {
    // The window has to leave the old page before RemovePage, or it would still be attached to a
    // page that is gone.
    move(next);
    if (empty)
      keyboard->RemovePage(old);
    // Removing the page just left does not shift those before it: from page 2 the number shown is
    // 1 in either case.
    shown = wanted;
  } else if (next) {
    move(next);
    // Leaving empty page 1 for page 2 makes the latter page 1 once the empty one is removed. shown
    // therefore keeps its value, though the window shows another page.
    if (empty)
      keyboard->RemovePage(old); // the pages after it moved down by one
    else
      shown = wanted;
  } else if (!empty) {
    std::unique_ptr<CKeyboardEditor> page = CKeyboardTypes::CreateKeyboardEditor(*keyboard, doc->GetEditorSetup());
    if (!page)
      return; // no record for the keyboard: no page is added
    CKeyboardEditor* added = keyboard->AddTailPage(std::move(page));
    move(added);
    shown = wanted;
  }
  keyboard->SetCurrentPageNum(static_cast<WORD>(shown));
  if (view)
    view->InitNewView();
  ComputeKeyRange();
  UpdateTitle();
}

// Returns 1 when the save may go on and 0 when the keyboards could not be converted. Without a
// converter only the form's edits are stored.
LRESULT CKeyboardForm::OnSaveEditData(WPARAM convert)
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  if (!doc)
    return 1;
  // Brings the edits still in the controls into the current keyboard; without it the records below
  // would hold the old values.
  doc->UpdateAllViews(nullptr, keyboardhint::kCommit);
  auto* converter = reinterpret_cast<CFileConvert*>(convert);
  if (!converter)
    return 1;
  const std::vector<CKeyboard*> all = doc->GetAll();
  keyboard::KEYBucket bucket;
  std::string error;
  const int records = CKeyboardLoader::ArrayToBucket(bucket, all, CKeyboardLoader::KeyboardFileWriter(), &error);
  if (records < 0) {
    // Nothing of the keyboards goes into the data file rather than a part.
    CKeyboardLoader::EmptyBucket(bucket);
    TzMessageBox(error, TZ_MB_OK | TZ_MB_ICONSTOP);
    return 0;
  }
  FillKEYBucket(*converter, bucket);
  // The bucket is emptied here as well as on the failure path above, so each way out after
  // ArrayToBucket goes through EmptyBucket.
  CKeyboardLoader::EmptyBucket(bucket);
  if (converter->GetOverwriteFilename())
    UpdateTitle();
  return 1;
}

LRESULT CKeyboardForm::OnFileNew()
{
  if (CKeyboardDoc* doc = GetKeyboardDoc())
    doc->Reset();
  return 1;
}

LRESULT CKeyboardForm::OnSaveFiles(WPARAM how)
{
  CKeyboardDoc* doc = GetKeyboardDoc();
  return doc ? static_cast<LRESULT>(doc->InstigateSave(how)) : 0;
}

void CKeyboardForm::BeforeCommand()
{
  if (CKeyboardDoc* doc = GetKeyboardDoc())
    doc->ClosePropertyDialog();
}

void CKeyboardForm::DescEditFunc(UINT id)
{
  // The edit commands apply to the description only while it has the focus, so that a shortcut
  // used elsewhere does not change it.
  if (!m_descriptionEdit->hasFocus())
    return;
  switch (id) {
  case ID_EDIT_COPY: m_descriptionEdit->copy(); break;
  case ID_EDIT_CUT: m_descriptionEdit->cut(); break;
  case ID_EDIT_PASTE: m_descriptionEdit->paste(); break;
  case ID_EDIT_SELECT_ALL: m_descriptionEdit->selectAll(); break;
  case ID_EDIT_UNDO: m_descriptionEdit->undo(); break;
  default: break;
  }
}

// The result tells whether the command was handled here. Edit commands count as handled even when
// the description has no focus, and view commands even when there is no view.
bool CKeyboardForm::OnCommand(UINT id)
{
  BeforeCommand();
  switch (id) {
  case ID_EDIT_COPY:
  case ID_EDIT_CUT:
  case ID_EDIT_PASTE:
  case ID_EDIT_SELECT_ALL:
  case ID_EDIT_UNDO: DescEditFunc(id); return true;
  case CKeyboardView::ID_VIEW_CREATEBUTTON:
  case CKeyboardView::ID_VIEW_ZOOMIN:
  case CKeyboardView::ID_VIEW_ZOOMOUT:
  case CKeyboardView::ID_VIEW_PRINT:
  case CKeyboardView::ID_FILE_PRINT:
  case CKeyboardView::ID_VIEW_PRINTPREVIEW:
    if (CKeyboardView* view = GetKeyboardView())
      return view->OnCommand(id);
    return true;
  default: return false;
  }
}

// The commands for the view are enabled only if there is a view and its OnUpdateViewPrint agrees;
// other ids are reported as enabled.
bool CKeyboardForm::OnUpdateCommand(UINT id) const
{
  switch (id) {
  case CKeyboardView::ID_VIEW_CREATEBUTTON:
  case CKeyboardView::ID_VIEW_ZOOMIN:
  case CKeyboardView::ID_VIEW_ZOOMOUT:
  case CKeyboardView::ID_VIEW_PRINT:
  case CKeyboardView::ID_VIEW_PRINTPREVIEW:
    if (const CKeyboardView* view = GetKeyboardView())
      return view->OnUpdateViewPrint();
    return false;
  default: return true;
  }
}

bool CKeyboardForm::event(QEvent* event)
{
  // Application messages arrive as Qt events, and the sender reads the answer from the event, so
  // SetResult must be called before returning. Messages not named here go on to QWidget like
  // ordinary events.
  if (CAppMessageEvent* message = AsAppMessage(event)) {
    switch (message->Message()) {
    case WM_SAVE_DATA_FILE: message->SetResult(OnSaveEditData(message->WParam())); return true;
    case WM_RESET_EDITOR: message->SetResult(OnFileNew()); return true;
    default: break;
    }
  }
  return QWidget::event(event);
}
