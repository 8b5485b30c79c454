// One scale's reply to a discovery enquiry, and the parser of the reply text.
//
// Reply grammar (the parser looks for each item anywhere, except the kind):
//   "Hello from " kind SP cpu SP "[" firmware-text "]" " Scale Port = " port
//   " (" address ")" [ ", " ("E"|"R"|"D") "IF2=(" second-address ")" ]
//   *( SP GS "{" key "}" value )  CR LF
// e.g. "Hello from R PPC855T [Veldra Q v75.01] Scale Port = 300 (10.1.1.5)\r\n".
// GS is 0x1D; the block with the key "ASSET_ID" carries the scale's asset id.
#pragma once
#include "TzComms_export.h"
#include "platform/types/WinTypes.h"

#include <string>

// Interface kinds (first and second interface).
inline constexpr int kScaleInterfaceOne = 1;      // one interface, or the first of "RIF2"
inline constexpr int kScaleInterfaceUnknown = 2;  // nothing said; the second of "DIF2"
inline constexpr int kScaleInterfaceEthernet = 4;  // Ethernet-style second interface

// CPU kinds.
inline constexpr int kScaleCpuPPC801 = 0;  // also unknown
inline constexpr int kScaleCpuPPC855 = 1;
inline constexpr int kScaleCpuSimulator = 2;
inline constexpr int kScaleCpuNS9360 = 3;

// Families, as the version tables number them.
inline constexpr int kScaleFamilyQ = 0;
inline constexpr int kScaleFamilyHN = 1;
inline constexpr int kScaleFamilyLK = 2;

// The two scale models of the HN family; their firmware texts carry the model
// code ("Veldra HN-240 v60.00"). The codes are the project's own.
inline constexpr const char* kHNFamilyModelCodes[] = {"HN-240", "HN-260"};

class TZCOMMS_EXPORT CScaleIPID {
public:
  std::string m_strIP;                       // empty when the reply's address is not plausible
  int m_nInterface = kScaleInterfaceUnknown;
  std::string m_strIP2;                      // the second interface's address
  int m_nInterface2 = kScaleInterfaceUnknown;
  std::string m_strVersion;                  // the firmware text between the brackets
  int m_nScalePort = 0;
  int m_nCPU = kScaleCpuPPC801;
  int m_nDuplicateIP = 0;  // 1: another record has the same address
  int m_nListed = 1;       // 0: this address is another record's second address
  int m_nScaleFamily = kScaleFamilyQ;
  std::string m_strAssetID;
  BYTE m_cReplyKind = 0;   // the character right after "Hello from "

  // Where the datagram came from, and 1 when that is neither the address the
  // reply names nor its second address: anyone can send a reply, so such a
  // record is kept for the owner to see but not offered as a scale.
  std::string m_strSourceIP;
  int m_nSourceMismatch = 0;

  // The address as a number (NumericIPAddress): the order of a port group.
  DWORD GetNumericIP() const;
  // Whether the record may be offered as a scale (its source matched).
  bool IsTrusted() const { return m_nSourceMismatch == 0; }
};

// Options of GetScaleDetailsFromString.
enum : unsigned {
  // Loopback addresses (127.x.y.z) count as plausible: simulated scales.
  kScaleReplyAllowLoopback = 1u,
};

// Fills the record from the reply: 1 accepted, 0 rejected (no "Hello from ",
// or an "IF2" word other than "EIF2", "RIF2", "DIF2" anywhere outside the
// values of "ASSET_ID" blocks). An address is kept only when its text is a
// plausible address and nothing else. A rejected reply leaves the record
// unchanged.
TZCOMMS_EXPORT int GetScaleDetailsFromString(CScaleIPID* record, const std::string& reply,
                                             unsigned options = 0);
// The text between the first "[" and the next "]", blanks trimmed from both
// ends; empty when either bracket is missing.
TZCOMMS_EXPORT std::string GetVersionDetailsFromString(const std::string& text);
