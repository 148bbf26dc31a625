#include "diagnostics/legacy_explainer.h"

#include "diagnostics/messages.h"

namespace k4t {
namespace m = messages;
namespace {

bool IsBlockOpener(int code) {
  return code == TAG_A || code == TAG_F || code == TAG_I || code == TAG_C || code == TAG_L || code == TAG_U;
}

}  // namespace

std::string LegacyExplainer::Found(const Token& token) const {
  switch (token.code) {
    case kLegacyEnd:
      return m::EndOfFile();
    case SOURCE_CHAR:
      return m::Text(text()[token.start]);
    case TAG_COMMENT_LINE:
      return "comment line " + m::Tag(TagText(token));
    default:
      return m::Tag(TagText(token));
  }
}

void LegacyExplainer::Feed(const Token& token) {
  repaired_ = false;
  if (token.code != SOURCE_CHAR && token.code != COMMENT_OPEN && token.code != COMMENT_CLOSE &&
      token.code != kLegacyEnd)
    tagged_ = true;
  // Source characters come one at a time, or several that are shifted one
  // after the other.
  const int shifts = token.code == SOURCE_CHAR ? static_cast<int>(token.end - token.start) : 1;
  if (Take(token)) recovery_ = recovery_ > shifts ? recovery_ - shifts : 0;
}

bool LegacyExplainer::Take(const Token& token) {
  Open& top = open_.back();
  if (top.kind == Kind::kK) {
    if (token.code == TAG_COMMENT_LINE) {
      ++top.comment_lines;
      return true;
    }
    if (top.comment_lines == 0)
      return Error(token, {Severity::kError, PlaceOf(token),
                           m::KNeedsCommentLine(OpenerText(top), OpenerLine(top), Found(token)), {}});
    open_.pop_back();  // the K comment is complete; the token belongs outside
    return Take(token);
  }
  if (top.kind == Kind::kComment) return TakeInComment(token);
  return TakeOutsideComment(token);
}

bool LegacyExplainer::TakeInComment(const Token& token) {
  Open& comment = open_.back();
  switch (token.code) {
    case SOURCE_CHAR:
    case TAG_K:
    case COMMENT_OPEN:
      return TakeOutsideComment(token);  // the comment's text goes on
    case COMMENT_CLOSE:
      open_.pop_back();
      return true;
    default:
      break;
  }
  if (IsBlockOpener(token.code)) return TakeOutsideComment(token);
  if (comment.elements == 0)
    return Error(token, {Severity::kError, PlaceOf(token), m::DirectlyAfterCommentOpen(Found(token)),
                         {{OpenerAt(comment), m::CommentOpenedHere()}}});
  if (token.code == TAG_T || token.code == TAG_DASH || token.code == TAG_DASH_NUMBER) {
    open_.pop_back();  // these tags end a comment
    return true;
  }
  return Error(token, {});  // repaired: the comment has text
}

bool LegacyExplainer::Error(const Token& token, Pending error) {
  // Right after a repair (no token shifted since) the token is given up.
  const bool give_up = recovery_ == 3;
  recovery_ = 3;
  const Open& top = open_.back();
  if ((give_up && token.code == kLegacyEnd) || top.kind != Kind::kComment || top.elements == 0) {
    if (error.message.empty()) {
      // Nested comments both open at the end of the file: the outer one.
      error = {Severity::kError, OpenerAt(top), m::CommentOpenAtEnd(), {}};
      if (repaired_) error.notes.push_back({repaired_at_, m::CommentOpenAtEnd()});
    }
    Fail(std::move(error));
    return false;
  }
  const size_t comment_at = OpenerAt(top);
  if (token.code == kLegacyEnd) {
    Repair({Severity::kWarning, comment_at, m::CommentOpenAtEnd(), {}});
  } else {
    Repair({Severity::kWarning, PlaceOf(token), m::CommentEndedByTag(TagText(token), LineOf(comment_at)),
            {{comment_at, m::CommentOpenedHere()}}});
  }
  open_.pop_back();
  repaired_ = true;
  repaired_at_ = comment_at;
  if (give_up) return false;
  return Take(token);
}

bool LegacyExplainer::TakeOutsideComment(const Token& token) {
  Open& top = open_.back();
  switch (token.code) {
    case SOURCE_CHAR:
      top.elements += token.end - token.start;
      return true;
    case TAG_K:
      ++top.elements;
      open_.push_back({Kind::kK, token});
      return true;
    case COMMENT_OPEN:
      ++top.elements;
      open_.push_back({Kind::kComment, token});
      return true;
    case TAG_COMMENT_LINE:
      return TakeCommentLine(token);
    case TAG_E:
    case kLegacyEnd:
      return TakeEnd(token);
    case COMMENT_CLOSE: {
      // A comment further out that this "*/" was meant for.
      for (size_t i = open_.size(); i-- > 1;) {
        if (open_[i].kind != Kind::kComment) continue;
        const Open& block = open_.back();
        return Error(token, {Severity::kError, PlaceOf(token),
                             m::CloseInsideBlock(OpenerLine(open_[i]), OpenerText(block), OpenerLine(block)),
                             {{OpenerAt(block), m::BlockOpenedHere()}, {OpenerAt(open_[i]), m::CommentOpenedHere()}}});
      }
      return Error(token, {Severity::kError, PlaceOf(token), m::CloseEndsNoComment(), {}});
    }
    default:
      break;
  }
  if (IsBlockOpener(token.code)) {
    ++top.elements;
    open_.push_back({Kind::kBlock, token});
    return true;
  }
  return Reject(token, m::DoesNotFit(Found(token)));
}

bool LegacyExplainer::Reject(const Token& token, std::string why) {
  // Right after the token ended a comment, the comment is what it was for.
  if (repaired_)
    return Error(token, {Severity::kError, PlaceOf(token), m::NotInComment(Found(token), LineOf(repaired_at_)),
                         {{repaired_at_, m::CommentOpenedHere()}}});
  return Error(token, {Severity::kError, PlaceOf(token), std::move(why), {}});
}

bool LegacyExplainer::TakeCommentLine(const Token& token) {
  Open& top = open_.back();
  if (top.kind == Kind::kBlock && top.opener.code == TAG_A && top.elements == 0) {
    ++top.comment_lines;  // the block's caption
    return true;
  }
  return Reject(token, m::MisplacedCommentLine(TagText(token)));
}

bool LegacyExplainer::TakeEnd(const Token& token) {
  const Open& top = open_.back();
  if (top.kind == Kind::kFile) {
    if (token.code == TAG_E) {
      Pending error{Severity::kError, PlaceOf(token), m::EndClosesNoBlock(TagText(token)), {}};
      if (repaired_) error.notes.push_back({repaired_at_, m::CommentHasNoClose()});
      return Error(token, std::move(error));
    }
    if (top.elements == 0) return Error(token, {Severity::kError, 0, m::NoText(), {}});
    return true;  // accepted
  }
  if (token.code == kLegacyEnd) {
    Pending error{Severity::kError, EndOfInput(), m::NeverClosed(OpenerText(top), OpenerLine(top)),
                  {{OpenerAt(top), m::BlockOpenedHere()}}};
    if (repaired_) error.notes.push_back({repaired_at_, m::CommentOpenAtEnd()});
    return Error(token, std::move(error));
  }
  if (top.elements == 0)
    return Error(token, {Severity::kError, PlaceOf(token),
                         m::EndClosesEmptyBlock(TagText(token), OpenerText(top), OpenerLine(top)),
                         {{OpenerAt(top), m::BlockOpenedHere()}}});
  open_.pop_back();
  return true;
}

std::vector<std::pair<size_t, std::string>> LegacyExplainer::StackNotes() {
  // The biggest share of the stack: the open structures themselves, or the
  // entries of one open sequence.
  size_t biggest = 0;
  for (size_t i = 1; i < open_.size(); ++i) {
    if (open_[i].elements + open_[i].comment_lines > open_[biggest].elements + open_[biggest].comment_lines)
      biggest = i;
  }
  const Open& list = open_[biggest];
  const size_t entries = list.elements + list.comment_lines;
  const size_t structures = open_.size() - 1;
  if (structures > entries) return {{OpenerAt(open_.back()), m::StackOpenStructures(structures, true)}};
  switch (list.kind) {
    case Kind::kFile:
      return {{0, m::StackListOfFile(entries, true)}};
    case Kind::kComment:
      return {{OpenerAt(list), m::StackListOfComment(entries)}};
    default:
      return {{OpenerAt(list), m::StackListOfBlock(entries, true)}};
  }
}

}  // namespace k4t
