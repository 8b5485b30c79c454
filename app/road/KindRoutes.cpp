#include "app/road/KindRoutes.h"

namespace {

constexpr std::pair<int, int> kEnd{-1, -1};

constexpr KindRoute kRoutes[] = {
  {'P', 0, 1, {{0, 0}, kEnd, kEnd}},
  {'L', 1, 2, {{0, 0}, kEnd, kEnd}},
  {'C', 1, 2, {{1, 0}, kEnd, kEnd}},
  {'E', 1, 2, {{2, 0}, {2, 1}, {2, 0}}},
  {'F', 2, 0, {kEnd, kEnd, kEnd}},
  {'D', 3, 0, {kEnd, kEnd, kEnd}},
  {'G', 3, 0, {kEnd, kEnd, kEnd}},
  {kKeyLayoutKind, 3, 0, {kEnd, kEnd, kEnd}},
};

} // namespace

const KindRoute* FindKindRoute(int kind)
{
  for (const KindRoute& route : kRoutes)
    if (route.kind == kind)
      return &route;
  return nullptr;
}
