// The buffered file on QFile (opened unbuffered: the buffer here is the only
// one), or for a file in memory on a QBuffer (read) or on the bytes
// themselves (written).
#include "platform/file/File.h"
#include "platform/file/FileException.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__unix__)
#include <sys/file.h>
#endif

namespace {

// A file written in memory, straight into the vector it leaves: a pass's
// file of megabytes is not copied again when it closes.
class VectorDevice : public QIODevice {
public:
  explicit VectorDevice(std::vector<BYTE>& bytes) : m_bytes(bytes) {}
  bool isSequential() const override { return false; }
  qint64 size() const override { return static_cast<qint64>(m_bytes.size()); }
  void Resize(std::size_t length) { m_bytes.resize(length); }

protected:
  // Answers 0 at or past the end of the vector, which CFile takes as the end of the file, not as
  // an error.
  qint64 readData(char* data, qint64 maxSize) override
  {
    const auto at = static_cast<std::size_t>(pos());
    if (at >= m_bytes.size())
      return 0;
    const std::size_t n = std::min(m_bytes.size() - at, static_cast<std::size_t>(maxSize));
    std::memcpy(data, m_bytes.data() + at, n);
    return static_cast<qint64>(n);
  }
  // Overwrites what lies under the position and appends the rest. With 10 bytes held and the
  // position at 6, writing 8 gives over = 4: four bytes are replaced, four are appended, and the
  // size becomes 14.
  qint64 writeData(const char* data, qint64 maxSize) override
  {
    const auto at = static_cast<std::size_t>(pos());
    const auto n = static_cast<std::size_t>(maxSize);
    const auto* bytes = reinterpret_cast<const BYTE*>(data);
    // At the end, as a file is written: the bytes go on without being
    // cleared first.
    const std::size_t over = std::min(n, m_bytes.size() - std::min(at, m_bytes.size()));
    // After a seek past the end the gap is filled with zeros. over is 0 then, so the whole block
    // is appended.
    if (at > m_bytes.size())
      m_bytes.resize(at);
    if (over > 0)
      std::memcpy(m_bytes.data() + at, bytes, over);
    m_bytes.insert(m_bytes.end(), bytes + over, bytes + n);
    return maxSize;
  }

private:
  std::vector<BYTE>& m_bytes;
};

QString ToQString(const std::string& path)
{
  return QString::fromStdString(path);
}

// Paths are UTF-8 on every system.
std::filesystem::path FsPath(const std::string& path)
{
  // The char8_t string tells path that the bytes are UTF-8. A plain std::string would be read in
  // the system's own narrow encoding, which on Windows need not be UTF-8.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// Turns the access bits and creation flags into Qt's mode. modeWrite | modeCreate gives WriteOnly
// | Truncate; modeWrite alone gives ReadWrite | ExistingOnly, so the contents stay and a missing
// file is a failure.
QIODevice::OpenMode QtOpenMode(UINT flags)
{
  const UINT access = flags & 0x3;
  const bool create = (flags & CFile::modeCreate) != 0;
  const bool truncate = create && !(flags & CFile::modeNoTruncate);
  QIODevice::OpenMode mode = QIODevice::Unbuffered;
  if (access == CFile::modeRead)
    return mode | QIODevice::ReadOnly;
  // Qt truncates a file opened write-only; read-write keeps its contents.
  if (truncate)
    mode |= (access == CFile::modeWrite ? QIODevice::WriteOnly : QIODevice::ReadWrite) | QIODevice::Truncate;
  else
    mode |= QIODevice::ReadWrite;
  if (!create)
    mode |= QIODevice::ExistingOnly;
  return mode;
}

// Why an open failed, from what the file system shows afterwards.
int OpenFailureCause(const std::string& path, UINT flags, int osError)
{
  switch (osError) {
  // ENOENT may mean a missing folder as well as a missing file, so the checks below tell the two
  // apart.
  case ENOENT: break;
  case ENOTDIR: return CFileException::badPath;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR: return CFileException::accessDenied;
  case EMFILE:
  case ENFILE: return CFileException::tooManyOpenFiles;
  case ENOSPC: return CFileException::diskFull;
  default: break;
  }
  const QFileInfo info(ToQString(path));
  if (path.empty() || !info.absoluteDir().exists())
    return CFileException::badPath;
  if (info.isDir())
    return CFileException::accessDenied;
  // With modeCreate a missing file is no reason to fail, so a file still absent in an existing
  // folder counts as access denied.
  if (!info.exists())
    return (flags & CFile::modeCreate) ? CFileException::accessDenied : CFileException::fileNotFound;
  return CFileException::accessDenied;
}

int WriteFailureCause(int osError)
{
  return osError == ENOSPC ? CFileException::diskFull : CFileException::hardIO;
}

} // namespace

CFile::CFile() = default;

// Delegating to CFile() completes the object before the body runs, so the destructor also runs
// when the body throws.
CFile::CFile(const std::string& path, UINT openFlags) : CFile()
{
  CFileException error;
  if (!Open(path, openFlags, &error))
    throw error;
}

CFile::~CFile()
{
  Abort();
}

bool CFile::Open(const std::string& path, UINT openFlags, CFileException* error)
{
  Abort();
  auto file = std::make_unique<QFile>(ToQString(path));
  // Cleared first, so that an errno left by some earlier call is not taken for the cause of this
  // failure.
  errno = 0;
  if (!file->open(QtOpenMode(openFlags))) {
    const int osError = errno;
    if (error)
      *error = CFileException(OpenFailureCause(path, openFlags, osError), osError, path);
    return false;
  }
  // Reached only with an open device: after a failed open m_file stays null and IsOpen() is false.
  Opened(std::move(file), path, openFlags);
  return true;
}

void CFile::OpenInMemory(std::vector<BYTE>& bytes, UINT openFlags, const std::string& name)
{
  Abort();
  const bool reading = (openFlags & 0x3) == modeRead;
  if (reading) {
    // Read where they lie: the raw data are never written to.
    auto buffer = std::make_unique<QBuffer>();
    // fromRawData copies nothing, so the vector must not be resized or freed while the file is
    // open.
    buffer->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())));
    buffer->open(QIODevice::ReadOnly);
    Opened(std::move(buffer), name, openFlags);
    return;
  }
  bytes.clear();
  auto target = std::make_unique<VectorDevice>(bytes);
  // The device is opened for both directions; what the caller may do is decided from m_flags by
  // CanRead and CanWrite.
  target->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
  Opened(std::move(target), name, openFlags);
}

