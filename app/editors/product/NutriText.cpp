/*
 * Edits the two serving texts of a PLU's nutrition panel in CAEdit controls, with a font list and
 * a special character keyboard that insert into the editor last focused. The texts live in the
 * editors themselves: LoadRecord fills them and StoreRecord writes them back, cut to the field
 * widths. Notices from the editors keep the count and character set lines current and lead to a
 * comparison with the loaded record. While m_quiet is set, changes made by the page do not mark
 * the record. A change of language or limits reaches the editors and the keyboard through
 * ApplyLanguage and ApplyLimits.
 */
#include "app/editors/product/NutriText.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/TextRules.h"
#include "controls/textedit/ExKeyboard.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "core/text/AEdit.h"
#include "platform/ddx/DataExchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <cstring>

TZ_IMPLEMENT_DYNCREATE(CNutriText, CPLUPageBase)

namespace nutritext {

// The controls of each text, in text order.
struct TextControls {
  int editor;
  int title;
  const char* key;
  UINT text;
  int count;
  int free;
  int charset;
};
constexpr TextControls kTextControls[CNutriText::kTextCount] = {
  {1214, 1416, "servingSize", 7436, 1271, 1347, 1230},
  {1558, 1413, "servingsPerContainer", 7437, 1189, 1256, 1559},
};

// The editor's pop-up menu, item by item.
struct MenuText {
  // The index of an entry in kMenuTexts is passed to the editor as the menu item's number, so the
  // order of the table matters.
  const char* key;
  UINT text;
};
constexpr MenuText kMenuTexts[] = {
  {"cut", 7290}, {"copy", 7243}, {"paste", 7291}, {"delete", 7206}, {"selectAll", 7304},
};



QString Text(int category, const char* key, UINT text)
{
  return QString::fromStdString(GetLangString(category, key, text));
}

QLabel* MakeLabel(QWidget* parent, int id, const QString& text = QString())
{
  auto* label = new QLabel(text, parent);
  label->setObjectName(DialogControlName(id));
  return label;
}

} // namespace nutritext

// Cuts the text to at most width bytes without splitting a control sequence. It advances unit by
// unit: one byte for a plain character, two for a font escape with its code, and the whole run
// from EFFECT_OPEN to EFFECT_CLOSE for an effect. With a width of 5, four letters followed by a
// font escape keep the four letters only, since 4 + 2 exceeds 5.
std::string CNutriText::FitToField(const std::string& text, std::size_t width)
{
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t unit = 1;
    const auto c = static_cast<BYTE>(text[end]);
    if (c == CAEdit::FONT_ESCAPE)
      unit = 2;
    else if (c == CAEdit::EFFECT_OPEN) {
      // An effect that is never closed counts as one unit up to the end of the text, so it is kept
      // or dropped as a whole.
      const std::size_t close = text.find(static_cast<char>(CAEdit::EFFECT_CLOSE), end);
      unit = close == std::string::npos ? text.size() - end : close - end + 1;
    }
    // The first unit that does not fit ends the text, even if a shorter one after it would still
    // have fitted.
    if (end + unit > width)
      break;
    // A font escape as the last byte can push end one past the size; substr limits the length, so
    // the result is then simply the whole text.
    end += unit;
  }
  return text.substr(0, end);
}

CNutriText::CNutriText()
  : CPLUPageBase(IDD)
{
}

CNutriText::~CNutriText() = default;

std::string CNutriText::RecordText(const CPLUItem& record, int text)
{
  // A field is read up to its terminator, or its width when it has none.
  const NUTRI_DETAILS nutri = record.Nutri();
  // Any index other than kServingSize reads the servings per container.
  const char* field = text == kServingSize ? nutri.ServingSize : nutri.ServingsPerContainer;
  const std::size_t width = static_cast<std::size_t>(kFieldWidths[text]);
  const void* zero = std::memchr(field, 0, width);
  return std::string(field, zero ? static_cast<const char*>(zero) - field : width);
}

// ---- Creation ---------------------------------------------------------------------------

