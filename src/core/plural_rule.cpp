/*
 * Parses a plural rule once into a tree and then evaluates that tree for each count. Parse cuts
 * the two values out of the header text, checks the number of forms and hands the expression to
 * the parser, whose errors travel as ParseError and end as nullopt. The tree copies its operators
 * and numbers, so a rule keeps no view of the text, and copies of a rule share one read-only tree.
 * FormFor turns a result outside the rule's forms into form 0.
 */
#include "core/plural_rule.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace plumbelle::i18n {

// The expression tree: a number, n, or an operator over one to three operands.
struct PluralRule::Node {
  enum class Kind { Number, N, Not, Negate, Binary, Choice } kind = Kind::Number;
  std::int64_t value = 0;
  std::string op;
  // Which operands are set follows from kind: a for Not and Negate, a and b for Binary, all three
  // for Choice. Evaluate dereferences them unchecked.
  std::shared_ptr<const Node> a, b, c;
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;
using Kind = PluralRule::Node::Kind;

struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Recursive descent over C's precedence: ?: < || < && < == != < < > <= >= < + - < * / % < unary.
class Parser {
 public:
  explicit Parser(std::string_view text) : _text(text) {}

  NodePtr Whole() {
    NodePtr e = Choice();
    Skip();
    if (_at != _text.size()) throw ParseError("unexpected \"" + std::string(_text.substr(_at, 8)) + "\"");
    return e;
  }

 private:
  // Both arms are parsed by Choice again, so a chain groups to the right: in n == 1 ? 0 : n < 5 ?
  // 1 : 2 the second test is the first one's "no" arm.
  NodePtr Choice() {
    NodePtr condition = Binary(0);
    if (!Eat("?")) return condition;
    NodePtr yes = Choice();
    if (!Eat(":")) throw ParseError("a ? without its :");
    NodePtr no = Choice();
    return Make(Kind::Choice, condition, yes, no);
  }

  // Levels of binary operators, loosest first.
  NodePtr Binary(std::size_t level) {
    // Peek compares prefixes, so <= and >= must stand before < and >; otherwise n <= 4 would match
    // < and fail on the = left over.
    static const std::vector<std::vector<std::string>> kLevels = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == kLevels.size()) return Unary();
    NodePtr left = Binary(level + 1);
    for (;;) {
      const std::string* found = nullptr;
      for (const auto& op : kLevels[level])
        if (Peek(op)) { found = &op; break; }
      if (!found) return left;
      Eat(*found);
      // The right operand starts one level tighter and the result becomes the new left, so equal
      // operators group to the left: 9 - 4 - 3 is (9 - 4) - 3 = 2.
      auto node = Make(Kind::Binary, left, Binary(level + 1));
      node->op = *found;
      left = node;
    }
  }

  NodePtr Unary() {
    if (Peek("!") && !Peek("!=")) {
      Eat("!");
      return Make(Kind::Not, Unary());
    }
    if (Eat("-")) return Make(Kind::Negate, Unary());
    if (Eat("(")) {
      // Counts the brackets open at one moment, as each closing one takes it down again: 32 nested
      // pairs parse, the 33rd throws.
      if (++_depth > 32) throw ParseError("brackets nested too deep");
      NodePtr inner = Choice();
      if (!Eat(")")) throw ParseError("a ( without its )");
      --_depth;
      return inner;
    }
    Skip();
    if (_at < _text.size() && _text[_at] == 'n') {
      ++_at;
      return Make(Kind::N);
    }
    if (_at < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_at]))) {
      std::int64_t v = 0;
      while (_at < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_at]))) {
        v = v * 10 + (_text[_at++] - '0');
        // Checked after each digit, so v is at most 1,000,000,000 before the next multiplication
        // and cannot overflow.
        if (v > 1'000'000'000) throw ParseError("a number too large");
      }
      auto number = Make(Kind::Number);
      number->value = v;
      return number;
    }
    throw ParseError(_at < _text.size() ? "unexpected \"" + std::string(1, _text[_at]) + "\"" : "the rule ends early");
  }

  // The node comes back non-const so that the caller can still set op or value; as a NodePtr it is
  // read-only.
  static std::shared_ptr<PluralRule::Node> Make(Kind kind, NodePtr a = nullptr, NodePtr b = nullptr, NodePtr c = nullptr) {
    auto node = std::make_shared<PluralRule::Node>();
    node->kind = kind;
    node->a = std::move(a);
    node->b = std::move(b);
    node->c = std::move(c);
    return node;
  }
  void Skip() {
    while (_at < _text.size() && std::isspace(static_cast<unsigned char>(_text[_at]))) ++_at;
  }
  bool Peek(std::string_view token) {
    Skip();
    return _text.substr(_at, token.size()) == token;
  }
  bool Eat(std::string_view token) {
    if (!Peek(token)) return false;
    _at += token.size();
    return true;
  }

  std::string_view _text;
  std::size_t _at = 0;
  int _depth = 0;
};