// Expects a device that is already open and stands at offset 0, since the buffer's position starts
// there. The buffer is kept through Abort, so reopening the same object allocates nothing.
void CFile::Opened(std::unique_ptr<QIODevice> device, const std::string& path, UINT openFlags)
{
  // The buffer comes with the first open: many a CFile (each converter's
  // families hold some) is never opened at all.
  if (!m_buffer)
    m_buffer.reset(new char8_t[kBufferSize]);
  m_file = std::move(device);
  m_path = path;
  m_flags = openFlags;
  m_direction = Direction::none;
  m_bufferPos = 0;
  m_next = m_readEnd = m_writeEnd = 0;
  m_writeFailure = 0;
  m_writeOsError = -1;
  m_readOsError = 0;
}

bool CFile::LockForWriting()
{
  if (!m_file)
    return false;
  // A file in memory is no QFile and has no descriptor to lock, so the lock counts as taken.
  auto* disk = qobject_cast<QFile*>(m_file.get());
  if (disk == nullptr)
    return true;
#if defined(__unix__)
  // The lock goes with the descriptor when the file closes.
  return ::flock(disk->handle(), LOCK_EX | LOCK_NB) == 0;
#else
  return true;
#endif
}

void CFile::Close()
{
  if (!m_file)
    return;
  WriteBuffered();
  // Copied before Abort, which clears the failure. Throwing comes last, so the file is already
  // closed when the caller sees the exception, and a second Close does nothing.
  const int failure = m_writeFailure;
  const long osError = m_writeOsError;
  Abort();
  if (failure)
    Throw(failure, osError);
}

