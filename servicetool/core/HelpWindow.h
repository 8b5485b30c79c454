// The tool's help: its own help text (an HTML file beside the program) in a
// window with a search box. A missing help file shows nothing.
#pragma once

#include <QDialog>

class QLineEdit;
class QTextBrowser;

class HelpWindow : public QDialog
{
  Q_OBJECT

public:
  static inline const QString helpFileName = QStringLiteral("ServiceToolHelp.html");

  explicit HelpWindow(QWidget* parent = nullptr);

  // Loads the help file; false when it cannot be read.
  bool loadHelp();
  // Puts the focus in the search box (the help menu's search item).
  void startSearch();
  // Finds the next occurrence of text, from the top again after the last one.
  bool find(const QString& text);

private:
  QTextBrowser* m_text;
  QLineEdit* m_search;
};
