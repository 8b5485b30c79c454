// Splitting a command's data into blocks (and pages of blocks), each sent as
// one packet that repeats the header and the command prefix.
#include "core/host/HComms.h"

#include <algorithm>
#include <cstring>

namespace {

// The send sequence advances once per transfer, however the transfer ends
// (an abort too), so a late reply of this transfer cannot pass for a reply
// of the next.
class SequenceAdvance {
public:
  // Keeps a reference to the counter, so the counter must outlive this object. With due false the
  // destructor leaves the counter alone; SendDataPages uses that for pages before the last.
  explicit SequenceAdvance(DWORD& sequence, bool due = true) : m_sequence(sequence), m_due(due) {}
  ~SequenceAdvance()
  {
    if (m_due)
      ++m_sequence;
  }
  SequenceAdvance(const SequenceAdvance&) = delete;
  SequenceAdvance& operator=(const SequenceAdvance&) = delete;

private:
  DWORD& m_sequence;
  bool m_due;
};

} // namespace

// With a block of 502 bytes and a header plus prefix of 25, the room is 477; records of 50 bytes
// cut that to 450. A record longer than the room gives 0, because the remainder is then the room
// itself.
int CHComms::GetBlockRoom(int maxBlockSize, int headerLength, WORD recordSize)
{
  int room = maxBlockSize - headerLength;
  if (recordSize != 0 && room > 0)
    room -= room % recordSize;
  return room;
}

// Rounds up: 1000 bytes at 450 a block give (1000 + 449) / 450 = 3. The data length is tested
// first, so a command without data still takes one block even where the room is 0. A result of 0
// means that the data cannot be carried, and both senders refuse it.
int CHComms::CountBlocks(int room, int dataLength)
{
  if (dataLength <= 0)
    return 1;
  if (room <= 0)
    return 0;
  return (dataLength + room - 1) / room;
}

void CHComms::SetOutPacketBufferSize(int size)
{
  // Resizing and shrinking can move the buffer, so a pointer from OutHeader must be fetched again
  // afterwards. The senders call this before they copy the header in.
  m_outPacket.resize(static_cast<std::size_t>(size + kOutPacketSpare));
  m_outPacket.shrink_to_fit();
  // A reply may be as large as the largest block.
  m_replyBuffer.resize(static_cast<std::size_t>(std::max(size, kMinReplyBufferSize)));
}

void CHComms::CheckRequest(const std::vector<BYTE>& request, int headerLength, int dataLength) const
{
  // Runs before the senders copy from the request, since their memcpy calls trust these lengths.
  if (request.size() < static_cast<std::size_t>(headerLength + dataLength))
    Refuse("the request is shorter than its header, prefix and data");
}

int CHComms::SendDataBlocks(std::vector<BYTE>& request, std::vector<BYTE>& reply, BYTE prefixLength,
                            WORD recordSize, WORD dataLength, bool fit)
{
  const int headerLength = prefixLength + kHeaderSize;
  CheckRequest(request, headerLength, dataLength);
  const int maxBlockSize = fit ? headerLength + dataLength : kDefaultMaxBlockSize;
  if (maxBlockSize > kLargestBlockSize)
    Refuse("the packet is larger than the block size field can hold");
  const int room = GetBlockRoom(maxBlockSize, headerLength, recordSize);
  const int blocks = CountBlocks(room, dataLength);
  if (blocks == 0)
    Refuse("a record is larger than the room of a block");
  // The number and count fields are one byte each; up to 255 the casts below lose nothing.
  if (blocks > kMaxBlockCount)
    Refuse("the data need more blocks than a header can count");

  // Set only once the request has passed every refusal above. PrepareTxBlock works out the room
  // from this member again, and it stays in force for a later SendDataPages.
  m_maxBlockSize = maxBlockSize;
  SetOutPacketBufferSize(m_maxBlockSize);
  std::memcpy(m_outPacket.data(), request.data(), static_cast<std::size_t>(headerLength));
  const BYTE* data = request.data() + headerLength;

  // Created after the refusals, so a refused request uses up no sequence number. The blocks of one
  // transfer go out under the same number.
  SequenceAdvance advance(m_sendSeq);
  int result = kDone;
  for (int block = 1;; ++block) {
    // The number must be in the header before PrepareTxBlock, which reads it back to find the
    // block's share of the data. The size can only follow, as it is the length returned.
    SetBlockNumber(OutHeader(), static_cast<BYTE>(block));
    const int length = PrepareTxBlock(headerLength, data, recordSize, dataLength);
    SetBlockSize(OutHeader(), length);
    result = SendCmdFromHost(length, reply, headerLength);
    // The request's own count: gathering a multi-block reply has rewritten the
    // packet's header meanwhile.
    if (block + 1 > blocks || result != kDone)
      break;
  }
  return result;
}