// Still tries to write what is buffered; it is the failure that is dropped, not the data. With the
// cursors at 0 the inline GetByte and PutByte go to their slow versions, which refuse a closed
// file.
void CFile::Abort()
{
  if (!m_file)
    return;
  WriteBuffered();
  m_file->close();
  m_file.reset();
  m_direction = Direction::none;
  m_next = m_readEnd = m_writeEnd = 0;
  m_bufferPos = 0;
  m_writeFailure = 0;
}

bool CFile::IsOpen() const
{
  return m_file != nullptr;
}

bool CFile::CanRead() const
{
  return m_file && (m_flags & 0x3) != modeWrite;
}

bool CFile::CanWrite() const
{
  return m_file && (m_flags & 0x3) != modeRead;
}

// Empties the buffer into the device but stays in the writing direction, so it can be filled again
// at once. With m_bufferPos 1000 and 500 bytes pending, success leaves 1500 and m_next 0:
// GetPosition() is 1500 before and after. With nothing pending the answer tells whether an earlier
// write failed.
bool CFile::WriteBuffered()
{
  if (m_direction != Direction::writing || m_next == 0)
    return m_writeFailure == 0;
  const UINT pending = m_next;
  // Reset before the write, so that bytes that failed are not sent a second time by a later Flush,
  // Close or Abort.
  m_next = 0;
  if (m_writeFailure)
    return false;
  errno = 0;
  const qint64 written = m_file->write(reinterpret_cast<const char*>(m_buffer.get()), pending);
  if (written != static_cast<qint64>(pending)) {
    m_writeOsError = errno;
    m_writeFailure = WriteFailureCause(errno);
    // What could not be written is dropped; the failure stays until Close,
    // and the byte path takes nothing more.
    m_bufferPos += written > 0 ? static_cast<ULONGLONG>(written) : 0;
    // With no room left PutByte must take the slow path, which refuses while a failure is kept.
    m_writeEnd = 0;
    return false;
  }
  m_bufferPos += pending;
  return true;
}

// False means that the seek back failed. A failed write still gives true and stays in
// m_writeFailure, so Write and SetLength call ThrowIfWriteFailed afterwards.
bool CFile::Settle()
{
  if (m_direction == Direction::writing) {
    WriteBuffered();
  } else if (m_direction == Direction::reading) {
    // The system stands at the end of what was read ahead.
    const ULONGLONG logical = m_bufferPos + m_next;
    // If 100 bytes were read ahead from offset 0 and 30 were used, the system stands at 100 and
    // must go back to 30. When the buffer is used up both positions agree and no seek is needed.
    if (m_next != m_readEnd && !m_file->seek(static_cast<qint64>(logical)))
      return false;
    m_bufferPos = logical;
  }
  m_direction = Direction::none;
  m_next = m_readEnd = m_writeEnd = 0;
  return true;
}

// Refills the buffer and gives its first byte. Must be called with the buffer used up, as GetByte
// and the loop in Read do, because unread bytes would be skipped.
int CFile::GetByteSlow()
{
  if (!CanRead())
    return kEndOfFile;
  if (m_direction == Direction::reading) {
    // The used buffer is left behind, so its start moves on by its full size. No seek is needed,
    // as the system already stands there.
    m_bufferPos += m_readEnd;
    m_next = m_readEnd = 0;
  } else if (!Settle()) {
    return kEndOfFile;
  }
  errno = 0;
  const qint64 got = m_file->read(reinterpret_cast<char*>(m_buffer.get()), kBufferSize);
  if (got <= 0) {
    // A byte caller sees just kEndOfFile for an error; the errno is kept here for Read to throw.
    if (got < 0)
      m_readOsError = errno ? errno : EIO;
    m_direction = Direction::none;
    return kEndOfFile;
  }
  m_direction = Direction::reading;
  m_readEnd = static_cast<UINT>(got);
  return static_cast<BYTE>(m_buffer[m_next++]);
}