std::int64_t Evaluate(const PluralRule::Node& e, std::int64_t n) {
  switch (e.kind) {
    case Kind::Number: return e.value;
    case Kind::N: return n;
    case Kind::Not: return !Evaluate(*e.a, n);
    case Kind::Negate: return -Evaluate(*e.a, n);
    case Kind::Choice: return Evaluate(*e.a, n) ? Evaluate(*e.b, n) : Evaluate(*e.c, n);
    case Kind::Binary: break;
  }
  const std::int64_t a = Evaluate(*e.a, n);
  // Both logical operators return before the right operand is evaluated when the left one decides.
  if (e.op == "||") return a || Evaluate(*e.b, n);
  if (e.op == "&&") return a && Evaluate(*e.b, n);
  const std::int64_t b = Evaluate(*e.b, n);
  if (e.op == "==") return a == b;
  if (e.op == "!=") return a != b;
  if (e.op == "<") return a < b;
  if (e.op == ">") return a > b;
  if (e.op == "<=") return a <= b;
  if (e.op == ">=") return a >= b;
  if (e.op == "+") return a + b;
  if (e.op == "-") return a - b;
  if (e.op == "*") return a * b;
  if (e.op == "/") return b == 0 ? 0 : a / b;  // a faulty rule picks form 0 instead of crashing
  if (e.op == "%") return b == 0 ? 0 : a % b;
  return 0;
}

// The value after `key=` up to the next ';' (or the end).
std::optional<std::string_view> Field(std::string_view text, std::string_view key) {
  for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    // In "nplurals=2; plural=(n > 1);" the search for "plural" first hits position 1, inside
    // "nplurals", and is turned down because an n stands before it; the hit at 12 follows a space
    // and passes.
    const bool starts = at == 0 || text[at - 1] == ';' || std::isspace(static_cast<unsigned char>(text[at - 1]));
    std::size_t eq = at + key.size();
    while (eq < text.size() && text[eq] == ' ') ++eq;
    if (!starts || eq >= text.size() || text[eq] != '=') continue;
    const std::size_t end = text.find(';', eq + 1);
    return text.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1);
  }
  return std::nullopt;
}

}  // namespace

PluralRule::PluralRule() : _expression(Parser("n != 1").Whole()) {}

std::optional<PluralRule> PluralRule::Parse(std::string_view pluralForms, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<PluralRule> {
    if (error) *error = why;
    return std::nullopt;
  };
  const auto count = Field(pluralForms, "nplurals");
  const auto expression = Field(pluralForms, "plural");
  if (!count || !expression) return fail("needs nplurals=…; plural=…;");
  int forms = 0;
  for (char c : *count) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return fail("nplurals is not a number");
    forms = forms * 10 + (c - '0');
    // Tested at every digit, which also keeps a long run of digits from overflowing forms. An
    // empty value leaves 0 and fails below.
    if (forms > 6) return fail("nplurals above 6");
  }
  if (forms < 1) return fail("nplurals below 1");
  PluralRule rule;
  rule._forms = forms;
  try {
    rule._expression = Parser(*expression).Whole();
  } catch (const ParseError& e) {
    return fail(std::string("plural: ") + e.what());
  }
  return rule;
}

int PluralRule::FormFor(std::int64_t n) const {
  const std::int64_t form = Evaluate(*_expression, n);
  return form >= 0 && form < _forms ? static_cast<int>(form) : 0;
}

}  // namespace plumbelle::i18n
