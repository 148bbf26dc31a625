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

bool IsOpener(int code) { return kTagTokens.Is(code, kOpensBlock); }

// The innermost open block on the stack: its entry's index, or none.
std::optional<size_t> Innermost(const std::vector<ParseExplainer::StackEntry>& stack) {
  for (size_t i = stack.size(); i-- > 0;)
    if (IsOpener(stack[i].code)) return i;
  return std::nullopt;
}

}  // namespace

bool SameBlockNumber(std::string_view begin_tag, std::string_view end_tag) {
  return TagNumber(begin_tag) == TagNumber(end_tag);
}

bool NumberedExplainer::Keeps(int code) const { return IsOpener(code); }

bool IsNumberedTagToken(int code) { return IsOpener(code) || code == TAG_END; }

void NumberedExplainer::Read(const Token& token) {
  if (kTagTokens.Is(token.code, kOpensBlock | kClosesBlock)) tagged_ = true;
}

void NumberedExplainer::Closed(int, size_t opener_at, size_t closer_at) {
  // The block rule has just shifted its end tag: the last token read.
  const Token opener = Opener(opener_at);
  Forget(opener_at);
  if (last().start != closer_at) return;
  const std::string_view opener_tag = TagText(opener);
  const std::string_view end = TagText(last());
  if (!SameBlockNumber(opener_tag, end)) {
    const size_t at = TagStart(opener);
    Repair({TagStart(last()), m::OtherNumber(end, opener_tag, LineOf(at)),
            {{at, m::BlockOpenedHere()}}});
  }
}

std::optional<ParseExplainer::Pending> NumberedExplainer::Failure(const Stack& stack) {
  const Token& token = last();
  const std::optional<size_t> block = Innermost(stack);
  if (!block) {
    if (token.code == TAG_END) return Pending{TagStart(token), m::EndClosesNoBlock(TagText(token)), {}};
    if (stack.empty()) return Pending{0, m::NoText(), {}};
    return std::nullopt;
  }
  const Token opener = Opener(stack[*block].start);
  const std::string_view opener_tag = TagText(opener);
  const size_t opener_at = TagStart(opener);
  if (token.code != TAG_END)
    return Pending{EndOfInput(), m::NeverClosed(opener_tag, LineOf(opener_at)),
                   {{opener_at, m::BlockOpenedHere()}}};
  if (*block + 1 == stack.size())
    return Pending{TagStart(token), m::EndClosesEmptyBlock(TagText(token), opener_tag, LineOf(opener_at)),
                   {{opener_at, m::BlockOpenedHere()}}};
  return std::nullopt;
}

std::vector<std::pair<size_t, std::string>> NumberedExplainer::StackNotes(const Stack& stack) {
  // The biggest share of the stack: the open blocks themselves, one text
  // run, or the entries of one open list (its items; a block opened in it
  // is one of them).
  struct List {
    size_t opener = 0;  // the opener's entry; the file's list has none
    size_t entries = 0;
  };
  std::vector<List> lists{List{}};
  size_t run = 0, run_start = 0;
  for (size_t i = 0; i < stack.size(); ++i) {
    const StackEntry& e = stack[i];
    if (e.code == TEXT_CHAR) {
      if (run == 0) run_start = e.start;
      run += e.count;
      continue;
    }
    run = 0;
    lists.back().entries += e.count;
    if (IsOpener(e.code)) lists.push_back({i, 0});
  }
  size_t biggest = 0;
  for (size_t i = 1; i < lists.size(); ++i)
    if (lists[i].entries > lists[biggest].entries) biggest = i;
  const size_t entries = lists[biggest].entries;
  const size_t blocks = lists.size() - 1;
  if (blocks > entries && blocks > run)
    return {{TagStart(Opener(stack[lists.back().opener].start)), m::StackOpenStructures(blocks, false)}};
  if (run > entries) return {{run_start, m::StackTextRun(run)}};
  if (biggest == 0) return {{0, m::StackListOfFile(entries, false)}};
  return {{TagStart(Opener(stack[lists[biggest].opener].start)), m::StackListOfBlock(entries, false)}};
}

}  // namespace k4t
