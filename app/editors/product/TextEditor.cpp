/*
 * Runs the edit page for one text of the current product record, from building its controls to
 * storing the result. OnInitDialog creates the widgets; OnSetActive fits them to the document's
 * language and limits and then has the base class load the record; OnKillActive has the base store
 * it. User input lands in the editor, and the editor's change notification refreshes counts and
 * preview and marks the record as changed. A shared quiet flag mutes that notification while the
 * page loads text itself. Set-up calls may come before the controls exist: their values are kept
 * in members and applied later.
 */
#include "app/editors/product/TextEditor.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/TextRules.h"
#include "controls/textedit/ExKeyboard.h"
#include "controls/textedit/ScaleFonts.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "core/text/AEdit.h"
#include "core/widgets/WaitCursor.h"
#include "platform/ddx/DataExchange.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

TZ_IMPLEMENT_DYNCREATE(CTextEditor, CPLUPageBase)

namespace {

// A text of the page: control, category, key and default text id.
struct TextPageText {
  // In the caption table this is the number behind a control's object name; in the menu table it
  // is the item position passed to SetPopupMenuText.
  int control;
  int category;
  const char* key;
  UINT text;
};
constexpr TextPageText kTextPageCaptions[] = {
  {1414, 13, "specialChars", 7244}, {1443, 13, "font", 7243},  {1125, 13, "effects", 7345},
  {33002, 13, "cut", 7290},         {33003, 13, "copy", 7243}, {33004, 13, "paste", 7291},
  {1451, 13, "bank", 7293},
};
// The editor's pop-up menu, items 0 to 4.
constexpr TextPageText kTextPageMenu[] = {
  {0, 13, "cut", 7290}, {1, 13, "copy", 7243}, {2, 13, "paste", 7291}, {3, 13, "delete", 7206},
  {4, 13, "selectAll", 7304},
};

// The effect list after its empty entry: text and effect number (the
// editor's effect table row).
struct TextEffectEntry {
  int category;
  const char* key;
  UINT text;
  int number;
  bool hindi;
};
// The row order is the display order and differs from the effect numbers: the Hindi pair comes
// last but has numbers 1 and 2. The number therefore travels as item data, and a list index must
// not be used in its place.
constexpr TextEffectEntry kTextEffects[] = {
  {13, "inverseOn", 7346, 3, false},   {13, "inverseOff", 7347, 4, false}, {13, "strikeoutOn", 7348, 5, false},
  {13, "strikeoutOff", 7349, 6, false}, {13, "hindiOn", 7351, 1, true},     {13, "hindiOff", 7352, 2, true},
};

QString PageLang(const TextPageText& text)
{
  return QString::fromStdString(GetLangString(text.category, text.key, text.text));
}

QString PageLang(int category, const char* key, UINT text)
{
  return QString::fromStdString(GetLangString(category, key, text));
}

// Cells of the editor: wide enough for a label line, a few lines high.
constexpr int kTextEditorColumns = 40;
constexpr int kTextEditorLines = 10;

} // namespace

CTextEditor::CTextEditor()
  : CPLUPageBase(IDD)
{
}

CTextEditor::~CTextEditor() = default;

// ---- Set-up by the host ------------------------------------------------------------------

void CTextEditor::SetMaxLength(int length)
{
  // Without an editor the value is just remembered; OnInitDialog and OnSetActive both pass it on
  // as the limit.
  m_nMaxLength = length;
  if (!m_pEditor)
    return;
  m_pEditor->SetLimitText(static_cast<DWORD>(length));
  // A page out of sight does not take the preview from the one on show.
  ShowCounts(static_cast<int>(m_pEditor->GetTextLength()));
  if (!isHidden())
    PreviewText();
}

void CTextEditor::EnableFormatting(BOOL enable)
{
  // The switch is stored before the editor check because OnInitDialog calls this method again with
  // the stored value once the controls exist.
  m_bFormatting = enable;
  if (!m_pEditor)
    return;
  if (m_nTextIndex == 0)
    m_pEditor->EnableReturnKey(enable != FALSE);
  // A read-only text takes no effects either.
  m_pEffects->setEnabled(enable && m_bEditable);
}

