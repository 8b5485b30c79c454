// What a simulated scale answers to a discovery enquiry, as a scale writes it:
//   "Hello from " kind SP cpu " [" firmware "] Scale Port = " port " (" address ")"
//   [", " letter "IF2=(" second-address ")"] [SP GS "{ASSET_ID}" asset-id] CR LF
// or, with blocksFirst, the asset id block (ended by a GS) before the second
// interface, as other firmware writes it.
#pragma once

#include <QByteArray>
#include <QHostAddress>

namespace fakescale {

struct DiscoveryReply {
  char kind = 'R';
  QByteArray cpu = "PPC855T";
  QByteArray firmware = "Veldra Q v75.01";
  int scalePort = 300;
  QByteArray address;       // empty: the scale's own address
  char secondLetter = 0;    // 'E', 'R' or 'D' for a second interface; 0: none
  QByteArray secondAddress;
  QByteArray assetId;       // empty: no ASSET_ID block
  bool blocksFirst = false; // the asset id block before the second interface
  QByteArray raw;           // not empty: sent as it is, in place of all the above

  // The datagram of a scale at `own`.
  QByteArray Text(const QHostAddress& own) const;
};

}  // namespace fakescale
