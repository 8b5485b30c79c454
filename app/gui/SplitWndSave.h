// A splitter that remembers its pane sizes under a settings section and
// entry that its owner names: applied once its panes exist, saved on request
// and when it goes.
#pragma once

#include <QSplitter>

#include <string>

class CSplitWndSave : public QSplitter {
  Q_OBJECT
public:
  CSplitWndSave(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);
  ~CSplitWndSave() override;

  // Where the sizes are kept; nothing is read or written without it.
  void SetSettingsEntry(const std::string& section, const std::string& entry);
  // Applies the saved sizes; false (sizes untouched) when none are saved,
  // they do not fit the panes, or a pane is missing.
  bool SetInitialState();
  // Saves the pane sizes now.
  void RememberPosition();

private:
  std::string m_section;
  std::string m_entry;
};