void CTextEditor::SetCaption(const std::string& text)
{
  SetCaption(QString::fromStdString(text));
}

void CTextEditor::SetCaption(const QString& text)
{
  m_strCaption = text;
  CPLUPageBase::SetCaption(text);
  setWindowTitle(text);
}

// ---- Creation ------------------------------------------------------------------------------

void CTextEditor::BuildControls()
{
  auto* editorFrame = new QFrame(this);
  editorFrame->setFrameShape(QFrame::StyledPanel);
  editorFrame->setFrameShadow(QFrame::Sunken);
  auto* frameLayout = new QVBoxLayout(editorFrame);
  frameLayout->setContentsMargins(2, 2, 2, 2);
  m_pEditor = new CAEdit(editorFrame);
  m_pEditor->Create(ES_MULTILINE, QRect(0, 0, 400, 160), editorFrame, static_cast<UINT>(IDC_EDITOR));
  // The editor counts its line width from its size when it loads a text, so
  // its size is fixed: whole cells and the scroll bar.
  const QSize cell = m_pEditor->CellSize();
  const int scrollBar = m_pEditor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pEditor);
  // With a cell of 10 by 16 pixels and a 16 pixel scroll bar this gives 400 + 16 + 5 + 2 = 423
  // wide and 160 + 2 = 162 high. The half cell and the 2 pixels are slack beyond the whole cells.
  m_pEditor->setFixedSize(cell.width() * kTextEditorColumns + scrollBar + cell.width() / 2 + 2,
                          cell.height() * kTextEditorLines + 2);
  frameLayout->addWidget(m_pEditor);
  connect(m_pEditor, &CAEdit::editNotify, this, [this](UINT code) { OnEditorNotify(code); });

  auto* buttons = new QVBoxLayout;
  const UINT commands[] = {ID_CUT, ID_COPY, ID_PASTE};
  for (int i = 0; i < 3; ++i) {
    m_pClipboardButtons[i] = new QPushButton(this);
    m_pClipboardButtons[i]->setObjectName(DialogControlName(static_cast<int>(commands[i])));
    // Without a focus policy a click on these buttons leaves the keyboard focus in the editor, so
    // typing can go on at once.
    m_pClipboardButtons[i]->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_pClipboardButtons[i]);
  }
  buttons->addStretch(1);
  connect(m_pClipboardButtons[0], &QPushButton::clicked, this, [this] { m_pEditor->OnCutUsingClipboard(); });
  connect(m_pClipboardButtons[1], &QPushButton::clicked, this, [this] { m_pEditor->OnCopyToClipboard(); });
  connect(m_pClipboardButtons[2], &QPushButton::clicked, this, [this] { m_pEditor->OnPasteFromClipboard(); });

  auto* formats = new QHBoxLayout;
  auto* fontTitle = new QLabel(this);
  fontTitle->setObjectName(DialogControlName(1443));
  m_pFonts = new QComboBox(this);
  m_pFonts->setObjectName(DialogControlName(IDC_FONTS));
  m_pFonts->setMinimumContentsLength(3);
  auto* effectsTitle = new QLabel(this);
  effectsTitle->setObjectName(DialogControlName(1125));
  m_pEffects = new QComboBox(this);
  m_pEffects->setObjectName(DialogControlName(IDC_EFFECTS));
  m_pEffects->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  formats->addWidget(fontTitle);
  formats->addWidget(m_pFonts);
  formats->addSpacing(16);
  formats->addWidget(effectsTitle);
  formats->addWidget(m_pEffects);
  formats->addStretch(1);
  // The activated signal comes from a user's choice and not from setCurrentIndex, so the page can
  // preset or reset both lists without inserting a code into the text.
  connect(m_pFonts, &QComboBox::activated, this, [this](int index) { OnFontChosen(index); });
  connect(m_pEffects, &QComboBox::activated, this, [this](int index) { OnEffectChosen(index); });

  auto* specials = new QGroupBox(this);
  specials->setObjectName(DialogControlName(1414));
  auto* specialsLayout = new QHBoxLayout(specials);
  m_pKeyboard = new CExKeyboard(specials);
  m_pKeyboard->setObjectName(DialogControlName(IDC_KEYBOARD));
  m_pKeyboard->setFixedSize(m_pKeyboard->GetColumns() * 30, m_pKeyboard->GetRows() * 30);
  connect(m_pKeyboard, &CExKeyboard::CharacterClicked, this, [this](int code) { OnKeyboardChar(code); });
  auto* bankTitle = new QLabel(specials);
  bankTitle->setObjectName(DialogControlName(1451));
  m_pBankSpin = new QSpinBox(specials);
  m_pBankSpin->setObjectName(DialogControlName(IDC_BANK_SPIN));
  // A placeholder range: SetupKeyboard sets the real bounds from the character set's rule and the
  // keyboard's bank count.
  m_pBankSpin->setRange(1, 1);
  // The spin's own field is the bank number: it shows the bank, only the
  // arrows change it.
  m_pBankNumber = m_pBankSpin->findChild<QLineEdit*>();
  if (m_pBankNumber)
    m_pBankNumber->setObjectName(DialogControlName(IDC_BANK));
  // Unlike activated, valueChanged also fires when code changes the value, so a new range or value
  // set in SetupKeyboard can run OnBankChanged too.
  connect(m_pBankSpin, &QSpinBox::valueChanged, this, [this] { OnBankChanged(); });
  auto* bankLayout = new QVBoxLayout;
  bankLayout->addWidget(bankTitle);
  bankLayout->addWidget(m_pBankSpin);
  bankLayout->addStretch(1);
  specialsLayout->addWidget(m_pKeyboard);
  specialsLayout->addSpacing(8);
  specialsLayout->addLayout(bankLayout);
  specialsLayout->addStretch(1);

  m_pCountLabel = new QLabel(this);
  m_pCountLabel->setObjectName(DialogControlName(IDC_COUNT));
  m_pFreeLabel = new QLabel(this);
  m_pFreeLabel->setObjectName(DialogControlName(IDC_FREE));
  m_pCharsetLabel = new QLabel(this);
  m_pCharsetLabel->setObjectName(DialogControlName(IDC_CHARSET));
  auto* counts = new QHBoxLayout;
  counts->addWidget(m_pCountLabel);
  counts->addSpacing(24);
  counts->addWidget(m_pFreeLabel);
  counts->addStretch(1);

  auto* layout = new QGridLayout(this);
  layout->addWidget(editorFrame, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addLayout(buttons, 0, 1);
  layout->addLayout(formats, 1, 0, 1, 2);
  layout->addLayout(counts, 2, 0, 1, 2);
  layout->addWidget(m_pCharsetLabel, 3, 0, 1, 2);
  layout->addWidget(specials, 4, 0, 1, 2, Qt::AlignLeft);
  layout->setRowStretch(5, 1);
  layout->setColumnStretch(2, 1);

  // Captions are found by object name, so this loop has to follow the creation and naming of the
  // controls. The widget's type decides between setText and setTitle; a number that matches no
  // widget is passed over, since qobject_cast of null yields null.
  for (const TextPageText& caption : kTextPageCaptions) {
    QWidget* control = findChild<QWidget*>(DialogControlName(caption.control));
    if (auto* label = qobject_cast<QLabel*>(control))
      label->setText(PageLang(caption));
    else if (auto* button = qobject_cast<QPushButton*>(control))
      button->setText(PageLang(caption));
    else if (auto* box = qobject_cast<QGroupBox*>(control))
      box->setTitle(PageLang(caption));
  }
}