BOOL CNutriText::OnInitDialog()
{
  // The order matters: the editors must exist before the base class initialises the dialog, and
  // they take the language before the limits and the character set lines are worked out from it.
  BuildControls();
  m_quiet = true;
  CPLUPageBase::OnInitDialog();
  m_language = GetDocument() ? GetDocument()->m_nDefaultLanguage : 0;
  for (CAEdit* editor : m_editors)
    editor->SetDefaultLanguage(static_cast<BYTE>(m_language));
  ApplyLimits();
  for (int text = 0; text < kTextCount; ++text)
    UpdateCharsetText(text);
  m_quiet = false;
  return TRUE;
}

void CNutriText::BuildControls()
{
  auto* layout = new QGridLayout(this);
  auto* texts = new QGroupBox(this);
  auto* grid = new QGridLayout(texts);
  for (int text = 0; text < kTextCount; ++text) {
    const nutritext::TextControls& controls = nutritext::kTextControls[text];
    const QString title = nutritext::Text(13, controls.key, controls.text);
    grid->addWidget(nutritext::MakeLabel(texts, controls.title, title), text * 2, 0);
    auto* editor = new CAEdit(texts);
    editor->Create(ES_MULTILINE, QRect(0, 0, 200, 40), texts, static_cast<UINT>(controls.editor));
    // Room for every character of the field on one line.
    const QSize cell = editor->CellSize();
    const int bar = editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, editor);
    // Two spare cells, the scroll bar and 4 pixels are added to the text's own width. A field of
    // 20 characters with cells 8 pixels wide and a 16 pixel bar would give 22 * 8 + 16 + 4 = 196.
    editor->setFixedSize((kFieldWidths[text] + 2) * cell.width() + bar + 4, cell.height() + 8);
    editor->SetLimitText(static_cast<DWORD>(kFieldWidths[text]));
    m_editors[text] = editor;
    grid->addWidget(editor, text * 2, 1, Qt::AlignLeft);
    m_counts[text] = nutritext::MakeLabel(texts, controls.count);
    m_free[text] = nutritext::MakeLabel(texts, controls.free);
    grid->addWidget(m_counts[text], text * 2, 2);
    grid->addWidget(m_free[text], text * 2, 3);
    m_charsets[text] = nutritext::MakeLabel(texts, controls.charset);
    grid->addWidget(m_charsets[text], text * 2 + 1, 1, 1, 3);
    // The index is captured by value, so that one handler can tell which of the two texts sent the
    // notice.
    connect(editor, &CAEdit::editNotify, this, [this, text](UINT code) { OnEditorNotify(text, code); });
  }
  // Only the first editor gets the menu texts, so this has to come before it is assigned to the
  // second one.
  for (const nutritext::MenuText& item : nutritext::kMenuTexts)
    m_editors[kServingSize]->SetPopupMenuText(static_cast<int>(&item - nutritext::kMenuTexts),
                                              GetLangString(13, item.key, item.text).c_str());
  *m_editors[kServingsPerContainer] = *m_editors[kServingSize];
  grid->setColumnMinimumWidth(2, 130);
  grid->setColumnStretch(4, 1);
  layout->addWidget(texts, 0, 0);

  auto* fonts = new QHBoxLayout();
  fonts->addWidget(nutritext::MakeLabel(this, 1379, nutritext::Text(13, "font", 7243)));
  m_fontList = new QComboBox(this);
  m_fontList->setObjectName(DialogControlName(1269));
  // A font's position in the list equals its position in kFontCodes, which OnFontChosen uses to
  // look the code up again.
  for (const char* code = kFontCodes; *code; ++code)
    m_fontList->addItem(QString(QLatin1Char(*code)));
  m_fontList->setCurrentIndex(kFirstFont);
  // A font goes in when the user picks one, the shown one included.
  connect(m_fontList, &QComboBox::activated, this, &CNutriText::OnFontChosen);
  fonts->addWidget(m_fontList);
  fonts->addStretch(1);
  layout->addLayout(fonts, 1, 0);

  auto* specials = new QGroupBox(nutritext::Text(13, "specialChars", 7244), this);
  specials->setObjectName(DialogControlName(1414));
  auto* keys = new QGridLayout(specials);
  m_keyboard = new CExKeyboard(specials);
  m_keyboard->setObjectName(DialogControlName(1493));
  m_keyboard->setMinimumSize(420, 64);
  connect(m_keyboard, &CExKeyboard::CharacterClicked, this, &CNutriText::OnKeyboardCharacter);
  keys->addWidget(m_keyboard, 0, 0, 1, 3);
  keys->addWidget(nutritext::MakeLabel(specials, 1451, nutritext::Text(13, "bank", 7293)), 1, 0);
  m_bankSpin = new QSpinBox(specials);
  m_bankSpin->setObjectName(DialogControlName(1450));
  // The number shows the bank; only the arrows change it.
  m_bankNumber = m_bankSpin->findChild<QLineEdit*>();
  m_bankNumber->setObjectName(DialogControlName(1415));
  m_bankNumber->setReadOnly(true);
  // The spin box drives the keyboard through this connection, so bank numbers start at 1 on both
  // sides.
  connect(m_bankSpin, &QSpinBox::valueChanged, this,
          [this](int bank) { m_keyboard->SelectBank(static_cast<BYTE>(bank)); });
  keys->addWidget(m_bankSpin, 1, 1);
  keys->setColumnStretch(2, 1);
  layout->addWidget(specials, 2, 0);
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(1, 1);
}

