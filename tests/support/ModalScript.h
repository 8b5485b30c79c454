// Answers the modal windows a command or a button opens, one step per window
// in order: a step is offered the active modal window until it takes it
// (true). A window no step takes is closed after a while, so a test cannot
// hang; its class name is kept in stray.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

namespace tztest {

class ModalScript : public QObject {
public:
  using Step = std::function<bool(QWidget*)>;
  explicit ModalScript(std::vector<Step> steps) : m_steps(steps.begin(), steps.end())
  {
    connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll.start(10);
  }
  bool Done() const { return m_steps.empty(); }
  QStringList stray;

private:
  void Poll()
  {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_taken) {
      m_waited = 0;
      return;
    }
    if (!m_steps.empty() && m_steps.front()(modal)) {
      m_steps.pop_front();
      m_taken = modal;
      m_waited = 0;
    } else if (++m_waited > 1500) {
      stray << QString::fromLatin1(modal->metaObject()->className());
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
      m_waited = 0;
    }
  }

  std::deque<Step> m_steps;
  QPointer<QWidget> m_taken;
  QTimer m_poll;
  int m_waited = 0;
};

// A step for a window of type T: act on it, then let the script go on.
template <class T>
ModalScript::Step On(std::function<void(T*)> act)
{
  return [act = std::move(act)](QWidget* window) {
    auto* typed = qobject_cast<T*>(window);
    if (!typed)
      return false;
    act(typed);
    return true;
  };
}

} // namespace tztest