BOOL CTextEditor::OnInitDialog()
{
  // The controls must exist before the base class and the lines below run, because these use the
  // editor and the lists without a null check.
  BuildControls();
  m_bQuiet = true;
  CPLUPageBase::OnInitDialog();
  m_pEditor->SetOwnerWnd(GetView());
  for (const TextPageText& item : kTextPageMenu)
    m_pEditor->SetPopupMenuText(item.control, GetLangString(item.category, item.key, item.text).c_str());
  // The list position equals the position in kFontCodes, which OnFontChosen relies on. The initial
  // selection 11 is the code D: positions 0 to 7 are the digits 1 to 8, and A starts at 8.
  for (const char* code = kFontCodes; *code; ++code)
    m_pFonts->addItem(QString(QLatin1Char(*code)));
  m_pFonts->setCurrentIndex(m_nFontSelection);
  FillEffects();
  m_pEditor->SetLimitText(static_cast<DWORD>(m_nMaxLength));
  // The display text has no fonts; the template may keep it from being edited.
  if (m_nTextIndex == 0) {
    m_bDisplayLocked = !DisplayTextSwitchOn();
    m_pFonts->setEnabled(false);
  }
  EnableFormatting(m_bFormatting);
  m_pEditor->EnableWindow(!m_bDisplayLocked);
  // Counting the empty editor is no edit of the record.
  const int length = static_cast<int>(m_pEditor->GetTextLength());
  // The last length starts at -1, so an empty editor with length 0 still counts as different and
  // the count lines get their first text.
  if (length != m_nLastLength) {
    m_nLastLength = length;
    UpdateCounts(length);
  }
  UpdateCharsetText();
  m_pBankSpin->setValue(1);
  if (m_pBankNumber)
    m_pBankNumber->setReadOnly(true);
  m_bQuiet = false;
  return TRUE;
}

