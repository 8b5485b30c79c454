// Checks of the address texts a service engineer types: a dotted IPv4 scale
// address and the three board bytes of a MAC address. A check accepts (and
// normalises) the text or shows one message, from section ERROR_MESSAGES of
// the language file, and rejects it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace iputil {

// 1 accepted (text replaced by its normal form: "010.001.000.001" becomes
// "10.1.0.1"), 0 rejected (text unchanged, one message shown).
int16_t checkIpAddress(QString& text);
// Rebuilds newMacText from the OUI prefix and the board bytes "12:34:56"
// (one-digit fields get a leading "0"; text after a third ":" is not looked
// at). 1 accepted, 0 rejected with the InvalidMACAddress message.
int16_t checkMacText(const QString& boardBytes);
// A decimal digit or an upper-case letter A to F.
bool isHexText(QChar c);
// An empty text becomes "0.0.0.0"; fills currentAddressOctets. Callers pass
// checked texts; a part that is not a number from 0 to 255 gives 0.
void storeCurrentAddressOctets(QString& text);
// An empty text becomes the fixed default new address.
void storeNewAddressOctets(QString& text);

// The numbers of the current scale address, first number first.
std::array<uint8_t, 4>& currentAddressOctets();
std::array<uint8_t, 4>& newAddressOctets();
// ":" then six bytes as two upper-case hex digits, each followed by ":".
QString& newMacText();

} // namespace iputil
