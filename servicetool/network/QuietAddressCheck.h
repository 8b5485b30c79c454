// The scale address check of the address dialogs, used on addresses that
// arrive from the network: it gives the refusal as text instead of a message
// box, so that a stream of bad replies cannot bury the engineer in dialogs.
#pragma once

#include <QString>

namespace quietcheck {

// As iputil::checkIpAddress: true with the text normalised, or false with
// the check's message in *refusal. With allowLoopback a 127.x.y.z address
// passes the same checks as a class A one (simulated scales on loopback).
bool checkIpAddress(QString& text, QString* refusal, bool allowLoopback = false);

} // namespace quietcheck
