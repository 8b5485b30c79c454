// A run-time failure of a scale command, carrying the number and description the
// common error report shows. The socket numbers keep the values the tool's
// users know from its message texts.
#pragma once

#include <QString>

#include <stdexcept>

class ServiceToolError : public std::runtime_error
{
public:
  // Operation refused in the socket's current state (e.g. a send without a live connection).
  static constexpr int kBadSocketState = 40006;
  static constexpr int kInvalidSocketOperation = 40020;
  // A non-modal window cannot be shown while a modal one is open; the dispatcher ignores it.
  static constexpr int kModalWindowOpen = 401;

  ServiceToolError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
  {
  }

  int Number() const { return number_; }
  const QString& Description() const { return description_; }

private:
  int number_;
  QString description_;
};
