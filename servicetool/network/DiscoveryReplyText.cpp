/*
 * Picks the fields of a discovery reply out of its text by searching for fixed markers, not by
 * parsing from left to right. A missing field or a refused address clears the valid flag but does
 * not end the reading, so the caller still gets whatever else was found. Only an asset id value
 * without an end stops the work early, with the unreadable flag set as well.
 */
#include "servicetool/network/DiscoveryReplyText.h"

#include "servicetool/network/QuietAddressCheck.h"

namespace {

const QChar GS = QChar(0x1D);

// The text between the first `open` at or after `from` and the first `close`
// after it; false when either is missing or they come the wrong way round.
bool between(const QString& d, QChar open, QChar close, qsizetype from, QString& out)
{
  const qsizetype a = d.indexOf(open, from);
  // Searched from the same start as the opening mark, so a closing mark that comes before the
  // opening one gives false, even if another follows later.
  const qsizetype b = d.indexOf(close, from);
  if (a < 0 || b < 0 || b < a)
    return false;
  out = d.mid(a + 1, b - a - 1);
  return true;
}

void invalid(DiscoveryReplyText& r) { r.valid = false; }

void checkAddress(DiscoveryReplyText& r, QString& address, bool allowLoopback)
{
  QString refusal;
  if (!quietcheck::checkIpAddress(address, &refusal, allowLoopback)) {
    invalid(r);
    r.refusals << address + QStringLiteral(": ") + refusal;
  }
}

} // namespace

DiscoveryReplyText readDiscoveryReply(const QString& d, bool allowLoopback)
{
  DiscoveryReplyText r;

  // Port: from 7 characters after "Port" to 2 before the first "(".
  const qsizetype p = d.indexOf(QLatin1String("Port"));
  const qsizetype q = d.indexOf(u'(');
  // In "Port = 3001 (" the port starts at p + 7 and the bracket is at p + 12, so the length is 12
  // - 8 = 4: "3001". The third test keeps that length from going negative.
  if (p < 0 || q < 0 || q - p - 8 < 0)
    invalid(r);
  else
    r.portText = d.mid(p + 7, q - p - 8);

  if (!between(d, u'(', u')', 0, r.address)) {
    r.address.clear();
    invalid(r);
  } else {
    checkAddress(r, r.address, allowLoopback);
  }

  if (!between(d, u'[', u']', 0, r.versionText)) {
    r.versionText.clear();
    invalid(r);
  }

  const qsizetype from = d.indexOf(QLatin1String("from "));
  if (from < 0)
    invalid(r);
  else
    r.kindLetter = d.mid(from + 5, 1);

  // Brace blocks: only ASSET_ID is used, the last one wins.
  const QString blockStart = QString(u' ') + GS + u'{';
  const QString blockEnd = QString(u' ') + GS;
  qsizetype at = 0;
  for (;;) {
    const qsizetype open = d.indexOf(blockStart, at);
    if (open < 0)
      break;
    // A block name without its closing brace just ends the loop; the reply keeps the validity it
    // has so far.
    const qsizetype close = d.indexOf(u'}', open + 3);
    if (close < 0)
      break;
    if (d.mid(open + 3, close - open - 3) == QLatin1String("ASSET_ID")) {
      // The value runs up to the blank before the next GS, or to the line end for the last block.
      qsizetype end = d.indexOf(blockEnd, close + 1);
      if (end < 0)
        end = d.indexOf(QLatin1String("\r\n"), close + 1);
      if (end < 0) {
        r.unreadable = true;
        r.valid = false;
        // Returns before the second interface is looked at, so those fields keep their defaults.
        return r;
      }
      r.assetId = d.mid(close + 1, end - close - 1);
    }
    at = close + 1;
  }

  const qsizetype if2 = d.indexOf(QLatin1String("IF2"));
  if (if2 >= 0) {
    const QString letter = if2 > 0 ? d.mid(if2 - 1, 1) : QString();
    if (letter == QLatin1String("E")) {
      r.secondLetter = letter;
      r.partnerLetter = QStringLiteral("R");
      r.dualInterface = true;
    } else if (letter == QLatin1String("R")) {
      r.secondLetter = letter;
      r.partnerLetter = QStringLiteral("E");
      r.dualInterface = true;
    } else if (letter == QLatin1String("D")) {
      r.secondLetter = letter;
      r.partnerLetter = QStringLiteral("R");
    } else {
      invalid(r);
    }
    // Starts at the marker, because a search from 0 would find the main address again.
    if (!between(d, u'(', u')', if2, r.secondAddress)) {
      r.secondAddress.clear();
      invalid(r);
    } else {
      checkAddress(r, r.secondAddress, allowLoopback);
    }
  }
  return r;
}
