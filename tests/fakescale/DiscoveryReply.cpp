/*
 * Builds the text of a discovery answer from the fields alone and changes nothing, so a test can
 * call it for the bytes to expect.
 */
#include "tests/fakescale/DiscoveryReply.h"

namespace fakescale {

QByteArray DiscoveryReply::Text(const QHostAddress& own) const
{
  if (!raw.isEmpty())
    return raw;
  QByteArray text = "Hello from ";
  text += kind;
  text += ' ' + cpu + " [" + firmware + "] Scale Port = " + QByteArray::number(scalePort) + " (" +
          (address.isEmpty() ? own.toString().toLatin1() : address) + ')';
  const QByteArray second =
    secondLetter ? ", " + QByteArray(1, secondLetter) + "IF2=(" + secondAddress + ')' : QByteArray();
  // Without an asset id blocksFirst has no effect, and no GS is written.
  if (blocksFirst && !assetId.isEmpty()) {
    // The next GS ends the asset id's value.
    text += " \x1D{ASSET_ID}" + assetId + '\x1D' + second;
  } else {
    text += second;
    if (!assetId.isEmpty())
      text += " \x1D{ASSET_ID}" + assetId;
  }
  text += "\r\n";
  return text;
}

}  // namespace fakescale
