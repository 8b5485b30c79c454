/*
 * Checks a whole script and then runs it line by line against a KeyScriptTarget. playScript parses
 * the text, hands the lines to check and stops there if one is refused. Otherwise it walks the
 * same lines with an index that a closing brace can set back, using a small table of open loops.
 * Every action and wait goes through the target, whose connection is asked for before a line and
 * whose play state is asked for after it.
 */
#include "servicetool/remote/KeyScriptPlayer.h"

#include "servicetool/core/TextCommandFrame.h"

#include <array>

namespace KeyScriptPlayer {

namespace {

KeyScriptResult refused(KeyScriptFault fault, int line)
{
  KeyScriptResult result;
  result.end = KeyScriptResult::End::Refused;
  result.fault = fault;
  result.line = line;
  return result;
}

// remaining counts the passes still due, the current one included.
struct LoopEntry
{
  int loopLine = 0;
  long long remaining = 0;
};

} // namespace

// Follows the loop structure without repeating bodies, so the cost depends on the number of lines
// and not on the loop counts.
KeyScriptResult check(const std::vector<KeyScriptLine>& lines)
{
  std::vector<int> openLoops;
  // Set by a loop line and cleared by the next "{"; a "}" met while it is set has no opening
  // brace.
  bool openBraceExpected = false;
  for (int i = 0; i < int(lines.size()); ++i) {
    const KeyScriptLine& line = lines[std::size_t(i)];
    if (line.fault != KeyScriptFault::None)
      return refused(line.fault, i);
    switch (line.kind) {
    case KeyScriptLineKind::Loop:
      if (int(openLoops.size()) >= maxLoopDepth)
        return refused(KeyScriptFault::LoopTooDeep, i);
      openLoops.push_back(i);
      openBraceExpected = true;
      break;
    case KeyScriptLineKind::OpenBrace:
      openBraceExpected = false;
      break;
    case KeyScriptLineKind::CloseBrace:
      if (openLoops.empty())
        return refused(KeyScriptFault::EndBrace, i);
      if (openBraceExpected)
        return refused(KeyScriptFault::MissingOpenBrace, i);
      openLoops.pop_back();
      break;
    default:
      break;
    }
  }
  KeyScriptResult result;
  // With several loops left open, the innermost one is named.
  if (!openLoops.empty())
    result.unclosedLoop = openLoops.back();
  return result;
}

KeyScriptResult playScript(const QStringList& text, KeyScriptTarget& target)
{
  std::vector<KeyScriptLine> lines;
  const int count = int(std::min<qsizetype>(text.size(), maxLines));
  lines.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i)
    lines.push_back(KeyScriptLine::parse(text[i]));
  // The same result goes on to collect the key count, so an unclosedLoop found by the check still
  // reaches the caller after the playback.
  KeyScriptResult result = check(lines);
  if (result.end != KeyScriptResult::End::Finished)
    return result;

  // Entry 0 stays unused: depth 1 is the outermost loop.
  std::array<LoopEntry, maxLoopDepth + 1> loops{};
  int depth = 0;
  bool openBraceExpected = false;
  // Pauses before and after a message. An empty message, as from a send line without words, is not
  // sent but counts as success; a failed send skips the second pause.
  auto command = [&](const QByteArray& message) {
    target.wait(commandPauseSeconds);
    const bool sent = message.isEmpty() || target.send(message);
    if (sent)
      target.wait(commandPauseSeconds);
    return sent;
  };

  for (int index = 0; index < count && target.connected(); ++index) {
    const KeyScriptLine& line = lines[std::size_t(index)];
    switch (line.kind) {
    case KeyScriptLineKind::Key:
      // No pause follows a key press here; spacing between keys comes from the script's own delay
      // lines.
      target.pressKey(line.keyNumber);
      target.showKeyCount(++result.keyCount);
      break;
    case KeyScriptLineKind::Delay:
      target.wait(line.seconds);
      break;
    case KeyScriptLineKind::Loop:
      // The check has bounded the depth; this keeps the table safe regardless.
      if (depth >= maxLoopDepth)
        return refused(KeyScriptFault::LoopTooDeep, index);
      loops[std::size_t(++depth)] = {index, line.loopCount};
      openBraceExpected = true;
      break;
    case KeyScriptLineKind::OpenBrace:
      openBraceExpected = false;
      break;
    case KeyScriptLineKind::CloseBrace: {
      if (depth <= 0)
        return refused(KeyScriptFault::EndBrace, index);
      if (openBraceExpected)
        return refused(KeyScriptFault::MissingOpenBrace, index);
      LoopEntry& loop = loops[std::size_t(depth)];
      if (loop.remaining > 1) {
        --loop.remaining;
        index = loop.loopLine; // the body again, from the line after the loop line
        // A body without waits would hold the window: let the stop button in.
        target.wait(0);
      } else {
        --depth;
      }
      break;
    }
    case KeyScriptLineKind::WeightChange:
      if (!command(TextCommandFrame::Build(":WTCHANGE:")))
        result.end = KeyScriptResult::End::SendFailed;
      break;
    case KeyScriptLineKind::BleepOn:
    case KeyScriptLineKind::BleepOff:
      if (!command(TextCommandFrame::Build(":BLEEP:", {line.kind == KeyScriptLineKind::BleepOn ? "1" : "0"})))
        result.end = KeyScriptResult::End::SendFailed;
      break;
    case KeyScriptLineKind::Send:
      if (!command(line.message))
        result.end = KeyScriptResult::End::SendFailed;
      break;
    case KeyScriptLineKind::Blank:
    case KeyScriptLineKind::Comment:
    case KeyScriptLineKind::Other:
      break;
    }
    // The breaks above leave just the switch, so a failed send has to end the playback here.
    if (result.end == KeyScriptResult::End::SendFailed || !target.playing())
      break;
  }
  return result;
}

} // namespace KeyScriptPlayer
