// What the host-record tests of the XML generations share: a scale scripted
// in the test's own process, requests and answers built up from zeros, and
// a fixture holding the converter's limits and the system data.
#pragma once
#include "convert/framework/EditLimits.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlHostRecords.h"
#include "convert/systemxml/SystemXmlLink.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tztest {

// The command header every request and reply starts with.
inline constexpr std::size_t kHostHeader = 21;

// A scale that answers from a script keyed by table and request bytes and
// keeps every request it was sent. A query it has no answer for gets the
// scale's "no such record"; an update it has no answer for succeeds.
class ScriptedXmlLink final : public sysxml::ISystemXmlLink {
public:
  struct Sent {
    WORD cvn;
    WORD table;
    BYTE action;
    std::vector<BYTE> bytes;
    long minimum;
  };

  explicit ScriptedXmlLink(char order = 'I', long cap = 0) : m_order(order), m_cap(cap) {}

  // answer: what follows the reply's header.
  void Answer(WORD table, const std::vector<BYTE>& request, const std::vector<BYTE>& answer)
  {
    m_script[{table, request}] = {0, answer};
  }
  void Fail(WORD table, const std::vector<BYTE>& request, int result) { m_script[{table, request}] = {result, {}}; }

  char ByteOrder() const override { return m_order; }
  int Exchange(WORD cvn, WORD tableId, BYTE action, const std::vector<BYTE>& request, long minimumAnswer) override
  {
    sent.push_back({cvn, tableId, action, request, minimumAnswer});
    m_reply.clear();
    const auto found = m_script.find({tableId, request});
    if (found == m_script.end())
      return action == 'Q' ? Record(tableId, sysxml::kNoFurtherRecord) : 0;
    if (found->second.first != 0)
      return Record(tableId, found->second.first);
    const std::vector<BYTE>& answer = found->second.second;
    if (minimumAnswer >= 0 && static_cast<long>(answer.size()) < minimumAnswer)
      return Record(tableId, sysxml::kShortAnswer);
    m_reply.assign(kHostHeader, 0);
    m_reply.insert(m_reply.end(), answer.begin(), answer.end());
    return 0;
  }
  const std::vector<BYTE>& Reply() const override { return m_reply; }
  int Record(WORD tableId, int result) override
  {
    recorded.emplace_back(tableId, result);
    return result;
  }
  long SeriesCap() const override { return m_cap; }

  // The requests of one action to one table, in the order sent.
  std::vector<std::vector<BYTE>> Of(WORD table, BYTE action) const
  {
    std::vector<std::vector<BYTE>> out;
    for (const Sent& s : sent)
      if (s.table == table && s.action == action)
        out.push_back(s.bytes);
    return out;
  }
  bool Recorded(WORD table, int result) const
  {
    return std::find(recorded.begin(), recorded.end(), std::make_pair(table, result)) != recorded.end();
  }

  std::vector<Sent> sent;
  std::vector<std::pair<WORD, int>> recorded;

private:
  char m_order;
  long m_cap;
  // By table and request: the result, and the answer when it is 0.
  std::map<std::pair<WORD, std::vector<BYTE>>, std::pair<int, std::vector<BYTE>>> m_script;
  std::vector<BYTE> m_reply;
};

inline std::vector<BYTE> Zeros(std::size_t size)
{
  return std::vector<BYTE>(size, 0);
}

// bytes put in from at, the vector growing as needed.
inline std::vector<BYTE> With(std::vector<BYTE> base, std::size_t at, std::initializer_list<BYTE> bytes)
{
  if (base.size() < at + bytes.size())
    base.resize(at + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), base.begin() + static_cast<std::ptrdiff_t>(at));
  return base;
}

// text and its terminator appended.
inline std::vector<BYTE> WithText(std::vector<BYTE> base, const std::string& text)
{
  base.insert(base.end(), text.begin(), text.end());
  base.push_back(0);
  return base;
}

// What follows the header of a request: the answer a scale echoing it gives.
inline std::vector<BYTE> AfterHeader(const std::vector<BYTE>& request)
{
  return std::vector<BYTE>(request.begin() + static_cast<std::ptrdiff_t>(kHostHeader), request.end());
}

// The converter's limits (all off until a test sets them) and the system
// data a test sends or receives.
class XmlHostTest : public ::testing::Test {
protected:
  sysxml::XmlHostScope Scope(int generation = gen::kP7000) { return {generation, &limits, 0}; }

  EDIT_LIMITS limits{};
  sysdata::SYSTEM_DATA data;
};

} // namespace tztest
