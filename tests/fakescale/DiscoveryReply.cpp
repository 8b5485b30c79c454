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
  if (secondLetter)
    text += ", " + QByteArray(1, secondLetter) + "IF2=(" + secondAddress + ')';
  if (!assetId.isEmpty())
    text += " \x1D{ASSET_ID}" + assetId;
  text += "\r\n";
  return text;
}

}  // namespace fakescale
