#include "prep/legacy_fast_path.h"

#include <vector>

#include "common/markers.h"
#include "prep/legacy_translator.h"

namespace k4t {
namespace {

// What an open sequence belongs to, which decides the tokens that close it.
enum class Owner {
  kFile,     // the whole file: closed by the end of the input
  kBody,     // F, I, C, L, U blocks: TAG_E, the body alone
  kA,        // A block: an optional caption of comment lines, then TAG_E
  kComment,  // "/*": "*/", or a one-line comment at T, - and -digits tags
  kK,        // K tag: comment lines only
};

struct OpenList {
  Owner owner = Owner::kFile;
  long base = 0;       // stack depth below the opener (0 for the file)
  long items = 0;    // elements of the sequence so far
  long lines = 0;    // comment lines read (A caption, K comment)
  bool caption = false;  // an A block's caption lines are reduced to one entry
  SpanText text;     // the sequence's translation so far
  SpanText caption_text;
};

bool IsBlockOpener(int token) {
  return token == TAG_F || token == TAG_I || token == TAG_C || token == TAG_L || token == TAG_U;
}

OpenList Open(Owner owner, long base) {
  OpenList list;
  list.owner = owner;
  list.base = base;
  return list;
}

}  // namespace

FastPathResult RunLegacyFastPath(LegacyScanner& scanner, SpanArena& arena, SpanText* translation) {
  const MarkerForms& markers = Markers();
  constexpr FastPathResult kHandBack = FastPathResult::kHandBack;
  std::vector<OpenList> lists{Open(Owner::kFile, 0)};
  long depth = 1;  // the start state
  const auto fits = [&](long entries) { return depth + entries < kParserStackLimit; };
  // A closed element joins the enclosing sequence, its entries reduced to one.
  const auto close_into_parent = [&](SpanText element) {
    depth = lists.back().base + 1;
    lists.pop_back();
    OpenList& parent = lists.back();
    parent.text = arena.Join(parent.text, element);
    ++parent.items;
  };
  for (;;) {
    // A run may reach the character that overflows, never one past it.
    const int token = scanner.NextRun(arena, static_cast<size_t>(kParserStackLimit - depth));
    const SpanText value =
        (token == SOURCE_CHAR || token == TAG_COMMENT_LINE) ? scanner.value() : SpanText{};
    OpenList* list = &lists.back();

    if (token == TAG_COMMENT_LINE &&
        (list->owner == Owner::kK ||
         (list->owner == Owner::kA && list->items == 0 && !list->caption))) {
      if (!fits(1)) return kHandBack;
      ++depth;
      ++list->lines;
      list->caption_text = arena.Join(list->caption_text, value);
      continue;
    }
    // Any other token ends a list of comment lines.
    if (list->owner == Owner::kK) {
      if (list->lines == 0) return kHandBack;
      close_into_parent(arena.Join(arena.Literal("/* "), list->caption_text, arena.Literal(" */\n")));
      list = &lists.back();
    } else if (list->owner == Owner::kA && list->lines > 0 && !list->caption) {
      depth = list->base + 2;  // the opener and the reduced lines
      list->caption = true;
    }

    if (token == SOURCE_CHAR) {
      const long length = static_cast<long>(arena.Size(value));
      if (!fits(length)) return kHandBack;
      depth += length;
      list->items += length;
      list->text = arena.Join(list->text, value);
      continue;
    }
    if (IsBlockOpener(token) || token == TAG_A || token == TAG_K || token == COMMENT_OPEN) {
      if (!fits(1)) return kHandBack;
      const Owner owner = token == TAG_A          ? Owner::kA
                          : token == TAG_K        ? Owner::kK
                          : token == COMMENT_OPEN ? Owner::kComment
                                                  : Owner::kBody;
      lists.push_back(Open(owner, depth));
      ++depth;
      continue;
    }
    switch (token) {
      case TAG_E: {
        if (list->owner != Owner::kBody && list->owner != Owner::kA) return kHandBack;
        if (list->items == 0) return kHandBack;
        const long closer_entries = list->owner == Owner::kA && list->caption ? 4 : 3;
        if (list->base + closer_entries >= kParserStackLimit) return kHandBack;
        SpanText element = list->text;
        if (list->owner == Owner::kA) {
          const SpanText opener =
              list->caption ? arena.Join(arena.Literal(markers.caption_opener), list->caption_text,
                                         arena.Literal(markers.caption_end))
                            : arena.Literal(markers.opener);
          element = arena.Join(opener, element, arena.Literal(markers.closer));
        }
        close_into_parent(element);
        break;
      }
      case COMMENT_CLOSE: {
        if (list->owner != Owner::kComment) return kHandBack;
        if (list->items == 0) {
          if (list->base + 2 >= kParserStackLimit) return kHandBack;
          close_into_parent(SpanText{});
        } else {
          if (list->base + 3 >= kParserStackLimit) return kHandBack;
          close_into_parent(arena.Join(arena.Literal("/* "), list->text, arena.Literal(" */")));
        }
        break;
      }
      case TAG_T:
      case TAG_DASH:
      case TAG_DASH_NUMBER:
        if (list->owner != Owner::kComment || list->items == 0) return kHandBack;
        if (list->base + 3 >= kParserStackLimit) return kHandBack;
        close_into_parent(MakeLineComment(arena, list->text));
        break;
      case kLegacyEnd:
        if (list->owner != Owner::kFile || list->items == 0) return kHandBack;
        *translation = list->text;
        return FastPathResult::kAccepted;
      default:  // TAG_O, TAG_LANGUAGE, a misplaced comment line: a syntax error
        return kHandBack;
    }
  }
}

}  // namespace k4t
