// What both translators are made of: their scanner, the arena of a run's
// texts, the fast engine's stack, the stream slots of the named operations,
// the run's output and its listener; and what a grammar asks of them.  A
// translator is one of these over its own scanner (LegacyTranslator,
// NumberedTranslator) with its own runs and error texts.
//
// The grammar reaches a translator two ways.  Its actions call the public
// part below (the arena, Closed, Destroyed, WriteTranslation).  The
// skeleton's glue takes the tokens: the generated parser's yylex through
// ReadParserToken, the fast engine through a TranslatorLexer; both go to the
// scanner, the arena and the listener directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "io/scanner_input.h"
#include "io/text_stream.h"
#include "lr/lr_engine.h"
#include "lr/span_text.h"
#include "lr/token_observer.h"
#include "lr/token_roles.h"
#include "lr/translation.h"

namespace k4t {

// Whether yacc.c's reason for destroying a symbol ("Error: popping",
// "Cleanup: popping", "Error: discarding", ...) takes it off the stack.
inline bool IsPop(std::string_view why) { return why.size() >= 7 && why.substr(why.size() - 7) == "popping"; }

template <class Scanner>
class TranslatorBase;
template <class Grammar, class Scanner>
class TranslatorLexer;
template <class Scanner>
int ReadParserToken(TranslatorBase<Scanner>& translator, const TokenRoles& roles, SpanSlot* value, size_t* start);

template <class Scanner>
class TranslatorBase : public TextTranslator {
 public:
  // The stream slots of the named operations; a Translate run does not use
  // them.
  TextReader* input() const { return input_; }
  void set_input(TextReader* stream) { input_ = stream; }
  TextWriter* output() const { return output_; }
  void set_output(TextWriter* stream) { output_ = stream; }

  std::string_view text() const override { return scanner_.text(); }
  // Where the run stopped: the scanner's position in the text read so far.
  const Scanner& scanner() const { return scanner_; }
  // The token value slot, as text (for tests and tools).
  std::string TokenValue() const { return arena_.ToString(scanner_.value()); }

  // Gives back the memory of the last run (buffers, texts) beyond what an
  // ordinary file needs (kKeptBufferBytes each), which stays for the next.
  void ReleaseMemory() override {
    scanner_.ReleaseBuffer();
    arena_.ReleaseAbove(kKeptBufferBytes);
    if (engine_stack_.capacity > 4096) engine_stack_ = {};
  }

  // Used by the grammar's actions: the arena of the run's texts, the
  // structures its rules close, the entries yacc.c's destructor takes off
  // the stack, and the start rule's writes.
  SpanArena& arena() { return arena_; }
  void Closed(int opener, size_t opener_at, size_t closer_at) {
    if (observer_) observer_->OnClosed(opener, opener_at, closer_at);
  }
  // One entry at a time with yacc.c's reason (a discarded lookahead is no
  // entry); the engine tells its pops through its lexer.
  void Destroyed(int code, const char* symbol, size_t start, const char* why) {
    if (observer_ && IsPop(why)) observer_->OnPop(code, symbol, start, 1);
  }
  // The header line, the outer opener, `text` and the translator's closer,
  // to the run's output (none: nothing is written).
  void WriteTranslation(SpanText text) {
    if (run_output_) k4t::WriteTranslation(*run_output_, arena_, text, closer_);
  }

 protected:
  // `closer`: what the start rule writes after the text; it outlives the
  // translator (a marker form).
  explicit TranslatorBase(std::string_view closer) : closer_(closer) {}
  ~TranslatorBase() override = default;

  // A run's frame: its output and listener, from BeginRun to EndRun.
  void BeginRun(TextWriter* out, TokenObserver* observer) {
    run_output_ = out;
    observer_ = observer;
    engine_read_ = false;
  }
  void EndRun() {
    observer_ = nullptr;
    run_output_ = nullptr;
  }
  void set_run_output(TextWriter* out) { run_output_ = out; }
  TokenObserver* observer() const { return observer_; }
  // The engine that read the run's input: the one that decided the run.
  Engine engine_that_read() const { return engine_read_ ? Engine::kFast : Engine::kParser; }

