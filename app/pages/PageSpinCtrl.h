// The page manager's spin control (1530): two arrows that step the editor's
// records. A press reports a delta (+1 up, -1 down) that the owner may veto.
#pragma once
#include <QWidget>

#include <functional>

class QToolButton;

class CPageSpinCtrl : public QWidget {
  Q_OBJECT
public:
  explicit CPageSpinCtrl(QWidget* parent = nullptr);
  ~CPageSpinCtrl() override;

  // The owner's handler; a nonzero answer vetoes the step.
  void SetDeltaHandler(std::function<long(int delta)> handler) { m_handler = std::move(handler); }
  // Presses an arrow as the user would; the handler's answer.
  long Step(int delta);
  QToolButton* UpButton() const { return m_up; }
  QToolButton* DownButton() const { return m_down; }

Q_SIGNALS:
  void DeltaPos(int delta);

private:
  std::function<long(int)> m_handler;
  QToolButton* m_up;
  QToolButton* m_down;
};
