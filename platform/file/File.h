// A binary file with the calls the system's code makes on its framework file:
// open modes, Read/Write/Seek/GetPosition/GetLength/Flush/Close, failures
// thrown as CFileException.
//
// Reads and writes go through one buffer of the object's own, so the block
// file codec can move one character at a time (GetByte/PutByte, inline)
// without a system call each. A file is either being read from or written to
// through the buffer; switching direction or seeking settles the buffer first.
//
// Share modes are accepted and advisory only: nothing is locked. Not for use
// by two threads at once.
//
// Writing a file that must never be left half-written: open a temporary file
// beside it (modeCreate), write, Close() (which reports every failed write),
// then Rename() it over the target.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class CFileException;
class QIODevice;

class TZ418L1_EXPORT CFile {
public:
  // Open flags, with the framework's values; combine one access mode, a share
  // mode and the creation flags.
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,    // create; empties an existing file unless modeNoTruncate
    modeNoTruncate = 0x2000,
    typeText = 0x4000,      // accepted; files are always binary here
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  // GetByte's answer at the end of the file or when the file cannot be read.
  static constexpr int kEndOfFile = -1;
  static constexpr UINT kBufferSize = 64 * 1024;

  CFile();
  // Opens the file or throws CFileException.
  CFile(const std::string& path, UINT openFlags);
  // Closes the file when it is still open, writing what is buffered; failures
  // are lost here, so call Close() where they matter.
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False on failure, with the cause in error when given. An open file is
  // closed first.
  bool Open(const std::string& path, UINT openFlags, CFileException* error = nullptr);
  // A file of bytes in memory, for data no one needs on disk: modeRead reads
  // bytes, modeWrite writes them afresh, into bytes as it goes.
  // name stands for the path in failures; bytes must outlive the open file.
  void OpenInMemory(std::vector<BYTE>& bytes, UINT openFlags, const std::string& name);
  // Writes what is buffered and closes; throws CFileException when any write
  // since the last Flush failed (the file is closed all the same).
  void Close();
  // Closes without reporting anything.
  void Abort();
  bool IsOpen() const;
  // Marks the open file as being written by a live writer until it is closed,
  // so that RemoveUnlockedFile (TemporaryFiles.h) leaves it alone. False when
  // not open or another holds it.
  bool LockForWriting();

  // Reads up to count bytes; fewer at the end of the file. Throws on a read
  // error and on a file not open for reading.
  UINT Read(void* buffer, UINT count);
  // Writes count bytes or throws.
  void Write(const void* buffer, UINT count);
  // Moves the position and returns it; throws badSeek before the start.
  ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  ULONGLONG GetPosition() const { return m_bufferPos + m_next; }
  // The length including bytes still buffered.
  ULONGLONG GetLength() const;
  void SetLength(ULONGLONG length);
  // Hands buffered bytes to the system; throws when they (or any earlier
  // buffered write) could not be written.
  void Flush();

  const std::string& GetFilePath() const { return m_path; }

  // The next byte (0..255), or kEndOfFile.
  int GetByte()
  {
    if (m_next < m_readEnd)
      return static_cast<BYTE>(m_buffer[m_next++]);
    return GetByteSlow();
  }
  // False when the byte cannot be written (not open for writing, or an
  // earlier buffered write failed); a failure stays until Close.
  bool PutByte(BYTE byte)
  {
    if (m_next < m_writeEnd) {
      m_buffer[m_next++] = static_cast<char8_t>(byte);
      return true;
    }
    return PutByteSlow(byte);
  }

  // The byte path without its refill: the bytes GetByte gives and the room
  // PutByte has before the buffer must go to the system, and the byte calls
  // for within them. A loop bounded by these has no call in it, so the
  // compiler keeps the buffer's cursor in a register.
  UINT BufferedBytes() const { return m_next < m_readEnd ? m_readEnd - m_next : 0; }
  UINT BufferedRoom() const { return m_next < m_writeEnd ? m_writeEnd - m_next : 0; }
  BYTE GetBufferedByte() { return static_cast<BYTE>(m_buffer[m_next++]); }
  void PutBufferedByte(BYTE byte) { m_buffer[m_next++] = static_cast<char8_t>(byte); }

  // Renames a file, replacing an existing target; throws on failure.
  static void Rename(const std::string& oldPath, const std::string& newPath);
  // Deletes a file; throws on failure.
  static void Remove(const std::string& path);

private:
  enum class Direction { none, reading, writing };

  int GetByteSlow();
  bool PutByteSlow(BYTE byte);
  // Writes the buffered bytes; false (and the failure kept) when they could not be.
  bool WriteBuffered();
  // Leaves buffered reading or writing; the system's position becomes GetPosition().
  bool Settle();
  void ThrowIfWriteFailed();
  [[noreturn]] void Throw(int cause, long osError) const;
  bool CanRead() const;
  bool CanWrite() const;

  // Resets the state of the buffer for the device just opened.
  void Opened(std::unique_ptr<QIODevice> device, const std::string& path, UINT openFlags);

  std::unique_ptr<QIODevice> m_file;
  std::string m_path;
  UINT m_flags = 0;
  // char8_t, not BYTE: stores into it cannot alias the cursor members, so a
  // caller's loop over GetByte/PutByte keeps them in registers.
  std::unique_ptr<char8_t[]> m_buffer;
  Direction m_direction = Direction::none;
  ULONGLONG m_bufferPos = 0; // file offset of m_buffer[0]; the system's position unless reading
  UINT m_next = 0;           // next byte of the buffer to read or write
  UINT m_readEnd = 0;        // bytes read into the buffer (0 unless reading)
  UINT m_writeEnd = 0;       // room for writing (0 unless writing)
  int m_writeFailure = 0;    // cause of a failed buffered write, 0 when none
  long m_writeOsError = -1;
  long m_readOsError = 0;    // errno of a failed read met by GetByte, 0 when none
};
