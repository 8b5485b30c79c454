/*
 * Builds the NUL-separated command frames and searches received bytes for reply words.
 */
#include "comms/socket/ScaleCommands.h"

#include <algorithm>

namespace scalecmd {

std::string MakeCommandFrame(std::string_view word, std::string_view first, std::string_view second)
{
  std::string frame;
  // Three extra bytes for the NULs: ":GET:" without arguments makes 8 bytes.
  frame.reserve(word.size() + first.size() + second.size() + 3);
  for (std::string_view field : {word, first, second}) {
    frame.append(field);
    frame.push_back('\0');
  }
  return frame;
}

bool ReplyContains(const BYTE* data, int count, std::string_view word)
{
  // An empty word would otherwise match at the first byte.
  if (!data || count <= 0 || word.empty())
    return false;
  const auto* begin = reinterpret_cast<const char*>(data);
  const auto* end = begin + count;
  return std::search(begin, end, word.begin(), word.end()) != end;
}

} // namespace scalecmd
