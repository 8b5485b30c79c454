// One logo as the XML generations and the logo editor hold it: a memory
// file whose contents are the bitmap file, with the logo's description,
// reference and usage.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/logo/LogoArea.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

class TZ418CNV_EXPORT CLogoBmp {
public:
  CLogoBmp() = default;
  // Copies contents, description, reference and usage; both files are then
  // positioned at their start.
  CLogoBmp(const CLogoBmp& other);
  CLogoBmp& operator=(const CLogoBmp& other);
  CLogoBmp(CLogoBmp&&) noexcept = default;
  CLogoBmp& operator=(CLogoBmp&&) noexcept = default;

  // The memory file: writes at the position (growing the file), reads from it.
  void Write(const BYTE* data, std::size_t length);
  std::size_t Read(BYTE* out, std::size_t length) const;
  void SeekToBegin() const { m_position = 0; }
  std::size_t GetPosition() const { return m_position; }
  std::size_t GetLength() const { return m_file.size(); }
  // The whole file, whatever the position.
  std::span<const BYTE> Contents() const { return m_file; }
  // Replaces the file by image, positioned at its start.
  void SetContents(std::span<const BYTE> image);

  // The reference, usage and description as an area's head (the
  // description cut to 30 characters, zeros after it).
  LOGO_HEAD Head() const;
  // A logo from an area: its head and its image (as long as its size field
  // says, at most what the area holds), positioned at the start.
  static CLogoBmp FromArea(const LOGOAREA& area);

  std::string Description;
  BYTE Reference = 0;
  BYTE Usage = 0;

private:
  std::vector<BYTE> m_file;
  // Reading moves it even on a logo that is otherwise not changed.
  mutable std::size_t m_position = 0;
};
