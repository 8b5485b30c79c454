// Passwords are kept only as salted, slow hashes: PBKDF2 with HMAC-SHA-256,
// written as the text record "pbkdf2-sha256$<iterations>$<salt>$<key>" with
// salt and key in base64. A record carries its own iteration count, so records
// made before the count was raised still verify.
#pragma once
#include "tz418L1_export.h"

#include <cstddef>
#include <string>

class TZ418L1_EXPORT CPasswordHash {
public:
  // What new records use. Qt's PBKDF2 is slow enough that this keeps a log-on
  // near half a second; raise it as machines get faster.
  static constexpr int kDefaultIterations = 50000;
  // Bounds a stored record must keep: a forged count can neither make the
  // hash trivial nor make a log-on hang.
  static constexpr int kMinIterations = 1000;
  static constexpr int kMaxIterations = 1000000;
  static constexpr std::size_t kSaltBytes = 16;
  static constexpr std::size_t kMinSaltBytes = 8;
  static constexpr std::size_t kMaxSaltBytes = 32;
  static constexpr std::size_t kKeyBytes = 32;
  // Longer stored text is not read at all.
  static constexpr std::size_t kMaxRecordChars = 128;

  // A new record of password with a fresh random salt.
  static std::string MakeRecord(const std::string& password);
  // True when record is well formed and was made from password.
  static bool Verify(const std::string& record, const std::string& password);
  static bool IsWellFormed(const std::string& record);

  // The iteration count of new records (clamped to the bounds); returns the
  // previous one. Tests lower it so that a run stays short.
  static int SetIterations(int iterations);
  static int GetIterations();
};
