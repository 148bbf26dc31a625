/*
 * Builds synthetic K4T texts of an exact size out of numbered functions. The unit builders each
 * return one function, varied by its number; FillCharacters appends whole units while they fit and
 * pads the remainder, and NumberedContentLines does the same by lines. The text depends on nothing
 * but the arguments, so repeated runs measure the same input.
 */
#include "bench/k4t_content.h"

#include <algorithm>
#include <string>

namespace k4t::bench {
namespace {

constexpr const char* kHeaderTag = "/*~XSF_LANGUAGE: C/C++*/\n";

std::string N(size_t n) { return std::to_string(n); }

// One function as a K4T file without numbered tags writes it.
std::string LegacyUnit(size_t n) {
  std::string s;
  s += "/* Berechnung Nummer " + N(n) + ":\n   mehrzeiliger Kommentar */\n";
  s += "/*~F*/\n";
  s += "static int berechne_" + N(n) + "(int a, int b)\n";
  s += "/*~-*/\n";
  s += "{\n";
  s += "   /*~A*/\n";
  s += "   /*~+:Werte vorbereiten*/\n";
  s += "   /*~+:und Zaehler anlegen (Block " + N(n) + ")*/\n";
  s += "   int i = 0; /* Zaehler */\n";
  s += "   int summe = a + b;\n";
  s += "   /*~E*/\n";
  s += "   /*~A*/\n";
  s += "   /*~L*/\n";
  s += "   for (i = 0; i < b; i++)\n";
  s += "   {\n";
  s += "      summe += i * a; /* Teilsumme */\n";
  s += "   }\n";
  s += "   /*~E*/\n";
  s += "   /*~E*/\n";
  s += "   /*~I*/\n";
  // The remainder keeps the constant between 0 and 96, so it stays at one or two digits however
  // large n grows.
  s += "   if (summe > " + N(n % 97) + ")\n";
  s += "   /*~-*/\n";
  s += "      summe -= a;\n";
  s += "   /*~O*/\n";
  s += "   else\n";
  s += "      summe += b;\n";
  s += "   /*~E*/\n";
  s += "   /*~K*/\n";
  s += "   /*~+:Ergebnis zurueckgeben*/\n";
  s += "   return summe; /* fertig\n";
  s += "   /*~-*/\n";
  s += "}\n";
  s += "/*~E*/\n";
  return s;
}

// `code` stretched to exactly `width` characters by a trailing comment
// (unchanged when width is 0 or too small), plus its line feed.
std::string Line(std::string code, size_t width) {
  static const std::string kFiller = "Wert pruefen und weiterrechnen, dann speichern; ";
  // The 7 characters are the comment's delimiters and blanks. Code of 10 characters at width 20
  // gets 3 of filler: 10 + 4 + 3 + 3. At width 17 no filler would fit, so the code stays at 10.
  if (width > code.size() + 7) {
    const size_t room = width - code.size() - 7;  // " /* " ... " */"
    std::string filler;
    while (filler.size() < room) filler += kFiller;
    filler.resize(room);
    code += " /* " + filler + " */";
  }
  return code + "\n";
}

// One function as a K4T file with numbered tags writes it; `body` code lines
// in the loop, each `width` characters long when width is not 0.
std::string NumberedUnit(size_t n, size_t width, size_t body, size_t* lines) {
  const std::string id = N(n);
  std::string s;
  size_t count = 0;
  // Each call must pass a single line without its line feed, or count no longer matches the text.
  // Tags bypass Line and so are never stretched to width.
  auto tag = [&](const std::string& text) { s += text + "\n"; ++count; };
  auto code = [&](const std::string& text) { s += Line(text, width); ++count; };
  tag("/*~A:" + id + "*/");
  tag("/*~+:Funktion berechne_" + id + "*/");
  tag("/*~+:liefert die Summe der Werte*/");
  code("static int berechne_" + id + "(int a, int b)");
  code("{");
  // Inner blocks append a digit to the function's number: function 7 holds A71, L72 and I73, and
  // each end tag repeats the letter and number of its block.
  tag("   /*~A:" + id + "1*/");
  code("   int summe = a + b;/*~+:Anfangswert*/");
  code("   int i;");
  tag("   /*~E:A" + id + "1*/");
  tag("   /*~L:" + id + "2*/");
  code("   for (i = 0; i < b; i++)");
  code("   {");
  for (size_t k = 0; k < body; ++k) code("      summe += i * " + N(k % 13 + 1) + ";");
  code("   }");
  tag("   /*~E:L" + id + "2*/");
  tag("   /*~I:" + id + "3*/");
  code("   if (summe > " + N(n % 97) + ") summe -= a;");
  tag("   /*~E:I" + id + "3*/");
  tag("   /*~-4*/");
  code("   return summe; /* fertig */");
  code("}");
  tag("/*~E:A" + id + "*/");
  *lines = count;
  return s;
}

// Top-level code filling exactly `characters` characters (a line feed last).
std::string Padding(size_t characters) {
  static const std::string kCode = "int rest = rest + 1; ";
  if (characters == 0) return {};
  std::string s;
  while (s.size() + 1 < characters) s += kCode;
  // The cut may fall in the middle of a statement; the exact length is what counts. One character
  // gives just the line feed.
  s.resize(characters - 1);
  return s + "\n";
}

template <class Unit>
std::string FillCharacters(size_t characters, Unit unit) {
  std::string text = kHeaderTag;
  for (size_t n = 1;; ++n) {
    const std::string next = unit(n);
    // A unit that fits exactly is still taken, and the padding is then empty.
    if (text.size() + next.size() > characters) break;
    text += next;
  }
  if (text.size() > characters) text.resize(characters);  // only for tiny sizes
  return text + Padding(characters - text.size());
}

}  // namespace

std::string LegacyContent(size_t characters) { return FillCharacters(characters, LegacyUnit); }

std::string NumberedContent(size_t characters) {
  return FillCharacters(characters, [](size_t n) {
    size_t lines;
    // Width 0 leaves the code lines at their natural length; the line count is not needed here.
    return NumberedUnit(n, 0, 3, &lines);
  });
}

std::string NumberedContentLines(size_t lines, size_t width) {
  std::string text = kHeaderTag;
  // The header tag is the first line.
  size_t have = 1;
  constexpr size_t kBody = 78;  // a unit of 100 lines
  for (size_t n = 1;; ++n) {
    size_t unit_lines;
    const std::string unit = NumberedUnit(n, width, kBody, &unit_lines);
    // A unit has 21 fixed lines plus the loop body, here 99. For 14,999 lines, 151 units and the
    // header make 14,950, and the loop below adds 49 declarations.
    if (have + unit_lines > lines) break;
    text += unit;
    have += unit_lines;
  }
  for (size_t k = 0; have < lines; ++k, ++have) text += Line("int rest_" + N(k) + " = 0;", width);
  return text;
}

size_t CountLines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace k4t::bench
