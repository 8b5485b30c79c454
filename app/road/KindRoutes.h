// The data kinds on the road between disk and the editors: which tab and
// pages show each kind while it loads.
#pragma once
#include <utility>

// A key-layout XML file, loaded by the keyboard editor.
inline constexpr int kKeyLayoutKind = 10000;

struct KindRoute {
  int kind;     // the converter's data-kind letter, or kKeyLayoutKind
  int tab;      // the editor's tab
  int pagesOf;  // 0 none, 1 the product pages, 2 the system pages
  // The (folder, item) pages selected, in order; (-1, -1) ends the list.
  std::pair<int, int> pages[3];
};

// The route of kind; null for a kind the editors do not take.
const KindRoute* FindKindRoute(int kind);

// The kinds a system data file carries besides its PLUs, in load order.
inline constexpr char kSystemFileKinds[] = "LCEFG";
