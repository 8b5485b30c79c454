// One line of a key script (.scp) as the player reads it: its kind, found by
// the first of an ordered list of word tests, and its argument. A line whose
// argument the tool will not play (a key line without "=", a key number
// outside 1..255, a delay or loop count out of bounds, a send word holding a
// NUL or a character that is not single-byte) carries a fault instead, so a
// script with such a line is refused before anything is sent.
#pragma once

#include <QByteArray>
#include <QString>

enum class KeyScriptLineKind
{
  Blank,
  Comment,
  Send,
  Key,
  Delay,
  Loop,
  OpenBrace,
  CloseBrace,
  WeightChange,
  BleepOn,
  BleepOff,
  Other
};

// Why a script is refused, with the line it was found on.
enum class KeyScriptFault
{
  None,
  KeyWithoutEquals,
  KeyOutOfRange,
  DelayOutOfRange,
  LoopCountOutOfRange,
  BadSendWord,
  EndBrace,         // a "}" with no loop open
  MissingOpenBrace, // a "}" after a loop line with no "{" between
  LoopTooDeep,
};

struct KeyScriptLine
{
  static constexpr int minKeyNumber = 1;
  static constexpr int maxKeyNumber = 255;
  static constexpr double maxDelaySeconds = 3600;
  static constexpr long long maxLoopCount = 100000;

  KeyScriptLineKind kind = KeyScriptLineKind::Other;
  KeyScriptFault fault = KeyScriptFault::None;
  int keyNumber = 0;       // Key
  double seconds = 0;      // Delay
  long long loopCount = 0; // Loop; 0 and 1 play the body once
  QByteArray message;      // Send: each word followed by a NUL

  // A line as stored by the line reader (ending in CR LF) or without its
  // line break.
  static KeyScriptLine parse(const QString& line);
  static KeyScriptLineKind classify(const QString& line);
};

// The message box text of a fault, without its line number.
QString keyScriptFaultText(KeyScriptFault fault);
