#include "lsp/analysis.h"

#include <algorithm>
#include <cstring>

#include "io/text_stream.h"
#include "legacy/legacy_translator.h"
#include "legacy/preparser.h"
#include "lr/token_observer.h"
#include "numbered/numbered_translator.h"

namespace k4t::lsp {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Listens to the run for the structures its rules close and the tags that
// name them.  Offsets are in the text the scanner decoded.
class StructureListener : public TokenObserver {
 public:
  explicit StructureListener(TagKind mode) : legacy_(mode == TagKind::kLegacy) {}

  struct Tag {
    int code = 0;
    size_t start = 0, end = 0;
    bool text_after = false;  // something other than a tag came right after it
  };
  struct Closed {
    int opener = 0;
    size_t opener_at = 0, closer_at = 0;
  };

  void OnToken(int code, size_t start, size_t end) override {
    const bool tag = legacy_ ? kLegacyTokens.Is(code, kTag) : kTagTokens.Is(code, kTag);
    if (tag) tags_.push_back({code, start, end, false});
    else if (code != 0 && !tags_.empty()) tags_.back().text_after = true;
  }
  void OnError(std::string_view) override {}
  void OnClosed(int opener, size_t opener_at, size_t closer_at) override {
    if (closer_at == kNoCloser) return;  // a comment the error recovery ended
    const bool wanted = legacy_ ? (kLegacyTokens.Is(opener, kOpensBlock) || opener == TAG_K)
                                : kTagTokens.Is(opener, kOpensBlock);
    if (wanted) closed_.push_back({opener, opener_at, closer_at});
  }

  const std::vector<Tag>& tags() const { return tags_; }
  const std::vector<Closed>& closed() const { return closed_; }
  // The index of the tag that begins at `start`, or tags().size().
  size_t TagAt(size_t start) const {
    const auto at = std::lower_bound(tags_.begin(), tags_.end(), start,
                                     [](const Tag& t, size_t s) { return t.start < s; });
    return at != tags_.end() && at->start == start ? static_cast<size_t>(at - tags_.begin()) : tags_.size();
  }
  bool legacy() const { return legacy_; }

 private:
  bool legacy_;
  std::vector<Tag> tags_;
  std::vector<Closed> closed_;
};

// Offsets of the scanner's text (CR LF read as LF) turned back into
// offsets of the document: each dropped CR moves the rest by one.
class DecodedOffsets {
 public:
  explicit DecodedOffsets(std::string_view text) {
    size_t from = 0;
    while (from < text.size()) {
      const void* cr = std::memchr(text.data() + from, '\r', text.size() - from);
      if (!cr) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(cr) - text.data());
      if (at + 1 < text.size() && text[at + 1] == '\n') feeds_.push_back(at - feeds_.size());
      from = at + 1;
    }
  }
  size_t Original(size_t decoded) const {
    const auto after = std::upper_bound(feeds_.begin(), feeds_.end(), decoded);
    return decoded + static_cast<size_t>(after - feeds_.begin());
  }

 private:
  std::vector<size_t> feeds_;  // decoded offsets of the line feeds that had a CR before them
};

// A tag as it stands in [start, end) of `text`: from its first non-blank to
// before its line end.
std::pair<size_t, size_t> TagExtent(std::string_view text, size_t start, size_t end) {
  end = std::min(end, text.size());
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  const size_t feed = text.find('\n', start);
  if (feed != std::string_view::npos && feed < end) end = feed;
  if (end > start && text[end - 1] == '\r') --end;
  return {start, end};
}

// The text of a comment line "/*~+:text*/", trimmed.
std::string CommentLineText(std::string_view line) {
  const size_t open = line.find("/*~+:");
  if (open != std::string_view::npos) line.remove_prefix(open + 5);
  if (line.size() >= 2 && line.substr(line.size() - 2) == "*/") line.remove_suffix(2);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return std::string(line);
}

void AddCaptionLine(std::string& caption, std::string_view line) {
  const std::string text = CommentLineText(line);
  if (text.empty()) return;
  if (!caption.empty()) caption += ' ';
  caption += text;
}