// Reached when the buffer is full or the file is not in the writing direction yet. Either way
// m_next is 0 by the time the byte is stored.
bool CFile::PutByteSlow(BYTE byte)
{
  if (!CanWrite() || m_writeFailure)
    return false;
  if (m_direction == Direction::writing) {
    if (!WriteBuffered())
      return false;
  } else if (!Settle()) {
    return false;
  }
  m_direction = Direction::writing;
  m_writeEnd = kBufferSize;
  m_buffer[m_next++] = static_cast<char8_t>(byte);
  return true;
}

UINT CFile::Read(void* buffer, UINT count)
{
  if (!CanRead())
    Throw(m_file ? CFileException::accessDenied : CFileException::invalidFile, -1);
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  // Bytes read ahead come first. If 10000 are left and 100000 are wanted, the remaining 90000
  // exceed kBufferSize and are read straight into the caller's memory.
  if (m_direction == Direction::reading) {
    const UINT fromBuffer = std::min(count, m_readEnd - m_next);
    std::memcpy(out, m_buffer.get() + m_next, fromBuffer);
    m_next += fromBuffer;
    done = fromBuffer;
  }
  if (done == count)
    return done;
  if (!Settle())
    Throw(CFileException::badSeek, errno);
  // Large reads go straight to the caller; small ones refill the buffer.
  if (count - done >= kBufferSize) {
    errno = 0;
    const qint64 got = m_file->read(reinterpret_cast<char*>(out + done), count - done);
    if (got < 0)
      Throw(CFileException::hardIO, errno);
    m_bufferPos += static_cast<ULONGLONG>(got);
    return done + static_cast<UINT>(got);
  }
  while (done < count) {
    // Gives one byte and refills the buffer, from which the copy below takes the rest. Another
    // round comes only when that copy has emptied the buffer.
    const int byte = GetByteSlow();
    if (byte == kEndOfFile)
      break;
    out[done++] = static_cast<BYTE>(byte);
    const UINT fromBuffer = std::min(count - done, m_readEnd - m_next);
    std::memcpy(out + done, m_buffer.get() + m_next, fromBuffer);
    m_next += fromBuffer;
    done += fromBuffer;
  }
  if (m_readOsError) {
    const long osError = m_readOsError;
    m_readOsError = 0;
    Throw(CFileException::hardIO, osError);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count)
{
  if (!CanWrite())
    Throw(m_file ? CFileException::accessDenied : CFileException::invalidFile, -1);
  ThrowIfWriteFailed();
  const auto* in = static_cast<const BYTE*>(buffer);
  if (count >= kBufferSize) {
    // Sends the buffered bytes out first, so that the large block lands after them in the file.
    if (!Settle())
      Throw(CFileException::badSeek, errno);
    ThrowIfWriteFailed();
    errno = 0;
    const qint64 written = m_file->write(reinterpret_cast<const char*>(in), count);
    if (written != static_cast<qint64>(count)) {
      const int osError = errno;
      // Counts the part that did get through, so that GetPosition() still matches the device.
      m_bufferPos += written > 0 ? static_cast<ULONGLONG>(written) : 0;
      Throw(WriteFailureCause(osError), osError);
    }
    m_bufferPos += count;
    return;
  }
  UINT done = 0;
  while (done < count) {
    // PutByte makes the room: it switches direction or writes out a full buffer. With 65000 bytes
    // buffered and count 1000, the first round takes 1 + 535 bytes and the second, after the
    // write, 1 + 463.
    if (!PutByte(in[done]))
      break;
    ++done;
    const UINT room = std::min(count - done, m_writeEnd - m_next);
    std::memcpy(m_buffer.get() + m_next, in + done, room);
    m_next += room;
    done += room;
  }
  ThrowIfWriteFailed();
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
  if (!m_file)
    Throw(CFileException::invalidFile, -1);
  LONGLONG base = 0;
  switch (from) {
  case begin: base = 0; break;
  case current: base = static_cast<LONGLONG>(GetPosition()); break;
  case end: base = static_cast<LONGLONG>(GetLength()); break;
  default: Throw(CFileException::badSeek, -1);
  }
  const LONGLONG target = base + offset;
  if (target < 0)
    Throw(CFileException::badSeek, -1);
  const auto wanted = static_cast<ULONGLONG>(target);
  // Within what was read ahead: only the buffer's cursor moves.
  if (m_direction == Direction::reading && wanted >= m_bufferPos && wanted <= m_bufferPos + m_readEnd) {
    m_next = static_cast<UINT>(wanted - m_bufferPos);
    return wanted;
  }
  Settle();
  if (!m_file->seek(static_cast<qint64>(wanted)))
    Throw(CFileException::badSeek, errno);
  m_bufferPos = wanted;
  return wanted;
}

ULONGLONG CFile::GetLength() const
{
  if (!m_file)
    Throw(CFileException::invalidFile, -1);
  const auto onDisk = static_cast<ULONGLONG>(std::max<qint64>(m_file->size(), 0));
  // The device does not know the buffered bytes yet. With 1000 on disk and 50 buffered at 980 the
  // length is 1030; buffered at 200 they lie inside and it stays 1000.
  if (m_direction == Direction::writing)
    return std::max(onDisk, m_bufferPos + m_next);
  return onDisk;
}

void CFile::SetLength(ULONGLONG length)
{
  if (!CanWrite())
    Throw(m_file ? CFileException::accessDenied : CFileException::invalidFile, -1);
  const ULONGLONG position = GetPosition();
  Settle();
  ThrowIfWriteFailed();
  errno = 0;
  // The cast to QFile below holds because a QBuffer is used only with modeRead, which CanWrite has
  // already refused.
  if (auto* memory = dynamic_cast<VectorDevice*>(m_file.get()); memory != nullptr)
    memory->Resize(static_cast<std::size_t>(length));
  else if (!static_cast<QFile*>(m_file.get())->resize(static_cast<qint64>(length)))
    Throw(WriteFailureCause(errno), errno);
  // Resizing may move the system's position; put it back where it was.
  if (!m_file->seek(static_cast<qint64>(position)))
    Throw(CFileException::badSeek, errno);
  m_bufferPos = position;
}

void CFile::Flush()
{
  if (!m_file)
    return;
  WriteBuffered();
  ThrowIfWriteFailed();
}

// Leaves the failure in place, so later calls to Write, SetLength and Flush throw it again until
// the file is closed.
void CFile::ThrowIfWriteFailed()
{
  if (m_writeFailure)
    Throw(m_writeFailure, m_writeOsError);
}

void CFile::Throw(int cause, long osError) const
{
  throw CFileException(cause, osError, m_path);
}

void CFile::Rename(const std::string& oldPath, const std::string& newPath)
{
  std::error_code error;
  std::filesystem::rename(FsPath(oldPath), FsPath(newPath), error);
  if (error) {
    const int cause = error == std::errc::no_such_file_or_directory ? CFileException::fileNotFound
                                                                    : CFileException::accessDenied;
    throw CFileException(cause, error.value(), oldPath);
  }
}

void CFile::Remove(const std::string& path)
{
  std::error_code error;
  // remove gives false without an error when nothing was there, so ENOENT is supplied for that
  // case.
  if (!std::filesystem::remove(FsPath(path), error)) {
    const int cause = error ? CFileException::accessDenied : CFileException::fileNotFound;
    throw CFileException(cause, error ? error.value() : ENOENT, path);
  }
}