// Entry 0 of the switches belongs to the display text. Without a document there is no template to
// ask, and the text stays unlocked.
BOOL CTextEditor::DisplayTextSwitchOn() const
{
  const CProductDoc* document = GetDocument();
  if (!document)
    return TRUE;
  const EDIT_LIMITS& limits = document->GetEditLimits();
  return plutext::ReadTextSwitches(limits, limits.scaleType)[0] ? TRUE : FALSE;
}

// ---- Page contract -----------------------------------------------------------------------------

BOOL CTextEditor::OnSetActive()
{
  const CWaitCursor wait;
  // A sheet may enter the page before it has shown it.
  if (!m_pEditor)
    InitDialog();
  // Reloading the text and loading the record below change the editor without any user edit; the
  // flag keeps OnEditorNotify from counting and marking the record for them.
  m_bQuiet = true;
  m_nHighestChar = static_cast<BYTE>(HighestCharOfCharset());
  // A change of the default language shows the same text in the new set.
  const int language = GetDocument() ? GetDocument()->m_nDefaultLanguage : m_nCharset;
  m_nCharset = language;
  if (m_pEditor->GetDefaultMode() != language) {
    // The text is read before the language changes and set again afterwards, so the editor loads
    // the same string anew under the new set.
    const std::string text = m_pEditor->GetWindowTextA();
    m_pEditor->SetDefaultLanguage(static_cast<BYTE>(language));
    m_pEditor->SetWindowTextA(text.c_str());
  }
  SetupKeyboard();
  // The offered effects depend on m_nCharset, which may just have changed, so the list is rebuilt
  // after that assignment.
  FillEffects();
  m_pEditor->SetLimitText(static_cast<DWORD>(m_nMaxLength));
  const bool editable = m_bEditable != 0;
  m_pBankSpin->setEnabled(editable);
  m_pFonts->setEnabled(editable && m_nTextIndex != 0);
  // Cut and paste would change a display text the template keeps.
  for (QPushButton* button : m_pClipboardButtons)
    button->setEnabled(editable && (button == m_pClipboardButtons[1] || !m_bDisplayLocked));
  m_pEffects->setEnabled(editable && m_bFormatting);

  // A record the list page has just made starts text 1 as its display text.
  CPLUItem* record = CurrentRecord();
  CProductDoc* document = GetDocument();
  // The copy happens once per new record, as the key is reset to 0 afterwards. It has to come
  // before the base call below, which loads the record: done later, the editor would still show
  // the old text 1.
  if (record && document && m_nTextIndex == 1 && document->m_newRecordKey != 0 &&
      document->m_newRecordKey == document->GetCurrentKey() && record->TextCount() > 1) {
    record->SetText(1, record->Text(0));
    document->m_newRecordKey = 0;
  }
  // The base loads the record (LoadRecord) and refreshes the version text.
  const BOOL result = CPLUPageBase::OnSetActive();
  // Loading a text enables the editor again: it follows the page.
  m_pEditor->EnableWindow(editable && !m_bDisplayLocked && !m_pEditor->IsFontMissing());
  // The flag is cleared after loading so that StoreRecord takes just the user's later edits for a
  // modification.
  m_pEditor->SetModifiedFlag(0);
  m_nLastLength = static_cast<int>(m_pEditor->GetTextLength());
  UpdateCounts(m_nLastLength);
  UpdateCharsetText();
  m_bQuiet = false;
  return result;
}

