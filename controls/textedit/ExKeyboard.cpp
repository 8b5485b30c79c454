/*
 * Shows a grid of push buttons for special scale characters and reports each accepted click to the
 * parent as a message and to others as a signal. The banks object decides which code a key carries
 * and whether it is enabled; the widget turns that into labels and button states. Each change of
 * bank, key count or enabling must therefore be followed by UpdateLabels, or the buttons show the
 * old state.
 */
#include "controls/textedit/ExKeyboard.h"

#include "controls/textedit/ScaleFonts.h"
#include "core/text/AEdit.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QPushButton>

const char* const CExKeyboard::fntName = "TZ418 Font6 EN";

CExKeyboard::CExKeyboard(QWidget* parent) : QWidget(parent)
{
  m_hasFont = CScaleFonts::CreateScaleFont(fntName, m_font);
  if (!m_hasFont) {
    // A keyboard that cannot show its characters is no reason to end the
    // program: the editor works without it.
    TzMessageBox("Could not create font", TZ_MB_OK | TZ_MB_ICONWARNING);
    // The keys are still created below, but disabled; EnableButtons cannot turn them on later,
    // because it also tests m_hasFont.
    m_banks.EnableButtons(false, 0);
  }
  CreateKeys();
}

CExKeyboard::~CExKeyboard() = default;

bool CExKeyboard::SetKeyArraySize(int columns, int rows, BYTE gap)
{
  // Dividing avoids an overflow in columns * rows. With MAX_KEYS at 140, 10 columns allow up to 14
  // rows.
  if (columns < 1 || rows < 1 || columns > MAX_KEYS || rows > MAX_KEYS / columns)
    return false;
  for (QPushButton* key : m_keys)
    delete key;
  m_keys.clear();
  m_columns = columns;
  m_rows = rows;
  m_gap = gap;
  // Must come before CreateKeys, whose labels are read from the banks with this key count.
  m_banks.SetKeyCount(columns * rows);
  CreateKeys();
  return true;
}

BYTE CExKeyboard::SelectBank(BYTE bank)
{
  const BYTE previous = m_banks.SelectBank(bank);
  UpdateLabels();
  return previous;
}

void CExKeyboard::EnableButtons(BOOL enable, int highestCode)
{
  m_banks.EnableButtons(enable && m_hasFont, highestCode);
  UpdateLabels();
}

QRect CExKeyboard::KeyRect(QSize client, int columns, int rows, int gap, int index)
{
  if (columns < 1 || rows < 1)
    return QRect();
  // Each key gives up one gap. A client of 210 x 42 with 10 x 2 keys and gap 1 makes keys of 20 x
  // 20, and key 13 (column 3, row 1) starts at 63, 21. Remainders of the divisions stay free at
  // the right and bottom.
  const int width = (client.width() - gap * columns) / columns;
  const int height = (client.height() - gap * rows) / rows;
  const int column = index % columns;
  const int row = index / columns;
  return QRect(column * (width + gap), row * (height + gap), width, height);
}

void CExKeyboard::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  LayoutKeys();
}

void CExKeyboard::CreateKeys()
{
  const int count = m_columns * m_rows;
  m_keys.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto* key = new QPushButton(this);
    key->setObjectName(DialogControlName(FIRST_KEY_ID + i));
    if (m_hasFont)
      key->setFont(m_font);
    // Keys never look like or act as a dialog's default button, and clicking
    // one leaves the focus in the editor that receives the character.
    key->setAutoDefault(false);
    key->setDefault(false);
    key->setFocusPolicy(Qt::NoFocus);
    connect(key, &QPushButton::clicked, this, [this, i] { OnKeyClicked(i); });
    m_keys.push_back(key);
    // Qt keeps a child added to an already visible widget hidden until it is shown.
    key->show();
  }
  LayoutKeys();
  UpdateLabels();
}

void CExKeyboard::LayoutKeys()
{
  for (size_t i = 0; i < m_keys.size(); ++i)
    m_keys[i]->setGeometry(KeyRect(size(), m_columns, m_rows, m_gap, static_cast<int>(i)));
}

void CExKeyboard::UpdateLabels()
{
  for (size_t i = 0; i < m_keys.size(); ++i) {
    const int key = static_cast<int>(i);
    const BYTE code = m_banks.KeyCode(key);
    QString label = code == 0 ? QString() : CScaleFonts::GlyphText(code, CAEdit::CHARSET_LATIN);
    label.replace(QLatin1Char('&'), QLatin1String("&&")); // a character, not a mnemonic
    m_keys[i]->setText(label);
    m_keys[i]->setEnabled(m_banks.IsKeyEnabled(key));
  }
}

void CExKeyboard::OnKeyClicked(int key)
{
  const BYTE code = m_banks.KeyCode(key);
  if (code == 0 || !m_banks.IsKeyEnabled(key))
    return;
  // Without a parent only the signal is sent.
  if (QWidget* parent = parentWidget())
    SendAppMessage(parent, WM_EXKEYBOARD_CHAR, code, 0);
  Q_EMIT CharacterClicked(code);
}