  // The next token of the scanner as the named operations read it, told to
  // a listener of the run (there is none outside a run).
  int NextScannerToken() {
    const int token = scanner_.Next(arena_);
    if (observer_ && observer_->hears_tokens()) observer_->OnToken(token, scanner_.token_start(), scanner_.token_end());
    return token;
  }

  Scanner scanner_;
  SpanArena arena_;

 private:
  template <class, class>
  friend class TranslatorLexer;
  template <class S>
  friend int ReadParserToken(TranslatorBase<S>& translator, const TokenRoles& roles, SpanSlot* value,
                             size_t* start);

  TextReader* input_ = nullptr;
  TextWriter* output_ = nullptr;
  const std::string_view closer_;
  LrStack<SpanSlot> engine_stack_;
  TextWriter* run_output_ = nullptr;  // the current run's output
  TokenObserver* observer_ = nullptr;  // the current run's listener
  bool engine_read_ = false;           // the fast engine read this run's tokens
};

// The generated parser's token (the skeleton's yylex): the scanner's next
// one, told to the run's listener, with the place where it begins and, where
// `roles` say it carries one, its text as value.  The run has set the
// scanner up.
template <class Scanner>
int ReadParserToken(TranslatorBase<Scanner>& translator, const TokenRoles& roles, SpanSlot* value, size_t* start) {
  Scanner& scanner = translator.scanner_;
  const int token = scanner.Next(translator.arena_);
  if (translator.observer_ && translator.observer_->hears_tokens())
    translator.observer_->OnToken(token, scanner.token_start(), scanner.token_end());
  *start = scanner.token_start();
  *value = roles.Is(token, kCarriesText) ? scanner.value() : SpanText{};
  return token;
}

// The fast engine's lexer over a translator (the Lexer of lr/lr_engine.h):
// the scanner's runs of text characters, each no longer than the stack has
// room for, their texts in the translator's arena, and the run's listener.
// Grammar is the skeleton's engine grammar of the translator's grammar
// (kTokenRoles, TokenCode, Name).  Making one marks the run as the fast
// engine's.
template <class Grammar, class Scanner>
class TranslatorLexer {
 public:
  explicit TranslatorLexer(TranslatorBase<Scanner>& translator)
      : scanner_(translator.scanner_),
        arena_(translator.arena_),
        stack_(translator.engine_stack_),
        observer_(translator.observer_),
        token_observer_(observer_ && observer_->hears_tokens() ? observer_ : nullptr) {
    translator.engine_read_ = true;
  }

  // The engine's stack, kept by the translator from run to run.
  LrStack<SpanSlot>& stack() { return stack_; }

  K4T_LR_INLINE int Lex(size_t most, size_t* start, size_t* end, SpanSlot* value) {
    const int token = scanner_.NextRun(arena_, most);
    *start = scanner_.token_start();
    *end = scanner_.token_end();
    *value = Grammar::kTokenRoles.Is(token, kCarriesText) ? scanner_.value() : SpanText{};
    return token;
  }
  SpanSlot Chars(size_t start, size_t length) { return arena_.Input(scanner_.text().data() + start, length); }
  void Observe(int code, size_t start, size_t end) {
    if (token_observer_) token_observer_->OnToken(code, start, end);
  }
  bool Observing() const { return observer_ != nullptr; }
  // Entries taken off the stack, the engine's count at a time.
  void Popped(int symbol, size_t start, size_t count) {
    if (observer_) observer_->OnPop(Grammar::TokenCode(symbol), Grammar::Name(symbol), start, count);
  }

 private:
  Scanner& scanner_;
  SpanArena& arena_;
  LrStack<SpanSlot>& stack_;
  TokenObserver* const observer_;
  TokenObserver* const token_observer_;  // the listener, where it hears tokens
};

// The lexer of `translator`'s run (its scanner type found from its base).
template <class Grammar, class Scanner>
TranslatorLexer<Grammar, Scanner> LexerOf(TranslatorBase<Scanner>& translator) {
  return TranslatorLexer<Grammar, Scanner>(translator);
}

}  // namespace k4t
