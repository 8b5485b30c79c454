// Reads one discovery reply datagram into the fields of a scale table entry.
// A reply reads, schematically:
//   "Hello from " kind " " cpu "[" version "]" "Scale Port = " port " ("
//   address ")" [", " letter "IF2=(" second ")"] [" " GS "{" name "}" value]...
// Each field is found by its first marker in the text, as the scales have
// always been read; anything missing makes the reply invalid (shown and
// counted, never stored).
#pragma once

#include <QString>
#include <QStringList>

struct DiscoveryReplyText
{
  bool valid = true;
  // The reply could not be read at all (a block value without an end): it is
  // neither shown nor counted.
  bool unreadable = false;

  QString address; // normalised when accepted; as found otherwise
  QString portText;
  QString versionText;
  QString kindLetter;
  QString assetId;
  bool dualInterface = false;
  QString secondLetter;  // E, R or D; empty without a second interface
  QString partnerLetter; // main interface: "R" unless the second is "R"
  QString secondAddress;

  // Each refused address with the address check's message.
  QStringList refusals;
};

// allowLoopback lets 127.x.y.z addresses through the address check
// (simulated scales); a real scale never names one.
DiscoveryReplyText readDiscoveryReply(const QString& reply, bool allowLoopback = false);
