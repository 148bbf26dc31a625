/*
 * Keeps text as linked lists of spans over bytes held elsewhere, so that joining two texts relinks
 * nodes instead of copying characters. A text is just a head and a tail index into one shared node
 * vector, and nodes given back are chained into a free list for later spans. Clearing or releasing
 * the arena ends the life of every text made from it.
 */
#include "common/span_text.h"

#include <utility>

namespace k4t {

SpanText SpanArena::Make(uintptr_t where, size_t length, bool from_input) {
  if (length == 0) return {};
  int32_t index;
  if (free_list_ >= 0) {
    index = free_list_;
    free_list_ = nodes_[index].next;
  } else {
    index = static_cast<int32_t>(nodes_.size());
    nodes_.push_back({});
  }
  nodes_[index] = {where, static_cast<uint32_t>(length), -1, -1, from_input};
  return {index, index};
}

void SpanArena::Free(int32_t index) {
  nodes_[index].next = free_list_;
  free_list_ = index;
}

// A deque keeps its strings in place as it grows, so the span's address stays good until Clear or
// Release.
SpanText SpanArena::Own(std::string text) {
  if (text.empty()) return {};
  owned_.push_back(std::move(text));
  const std::string& kept = owned_.back();
  return Make(reinterpret_cast<uintptr_t>(kept.data()), kept.size(), false);
}

SpanText SpanArena::Join(SpanText a, SpanText b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  Node& last = nodes_[a.tail];
  Node& first = nodes_[b.head];
  // Input spans at 100 with length 5 and at 105 with length 3 become one span at 100 with length
  // 8.
  if (last.from_input && first.from_input && last.where + last.length == first.where) {
    // Neighbours in the input buffer: one span covers both.
    last.length += first.length;
    // Read before Free, which overwrites the node's next with the free list.
    const int32_t after = (b.head == b.tail) ? -1 : first.next;
    const int32_t tail = (b.head == b.tail) ? a.tail : b.tail;
    Free(b.head);
    nodes_[a.tail].next = after;
    if (after >= 0) nodes_[after].prev = a.tail;
    return {a.head, tail};
  }
  last.next = b.head;
  first.prev = a.tail;
  return {a.head, b.tail};
}

void SpanArena::TrimTrailing(SpanText& text, char c) {
  // A span trimmed to nothing is unlinked, and the search goes on in the one before it.
  while (!text.empty()) {
    Node& node = nodes_[text.tail];
    while (node.length > 0 && Bytes(node)[node.length - 1] == c) --node.length;
    if (node.length > 0) return;
    const int32_t gone = text.tail;
    if (text.head == text.tail) {
      text = {};
    } else {
      text.tail = node.prev;
      nodes_[text.tail].next = -1;
    }
    Free(gone);
  }
}

std::string SpanArena::ToString(SpanText text) const {
  std::string out;
  out.reserve(Size(text));
  ForEach(text, [&](const char* bytes, size_t length) {
    out.append(bytes, length);
    return true;
  });
  return out;
}

size_t SpanArena::Size(SpanText text) const {
  size_t total = 0;
  ForEach(text, [&](const char*, size_t length) {
    total += length;
    return true;
  });
  return total;
}

void SpanArena::Clear() {
  nodes_.clear();
  free_list_ = -1;
  owned_.clear();
}

void SpanArena::ReleaseAbove(size_t bytes) {
  if (nodes_.capacity() * sizeof(Node) > bytes) {
    Release();
  } else {
    Clear();
  }
}

void SpanArena::Release() {
  Clear();
  std::vector<Node>().swap(nodes_);
  std::deque<std::string>().swap(owned_);
}

}  // namespace k4t
