#include "diagnostics/parse_explainer.h"

#include <algorithm>
#include <utility>

#include "lr/translation.h"
#include "diagnostics/messages.h"
#include "diagnostics/near_miss.h"
#include "diagnostics/source_place.h"

namespace k4t {
namespace {

// Look-alike tags shown at most; one more note says there are more.
constexpr size_t kMostNearMisses = 10;

Diagnostic Resolve(const LineIndex& lines, size_t offset, messages::Worded what,
                   const std::vector<std::pair<size_t, std::string>>& notes) {
  Diagnostic d(std::move(what), lines.At(offset));
  for (const auto& [at, note] : notes) d.notes.push_back({lines.At(at), note});
  return d;
}

}  // namespace

void ParseExplainer::OnToken(int code, size_t start, size_t end) {
  last_ = {code, start, end};
  ++tokens_read_;
  if (Keeps(code)) kept_.push_back(last_);
  Read(last_);
}

void ParseExplainer::OnError(std::string_view) { reported_.push_back(last_.start); }

void ParseExplainer::OnClosed(int opener, size_t opener_at, size_t closer_at) {
  // A repair: the recovery that popped found its way on.
  if (closer_at == kNoCloser) popped_.clear();
  Closed(opener, opener_at, closer_at);
}

void ParseExplainer::OnPop(int code, std::string_view symbol, size_t start, size_t count) {
  // The parser pops entry by entry, the engine a run's characters at once:
  // both come out as one entry per run.
  if (!popped_.empty()) {
    StackEntry& above = popped_.back();
    if (above.code == code && above.symbol == symbol && start + count == above.start) {
      above.start = start;
      above.count += count;
      return;
    }
  }
  popped_.push_back({code, symbol, start, count});
}

ParseExplainer::Stack ParseExplainer::FailedStack() const { return Stack(popped_.rbegin(), popped_.rend()); }

ParseExplainer::Token ParseExplainer::Opener(size_t start) const {
  const auto at = std::lower_bound(kept_.begin(), kept_.end(), start,
                                   [](const Token& t, size_t s) { return t.start < s; });
  if (at != kept_.end() && at->start == start) return *at;
  return {0, start, start};
}

void ParseExplainer::Forget(size_t start) {
  // Structures close innermost first: the token is at the back.
  for (size_t i = kept_.size(); i-- > 0;) {
    if (kept_[i].start == start) {
      kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void ParseExplainer::OnRunEnd(int result, bool ended_at_ctrl_z) {
  heard_end_ = true;
  run_result_ = result;
  SetEndedAtCtrlZ(ended_at_ctrl_z);
  // An input error leaves nothing to place: the caller names its reason.
  if (result != kInputError) diagnostics_ = Finish(result);
}

std::string_view ParseExplainer::TagText(const Token& token) const {
  std::string_view tag = text().substr(token.start, token.end - token.start);
  tag.remove_prefix(TagStart(token) - token.start);
  return tag.substr(0, tag.find('\n'));
}

size_t ParseExplainer::TagStart(const Token& token) const { return SkipBlanks(text(), token.start); }

size_t ParseExplainer::PlaceOf(const Token& token) const {
  if (token.code == 0) return EndOfInput();
  const size_t first = TagStart(token);
  // Only tags and comment marks begin with "/" or "*" after their blanks.
  const bool mark = first < token.end && (text()[first] == '/' || text()[first] == '*');
  return mark ? first : token.start;
}

const LineIndex& ParseExplainer::Lines() const {
  if (!lines_) {
    lines_ = std::make_unique<LineIndex>(text());
  } else if (!lines_->Indexes(text())) {
    lines_->Follow(text());
  }
  return *lines_;
}

size_t ParseExplainer::LineOf(size_t offset) const { return Lines().LineOf(offset); }

size_t ParseExplainer::EndOfInput() const {
  const std::string_view all = text();
  return !all.empty() && all.back() == '\n' ? all.size() - 1 : all.size();
}

void ParseExplainer::Fail(Pending error) {
  while (!warning_tokens_.empty() && warning_tokens_.back() == tokens_read_) {
    warnings_.pop_back();
    warning_tokens_.pop_back();
  }
  error_ = std::move(error);
}

void ParseExplainer::Repair(Pending warning) {
  warnings_.push_back(std::move(warning));
  warning_tokens_.push_back(tokens_read_);
}

std::vector<Diagnostic> ParseExplainer::Finish(int result) {
  std::vector<Diagnostic> out;
  // A clean accepted file has nothing to place: its lines are not indexed.
  if (result == 0 && warnings_.empty() && reported_.empty() && !NothingTagged()) return out;
  if (result == 1) {
    if (std::optional<Pending> failure = Failure(FailedStack())) Fail(std::move(*failure));
  }
  const LineIndex& text = Lines();
  for (const Pending& w : warnings_) out.push_back(Resolve(text, w.offset, w.what, w.notes));
  switch (result) {
    case 0:
      // The parse repaired something the model did not see: say where.
      if (out.empty() && !reported_.empty())
        out.push_back(Resolve(text, reported_.front(), messages::RepairedHere(), {}));
      break;
    case 1:
      if (error_) {
        out.push_back(Resolve(text, error_->offset, error_->what, error_->notes));
      } else {
        const std::string found = last_.code == 0 ? messages::EndOfFile() : messages::Tag(TagText(last_));
        const size_t at = PlaceOf(last_);
        out.push_back(Resolve(text, at, messages::DoesNotFit(found), {}));
      }
      break;
    case 2:
      out.push_back(Resolve(text, PlaceOf(last_), messages::StackFull(), StackNotes(FailedStack())));
      break;
    default:
      break;
  }
  if (!out.empty() || (result == 0 && NothingTagged())) AddNearMisses(out);
  return out;
}

void ParseExplainer::AddNearMisses(std::vector<Diagnostic>& out) const {
  const LineIndex& lines = Lines();
  const bool whole_text = last_.code == 0;
  // Up to the line where the parse ended: what the scanner read beyond it
  // depends on how it read (runs of text, chunks), the report must not.
  std::string_view read = text();
  if (!whole_text) {
    const size_t line_end = read.find('\n', last_.start);
    read = read.substr(0, line_end == std::string_view::npos ? read.size() : line_end + 1);
  }
  const std::vector<NearMiss> misses = FindNearMisses(read, Mode(), whole_text, kMostNearMisses + 1, asker_);
  std::vector<Note> notes;
  for (size_t i = 0; i < misses.size() && i < kMostNearMisses; ++i)
    notes.push_back({lines.At(misses[i].offset), misses[i].why, true});
  if (misses.size() > kMostNearMisses)
    notes.push_back({lines.At(misses[kMostNearMisses].offset), messages::MoreNearMisses(), true});
  if (ctrl_z_ && whole_text) notes.push_back({lines.At(text().size()), messages::EndsAtCtrlZ()});
  if (notes.empty()) return;
  if (out.empty()) {
    // An accepted file whose tags did nothing: a warning about the file,
    // when the other mode's tags are there.
    const std::string other_mode = messages::OtherModeTag(Mode() == TagKind::kLegacy, asker_);
    if (notes.front().message.compare(0, other_mode.size(), other_mode) != 0) return;
    out.emplace_back(messages::OnlyOtherModeTags(Mode() == TagKind::kNumbered, asker_), Place{1, 1, {}, false});
  }
  std::vector<Note>& to = out.back().notes;
  to.insert(to.end(), notes.begin(), notes.end());
}

}  // namespace k4t
