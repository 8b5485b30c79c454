// What the host-link tests of the system data share: the simulated scale on
// 127.0.0.1 with a link to it, the system family of a converter on that
// link, the packets the scale received, and database files written row by
// row to be sent.
#pragma once
#include "convert/system/SystemDatabaseFamily.h"
#include "core/host/HComms.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/convert/system/SystemTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"
#include "tests/support/DataFileTest.h"

#include <QByteArray>
#include <QDir>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tztest {

// Long enough that a sanitized build on a busy machine is not taken for a
// slow scale (which the link answers with a resend).
inline constexpr DWORD kHostShortWait = 1000;
inline constexpr BYTE kHostSendId = 7;

struct HostPacket {
  fakescale::HostHeader header;
  QByteArray body;
};

// A row as a file holds it: 21 bytes of header space, then the record.
struct SendRow {
  short command;
  short cvn;
  std::string endian;
  QByteArray record;
};

using SendTables = std::vector<std::pair<std::string, std::vector<SendRow>>>;

inline void WriteDataFile(const std::string& path, BYTE letter, const SendTables& tables)
{
  CFileSystem fs;
  fs.CreateDB(path.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
  fs.SetVersionDetails(letter, GetAVersionShort(gen::kP4000, VERTYPE_PROTOCOL), "Veldra Q", 45, "");
  for (const auto& [name, rows] : tables) {
    CDaoTableDef table(&fs);
    CFCRecordset row(&fs);
    row.CreateMessageTableFields(table, name.c_str(), false);
    row.Open(&table, dbOpenTable, 0);
    for (const SendRow& r : rows) {
      row.AddNew();
      row.SetRecordHeader(r.command, r.cvn, 'N', 0);
      row.m_strEndian = r.endian;
      row.m_Data.assign(21, 0);
      row.m_Data.insert(row.m_Data.end(), r.record.begin(), r.record.end());
      row.m_lDataSize = static_cast<LONG>(row.m_Data.size());
      row.SetFieldDirty(&row.m_Data);
      row.SetFieldNull(&row.m_Data, FALSE);
      row.Update();
    }
    row.Close();
  }
  fs.CommitDB();
}

inline QByteArray Raw(std::initializer_list<int> bytes)
{
  QByteArray out;
  for (const int b : bytes)
    out.append(static_cast<char>(b));
  return out;
}

// The text with its NUL.
inline QByteArray Text(const char* text)
{
  return QByteArray(text, static_cast<qsizetype>(std::strlen(text) + 1));
}

inline QByteArray After(const std::vector<BYTE>& data, std::size_t from)
{
  return from > data.size() ? QByteArray()
                            : QByteArray(reinterpret_cast<const char*>(data.data() + from),
                                         static_cast<qsizetype>(data.size() - from));
}

// A converter's system family on a link to the simulated scale, which
// answers to kHostSendId in the byte order chosen ('N' to begin with).
class HostLinkFixture : public SystemFixture {
protected:
  void SetUp() override
  {
    SystemFixture::SetUp();
    ASSERT_TRUE(scale.StartHostProtocol(0));
    comms.SetHostPort(scale.HostProtocolPort());
    comms.SetWaitTimeout(kHostShortWait);
    comms.SetBusyPause(1);
    comms.SetBusyWaitTimeout(kHostShortWait);
    ASSERT_NE(comms.Connect("127.0.0.1", scale.HostProtocolPort()), 0);
    scale.SetScaleId(kHostSendId);
    UseByteOrder('N');
  }

  void UseByteOrder(char order)
  {
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
  }

  // The system family of a converter of generation for the data kinds.
  CSIS_P4000& HostFamily(int generation, int flags, int overwrite = 0, int action = 0)
  {
    return OnTheLink(System(generation, action, flags), overwrite);
  }

  // As HostFamily, on a converter without the families drop clears.
  CSIS_P4000& HostFamilyWithout(int generation, const std::function<void(ConvFamilyClasses&)>& drop, int flags,
                                int overwrite = 0)
  {
    return OnTheLink(SystemWithout(generation, drop, flags), overwrite);
  }

  CSIS_P4000& OnTheLink(CSIS_00002& system, int overwrite)
  {
    auto* family = dynamic_cast<CSIS_P4000*>(&system);
    if (family == nullptr)
      throw std::runtime_error("no database system family");
    family->SetCommsErrorMap(&m_failures);
    family->SetHostParams(nullptr, overwrite);
    family->SetSendID(kHostSendId);
    return *family;
  }

  // What the scale received, a packet the link sent again after a slow
  // answer (same sequence, block and bytes) counted once.
  std::vector<HostPacket> Packets() const
  {
    std::vector<HostPacket> packets;
    QByteArray previous;
    for (const QByteArray& raw : scale.ReceivedPackets()) {
      if (raw == previous)
        continue;
      previous = raw;
      HostPacket p;
      if (raw.size() >= fakescale::kMinPacket) {
        if (const auto header = fakescale::HostHeader::Decode(raw.constData() + fakescale::kLeadBytes))
          p.header = *header;
        p.body = raw.mid(fakescale::kMinPacket);
      }
      packets.push_back(p);
    }
    return packets;
  }

  std::vector<HostPacket> PacketsOf(int command) const
  {
    std::vector<HostPacket> out;
    for (const HostPacket& p : Packets())
      if (p.header.command == command)
        out.push_back(p);
    return out;
  }

  // What the test folder holds.
  std::set<std::string> Entries() const { return tztest::FolderEntries(m_dir.path()); }

  fakescale::FakeScale scale;
  CHComms comms;
  CommsErrorMap m_failures;
};

} // namespace tztest
