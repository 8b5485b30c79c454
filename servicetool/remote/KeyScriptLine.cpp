/*
 * Turns one line of script text into a KeyScriptLine. parse first lets classify choose the kind,
 * then reads the argument which that kind needs and either stores it or sets a fault. Numbers go
 * through the lenient reader, and the bounds are tested here, so the stored values lie within the
 * limits of KeyScriptLine. Nothing is reported from here; keyScriptFaultText later gives the
 * wording for a fault.
 */
#include "servicetool/remote/KeyScriptLine.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/LenientNumber.h"

#include <cmath>

namespace {

const QString crlf = QStringLiteral("\r\n");

// The index just after the first match of word (letter case ignored), or -1.
qsizetype ksAfter(const QString& line, const QString& word, qsizetype from = 0)
{
  const qsizetype found = line.indexOf(word, from, Qt::CaseInsensitive);
  return found < 0 ? -1 : found + word.size();
}

bool ksContains(const QString& line, const char* word)
{
  return line.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// The number written from index on, rounded half to even.
double ksRoundedNumberAt(const QString& line, qsizetype index)
{
  return std::nearbyint(readLenientNumber(line.mid(index)));
}

// The words after the first single-space cut, up to a comment, each with a NUL.
KeyScriptFault ksSendMessage(const QString& line, QByteArray& message)
{
  // "send AB  CD ; note" is cut into "send", "AB", an empty piece, "CD", ";" and "note"; the
  // message becomes AB, NUL, CD, NUL.
  const QStringList pieces = line.split(u' ');
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    QString piece = pieces[i];
    // The semicolon must begin a piece to start a comment; in "A;B" it is sent as part of the
    // word.
    if (piece.startsWith(u';'))
      break;
    if (piece.endsWith(crlf))
      piece.chop(crlf.size());
    // Doubled spaces, or a space before the line break, leave an empty piece, which would
    // otherwise add a lone NUL to the message.
    if (piece.isEmpty())
      continue;
    // A NUL would end the word early at the scale; wider characters have no byte.
    for (QChar c : piece)
      if (c.unicode() == 0 || c.unicode() > 0xFF)
        return KeyScriptFault::BadSendWord;
    message += piece.toLatin1();
    message += '\0';
  }
  return KeyScriptFault::None;
}

} // namespace

// The order of the tests decides between words on the same line. "send key" is a Send line, and
// "loop 3 {" is a Loop line whose brace goes unnoticed, so the brace has to stand on a line of its
// own.
KeyScriptLineKind KeyScriptLine::classify(const QString& line)
{
  qsizetype start = 0;
  while (start < line.size() && line[start] == u' ')
    ++start;
  const QStringView rest = QStringView(line).mid(start);
  if (rest.isEmpty() || rest.startsWith(crlf))
    return KeyScriptLineKind::Blank;
  if (rest.startsWith(u';'))
    return KeyScriptLineKind::Comment;
  // The tests look at the whole line, a comment at its end included.
  if (ksContains(line, "send"))
    return KeyScriptLineKind::Send;
  if (ksContains(line, "key"))
    return KeyScriptLineKind::Key;
  if (ksContains(line, "delay("))
    return KeyScriptLineKind::Delay;
  if (ksContains(line, "loop"))
    return KeyScriptLineKind::Loop;
  if (line.contains(u'{'))
    return KeyScriptLineKind::OpenBrace;
  if (line.contains(u'}'))
    return KeyScriptLineKind::CloseBrace;
  if (ksContains(line, "weightchange"))
    return KeyScriptLineKind::WeightChange;
  // "on" or "off" counts only after the word "bleep"; a line with neither ends up as Other, which
  // the player passes over.
  const qsizetype bleep = ksAfter(line, QStringLiteral("bleep"));
  if (bleep >= 0) {
    if (ksAfter(line, QStringLiteral("on"), bleep) >= 0)
      return KeyScriptLineKind::BleepOn;
    if (ksAfter(line, QStringLiteral("off"), bleep) >= 0)
      return KeyScriptLineKind::BleepOff;
  }
  return KeyScriptLineKind::Other;
}

KeyScriptLine KeyScriptLine::parse(const QString& line)
{
  KeyScriptLine parsed;
  parsed.kind = classify(line);
  switch (parsed.kind) {
  case KeyScriptLineKind::Key: {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
      parsed.fault = KeyScriptFault::KeyWithoutEquals;
      break;
    }
    const double number = ksRoundedNumberAt(line, equals + 1);
    // The test sees the rounded number: 0.5 has become 0 and is refused, 254.5 has become 254 and
    // passes. Asking for the valid range and negating it also refuses a NaN.
    if (!(number >= minKeyNumber && number <= maxKeyNumber))
      parsed.fault = KeyScriptFault::KeyOutOfRange;
    else
      parsed.keyNumber = int(number);
    break;
  }
  case KeyScriptLineKind::Delay: {
    // classify has already found this word in the line, so ksAfter does not return -1 here; the
    // same holds for the loop count below.
    const double seconds = readLenientNumber(line.mid(ksAfter(line, QStringLiteral("delay("))));
    if (!(seconds >= 0 && seconds <= maxDelaySeconds))
      parsed.fault = KeyScriptFault::DelayOutOfRange;
    else
      parsed.seconds = seconds;
    break;
  }
  case KeyScriptLineKind::Loop: {
    const double count = ksRoundedNumberAt(line, ksAfter(line, QStringLiteral("loop")));
    // The bounds come before the cast, since converting a double that does not fit a long long is
    // undefined.
    if (!(count >= 0 && count <= double(maxLoopCount)))
      parsed.fault = KeyScriptFault::LoopCountOutOfRange;
    else
      parsed.loopCount = (long long)count;
    break;
  }
  case KeyScriptLineKind::Send:
    // Words before the bad one may already be in the message, so it is emptied on a fault.
    parsed.fault = ksSendMessage(line, parsed.message);
    if (parsed.fault != KeyScriptFault::None)
      parsed.message.clear();
    break;
  default:
    break;
  }
  return parsed;
}

QString keyScriptFaultText(KeyScriptFault fault)
{
  const QString section = QStringLiteral("REMOTE_TAB");
  switch (fault) {
  case KeyScriptFault::None:
    break;
  case KeyScriptFault::EndBrace:
    return QStringLiteral("End brace Error");
  case KeyScriptFault::MissingOpenBrace:
    return QStringLiteral("Missing Open Brace Error");
  case KeyScriptFault::KeyWithoutEquals:
    return language::text(section, QStringLiteral("scriptKeyNoEquals"), 6301);
  case KeyScriptFault::KeyOutOfRange:
    return language::text(section, QStringLiteral("scriptKeyRange"), 6302);
  case KeyScriptFault::DelayOutOfRange:
    return language::text(section, QStringLiteral("scriptDelayRange"), 6303);
  case KeyScriptFault::LoopCountOutOfRange:
    return language::text(section, QStringLiteral("scriptLoopRange"), 6304);
  case KeyScriptFault::BadSendWord:
    return language::text(section, QStringLiteral("scriptSendWord"), 6305);
  case KeyScriptFault::LoopTooDeep:
    return language::text(section, QStringLiteral("scriptLoopDepth"), 6306);
  }
  return QString();
}
