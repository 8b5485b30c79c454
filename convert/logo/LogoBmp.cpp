// A logo in a memory file.
#include "convert/logo/LogoBmp.h"

#include <algorithm>
#include <cstring>

// Keeps a logo's bitmap as a growable byte buffer with one position that reads and writes share.
// Write and Read both advance it, so a caller that has written must seek back before reading;
// SetContents and copying leave it at the start.
CLogoBmp::CLogoBmp(const CLogoBmp& other)
  : Description(other.Description), Reference(other.Reference), Usage(other.Usage), m_file(other.m_file)
{
  other.SeekToBegin();
}

CLogoBmp& CLogoBmp::operator=(const CLogoBmp& other)
{
  if (this != &other) {
    m_file = other.m_file;
    Description = other.Description;
    Reference = other.Reference;
    Usage = other.Usage;
  }
  m_position = 0;
  other.SeekToBegin();
  return *this;
}

void CLogoBmp::Write(const BYTE* data, std::size_t length)
{
  if (length == 0)
    return;
  // Only the part past the end grows the file; a write inside it overwrites the bytes there.
  if (m_file.size() < m_position + length)
    m_file.resize(m_position + length);
  std::memcpy(m_file.data() + m_position, data, length);
  m_position += length;
}

std::size_t CLogoBmp::Read(BYTE* out, std::size_t length) const
{
  // The inner min stops the subtraction wrapping when the position is past the end. Ten bytes at
  // position 8, asked for 5, give 2.
  const std::size_t n = std::min(length, m_file.size() - std::min(m_position, m_file.size()));
  if (n > 0)
    std::memcpy(out, m_file.data() + m_position, n);
  m_position += n;
  return n;
}

void CLogoBmp::SetContents(std::span<const BYTE> image)
{
  m_file.assign(image.begin(), image.end());
  m_position = 0;
}

LOGO_HEAD CLogoBmp::Head() const
{
  LOGO_HEAD head{};
  head.Reference = Reference;
  head.Usage = Usage;
  logo::SetDescription(head, Description);
  return head;
}

CLogoBmp CLogoBmp::FromArea(const LOGOAREA& area)
{
  CLogoBmp logo;
  logo.Reference = area.Head.Reference;
  logo.Usage = area.Head.Usage;
  logo.Description = logo::DescriptionText(area.Head);
  logo.SetContents(logo::AreaImage(area));
  return logo;
}
