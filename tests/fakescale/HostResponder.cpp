#include "tests/fakescale/HostResponder.h"

#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostProtocolState.h"

namespace fakescale {

QByteArray HostReply::Packet() const
{
  return QByteArray(kLeadBytes, '\0') + header.Encode() + body;
}

HostResponder::HostResponder(HostProtocolState& state) : m_state(state) {}

HostReply HostResponder::Serve(const HostHeader& request, const QByteArray& body)
{
  const int prefixLength = m_state.tables.PrefixLength(request.command);
  const QByteArray key = body.left(prefixLength);
  if (body.size() < prefixLength)
    return Reply(request, key, kStatusInvalidData);

  // A status set by the test refuses the request whatever it asks.
  if (const qint16 status = m_state.tables.ReplyStatus(request.command); status != 0) {
    if (request.action == 'U')
      m_update.reset();
    return Reply(request, key, status);
  }

  // A reboot is acknowledged and counted; the simulated scale goes on serving.
  if (request.command == kRebootCommand && request.action == 'U') {
    ++m_state.rebootRequests;
    return Reply(request, key, 0);
  }

  switch (request.action) {
  case 'Q':
    return Query(request, key);
  case 'U':
    return Update(request, key, body.mid(prefixLength));
  case 'C':
    if (const QList<int> cleared = m_state.tables.ClearedTables(request.command); !cleared.isEmpty()) {
      for (const int command : cleared)
        m_state.tables.ClearRecordsFrom(command, key);
    } else {
      m_state.tables.ClearTable(request.command);
    }
    return Reply(request, key, 0);
  default:
    return Reply(request, key, kStatusBadAction);
  }
}

HostReply HostResponder::Busy(const HostHeader& request, const QByteArray& body) const
{
  return Reply(request, body.left(m_state.tables.PrefixLength(request.command)), kStatusBusy);
}

// The reply to block b of N carries the b-th slice of the record, as much as
// fits in the scale's largest block after the header and the prefix. The PC
// asks for each next block by number, so the scale keeps no state between them.
HostReply HostResponder::Query(const HostHeader& request, const QByteArray& requestKey)
{
  QByteArray key = requestKey;
  std::optional<QByteArray> record;
  bool headInKey = false;
  if (const ScriptedQuery script = m_state.tables.QueryScript(request.command)) {
    const ScriptedAnswer answer = script(requestKey);
    if (answer.status != 0)
      return Reply(request, answer.key, answer.status, {}, 1);
    key = answer.key;
    record = answer.record;
  } else if (const std::optional<SeriesTable> series = m_state.tables.Series(request.command)) {
    // A series answers with the record at the key's index or after it.
    const std::optional<SeriesHit> hit =
      FindInSeries(m_state.tables, request.command, *series, requestKey, m_state.byteOrder);
    if (!hit)
      return Reply(request, requestKey, series->endStatus, {}, 1);
    key = hit->key;
    record = hit->record;
    // A record whose head the key carries may have nothing after it.
    headInKey = series->keyFromRecord > 0;
  } else {
    record = m_state.tables.FindRecord(request.command, key);
  }
  if (!record || (record->isEmpty() && !headInKey))
    return Reply(request, key, m_state.tables.EmptyStatus(request.command), {}, 1);

  const int room = m_state.maxBlockSize - kHeaderSize - int(key.size());
  if (room < 1)
    return Reply(request, key, kStatusBadParameter);
  const int blockCount = qMax(1, int((record->size() + room - 1) / room));
  if (blockCount > 0xFF)  // the block count is one byte
    return Reply(request, key, kStatusInvalidData);
  if (request.blockNumber < 1 || request.blockNumber > blockCount)
    return Reply(request, key, kStatusBadParameter, {}, blockCount);

  const QByteArray slice = record->mid(qsizetype(request.blockNumber - 1) * room, room);
  return Reply(request, key, 0, slice, blockCount);
}

// Each block is acknowledged at once; the record is stored when its last block
// has come. A block sent again after a lost acknowledgement is acknowledged
// again without being added twice.
HostReply HostResponder::Update(const HostHeader& request, const QByteArray& key,
                                const QByteArray& data)
{
  const int blockCount = qMax(1, int(request.blockCount));
  const int block = request.blockNumber;
  if (block < 1 || block > blockCount) {
    m_update.reset();
    return Reply(request, key, kStatusBadParameter, {}, blockCount);
  }

  const bool sameTransfer = m_update && m_update->sendSequence == request.sendSequence &&
                            m_update->command == request.command && m_update->key == key &&
                            m_update->blockCount == blockCount;
  if (block == 1) {
    m_update = Assembly{request.sendSequence, request.command, key, blockCount, 1, data};
  } else if (sameTransfer && block == m_update->blocksReceived + 1) {
    m_update->data += data;
    ++m_update->blocksReceived;
  } else if (sameTransfer && block == m_update->blocksReceived) {
    return Reply(request, key, 0, {}, blockCount);
  } else {
    m_update.reset();
    return Reply(request, key, kStatusOutOfSequence, {}, blockCount);
  }

  if (m_update->blocksReceived == blockCount) {
    // A series files the record under the number it carries.
    const std::optional<SeriesTable> series = m_state.tables.Series(request.command);
    m_state.tables.SetRecord(request.command, series ? SeriesFilingKey(*series, m_update->data) : key,
                             m_update->data);
  }
  return Reply(request, key, 0, {}, blockCount);
}

HostReply HostResponder::Reply(const HostHeader& request, const QByteArray& prefix,
                               qint16 status, const QByteArray& data, int blockCount) const
{
  HostReply reply;
  HostHeader& h = reply.header;
  h.cvn = request.cvn;
  h.sourceId = static_cast<quint8>(m_state.scaleId.load());
  for (const quint8 serviceId : kServiceIds)
    if (request.destinationId == serviceId)
      h.sourceId = serviceId;
  h.destinationId = request.sourceId;
  h.command = request.command;
  h.action = request.action;
  h.status = status;
  h.blockNumber = request.blockNumber;
  h.blockCount = static_cast<quint8>(blockCount < 0 ? request.blockCount : blockCount);
  h.byteOrder = m_state.byteOrder;
  h.sendSequence = request.sendSequence;
  reply.body = prefix + data;
  h.blockSize = kHeaderSize + int(reply.body.size());
  return reply;
}

}  // namespace fakescale
