// A checked pack's two-player game in a plain form that needs no TOML reader: every field a
// decimal length, a colon and its bytes, in a fixed order.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "pack/pack.hpp"

namespace ky {

namespace {

// "abc" becomes "3:abc" and an empty field "0:". As the length is counted, a field may itself hold
// colons or line ends.
void put(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

// A number is a field of its digits: 12 becomes "2:12".
void put(std::string& out, std::size_t number) { put(out, std::to_string(number)); }

// Reads fields from the front of a form that it only views, so the form must outlive it. A failed
// text() consumes nothing, but number() has already taken its field when the digits turn out bad.
class FormReader {
 public:
  explicit FormReader(std::string_view form) : rest_(form) {}

  std::optional<std::string_view> text() {
    const std::size_t colon = rest_.find(':');
    std::size_t size = 0;
    if (colon == std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + colon, size);
    // The digits must reach right up to the colon. The size is compared with what is left, not
    // added to the position, so a huge length cannot overflow: in "5:abc" three bytes are left and
    // 5 is refused.
    if (error != std::errc() || end != rest_.data() + colon || size > rest_.size() - colon - 1) return std::nullopt;
    const std::string_view field = rest_.substr(colon + 1, size);
    rest_.remove_prefix(colon + 1 + size);
    return field;
  }

  // A number of at most `most`.
  std::optional<std::size_t> number(std::size_t most) {
    const auto t = text();
    std::size_t n = 0;
    if (!t || t->empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(t->data(), t->data() + t->size(), n);
    if (error != std::errc() || end != t->data() + t->size() || n > most) return std::nullopt;
    return n;
  }

  [[nodiscard]] bool done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

// Writes the fields in exactly the order in which read_checked_form takes them; a change to one
// needs the same change in the other.
std::string checked_form(const Pack& pack) {
  std::string out;
  put(out, static_cast<std::size_t>(pack.menu_key));
  // The reader takes 0 for typed and 1 for choice, so the enumerators must keep these values.
  put(out, static_cast<std::size_t>(pack.duel.kind));
  put(out, pack.duel.name);
  put(out, pack.duel.title);
  put(out, pack.duel.underline);
  put(out, pack.duel_pool.size());
  for (const Question& q : pack.duel_pool) {
    put(out, static_cast<std::size_t>(q.kind));
    put(out, q.lines.size());
    for (const std::string_view line : q.lines) put(out, line);
    // The flag tells a missing hint from an empty one.
    put(out, q.hint ? 1u : 0u);
    if (q.hint) put(out, *q.hint);
    for (const std::string_view option : q.options) put(out, option);
    // No right option is written as an empty field, otherwise the one character.
    put(out, std::string_view(&q.right_option, q.right_option != 0 ? 1 : 0));
    put(out, q.accepted.size());
    for (const std::string_view answer : q.accepted) put(out, answer);
    put(out, q.shown_answer);
  }
  return out;
}

// Gives null for any malformed, short or overlong form; a half-filled pack is dropped with its
// pointer.
std::unique_ptr<Pack> read_checked_form(std::string_view form) {
  auto pack = std::make_unique<Pack>();
  FormReader in(form);
  // Copies the text into the pack and gives a view of the copy, so the pack does not depend on
  // `form`. The elements of `texts` must stay in place as it grows, or earlier views would dangle.
  const auto keep = [&](std::optional<std::string_view> t) -> std::optional<std::string_view> {
    if (!t) return std::nullopt;
    return pack->texts.emplace_back(*t);
  };
  const auto kind = [&]() -> std::optional<QuestionKind> {
    const auto k = in.number(1);
    if (!k) return std::nullopt;
    return *k == 0 ? QuestionKind::typed : QuestionKind::choice;
  };
  const auto menu_key = in.number(9);
  const auto bank_kind = kind();
  const auto name = keep(in.text());
  const auto title = keep(in.text());
  const auto underline = keep(in.text());
  // The lower bound checked below matters at the end, where the banks take the first k_questions
  // entries of the pool.
  const auto count = in.number(k_most_questions);
  if (!menu_key || !bank_kind || !name || !title || !underline || !count || *count < k_questions) return nullptr;
  pack->menu_key = static_cast<int>(*menu_key);
  pack->duel.kind = pack->single.kind = *bank_kind;
  pack->duel.name = pack->single.name = *name;
  pack->duel.title = pack->single.title = *title;
  pack->duel.underline = pack->single.underline = *underline;
  for (std::size_t i = 0; i < *count; ++i) {
    Question q;
    const auto question_kind = kind();
    const auto lines = in.number(k_most_questions);
    if (!question_kind || !lines) return nullptr;
    q.kind = *question_kind;
    for (std::size_t l = 0; l < *lines; ++l) {
      const auto line = keep(in.text());
      if (!line) return nullptr;
      q.lines.push_back(*line);
    }
    const auto has_hint = in.number(1);
    if (!has_hint) return nullptr;
    if (*has_hint == 1 && !(q.hint = keep(in.text()))) return nullptr;
    for (std::string_view& option : q.options) {
      const auto o = keep(in.text());
      if (!o) return nullptr;
      option = *o;
    }
    const auto right = in.text();
    // A right option longer than one byte leaves `accepted` empty too, so the single test below
    // covers both fields before `right` is used.
    const auto accepted = right && right->size() <= 1 ? in.number(k_most_questions) : std::nullopt;
    if (!accepted) return nullptr;
    q.right_option = right->empty() ? '\0' : right->front();
    for (std::size_t a = 0; a < *accepted; ++a) {
      const auto answer = keep(in.text());
      if (!answer) return nullptr;
      q.accepted.push_back(*answer);
    }
    const auto shown = keep(in.text());
    if (!shown) return nullptr;
    q.shown_answer = *shown;
    pack->duel_pool.push_back(std::move(q));
  }
  // Bytes left over mean that the form does not match this layout.
  if (!in.done()) return nullptr;
  // The two-player programs play only the two-player game: its wording stands in for both.
  pack->pool = pack->duel_pool;
  // Fills both banks with the first questions of the pool; the copies still view the texts held by
  // the pack.
  for (std::size_t i = 0; i < k_questions; ++i) {
    pack->single.questions[i] = pack->pool[i];
    pack->duel.questions[i] = pack->duel_pool[i];
  }
  return pack;
}

}  // namespace ky
