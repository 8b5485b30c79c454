// Version indexes of the data generations, as the families' layouts and
// generation steps name them. Generation 00001 serves three indexes (0 to 2);
// the XML generation P7000 serves two (24, 25).
#pragma once

namespace gen {

inline constexpr int k00001 = 0;
inline constexpr int k00001Last = 2;
inline constexpr int k00002 = 3;
inline constexpr int k00003 = 4;
inline constexpr int k00004 = 5;
inline constexpr int k00005 = 6;
inline constexpr int k00006 = 7;
inline constexpr int k00300 = 8;
inline constexpr int k00310 = 9;
inline constexpr int k00320 = 10;
inline constexpr int k00330 = 11;
inline constexpr int k00340 = 12;
inline constexpr int k00350 = 13;
inline constexpr int k00400 = 14;
inline constexpr int kP4000 = 15;
inline constexpr int kP4100 = 16;
inline constexpr int kP5000 = 17;
inline constexpr int kP5200 = 18;
inline constexpr int kP5300 = 19;
inline constexpr int kP6000 = 20;
inline constexpr int kP6100 = 21;
inline constexpr int kP6200 = 22;
inline constexpr int kP6400 = 23;
inline constexpr int kP7000 = 24;
inline constexpr int kP7100 = 25;
inline constexpr int kP7200 = 26;
inline constexpr int kP7300 = 27;
inline constexpr int kP7400 = 28;
inline constexpr int kP7500 = 29;
inline constexpr int kP7501 = 30;
inline constexpr int kP7600 = 31;
inline constexpr int kP7700 = 32;

} // namespace gen