void CTextEditor::LoadRecord(const CPLUItem& record)
{
  // A record without this text leaves the editor as it was.
  if (!m_pEditor || m_nTextIndex < 0 || record.TextCount() <= static_cast<std::size_t>(m_nTextIndex))
    return;
  m_pEditor->SetWindowTextA(std::string(record.Text(static_cast<std::size_t>(m_nTextIndex))).c_str());
}

BOOL CTextEditor::OnKillActive()
{
  // The modified flag is cleared after the base call. Cleared earlier, it would make StoreRecord
  // return at once and the edit would be lost.
  const CWaitCursor wait;
  // The base writes the record back (StoreRecord) and commits it.
  const BOOL result = CPLUPageBase::OnKillActive();
  if (m_pEditor)
    m_pEditor->SetModifiedFlag(0);
  return result;
}

void CTextEditor::StoreRecord(CPLUItem& record)
{
  // Only a text the user edited is written: a text loaded longer than the
  // limit comes back whole.
  if (!m_pEditor || !m_pEditor->IsModified() || m_nTextIndex < 0 ||
      record.TextCount() <= static_cast<std::size_t>(m_nTextIndex))
    return;
  // The comparison must precede WriteText, which makes both texts equal. An edit that was typed
  // and then undone by hand is still written but does not mark the record here.
  if (record.Text(static_cast<std::size_t>(m_nTextIndex)) != m_pEditor->GetWindowTextA())
    MarkRecordChanged();
  WriteText(record);
}

// ---- Operations --------------------------------------------------------------------------------

void CTextEditor::WriteText(CPLUItem& record) const
{
  // The modified flag is not looked at here, unlike in StoreRecord, so the preview's copy receives
  // whatever the editor holds.
  if (!m_pEditor || m_nTextIndex < 0 || record.TextCount() <= static_cast<std::size_t>(m_nTextIndex))
    return;
  record.SetText(static_cast<std::size_t>(m_nTextIndex), m_pEditor->GetWindowTextA());
}

// This does not touch m_nLastLength; callers that compare lengths set it themselves.
void CTextEditor::UpdateCounts(int length)
{
  if (!m_pEditor)
    return;
  ShowCounts(length);
  PreviewText();
}

void CTextEditor::ShowCounts(int length)
{
  if (!m_pEditor)
    return;
  m_strCount = plutext::CountLine(length);
  // The limit is made signed before the subtraction, so a text loaded over the limit shows a
  // negative number: limit 1500 and length 1520 give -20.
  m_strFree = plutext::FreeLine(static_cast<long>(m_pEditor->GetLimitText()) - length);
  ShowTexts();
}

void CTextEditor::PreviewText()
{
  CPLUItem* record = CurrentRecord();
  CProductFormView* view = GetView();
  if (!record || !view || !m_pEditor)
    return;
  // The edited text goes into a copy, and the stored record stays as it is until StoreRecord runs.
  // The copy lives only until this method returns, so receivers must not keep the pointer.
  CPLUItem copy(*record);
  WriteText(copy);
  view->SetDescriptionHeader(&copy);
  GetDocument()->UpdateAllViews(view, 0, &copy);
}

