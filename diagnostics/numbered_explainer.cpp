#include "diagnostics/numbered_explainer.h"

#include "diagnostics/messages.h"

namespace k4t {
namespace m = messages;
namespace {

// The number of a begin or end tag without leading zeros ("/*~A:07*/": 7).
std::string_view TagNumber(std::string_view tag) {
  const size_t digits = tag.find_first_of("0123456789");
  if (digits == std::string_view::npos) return {};
  std::string_view number = tag.substr(digits, tag.find_first_not_of("0123456789", digits) - digits);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return number;
}

}  // namespace

bool SameBlockNumber(std::string_view begin_tag, std::string_view end_tag) {
  return TagNumber(begin_tag) == TagNumber(end_tag);
}

void NumberedExplainer::Feed(const Token& token) {
  Open& top = open_.back();
  if (token.code == TEXT_CHAR) {
    // One character, or several shifted one after the other.
    if (top.run_length == 0) {
      top.run_start = token.start;
      ++top.items;
    }
    top.run_length += token.end - token.start;
    return;
  }
  top.run_length = 0;
  if (token.code == TAG_BEGIN || token.code == TAG_BEGIN_COMMENTED || token.code == TAG_END) tagged_ = true;
  switch (token.code) {
    case TEXT_NEWLINE:
    case TAG_COMMENT:
      ++top.items;
      return;
    case TAG_BEGIN:
    case TAG_BEGIN_COMMENTED:
      ++top.items;
      open_.push_back({token});
      return;
    default:
      FeedEnd(token);
      return;
  }
}

void NumberedExplainer::FeedEnd(const Token& token) {
  const Open& top = open_.back();
  if (open_.size() == 1) {
    if (token.code == TAG_END) {
      Fail({Severity::kError, TagStart(token), m::EndClosesNoBlock(TagText(token)), {}});
    } else if (top.items == 0) {
      Fail({Severity::kError, 0, m::NoText(), {}});
    }
    return;
  }
  const std::string_view opener = TagText(top.opener);
  const size_t opener_at = TagStart(top.opener);
  if (token.code != TAG_END) {
    Fail({Severity::kError, EndOfInput(), m::NeverClosed(opener, LineOf(opener_at)),
          {{opener_at, m::BlockOpenedHere()}}});
    return;
  }
  const std::string_view end = TagText(token);
  if (top.items == 0) {
    Fail({Severity::kError, TagStart(token), m::EndClosesEmptyBlock(end, opener, LineOf(opener_at)),
          {{opener_at, m::BlockOpenedHere()}}});
    return;
  }
  if (!SameBlockNumber(opener, end)) {
    Repair({Severity::kWarning, TagStart(token), m::OtherNumber(end, opener, LineOf(opener_at)),
            {{opener_at, m::BlockOpenedHere()}}});
  }
  open_.pop_back();
}

std::vector<std::pair<size_t, std::string>> NumberedExplainer::StackNotes() {
  // The biggest share of the stack: the open blocks themselves, one text
  // run, or the items of one open list.
  size_t biggest = 0, biggest_entries = 0;
  size_t longest_run = 0, run_start = 0;
  for (size_t i = 0; i < open_.size(); ++i) {
    const Open& o = open_[i];
    const size_t entries = o.items - (o.run_length > 0 ? 1 : 0);
    if (entries > biggest_entries) biggest = i, biggest_entries = entries;
    if (o.run_length > longest_run) longest_run = o.run_length, run_start = o.run_start;
  }
  const size_t blocks = open_.size() - 1;
  if (blocks > biggest_entries && blocks > longest_run)
    return {{TagStart(open_.back().opener), m::StackOpenStructures(blocks, false)}};
  if (longest_run > biggest_entries) return {{run_start, m::StackTextRun(longest_run)}};
  if (biggest == 0) return {{0, m::StackListOfFile(biggest_entries, false)}};
  return {{TagStart(open_[biggest].opener), m::StackListOfBlock(biggest_entries, false)}};
}

}  // namespace k4t
