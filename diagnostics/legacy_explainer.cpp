#include "diagnostics/legacy_explainer.h"

#include "diagnostics/messages.h"

namespace k4t {
namespace m = messages;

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
  Open& top = open_.back();
  if (top.kind == Kind::kK) {
    if (token.code == TAG_COMMENT_LINE) {
      ++top.comment_lines;
      return;
    }
    if (top.comment_lines == 0) {
      Fail({Severity::kError, TagStart(token), m::KNeedsCommentLine(OpenerText(top), OpenerLine(top), Found(token)),
            {}});
      return;
    }
    open_.pop_back();  // the K comment is complete; the token belongs outside
    Feed(token);
    return;
  }
  if (top.kind == Kind::kComment) {
    switch (token.code) {
      case SOURCE_CHAR:
      case TAG_A: case TAG_F: case TAG_I: case TAG_C: case TAG_L: case TAG_U: case TAG_K:
      case COMMENT_OPEN:
        break;  // continues the comment's text
      case COMMENT_CLOSE:
        open_.pop_back();
        return;
      default:
        if (top.elements == 0) {
          Fail({Severity::kError, TagStart(token), m::DirectlyAfterCommentOpen(Found(token)),
                {{TagStart(top.opener), m::CommentOpenedHere()}}});
          return;
        }
        if (token.code == TAG_T || token.code == TAG_DASH || token.code == TAG_DASH_NUMBER) {
          open_.pop_back();  // these tags end a comment
          return;
        }
        RepairComment(token);
        return;
    }
  }
  FeedOutsideComment(token);
}

void LegacyExplainer::RepairComment(const Token& token) {
  const Open comment = open_.back();
  open_.pop_back();
  const size_t comment_at = TagStart(comment.opener);
  if (token.code == kLegacyEnd) {
    Repair({Severity::kWarning, comment_at, m::CommentOpenAtEnd(), {}});
  } else {
    Repair({Severity::kWarning, TagStart(token), m::CommentEndedByTag(TagText(token), LineOf(comment_at)),
            {{comment_at, m::CommentOpenedHere()}}});
  }
  const Open& outside = open_.back();
  if (token.code == TAG_E && outside.kind == Kind::kBlock) {
    open_.pop_back();  // the end tag closes the block around the comment
    return;
  }
  if (token.code == kLegacyEnd) {
    if (outside.kind == Kind::kFile) return;  // accepted, with the warning
    Fail({Severity::kError, EndOfInput(), m::NeverClosed(OpenerText(outside), OpenerLine(outside)),
          {{TagStart(outside.opener), m::BlockOpenedHere()}, {comment_at, m::CommentOpenAtEnd()}}});
    return;
  }
  if (token.code == TAG_E) {
    Fail({Severity::kError, TagStart(token), m::EndClosesNoBlock(TagText(token)),
          {{comment_at, m::CommentHasNoClose()}}});
    return;
  }
  Fail({Severity::kError, TagStart(token), m::NotInComment(Found(token), LineOf(comment_at)),
        {{comment_at, m::CommentOpenedHere()}}});
}

void LegacyExplainer::FeedOutsideComment(const Token& token) {
  Open& top = open_.back();
  switch (token.code) {
    case SOURCE_CHAR:
      ++top.elements;
      return;
    case TAG_A: case TAG_F: case TAG_I: case TAG_C: case TAG_L: case TAG_U:
      ++top.elements;
      open_.push_back({Kind::kBlock, token});
      return;
    case TAG_K:
      ++top.elements;
      open_.push_back({Kind::kK, token});
      return;
    case COMMENT_OPEN:
      ++top.elements;
      open_.push_back({Kind::kComment, token});
      return;
    case TAG_COMMENT_LINE:
      FeedCommentLine(token);
      return;
    case TAG_E:
    case kLegacyEnd:
      FeedEnd(token);
      return;
    case COMMENT_CLOSE: {
      // A comment further out that this "*/" was meant for.
      for (size_t i = open_.size(); i-- > 1;) {
        if (open_[i].kind != Kind::kComment) continue;
        const Open& block = open_.back();
        Fail({Severity::kError, TagStart(token),
              m::CloseInsideBlock(LineOf(TagStart(open_[i].opener)), OpenerText(block), OpenerLine(block)),
              {{TagStart(block.opener), m::BlockOpenedHere()}, {TagStart(open_[i].opener), m::CommentOpenedHere()}}});
        return;
      }
      Fail({Severity::kError, TagStart(token), m::CloseEndsNoComment(), {}});
      return;
    }
    default:
      Fail({Severity::kError, TagStart(token), m::DoesNotFit(Found(token)), {}});
      return;
  }
}

void LegacyExplainer::FeedCommentLine(const Token& token) {
  Open& top = open_.back();
  const bool caption = top.kind == Kind::kBlock && top.opener.code == TAG_A && top.elements == 0;
  if (caption) {
    ++top.comment_lines;
    return;
  }
  Fail({Severity::kError, TagStart(token), m::MisplacedCommentLine(TagText(token)), {}});
}

void LegacyExplainer::FeedEnd(const Token& token) {
  const Open& top = open_.back();
  if (top.kind == Kind::kFile) {
    if (token.code == TAG_E) {
      Fail({Severity::kError, TagStart(token), m::EndClosesNoBlock(TagText(token)), {}});
    } else if (top.elements == 0) {
      Fail({Severity::kError, 0, m::NoText(), {}});
    }
    return;
  }
  // An open block.
  if (token.code == kLegacyEnd) {
    Fail({Severity::kError, EndOfInput(), m::NeverClosed(OpenerText(top), OpenerLine(top)),
          {{TagStart(top.opener), m::BlockOpenedHere()}}});
    return;
  }
  if (top.elements == 0) {
    Fail({Severity::kError, TagStart(token), m::EndClosesEmptyBlock(TagText(token), OpenerText(top), OpenerLine(top)),
          {{TagStart(top.opener), m::BlockOpenedHere()}}});
    return;
  }
  open_.pop_back();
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
  if (structures > entries) {
    return {{TagStart(open_.back().opener), m::StackOpenStructures(structures, true)}};
  }
  switch (list.kind) {
    case Kind::kFile:
      return {{0, m::StackListOfFile(entries, true)}};
    case Kind::kComment:
      return {{TagStart(list.opener), m::StackListOfComment(entries)}};
    default:
      return {{TagStart(list.opener), m::StackListOfBlock(entries, true)}};
  }
}

}  // namespace k4t
