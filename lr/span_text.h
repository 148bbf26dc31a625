// Semantic values of the grammars: texts kept as chains of byte spans.
//
// The grammars are right-recursive, so a naive string join copies the tail of
// the file at every reduction.  Here a join links two chains in O(1), and two
// spans that lie next to each other in the input buffer melt into one, so a
// run of ordinary characters costs one node however long it is.  The output is
// materialised once, by ForEach, when the whole file has been reduced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace k4t {

// A handle into a SpanArena; trivially copyable so it fits a parser stack.
struct SpanText {
  int32_t head = -1;
  int32_t tail = -1;
  bool empty() const { return head < 0; }
};

// The same handle without default member initialisers, for a parser's value
// stack: an array of these is left uninitialised, where 30,000 SpanTexts
// would be written at the start of every parse (a fixed cost that dominates
// small files).  Converts to and from SpanText.
struct SpanSlot {
  int32_t head, tail;
  SpanSlot() = default;
  SpanSlot(SpanText t) : head(t.head), tail(t.tail) {}
  operator SpanText() const { return {head, tail}; }
};
static_assert(std::is_trivially_default_constructible_v<SpanSlot>);

class SpanArena {
 public:
  // A span of input bytes: the scanner's text, which never moves while the
  // run lasts (ScannerInput).  Adjacent input spans are merged by Join.
  SpanText Input(const char* bytes, size_t length) {
    return Make(reinterpret_cast<uintptr_t>(bytes), length, true);
  }
  // A span of bytes that outlive the arena (literals, marker forms).
  SpanText Literal(std::string_view text) {
    return Make(reinterpret_cast<uintptr_t>(text.data()), text.size(), false);
  }
  // A copy of text kept by the arena until Clear().
  SpanText Own(std::string text);

  // a + b.  Both operands are consumed: do not use them afterwards.  Every
  // reduction joins: inline, but for the melting of neighbours.
  SpanText Join(SpanText a, SpanText b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    Node* const nodes = nodes_.get();
    Node& last = nodes[a.tail];
    Node& first = nodes[b.head];
    // Neighbours in the input buffer: one span covers both.
    if (last.from_input && first.from_input && last.where + last.length == first.where) return Merge(a, b);
    last.next = b.head;
    first.prev = a.tail;
    return {a.head, b.tail};
  }
  SpanText Join(SpanText a, SpanText b, SpanText c) { return Join(Join(a, b), c); }

  // Removes every trailing `c` (across spans).
  void TrimTrailing(SpanText& text, char c);

  // Calls sink(const char*, size_t) for every span in order; stops early and
  // returns false as soon as the sink returns false.
  template <class Sink>
  bool ForEach(SpanText text, Sink&& sink) const {
    for (int32_t i = text.head; i >= 0; i = nodes_[i].next) {
      if (!sink(Bytes(nodes_[i]), static_cast<size_t>(nodes_[i].length))) return false;
      if (i == text.tail) break;
    }
    return true;
  }

  std::string ToString(SpanText text) const;
  size_t Size(SpanText text) const;

  // Forgets every node and owned text, keeping the capacity.
  void Clear();
  // Clear() and give the memory back.
  void Release();
  // Clear(), giving the memory back only when it holds more than `bytes`:
  // a translator that runs file after file keeps what a file usually needs.
  void ReleaseAbove(size_t bytes);

 private:
  struct Node {
    uintptr_t where;  // the bytes' address
    uint32_t length;
    int32_t next;
    int32_t prev;
    bool from_input;
  };

  // Every token and most reductions make a node: inline, and the storage
  // grows out of line only when a node finds no room.
  SpanText Make(uintptr_t where, size_t length, bool from_input) {
    if (length == 0) return {};
    int32_t index;
    if (free_list_ >= 0) {
      index = free_list_;
      free_list_ = nodes_[index].next;
    } else {
      if (used_ == capacity_) Grow();
      index = used_++;
    }
    nodes_[index] = {where, static_cast<uint32_t>(length), -1, -1, from_input};
    return {index, index};
  }
  static const char* Bytes(const Node& node) { return reinterpret_cast<const char*>(node.where); }
  void Free(int32_t index);
  void Grow();
  SpanText Merge(SpanText a, SpanText b);  // Join of neighbours in the input

  // Nodes [0, used_) are in use or on the free list; the rest is room.
  std::unique_ptr<Node[]> nodes_;
  int32_t used_ = 0;
  int32_t capacity_ = 0;
  int32_t free_list_ = -1;
  std::deque<std::string> owned_;
};

}  // namespace k4t
