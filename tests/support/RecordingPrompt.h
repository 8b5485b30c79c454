// A prompt for tests: records every question and answers with a chosen button
// (the default button unless told otherwise). Installed for its lifetime.
#pragma once
#include "platform/prompt/UserPrompt.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tztest {

class RecordingPrompt : public IUserPrompt {
public:
  struct Call {
    std::string text;
    std::string caption;
    unsigned flags;
  };

  RecordingPrompt() : m_previous(SetUserPrompt(this)) {}
  ~RecordingPrompt() override { SetUserPrompt(m_previous); }
  RecordingPrompt(const RecordingPrompt&) = delete;
  RecordingPrompt& operator=(const RecordingPrompt&) = delete;

  int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back({text, caption, flags});
    return m_answer ? *m_answer : DefaultPromptResult(flags);
  }

  void Answer(int result)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = result;
  }

  std::vector<Call> Calls() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }

private:
  IUserPrompt* m_previous;
  mutable std::mutex m_mutex;
  std::vector<Call> m_calls;
  std::optional<int> m_answer;
};

} // namespace tztest
