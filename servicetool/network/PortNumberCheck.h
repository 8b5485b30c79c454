// The check of a port number typed by the engineer (scale and host ports).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The value of a text that is a number as a whole: blanks around it, an
// optional sign, digits with an optional decimal point, and an optional
// exponent ("E" or "D"). Nothing for any other text.
std::optional<double> numericTextValue(const QString& text);

namespace Module3 {

// A number of at most 6 characters whose value, rounded to a whole number, is
// from 2000 to 65535; nothing otherwise. No message.
std::optional<int32_t> portNumberValue(const QString& text);
// As portNumberValue, but a refused text shows ERROR_MESSAGES/portNumberRange
// and gives -1.
int32_t checkPortNumber(const QString& text);

} // namespace Module3