BYTE CTextEditor::HighestCharOfCharset() const
{
  if (!GetDocument())
    return m_nHighestChar;
  const plutext::TextLimits limits = plutext::ReadTextLimits(GetDocument()->GetEditLimits());
  const int charset = m_pEditor ? m_pEditor->GetDefaultMode() : m_nCharset;
  // The remainder keeps the index within the four sets, for example 5 becomes 1, so an odd number
  // cannot read past the array.
  return static_cast<BYTE>(limits.maxSpecialChar[static_cast<std::size_t>(charset) % plutext::kCharsetCount]);
}

void CTextEditor::SetupKeyboard()
{
  if (!m_pEditor)
    return;
  // The previous state is restored at the end instead of false, because OnSetActive calls this
  // while it is quiet itself and must stay so for the loading that follows.
  const bool quiet = m_bQuiet;
  m_bQuiet = true;
  m_nHighestChar = HighestCharOfCharset();
  if (GetDocument())
    m_nCharset = GetDocument()->m_nDefaultLanguage;
  if (m_pEditor->GetDefaultMode() != m_nCharset) {
    const std::string text = m_pEditor->GetWindowTextA();
    m_pEditor->SetDefaultLanguage(static_cast<BYTE>(m_nCharset));
    m_pEditor->SetWindowTextA(text.c_str());
  }
  const plutext::TextLimits limits =
    GetDocument() ? plutext::ReadTextLimits(GetDocument()->GetEditLimits()) : plutext::TextLimits{};
  plutext::KeyboardRule rule = plutext::KeyboardFor(limits, m_nCharset);
  // Without a document the limits are all zero and would give a highest character of 0, so the
  // page's own value is used in their place.
  if (!GetDocument())
    rule.highestChar = m_nHighestChar;
  m_nHighestChar = static_cast<BYTE>(rule.highestChar);
  m_pKeyboard->EnableButtons(rule.enabled, rule.highestChar);
  const int last = m_pKeyboard->GetBankCount();
  // The spin is reset only when its bounds differ from the rule. Re-entering the page with
  // unchanged limits therefore keeps the bank the user had chosen.
  if (m_pBankSpin->minimum() != rule.firstBank || m_pBankSpin->maximum() != last) {
    m_pBankSpin->setRange(rule.firstBank, std::max(rule.firstBank, last));
    m_pBankSpin->setValue(rule.firstBank);
  }
  // The bank is selected explicitly because the spin sends no signal when its value stays the
  // same. LabelKeys comes after it, since it works on the keys of the bank now shown.
  m_pKeyboard->SelectBank(static_cast<BYTE>(m_pBankSpin->value()));
  LabelKeys();
  m_pKeyboard->setEnabled(rule.enabled && m_bEditable);
  UpdateCharsetText();
  m_bQuiet = quiet;
}

void CTextEditor::UpdateCharsetText()
{
  if (!m_pEditor)
    return;
  m_strCharset = plutext::CharsetLine(m_pEditor->GetDefaultMode(), m_pEditor->GetKeyboardLocale());
  ShowTexts();
}

void CTextEditor::FillEffects()
{
  if (!m_pEffects)
    return;
  // The list is emptied first, so repeated calls do not add entries twice. Latin and Arabic get
  // seven entries with the empty one; Greek and Cyrillic get five, without the Hindi pair.
  m_pEffects->clear();
  m_pEffects->addItem(QString(), 0);
  for (const TextEffectEntry& effect : kTextEffects)
    if (!effect.hindi || plutext::HindiEffectsOffered(m_nCharset))
      m_pEffects->addItem(PageLang(effect.category, effect.key, effect.text), effect.number);
  m_pEffects->setCurrentIndex(0);
}

void CTextEditor::SelectEffectData(int number)
{
  if (!m_pEffects)
    return;
  // findData gives -1 for a number that is not offered, such as 1 with a Greek set, and the
  // selection then stays where it was.
  const int index = m_pEffects->findData(number);
  if (index >= 0)
    m_pEffects->setCurrentIndex(index);
}

