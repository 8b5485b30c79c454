// An on-screen keyboard of the scale's special characters: banks of buttons
// labelled in the scale's font. A click tells the parent the key's scale code
// (WM_EXKEYBOARD_CHAR, wParam = code) so it can insert it into its editor.
#pragma once
#include "controls/textedit/ExKeyboardBanks.h"
#include "platform/messages/AppMessage.h"
#include "tz418L1_export.h"

#include <QFont>
#include <QRect>
#include <QWidget>

#include <vector>

class QPushButton;

class TZ418L1_EXPORT CExKeyboard : public QWidget {
  Q_OBJECT
public:
  static constexpr UINT WM_EXKEYBOARD_CHAR = WM_APP + 0x64;
  // Control id of the first key; key i is DialogControlName(FIRST_KEY_ID + i).
  static constexpr int FIRST_KEY_ID = 8;
  // The most keys a keyboard takes: every code of every bank.
  static constexpr int MAX_KEYS = CExKeyboardBanks::BANK_SIZE * CExKeyboardBanks::BANK_COUNT;
  static constexpr const BYTE* const* SpChar_Table = CExKeyboardBanks::SpChar_Table;
  static const char* const fntName;

  // Without the scale font the keyboard says so and stays disabled.
  explicit CExKeyboard(QWidget* parent = nullptr);
  ~CExKeyboard() override;

  // Recreates the keys in columns x rows with gap pixels between them; false,
  // changing nothing, unless both are at least 1 and the keys at most MAX_KEYS.
  bool SetKeyArraySize(int columns, int rows, BYTE gap);
  BYTE SelectBank(BYTE bank);
  int GetBankCount() const { return m_banks.GetBankCount(); }
  int GetBankCount(int code) { return m_banks.GetBankCount(code); }
  void EnableButtons(BOOL enable, int highestCode);

  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  bool HasFont() const { return m_hasFont; }
  const CExKeyboardBanks& Banks() const { return m_banks; }
  // The key buttons in key order.
  const std::vector<QPushButton*>& Keys() const { return m_keys; }

  // Where key index lies in a client area of size client.
  static QRect KeyRect(QSize client, int columns, int rows, int gap, int index);

Q_SIGNALS:
  void CharacterClicked(int code);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void CreateKeys();
  void LayoutKeys();
  void UpdateLabels();
  void OnKeyClicked(int key);

  CExKeyboardBanks m_banks; // 20 keys: the default 10 x 2
  std::vector<QPushButton*> m_keys;
  QFont m_font;
  bool m_hasFont = false;
  int m_columns = 10;
  int m_rows = 2;
  int m_gap = 1;
};
