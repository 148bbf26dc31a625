#include "diagnostics/legacy_explainer.h"

#include "diagnostics/messages.h"

namespace k4t {
namespace m = messages;
namespace {

bool IsOpener(int code) { return kLegacyTokens.Is(code, kOpensStructure); }

// An A block's caption: its comment lines, as read or once reduced.
bool IsCaption(const ParseExplainer::StackEntry& e) {
  return kLegacyTokens.Is(e.code, kCaptionLine) || e.symbol == kLegacyCaptionSymbol;
}

}  // namespace

std::string LegacyExplainer::Found(const Token& token) const {
  switch (token.code) {
    case kLegacyEnd:
      return m::EndOfFile();
    case SOURCE_CHAR:
      return m::Text(text()[token.start]);
    case TAG_COMMENT_LINE:
      return m::CommentLine(TagText(token));
    default:
      return m::Tag(TagText(token));
  }
}

// Comment marks are named by their place alone: the tags that open a
// structure are kept.
bool LegacyExplainer::Keeps(int code) const { return IsOpener(code) && kLegacyTokens.Is(code, kTag); }

bool IsLegacyTagToken(int code) {
  return code != SOURCE_CHAR && code != COMMENT_OPEN && code != COMMENT_CLOSE && code != kLegacyEnd;
}

void LegacyExplainer::Read(const Token& token) {
  if (kLegacyTokens.Is(token.code, kTag)) tagged_ = true;
}

void LegacyExplainer::Closed(int, size_t opener_at, size_t closer_at) {
  if (closer_at != kNoCloser) {
    Forget(opener_at);
    return;
  }
  // The error rule ended the comment opened at `opener_at` at the last
  // token read.
  const size_t comment = opener_at;
  const Token& token = last();
  const size_t comment_at = OpenerAt(comment);
  if (token.code == kLegacyEnd) {
    Repair({comment_at, m::CommentOpenAtEnd(), {}});
  } else {
    Repair({PlaceOf(token), m::CommentEndedByTag(TagText(token), LineOf(comment_at)),
            {{comment_at, m::CommentOpenedHere()}}});
  }
  repaired_token_ = tokens_read();
  repaired_at_ = comment_at;
}

LegacyExplainer::Pending LegacyExplainer::Reject(m::Worded why) const {
  if (Repaired())
    return {PlaceOf(last()), m::NotInComment(Found(last()), LineOf(repaired_at_)),
            {{repaired_at_, m::CommentOpenedHere()}}};
  return {PlaceOf(last()), std::move(why), {}};
}

std::optional<ParseExplainer::Pending> LegacyExplainer::Failure(const Stack& stack) {
  const Token& token = last();
  // The innermost open structure, and the entries of its sequence.
  size_t open = stack.size();
  for (size_t i = stack.size(); i-- > 0;) {
    if (IsOpener(stack[i].code)) {
      open = i;
      break;
    }
  }
  size_t elements = 0;
  for (size_t i = open == stack.size() ? 0 : open + 1; i < stack.size(); ++i)
    if (!IsCaption(stack[i])) elements += stack[i].count;
  const int kind = open == stack.size() ? 0 : stack[open].code;
  const size_t opener = open == stack.size() ? 0 : stack[open].start;

  if (kind == TAG_K)
    return Pending{PlaceOf(token), m::KNeedsCommentLine(OpenerText(opener), OpenerLine(opener), Found(token)), {}};
  if (kind == COMMENT_OPEN) {
    if (elements == 0)
      return Pending{PlaceOf(token), m::DirectlyAfterCommentOpen(Found(token)),
                     {{OpenerAt(opener), m::CommentOpenedHere()}}};
    // Given up at the end of the file right after a repair: nested comments
    // both open there, named by the outer one.
    Pending error{OpenerAt(opener), m::CommentOpenAtEndUnrepaired(), {}};
    if (Repaired()) error.notes.push_back({repaired_at_, m::CommentStillOpen()});
    return error;
  }
  switch (token.code) {
    case COMMENT_CLOSE:
      // A comment further out that this "*/" was meant for.
      for (size_t i = open; i-- > 0;) {
        if (stack[i].code != COMMENT_OPEN) continue;
        const size_t comment = stack[i].start;
        return Pending{PlaceOf(token),
                       m::CloseInsideBlock(OpenerLine(comment), OpenerText(opener), OpenerLine(opener)),
                       {{OpenerAt(opener), m::BlockOpenedHere()}, {OpenerAt(comment), m::CommentOpenedHere()}}};
      }
      return Pending{PlaceOf(token), m::CloseEndsNoComment(), {}};
    case TAG_COMMENT_LINE:
      return Reject(m::MisplacedCommentLine(TagText(token)));
    case TAG_E:
    case kLegacyEnd:
      break;
    default:
      return Reject(m::DoesNotFit(Found(token)));
  }
  if (kind == 0) {
    if (token.code == TAG_E) {
      Pending error{PlaceOf(token), m::EndClosesNoBlock(TagText(token)), {}};
      if (Repaired()) error.notes.push_back({repaired_at_, m::CommentHasNoClose()});
      return error;
    }
    if (elements == 0) return Pending{0, m::NoText(), {}};
    return std::nullopt;
  }
  if (token.code == kLegacyEnd) {
    Pending error{EndOfInput(), m::NeverClosed(OpenerText(opener), OpenerLine(opener)),
                  {{OpenerAt(opener), m::BlockOpenedHere()}}};
    if (Repaired()) error.notes.push_back({repaired_at_, m::CommentStillOpen()});
    return error;
  }
  if (elements == 0)
    return Pending{PlaceOf(token), m::EndClosesEmptyBlock(TagText(token), OpenerText(opener), OpenerLine(opener)),
                   {{OpenerAt(opener), m::BlockOpenedHere()}}};
  return std::nullopt;
}

std::vector<std::pair<size_t, std::string>> LegacyExplainer::StackNotes(const Stack& stack) {
  // The biggest share of the stack: the open structures themselves, or the
  // entries of one open sequence (a structure opened in it is one of them).
  struct Sequence {
    int kind = 0;       // the opener's code; the file's sequence has none
    size_t opener = 0;  // the opener's place
    size_t entries = 0;
  };
  // The first element is the file's own sequence, so back() is valid from the first stack entry
  // on.
  std::vector<Sequence> open{Sequence{}};
  for (const StackEntry& e : stack) {
    // Counted before the push: an opener is an entry of the sequence around it, and what follows
    // belongs to its own. Text, an A opener and two more texts, each of count 1, give 2 for the
    // file and 2 for the block.
    open.back().entries += e.count;
    if (IsOpener(e.code)) open.push_back({e.code, e.start, 0});
  }
  // Starts with the file's sequence; on a tie the outer sequence stays chosen.
  size_t biggest = 0;
  for (size_t i = 1; i < open.size(); ++i)
    if (open[i].entries > open[biggest].entries) biggest = i;
  const Sequence& list = open[biggest];
  const size_t structures = open.size() - 1;
  // Deep nesting wins only if it outnumbers the longest sequence: 500 blocks each opened directly
  // in the one before have one entry per sequence, and 500 > 1 names the innermost opener.
  if (structures > list.entries) return {{OpenerAt(open.back().opener), m::StackOpenStructures(structures, true)}};
  switch (list.kind) {
    case 0:
      return {{0, m::StackListOfFile(list.entries, true)}};
    case COMMENT_OPEN:
      return {{OpenerAt(list.opener), m::StackListOfComment(list.entries)}};
    default:
      return {{OpenerAt(list.opener), m::StackListOfBlock(list.entries, true)}};
  }
}

}  // namespace k4t
