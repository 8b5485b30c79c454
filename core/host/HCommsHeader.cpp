// The command header: building it and reading and writing its fields in the
// byte order its marker names.
#include "core/datafile/ByteOrder.h"
#include "core/host/HComms.h"

#include <bit>

// 'H' is the PC's own order and the protocol defines it as little-endian.
static_assert(std::endian::native == std::endian::little, "the host byte order 'H' is little-endian");

namespace {

constexpr char kHostOrder = 'H';
constexpr char kNetworkOrder = 'N';

// Swapping twice restores the value, so the same function serves for reading and for writing a
// field. A marker other than 'N' counts as host order.
WORD InOrder(WORD value, char marker)
{
  return marker == kNetworkOrder ? SwapEndian(value) : value;
}

DWORD InOrder(DWORD value, char marker)
{
  return marker == kNetworkOrder ? SwapEndian(value) : value;
}

// Leaves the marker as it is, so a caller must change cEndian together with the fields, or the
// accessors would read them in the wrong order.
void SwapFields(CHComms::KWcmdheader* header)
{
  header->wCVN = SwapEndian(header->wCVN);
  header->wBlockSize = SwapEndian(header->wBlockSize);
  header->wCommand = SwapEndian(header->wCommand);
  header->sStatus = static_cast<std::int16_t>(SwapEndian(static_cast<WORD>(header->sStatus)));
  header->dwSendSeq = SwapEndian(header->dwSendSeq);
}

} // namespace

void CHComms::InitCommandHeader(KWcmdheader* header, WORD cvn, BYTE destID, WORD command, BYTE action) const
{
  header->wCVN = cvn;
  // A placeholder: the senders write the size once a block's length is known.
  header->wBlockSize = 0;
  header->bySrcID = m_hostID;
  header->byDestID = destID;
  header->bySpace = 0x20;
  header->byI = 'I';
  header->byZero = 0;
  header->wCommand = command;
  header->byAction = action;
  header->sStatus = 0;
  header->byBlockNumber = 1;
  header->byBlockCount = 1;
  header->cEndian = kHostOrder;
  // Taken when the header is built, so build it after the previous transfer has ended; otherwise
  // it carries that transfer's number.
  header->dwSendSeq = m_sendSeq;
}

void CHComms::htonCommandHeader(KWcmdheader* header) const
{
  // Testing the marker makes a second call harmless: the fields are swapped once and then marked
  // 'N'.
  if (GetTargetEndian() != kNetworkOrder || header->cEndian != kHostOrder)
    return;
  SwapFields(header);
  header->cEndian = kNetworkOrder;
}

void CHComms::ntohCommandHeader(KWcmdheader* header) const
{
  if (GetTargetEndian() != kNetworkOrder || header->cEndian != kNetworkOrder)
    return;
  SwapFields(header);
  header->cEndian = kHostOrder;
}

void CHComms::SetBlockSize(KWcmdheader* header, int size)
{
  // A block of 502 bytes is stored as 500, or 0x01F4, which becomes 0xF401 under the marker 'N'.
  // The largest block, 65537, just fits as 0xFFFF.
  header->wBlockSize = InOrder(static_cast<WORD>(size - 2), header->cEndian);
}

int CHComms::GetBlockSize(const KWcmdheader* header)
{
  // The addition is done in int, so a field of 0xFFFF gives 65537 instead of wrapping to 1.
  return InOrder(static_cast<WORD>(header->wBlockSize), header->cEndian) + 2;
}

WORD CHComms::GetCommand(const KWcmdheader* header)
{
  return InOrder(static_cast<WORD>(header->wCommand), header->cEndian);
}

WORD CHComms::GetCVN(const KWcmdheader* header)
{
  return InOrder(static_cast<WORD>(header->wCVN), header->cEndian);
}

DWORD CHComms::GetSendSeq(const KWcmdheader* header)
{
  return InOrder(static_cast<DWORD>(header->dwSendSeq), header->cEndian);
}

short CHComms::GetStatus(const KWcmdheader* header)
{
  // The swap comes before the cast to a signed type, so the sign is taken from the right byte:
  // 0xFEFF under 'N' becomes 0xFFFE, which is -2.
  return static_cast<short>(InOrder(static_cast<WORD>(header->sStatus), header->cEndian));
}
