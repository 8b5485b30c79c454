/*
 * Keeps the texts of four address octets and decides whether an octet or the whole address is
 * acceptable. m_octets holds what is shown and m_saved the number of an octet that is switched
 * off; EnableOctet moves text between them, and CheckAddress reads whichever one counts and turns
 * it into bytes. ParseIPAddrText stands apart and uses none of this state.
 */
#include "controls/widgets/IPAddrModel.h"

#include "platform/settings/LoopbackSetting.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// atoi of an octet text; octets hold at most three characters, so no overflow.
int OctetValue(const std::string& text) { return std::atoi(text.substr(0, 3).c_str()); }

std::string ReplaceMarkers(const std::string& text, const std::string& first, const std::string& second)
{
  // One pass over the original text, so a marker inside an inserted value is not replaced again. A
  // '%' without 1 or 2 after it is copied as it is.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? first : second;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
} // namespace

void CIPAddrModel::SetOctet(int n, const std::string& text)
{
  m_octets.at(n) = text.substr(0, 3);
}

void CIPAddrModel::EnableOctet(int n, bool enable)
{
  // Coming from the off state, the kept text returns. Going off, the text must be saved before the
  // placeholder overwrites it.
  if (!m_enabled.at(n)) {
    m_octets[n] = m_saved[n];
  } else if (!enable) {
    m_saved[n] = m_octets[n];
    m_octets[n] = kDisabledText;
  }
  m_enabled[n] = enable;
}

bool CIPAddrModel::CheckOctet(int n) const
{
  if (!m_validate)
    return true;
  const std::string& text = m_octets.at(n);
  // The placeholder of a disabled octet reads as 0 and passes.
  return !text.empty() && OctetValue(text) <= 255;
}

bool CIPAddrModel::CheckAddress(IPADDRRECORD& record) const
{
  int value[4];
  for (int n = 0; n < 4; ++n) {
    // A disabled octet answers with the text it keeps.
    value[n] = OctetValue(m_enabled[n] ? m_octets[n] : m_saved[n]);
    // Applies even with validation off, because a larger number would not fit a byte. An empty
    // octet counts as 0 here, although CheckOctet rejects it.
    if (value[n] >= 256) {
      record.error = n + 1;
      return false;
    }
  }
  int error = 0;
  if (m_validate) {
    const bool allZero = value[0] == 0 && value[1] == 0 && value[2] == 0 && value[3] == 0;
    if (allZero)
      error = m_wantNoIP ? 0 : 1;
    else if ((value[0] == 127 && !LoopbackScalesAllowed()) || value[0] >= 224 || value[0] == 0)
      error = 1;
    else if (value[0] < 128 && value[1] == 0 && value[2] == 0 && value[3] == 0)
      error = 2;
    else if (value[0] >= 128 && value[0] <= 191 && value[2] == 0 && value[3] == 0)
      error = 3;
    else if (value[0] >= 192 && value[3] == 0)
      error = 4;
  }
  record.error = error;
  // On failure record.bytes keeps what it held before.
  if (error != 0)
    return false;
  for (int n = 0; n < 4; ++n)
    record.bytes[n] = static_cast<BYTE>(value[n]);
  return true;
}

void CIPAddrModel::SetBytes(const BYTE bytes[4])
{
  for (int n = 0; n < 4; ++n) {
    const std::string text = std::to_string(static_cast<unsigned>(bytes[n]));
    if (m_enabled[n])
      m_octets[n] = text;
    else
      m_saved[n] = text;
  }
}

void CIPAddrModel::SetErrorMessage(const char* rangeText, const char* addressText)
{
  // Null keeps the present text, so either message can be changed alone.
  if (rangeText)
    m_rangeText = rangeText;
  if (addressText)
    m_addressText = addressText;
}

std::string CIPAddrModel::RangeText() const { return ReplaceMarkers(m_rangeText, "0", "255"); }

void ParseIPAddrText(const std::string& text, BYTE bytes[4])
{
  int parts[4] = {0, 0, 0, 0};
  int found[4];
  int count = 0;
  std::size_t pos = 0;
  // Up to three numbers ended by '.'.
  while (count < 3) {
    const std::size_t dot = text.find('.', pos);
    if (dot == std::string::npos)
      break;
    found[count++] = std::atoi(text.substr(pos, std::min<std::size_t>(dot - pos, 16)).c_str());
    pos = dot + 1;
  }
  for (int i = 0; i < count; ++i)
    parts[i] = found[i];
  // The rest is the last octet.
  parts[3] = std::atoi(text.substr(pos, 16).c_str());
  // The cast keeps the low eight bits, so 300 becomes 44.
  for (int n = 0; n < 4; ++n)
    bytes[n] = static_cast<BYTE>(parts[n]);
}
