// k4t's list order on Windows against the order a real sorted list box
// gives the same strings added one by one, as the dialog adds its files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cli/list_order.h"
#include "cli/tests/wide_text.h"

namespace {

using k4t::test::Utf8;
using k4t::test::Wide;

// The strings in the order of a sorted list box that was given them in turn.
std::vector<std::string> ListBoxOrder(const std::vector<std::string>& entries) {
  HWND box = ::CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                               nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(nullptr, box);
  if (box == nullptr) return {};
  for (const std::string& entry : entries)
    EXPECT_GE(::SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entry).c_str())), 0);
  std::vector<std::string> order;
  const LRESULT count = ::SendMessageW(box, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(static_cast<size_t>(::SendMessageW(box, LB_GETTEXTLEN, i, 0)), L'\0');
    ::SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    order.push_back(Utf8(text));
  }
  ::DestroyWindow(box);
  return order;
}

std::vector<std::string> K4tOrder(std::vector<std::string> entries) {
  k4t::cli::SortLikeListBox(entries);
  return entries;
}

// Punctuation, digits, case, umlauts and letters outside the ANSI code page,
// paths whose folders differ, and entries the collation holds equal (names
// that differ in case only), in several orders of arrival.
const std::vector<std::string> kEntries = {
    "a_b",         "a1b",          "ab",           "a-c",          "A-C",          "Ab",
    "Müller.k4t",  "Muller.k4t",   "MÜLLER.k4t",   "Mueller.k4t",  "Zürich.k4t",   "zebra.k4t",
    "Äpfel.k4t",   "apfel.k4t",    "Łódź.k4t",     "Lodz.k4t",     "Ωmega.k4t",    "file10.k4t",
    "file9.k4t",   "file1.k4t",    "C:\\src\\a.k4t", "C:\\src-2\\a.k4t", "C:\\src_2\\a.k4t",
    "C:\\SRC\\A.k4t", "C:\\src\\a.k4t", "C:/src/b.k4t", "D:name.k4t", "straße.k4t", "strasse.k4t",
    "", " lead.k4t", "~tilde.k4t", "#hash.k4t", "'quote'.k4t"};

TEST(ListOrderTest, IsTheOrderOfASortedListBox) {
  std::mt19937 shuffle(20261219);
  std::vector<std::string> entries = kEntries;
  for (int round = 0; round < 12; ++round) {
    EXPECT_EQ(ListBoxOrder(entries), K4tOrder(entries)) << "round " << round;
    std::shuffle(entries.begin(), entries.end(), shuffle);
  }
}

TEST(ListOrderTest, EntriesTheCollationHoldsEqualLandWhereTheListBoxPutsThem) {
  // The 16 case variants of one path: equal to the list box, told apart by
  // their text, so that each one's place shows.
  std::vector<std::string> entries;
  for (int variant = 0; variant < 16; ++variant) {
    std::string path = "c:\\q\\x.k4t";
    const size_t letters[] = {3, 5, 7, 9};  // q, x, k, t
    for (int bit = 0; bit < 4; ++bit)
      if (variant >> bit & 1) path[letters[bit]] = static_cast<char>(path[letters[bit]] - 'a' + 'A');
    entries.push_back(path);
  }
  entries.push_back("c:\\q\\a.k4t");
  entries.push_back("c:\\q\\z.k4t");
  std::mt19937 shuffle(18);
  for (int round = 0; round < 8; ++round) {
    std::shuffle(entries.begin(), entries.end(), shuffle);
    EXPECT_EQ(ListBoxOrder(entries), K4tOrder(entries)) << "round " << round;
  }
}

}  // namespace
