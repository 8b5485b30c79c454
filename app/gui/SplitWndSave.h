// A splitter that remembers its pane sizes under a settings section and
// entry that its owner names: applied once its panes exist, saved on request
// and when it goes. Without saved sizes the panes take the shares their
// owner gives once the splitter has its length, and every later change of
// the window's size is shared out the same way.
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
  // they do not fit the panes, one keeps a pane almost shut (below a
  // twentieth), or a pane is missing.
  bool SetInitialState();
  // Saves the pane sizes now.
  void RememberPosition();
  // The panes' shares of the length, one a pane ({1, 1}: half each).
  void SetShares(const QList<int>& shares);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  std::string m_section;
  std::string m_entry;
  // Shares still to apply: the splitter had no length of its own yet.
  QList<int> m_pendingShares;
};
