// Plays a key script: keys, delays, loops (nested up to 20 deep), raw
// messages, beeper switching and weight changes, against a target that
// presses keys, sends and waits. The whole script is checked first, so a
// script with a bad line or a stray "}" is refused with the line's number
// (counted from 0) before anything reaches the scale. A loop left open at the
// end is played through once and named in the result. The play state
// is looked at after every line and during every wait, so a playback stops
// at once when it is turned off, also in the middle of a delay or a loop.
#pragma once

#include "servicetool/remote/KeyScriptLine.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// What a playback acts on.
class KeyScriptTarget
{
public:
  virtual ~KeyScriptTarget() = default;
  virtual bool connected() = 0;
  // The play state; turned off by the play button or by leaving remote mode.
  virtual bool playing() = 0;
  // A press the scale releases by itself; the key number is 1..255.
  virtual void pressKey(int keyNumber) = 0;
  // False when the send failed (the failure is reported by the target).
  virtual bool send(const QByteArray& message) = 0;
  // Waits with events flowing; ends early once playing() is false.
  virtual void wait(double seconds) = 0;
  virtual void showKeyCount(long long count) = 0;
};

struct KeyScriptResult
{
  enum class End
  {
    Finished,   // ran to its end, was stopped, or the connection went
    Refused,    // fault and line say why
    SendFailed, // reported by the target; the play state stays on
  };
  End end = End::Finished;
  KeyScriptFault fault = KeyScriptFault::None;
  int line = 0;
  long long keyCount = 0;
  int unclosedLoop = -1; // the loop line still open at the end (its body played once), or -1
};

namespace KeyScriptPlayer {

constexpr int maxLoopDepth = 20;
constexpr int maxLines = 8001;
// Around every command sent, so the scale takes one at a time.
constexpr double commandPauseSeconds = 0.15;

// The first fault of the script (a bad line, a "}" without its loop or its
// "{", a loop nested too deep) with its line, or End::Finished with the loop
// line left open at the end, if any.
KeyScriptResult check(const std::vector<KeyScriptLine>& lines);

// Checks the lines (at most maxLines are taken), then plays them from the
// first.
KeyScriptResult playScript(const QStringList& lines, KeyScriptTarget& target);

} // namespace KeyScriptPlayer