int CHComms::PrepareTxBlock(int headerLength, const BYTE* data, WORD recordSize, WORD dataLength)
{
  const int room = GetBlockRoom(m_maxBlockSize, headerLength, recordSize);
  const int count = CountBlocks(room, dataLength);
  SetBlockCount(OutHeader(), static_cast<BYTE>(count));
  const int block = GetBlockNumber(OutHeader());
  if (block < 1 || block > count || dataLength == 0)
    return headerLength;
  const int offset = (block - 1) * room;
  // The last block takes what is left: 1000 bytes at a room of 450 go out as 450, 450 and 100,
  // from offsets 0, 450 and 900.
  const int size = block < count ? room : dataLength - offset;
  std::memcpy(m_outPacket.data() + headerLength, data + offset, static_cast<std::size_t>(size));
  return headerLength + size;
}

int CHComms::SendDataPages(BYTE page, BYTE pageCount, std::vector<BYTE>& request, std::vector<BYTE>& reply,
                           BYTE prefixLength, WORD pageLength)
{
  const int headerLength = prefixLength + kHeaderSize;
  CheckRequest(request, headerLength, pageLength);
  if (page >= pageCount)
    Refuse("the page is not one of the pages");
  // No record size is passed, so the room is not rounded down. PrepareTxPageBlock subtracts the
  // same two values itself, and the two results must agree or the offsets shift.
  const int room = GetBlockRoom(m_maxBlockSize, headerLength, 0);
  const int blocksPerPage = CountBlocks(room, pageLength);
  if (blocksPerPage == 0)
    Refuse("the header and prefix leave no room for data");
  if (blocksPerPage * pageCount > kMaxBlockCount)
    Refuse("the pages need more blocks than a header can count");

  SetOutPacketBufferSize(m_maxBlockSize);
  std::memcpy(m_outPacket.data(), request.data(), static_cast<std::size_t>(headerLength));
  const BYTE* data = request.data() + headerLength;

  // The pages of a transfer share one sequence number; it advances when the call for the last page
  // ends.
  SequenceAdvance advance(m_sendSeq, page + 1 == pageCount);
  int result = kDone;
  for (int i = 0; i < blocksPerPage; ++i) {
    SetBlockCount(OutHeader(), static_cast<BYTE>(blocksPerPage * pageCount));
    // Numbers run on across pages: with 3 blocks a page, page 2 starts at block 7. Each call
    // derives this from its own pageLength, so the pages of one transfer must all need the same
    // number of blocks.
    SetBlockNumber(OutHeader(), static_cast<BYTE>(page * blocksPerPage + i + 1));
    const int length = PrepareTxPageBlock(headerLength, data, pageLength, blocksPerPage);
    SetBlockSize(OutHeader(), length);
    result = SendCmdFromHost(length, reply, headerLength);
    if (result != kDone)
      break;
  }
  return result;
}

int CHComms::PrepareTxPageBlock(int headerLength, const BYTE* pageData, int pageLength, int blocksPerPage)
{
  const int room = m_maxBlockSize - headerLength;
  const int block = GetBlockNumber(OutHeader());
  if (block < 1 || blocksPerPage < 1 || room <= 0 || pageLength <= 0)
    return headerLength;
  // Turns the running number back into a place within the page: block 7 at 3 a page gives 0, the
  // start of pageData.
  const int inPage = (block - 1) % blocksPerPage;
  const int offset = inPage * room;
  const int size = std::clamp(inPage < blocksPerPage - 1 ? room : pageLength - offset, 0, room);
  if (size > 0)
    std::memcpy(m_outPacket.data() + headerLength, pageData + offset, static_cast<std::size_t>(size));
  return headerLength + size;
}
