// The modal choice of the fixed keyboards a scale restores to its factory
// layout: all of them, or one, as the editors' generation offers them. The
// caller reads the chosen reset code afterwards (-1 when none was chosen).
#pragma once
#include "convert/framework/EditLimits.h"
#include "platform/types/WinTypes.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class CRestoreKeysDlg : public QDialog {
  Q_OBJECT
public:
  static constexpr int IDC_KEYBOARDS = 1001;
  // The scale's reset codes: the first restores every fixed keyboard.
  static constexpr int kFirstResetCode = 24;
  static constexpr int kLastResetCode = 33;

  struct Choice {
    int code;
    std::string text;
  };
  // The codes a generation offers, in order; none without keyboards.
  static std::vector<Choice> ChoicesFor(const EDIT_LIMITS& limits);

  explicit CRestoreKeysDlg(const EDIT_LIMITS* limits, QWidget* parent = nullptr);
  ~CRestoreKeysDlg() override;

  int DoModal() { return exec(); }
  // The chosen reset code after OK; -1 after Cancel or with nothing to choose.
  int GetKeyboardCode() const { return m_code; }
  QListWidget* GetList() const { return m_list; }

  void accept() override;

private:
  QListWidget* m_list;
  QPushButton* m_ok = nullptr;
  int m_code = -1;
};