void CTextEditor::ShowTexts()
{
  // The strings are kept in members, so a text computed before the labels exist is not lost and
  // appears with the next call.
  if (!m_pCountLabel)
    return;
  m_pCountLabel->setText(m_strCount);
  m_pFreeLabel->setText(m_strFree);
  m_pCharsetLabel->setText(m_strCharset);
}

// ---- Notifications -----------------------------------------------------------------------------

void CTextEditor::OnEditorNotify(UINT code)
{
  // This notification is handled even while the page is quiet: it refreshes the character-set line
  // and neither counts nor marks the record.
  if (code == EN_UPDATE) {
    UpdateCharsetText();
    return;
  }
  if (code != EN_CHANGE || m_bQuiet)
    return;
  const int length = static_cast<int>(m_pEditor->GetTextLength());
  if (length != m_nLastLength) {
    m_nLastLength = length;
    UpdateCounts(length);
  } else {
    // An edit can keep the length, as when abc becomes abd. The counts still hold then, but the
    // preview must follow.
    PreviewText();
  }
  // Only a text that now differs from the record's is an edit of it.
  const CPLUItem* record = CurrentRecord();
  if (record && m_nTextIndex >= 0 && record->TextCount() > static_cast<std::size_t>(m_nTextIndex) &&
      record->Text(static_cast<std::size_t>(m_nTextIndex)) != m_pEditor->GetWindowTextA())
    MarkRecordChanged();
}

void CTextEditor::OnFontChosen(int index)
{
  // The code string has 32 characters, so valid positions run from 0 (code 1) to 31 (code X); the
  // check guards the array access below.
  if (index < 0 || index >= static_cast<int>(std::strlen(kFontCodes)))
    return;
  m_nFontSelection = index;
  m_pEditor->InsertFont(kFontCodes[index]);
  m_pEditor->setFocus();
}

void CTextEditor::OnEffectChosen(int index)
{
  // The effect number comes from the item data: with a Latin set, position 5 is Hindi on and
  // inserts effect 1. The empty entry carries 0 and inserts nothing. The list then returns to the
  // empty entry, as it issues commands and does not show the state at the cursor.
  const int number = m_pEffects->itemData(index).toInt();
  if (index > 0 && number > 0) {
    m_pEditor->InsertEffect(number);
    m_pEditor->setFocus();
  }
  m_pEffects->setCurrentIndex(0);
}

void CTextEditor::OnBankChanged()
{
  m_pKeyboard->SelectBank(static_cast<BYTE>(m_pBankSpin->value()));
  LabelKeys();
}

void CTextEditor::LabelKeys()
{
  // The keyboard labels its keys in the Latin font; the codes of another set
  // are shown as that set prints them, so a key looks like what it types.
  const BYTE charset = m_pEditor->GetDefaultMode();
  QFont font;
  // The range test stands before the array access and must stay there. If the set's own font
  // cannot be created, ownSet is false and the keys fall back to the keyboard's font with the
  // labels they already have.
  const bool ownSet = charset != CAEdit::CHARSET_LATIN && charset < CAEdit::CHARSET_COUNT &&
                      CScaleFonts::CreateScaleFont(CAEdit::fonts[charset], font);
  if (!ownSet && !CScaleFonts::CreateScaleFont(CExKeyboard::fntName, font))
    return;
  const std::vector<QPushButton*>& keys = m_pKeyboard->Keys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i]->setFont(font);
    if (!ownSet)
      continue;
    // The loop position is the key's place in the shown bank. Code 0 yields an empty label.
    const BYTE code = m_pKeyboard->Banks().KeyCode(static_cast<int>(i));
    QString label = code == 0 ? QString() : CScaleFonts::GlyphText(code, charset);
    // A button takes a single ampersand as a shortcut marker and would hide it; doubled, it is
    // drawn as one character.
    label.replace(QLatin1Char('&'), QLatin1String("&&"));
    keys[i]->setText(label);
  }
}

void CTextEditor::OnKeyboardChar(int code)
{
  m_pEditor->InsertACharDirect(static_cast<BYTE>(code));
  // The click may have moved the focus to the keyboard; giving it back lets the user go on typing.
  m_pEditor->setFocus();
}
