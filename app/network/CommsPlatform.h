// What the PC offers the communications set-up: a modem for dial-up routes
// and Windows Sockets 2.0.
#pragma once

// Nonzero when a modem for dial-up is installed. This build has no dial-up
// layer, so never.
int IsModemActive();

// True when the PC's sockets are those of Windows Sockets 2.0; Qt Network
// gives every platform here what the tools need of them.
bool IsWinsock2Present();
