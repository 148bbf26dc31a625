/*
 * Links the nodes of a text by index, not by pointer, so the node array can move when it grows.
 * Nodes given up by merging or trimming go on a free list, which is used up before fresh room is
 * taken. Clearing resets nodes, free list and owned strings together, so no earlier handle may be
 * used afterwards.
 */
#include "lr/span_text.h"

#include <cstring>
#include <new>
#include <utility>

namespace k4t {

void SpanArena::Grow() {
  // Indices are int32_t: an arena holds fewer nodes than that counts.
  constexpr int32_t kMost = INT32_MAX;
  constexpr int32_t kFirst = 1024;
  if (capacity_ == kMost) throw std::bad_alloc();
  // Past half of kMost doubling would overflow int32_t: 1024 becomes 2048, but 2^30 goes straight
  // to kMost.
  const int32_t grown = capacity_ == 0 ? kFirst : capacity_ > kMost / 2 ? kMost : 2 * capacity_;
  std::unique_ptr<Node[]> nodes(new Node[static_cast<size_t>(grown)]);
  if (used_ > 0) std::memcpy(nodes.get(), nodes_.get(), static_cast<size_t>(used_) * sizeof(Node));
  nodes_ = std::move(nodes);
  capacity_ = grown;
}

void SpanArena::Free(int32_t index) {
  nodes_[index].next = free_list_;
  free_list_ = index;
}

SpanText SpanArena::Own(std::string text) {
  if (text.empty()) return {};
  owned_.push_back(std::move(text));
  // The span points into the deque's element, which later push_backs do not move; even a short
  // string's inline bytes stay put.
  const std::string& kept = owned_.back();
  return Make(reinterpret_cast<uintptr_t>(kept.data()), kept.size(), false);
}

SpanText SpanArena::Merge(SpanText a, SpanText b) {
  Node* const nodes = nodes_.get();
  nodes[a.tail].length += nodes[b.head].length;
  // Read before Free, which overwrites the node's next with the free list's link.
  const int32_t after = (b.head == b.tail) ? -1 : nodes[b.head].next;
  const int32_t tail = (b.head == b.tail) ? a.tail : b.tail;
  Free(b.head);
  nodes[a.tail].next = after;
  if (after >= 0) nodes[after].prev = a.tail;
  return {a.head, tail};
}

void SpanArena::TrimTrailing(SpanText& text, char c) {
  // An emptied node leaves the chain, so trimming goes on into the span before it.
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
  used_ = 0;
  free_list_ = -1;
  owned_.clear();
}

void SpanArena::ReleaseAbove(size_t bytes) {
  // Only the node array is measured, not the owned strings.
  if (static_cast<size_t>(capacity_) * sizeof(Node) > bytes) {
    Release();
  } else {
    Clear();
  }
}

void SpanArena::Release() {
  Clear();
  nodes_.reset();
  capacity_ = 0;
  std::deque<std::string>().swap(owned_);
}

}  // namespace k4t
