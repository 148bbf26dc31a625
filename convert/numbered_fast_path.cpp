#include "convert/numbered_fast_path.h"

#include <vector>

#include "common/markers.h"
#include "convert/numbered_translator.h"

namespace k4t {
namespace {

// One open list: the file's items or a block's.
struct OpenList {
  long base;      // stack depth below the block's begin tag (0 for the file)
  long items;     // items reduced so far
  SpanText text;  // the translation so far, the block's opener first
  size_t begin_start = 0, begin_end = 0;  // the block's begin tag
};

}  // namespace

FastPathResult RunNumberedFastPath(TagScanner& scanner, SpanArena& arena, SpanText* translation,
                                   std::vector<BlockTags>* blocks) {
  const MarkerForms& markers = Markers();
  std::vector<OpenList> lists{{0, 0, {}, 0, 0}};
  long depth = 1;  // the start state
  long run = 0;    // characters of the text run being read (on the stack over depth)
  const auto push = [&](long entries) { return depth + entries < kParserStackLimit; };
  for (;;) {
    const int token = scanner.NextRun(arena);
    const SpanText value = scanner.TakeValue();
    OpenList* list = &lists.back();
    if (token == TEXT_CHAR) {
      const long length = static_cast<long>(arena.Size(value));
      if (!push(run + length)) return FastPathResult::kHandBack;  // overflow
      run += length;
      list->text = arena.Join(list->text, value);
      continue;
    }
    if (run > 0) {  // the run reduces to one item
      ++depth;
      ++list->items;
      run = 0;
    }
    switch (token) {
      case TEXT_NEWLINE:
      case TAG_COMMENT:
        if (!push(1)) return FastPathResult::kHandBack;
        ++depth;
        ++list->items;
        list->text = arena.Join(list->text, value);
        break;
      case TAG_BEGIN:
      case TAG_BEGIN_COMMENTED: {
        if (!push(1)) return FastPathResult::kHandBack;
        SpanText opener = arena.Literal(markers.opener_short);
        if (token == TAG_BEGIN_COMMENTED) {
          opener = arena.Join(arena.Literal(markers.caption_opener_blank), value,
                              arena.Literal(markers.caption_end));
        }
        lists.push_back({depth, 0, opener, scanner.token_start(), scanner.token_end()});
        ++depth;
        break;
      }
      case TAG_END: {
        // With no block open or an empty list the parser reports an error.
        if (lists.size() == 1 || list->items == 0) return FastPathResult::kHandBack;
        if (list->base + 3 >= kParserStackLimit) return FastPathResult::kHandBack;
        const SpanText block = arena.Join(list->text, arena.Literal(markers.closer_bare));
        if (blocks) {
          blocks->push_back({list->begin_start, list->begin_end, scanner.token_start(), scanner.token_end()});
        }
        depth = list->base + 1;
        lists.pop_back();
        lists.back().text = arena.Join(lists.back().text, block);
        ++lists.back().items;
        break;
      }
      case kTagEnd:
        if (lists.size() > 1 || list->items == 0) return FastPathResult::kHandBack;
        *translation = list->text;
        return FastPathResult::kAccepted;
      default:
        return FastPathResult::kHandBack;
    }
  }
}

}  // namespace k4t
