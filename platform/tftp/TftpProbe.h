// Whether a TFTP server answers on an address and port: a read request for a
// name no one stages is sent, and any reply of the protocol (an error, data or
// an option acknowledgement) counts.
#pragma once

#include <QHostAddress>

namespace tftpprobe {

// Asks once and waits up to waitMs for the reply.
bool Answers(const QHostAddress& address, quint16 port, int waitMs);

} // namespace tftpprobe