// ---- Limits and texts -------------------------------------------------------------------

void CNutriText::ApplyLimits()
{
  // Without a document the limits are those of an empty EDIT_LIMITS. The keyboard takes its limit
  // before the bank count is read further down, because the spin box range depends on it.
  const EDIT_LIMITS limits = GetDocument() ? GetDocument()->GetEditLimits() : EDIT_LIMITS{};
  // Special characters are Latin: other sets get the first bank at most.
  m_keyboard->EnableButtons(TRUE, m_language == CAEdit::MODE_LATIN ? limits.limit52 : 0);
  for (int text = 0; text < kTextCount; ++text) {
    m_editors[text]->SetLimitText(static_cast<DWORD>(kFieldWidths[text]));
    UpdateCounts(text, true);
  }
  // At least bank 1 stays selectable, even when the keyboard reports no banks.
  m_bankSpin->setRange(1, std::max(1, m_keyboard->GetBankCount()));
  m_bankSpin->setValue(1);
  // Needed besides setValue, because a spin box already at 1 emits no valueChanged and the
  // keyboard would not be told.
  m_keyboard->SelectBank(1);
}

void CNutriText::ApplyLanguage()
{
  const int language = GetDocument() ? GetDocument()->m_nDefaultLanguage : 0;
  // An unchanged language ends here, which spares the editors a rewrite of their text each time
  // the page is activated.
  if (language == m_language)
    return;
  m_language = language;
  const bool quiet = m_quiet;
  m_quiet = true;
  for (CAEdit* editor : m_editors) {
    // The text is read before the language changes and set again afterwards, so that it goes
    // through the editor under the new language.
    const std::string text = editor->GetWindowTextA();
    editor->SetDefaultLanguage(static_cast<BYTE>(language));
    editor->SetWindowTextA(text.c_str());
  }
  // Comes after m_language is updated, since the keyboard limit is chosen by it.
  ApplyLimits();
  for (int text = 0; text < kTextCount; ++text)
    UpdateCharsetText(text);
  // Restores rather than clears the flag: OnSetActive calls this with m_quiet already set and
  // still needs it for the base class.
  m_quiet = quiet;
}

void CNutriText::UpdateCounts(int text, bool always)
{
  const int length = static_cast<int>(m_editors[text]->GetTextLength());
  // An unchanged length leaves the labels alone unless the caller forces the update, as loading a
  // record and applying limits do.
  if (!always && length == m_lastLengths[text])
    return;
  m_lastLengths[text] = length;
  m_counts[text]->setText(plutext::CountLine(length));
  // With a field width of 20 and a length of 15, the line reports 5 free.
  m_free[text]->setText(plutext::FreeLine(static_cast<long>(kFieldWidths[text]) - length));
}

