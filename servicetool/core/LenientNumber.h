// Numbers read from the tool's own text files the lenient way: blanks, tabs
// and line feeds are skipped anywhere, an optional sign, digits, a decimal
// point and an exponent ("E" or "D") are taken, "&H" and "&O" read hexadecimal
// and octal integers, reading stops at the first other character, and no
// number at all gives 0. Conversions to integers round halves to the even
// neighbour and throw std::overflow_error outside the target's range.
#pragma once

#include <QString>
#include <cstdint>

double readLenientNumber(const QString& text);

int16_t toInt16(double value);
int32_t toInt32(double value);
uint8_t toByte(double value);
