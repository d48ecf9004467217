// What the pack module does without the TOML reader: all that the page's two-player programs,
// which carry none, take of it (pack/session_packs.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "console/message_text.hpp"
#include "i18n/messages.hpp"
#include "pack/pack.hpp"

namespace ky {

std::string describe_faults(std::string_view file_name, const std::vector<PackFault>& faults) {
  std::string out;
  for (const PackFault& f : faults) {
    std::string line(file_name);
    if (f.line > 0) line += ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
    out += shown_safely(line + ": " + f.message + "\n");
  }
  return out;
}

std::string describe_warnings(std::string_view file_name, const std::vector<PackFault>& warnings) {
  std::vector<PackFault> marked = warnings;
  // The mark goes into a copy, so the caller's warnings keep their plain messages.
  for (PackFault& w : marked) w.message = filled(tr("warning: %s"), w.message);
  return describe_faults(file_name, marked);
}

std::string describe_errors(std::string_view file_name, const std::vector<PackFault>& faults) {
  std::vector<PackFault> marked = faults;
  for (PackFault& f : marked) f.message = filled(tr("error: %s"), f.message);
  return describe_faults(file_name, marked);
}

std::string bad_pack_verdict(std::string_view file_name, std::size_t fault_count) {
  return shown_safely(filled(tr_n("%s: not a good pack: %zu fault\n", "%s: not a good pack: %zu faults\n", fault_count),
                             std::string(file_name), fault_count));
}

// Gives a number from 0 to count - 1; count must not be 0, as it is the divisor.
std::size_t QuestionDraw::below(std::size_t count) {
  // SplitMix64: a small generator whose every output bit depends on the whole state.
  state_ += 0x9E3779B97F4A7C15u;
  // Mixed in a copy: the state itself moves only by the fixed step.
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  // A pool is at most a few hundred questions: the remainder's bias is far below notice.
  return static_cast<std::size_t>(z % count);
}

void hand_on_draw(const QuestionDraw& draw, Session& next) {
  // A seed travels as at most 19 digits, as --seed takes it.
  if (next.seed) next.seed = draw.state() % 10'000'000'000'000'000'000u;
}

void draw_questions(Pack& pack, QuestionDraw& draw) {
  std::vector<std::size_t> order(pack.pool.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The first ten places of a Fisher-Yates shuffle; a pack of ten keeps its order.
  if (order.size() > k_questions) {
    for (std::size_t i = 0; i < k_questions; ++i) std::swap(order[i], order[i + draw.below(order.size() - i)]);
  }
  for (std::size_t i = 0; i < k_questions && i < order.size(); ++i) {
    pack.single.questions[i] = pack.pool[order[i]];
    pack.duel.questions[i] = pack.duel_pool[order[i]];
  }
}

const Topic* topic_of_menu_key(std::span<const Topic> topics, int menu_key) {
  // The range keeps the key a single digit: 7 becomes '7'.
  if (menu_key < 1 || menu_key > 9) return nullptr;
  const char key = static_cast<char>('0' + menu_key);
  for (const Topic& topic : topics) {
    if (topic.key == key) return &topic;
  }
  return nullptr;
}

std::vector<Pack*> packs_by_topic(std::span<const Topic> topics, const std::vector<std::unique_ptr<Pack>>& packs) {
  std::vector<Pack*> places(topics.size(), nullptr);
  for (const auto& pack : packs) {
    if (const Topic* topic = topic_of_menu_key(topics, pack->menu_key)) {
      // If two packs name one topic, the later in the list takes the place.
      places[static_cast<std::size_t>(topic - topics.data())] = pack.get();
    }
  }
  return places;
}

PackPlacing place_packs(std::span<const Topic> topics, std::span<const PackPlace> packs) {
  const auto row_of = [&](const PackPlace& pack) -> std::optional<std::size_t> {
    const Topic* topic = topic_of_menu_key(topics, pack.menu_key);
    if (topic == nullptr) return std::nullopt;
    return static_cast<std::size_t>(topic - topics.data());
  };
  // The latest set that has a pack for each place: only its packs are in the running there.
  std::vector<std::optional<int>> latest(topics.size());
  for (const PackPlace& pack : packs) {
    if (const auto row = row_of(pack); row && (!latest[*row] || *latest[*row] < pack.set)) latest[*row] = pack.set;
  }
  PackPlacing out;
  std::vector<std::optional<std::size_t>> holders(topics.size());
  for (std::size_t i = 0; i < packs.size(); ++i) {
    const auto row = row_of(packs[i]);
    // A pack of a lower set gives way without a fault. Its place has a latest set here, since the
    // first pass saw this pack too.
    if (row && packs[i].set != latest[*row]) continue;
    if (row && holders[*row]) {
      out.faults.push_back(filled(tr("%s and %s both take the place of topic %d"), packs[*holders[*row]].file,
                                  packs[i].file, packs[i].menu_key));
    } else if (row) {
      holders[*row] = i;
    }
    // Also reached by a pack that lost a clash and by one whose key matches no topic, so placed
    // can hold two packs for one place. The first holder stays, and a third pack is reported
    // against it.
    out.placed.push_back(i);
  }
  return out;
}

}  // namespace ky