void CNutriText::UpdateCharsetText(int text)
{
  // Mode and keyboard locale are read from the editor at this moment, so the line must be renewed
  // after either may have changed.
  const CAEdit& editor = *m_editors[text];
  m_charsets[text]->setText(plutext::CharsetLine(editor.GetDefaultMode(), editor.GetKeyboardLocale()));
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CNutriText::OnSetActive()
{
  m_quiet = true;
  ApplyLanguage();
  const BOOL result = CPLUPageBase::OnSetActive();
  m_quiet = false;
  return result;
}

LRESULT CNutriText::OnWizardNext()
{
  const bool quiet = m_quiet;
  m_quiet = true;
  // Also takes the special character keyboard back to bank 1, whichever bank was shown before.
  ApplyLimits();
  m_quiet = quiet;
  return 0;
}

void CNutriText::LoadRecord(const CPLUItem& record)
{
  for (int text = 0; text < kTextCount; ++text) {
    m_editors[text]->SetWindowTextA(RecordText(record, text).c_str());
    // Text put in from the record is not a user's edit, so the modified flag is cleared again.
    m_editors[text]->SetModifiedFlag(0);
    UpdateCounts(text, true);
  }
}

void CNutriText::StoreRecord(CPLUItem& record)
{
  bool changed = false;
  // A copy of the current details keeps the format, order and values that CNutriData edits in the
  // same structure.
  NUTRI_DETAILS nutri = record.Nutri();
  for (int text = 0; text < kTextCount; ++text) {
    // The comparison needs the old text, so SetNutri may run only after both texts have been
    // checked.
    const std::string fitted = FitToField(m_editors[text]->GetWindowTextA(), kFieldWidths[text]);
    changed = changed || fitted != RecordText(record, text);
    // Written whole, so that the field always ends in its terminator.
    char* field = text == kServingSize ? nutri.ServingSize : nutri.ServingsPerContainer;
    // The terminator holds as long as kFieldWidths[text] is smaller than this size; a width above
    // it would make memcpy write past the field.
    const std::size_t size = text == kServingSize ? sizeof nutri.ServingSize : sizeof nutri.ServingsPerContainer;
    std::memset(field, 0, size);
    std::memcpy(field, fitted.data(), fitted.size());
  }
  // Written back even when neither text changed, which also clears leftover bytes behind a
  // terminator; only a changed text marks the record.
  record.SetNutri(nutri);
  for (CAEdit* editor : m_editors)
    editor->SetModifiedFlag(0);
  if (changed)
    MarkRecordChanged();
}

// ---- Notifications ------------------------------------------------------------------------

void CNutriText::OnEditorNotify(int text, unsigned code)
{
  switch (code) {
  // Remembered because a click on the font list or the keyboard can move the focus away from the
  // editor that is to receive the character.
  case EN_SETFOCUS: m_target = m_editors[text]; break;
  case EN_CHANGE:
    UpdateCounts(text);
    if (!m_quiet)
      MarkIfEdited();
    break;
  case EN_UPDATE: UpdateCharsetText(text); break;
  default: break;
  }
}

void CNutriText::OnFontChosen(int position)
{
  // No editor has had the focus yet, or the position has no font code: nothing is inserted.
  if (!m_target || position < 0 || position >= static_cast<int>(std::strlen(kFontCodes)))
    return;
  m_target->InsertFont(kFontCodes[position]);
  // Hands the focus back, so that typing goes on in the text after a font is picked.
  m_target->setFocus();
  // UpdateCounts works by index, so the target editor is looked up among the two.
  for (int text = 0; text < kTextCount; ++text)
    if (m_editors[text] == m_target)
      UpdateCounts(text);
}

void CNutriText::OnKeyboardCharacter(int code)
{
  if (!m_target)
    return;
  m_target->InsertACharDirect(static_cast<BYTE>(code));
  m_target->setFocus();
}

void CNutriText::MarkIfEdited()
{
  const CPLUItem* record = LoadedRecord();
  if (!record)
    return;
  // Compares the text as StoreRecord would save it. Characters beyond the field width would be cut
  // off there, so on their own they do not mark the record.
  for (int text = 0; text < kTextCount; ++text)
    if (FitToField(m_editors[text]->GetWindowTextA(), kFieldWidths[text]) != RecordText(*record, text)) {
      MarkRecordChanged();
      // One differing text is enough, as the mark applies to the whole record.
      return;
    }
}