std::vector<Structure> Structures(const StructureListener& heard, std::string_view text) {
  const DecodedOffsets offsets(text);
  const auto& tags = heard.tags();
  std::vector<Structure> out;
  for (const StructureListener::Closed& c : heard.closed()) {
    const size_t opener = heard.TagAt(c.opener_at), closer = heard.TagAt(c.closer_at);
    if (opener == tags.size() || closer == tags.size()) continue;
    Structure s;
    const StructureListener::Tag& open = tags[opener];
    auto [begin, begin_end] = TagExtent(text, offsets.Original(open.start), offsets.Original(open.end));
    s.begin = begin;
    s.begin_end = begin_end;
    s.tag = std::string(text.substr(begin, begin_end - begin));
    if (heard.legacy()) {
      // The comment lines right after the opener: a K comment's body, an
      // A block's caption.
      size_t last = opener;
      if (!open.text_after) {
        while (last + 1 < tags.size() && tags[last + 1].code == TAG_COMMENT_LINE) {
          ++last;
          const auto [from, to] =
              TagExtent(text, offsets.Original(tags[last].start), offsets.Original(tags[last].end));
          AddCaptionLine(s.caption, text.substr(from, to - from));
          if (tags[last].text_after) break;
        }
      }
      if (c.opener == TAG_K) {
        s.k_comment = true;
        const auto [from, to] = TagExtent(text, offsets.Original(tags[last].start), offsets.Original(tags[last].end));
        s.end = from;
        s.end_end = to;
        out.push_back(std::move(s));
        continue;
      }
    } else if (c.opener == TAG_BEGIN_COMMENTED) {
      // The token holds the comment lines after the begin tag's line.
      const size_t token_end = std::min(offsets.Original(open.end), text.size());
      size_t line = begin_end;
      while (line < token_end) {
        const size_t feed = text.find('\n', line);
        const size_t next = feed == std::string_view::npos || feed >= token_end ? token_end : feed + 1;
        const auto [from, to] = TagExtent(text, line, next);
        if (to > from) AddCaptionLine(s.caption, text.substr(from, to - from));
        line = next;
      }
    }
    const StructureListener::Tag& close = tags[closer];
    const auto [end, end_end] = TagExtent(text, offsets.Original(close.start), offsets.Original(close.end));
    s.end = end;
    s.end_end = end_end;
    s.end_tag = std::string(text.substr(end, end_end - end));
    out.push_back(std::move(s));
  }
  std::sort(out.begin(), out.end(), [](const Structure& a, const Structure& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end_end > b.end_end;
  });
  return out;
}

}  // namespace

TagKind TagKindOf(std::string_view text) {
  // "/*~A:" digits or "/*~E:A" digits: tags only numbered files have.
  for (size_t at = text.find("/*~"); at != std::string_view::npos; at = text.find("/*~", at + 3)) {
    const std::string_view rest = text.substr(at + 3, 4);
    if (rest.size() >= 3 && rest[0] == 'A' && rest[1] == ':' && IsDigit(rest[2])) return TagKind::kNumbered;
    if (rest.size() >= 4 && rest[0] == 'E' && rest[1] == ':' && rest[2] == 'A' && IsDigit(rest[3]))
      return TagKind::kNumbered;
  }
  return TagKind::kLegacy;
}

FileChecker& Analyzer::Checker() {
  if (!checker_) checker_.emplace();
  return *checker_;
}

void Analyzer::AfterCheck(size_t bytes) {
  constexpr size_t kKeptFor = 8 << 20;
  if (bytes > kKeptFor) checker_.reset();
}

Analysis Analyzer::Analyze(std::string_view text, const std::string& name) {
  Analysis analysis;
  analysis.mode = fixed_ ? *fixed_ : TagKindOf(text);
  TextReader in;
  in.OpenView(text);  // the document's own bytes: they stay while it is read
  // Either kind of file names its language at its start: a text without it
  // is no K4T file, and one diagnostic says why.
  if (!StartsAsK4TFile(in)) {
    analysis.k4t_file = false;
    analysis.diagnostics.push_back(FileTypeFailure(ReadForTypeTest(in)));
    return analysis;
  }
  StructureListener heard(analysis.mode);
  FileCheck check = Checker().Check(name, in, analysis.mode, &heard);
  AfterCheck(text.size());
  analysis.converts = check.converts;
  analysis.diagnostics = std::move(check.diagnostics);
  analysis.structures = Structures(heard, text);
  return analysis;
}

bool Analyzer::Passes(std::string_view text, const std::string& name) {
  const TagKind mode = fixed_ ? *fixed_ : TagKindOf(text);
  TextReader in;
  in.OpenView(text);
  if (!StartsAsK4TFile(in)) return false;
  const FileCheck check = Checker().Check(name, in, mode);
  AfterCheck(text.size());
  if (!check.converts) return false;
  for (const Diagnostic& d : check.diagnostics)
    if (d.severity() == Severity::kError) return false;
  return true;
}

}  // namespace k4t::lsp
