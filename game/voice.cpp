#include "game/voice.hpp"

#include "console/cp437.hpp"

namespace ky {

namespace {

// "M A A N T I E T O": letters each followed by one blank, the words of a title parted by
// more; said as "Maantieto", which a speech synthesizer reads as a word rather than spelling it.
bool spaced_title(std::string_view line) {
  if (line.size() < 5) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool blank = line[i] == ' ';
    if ((i % 2 == 1) != blank) return false;
  }
  return true;
}

std::string title_word(std::string_view line) {
  std::string word;
  for (std::size_t i = 0; i < line.size(); i += 2) word += line[i];
  const std::string utf8 = utf8_from_cp437(word);
  // The first letter as it stands, the rest in small letters (Ä and Ö included).
  std::string out;
  bool first = true;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = next_utf8(utf8, i);
    if (!first) {
      if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
      if (c == U'Ä') c = U'ä';
      if (c == U'Ö') c = U'ö';
      if (c == U'Å') c = U'å';
    }
    first = false;
    append_utf8(out, c);
  }
  return out;
}

}  // namespace

std::string spoken_text(const std::vector<std::string>& cp437_lines) {
  std::string text;
  for (const std::string& line : cp437_lines) {
    if (line.empty()) continue;
    if (!text.empty()) text += '\n';
    text += spaced_title(line) ? title_word(line) : utf8_from_cp437(line);
  }
  return text;
}

void Voice::show(const VideoMemory& vm) {
  for (std::string& line : plain_.update(vm)) unsaid_.push_back(std::move(line));
}

void Voice::waiting(const VideoMemory& vm) {
  std::string prompt = plain_.wait(vm);
  if (!prompt.empty()) unsaid_.push_back(prompt);
  if (unsaid_.empty()) return;
  speech_.say(spoken_text(unsaid_));
  unsaid_.clear();
  // What a key the game never uses says again: the whole screen, and the prompt of its line.
  screen_ = plain_.current();
  if (!prompt.empty()) screen_.push_back(std::move(prompt));
}

void Voice::key(Key key) {
  speech_.stop();
  if (key.is_extended()) {
    if (key != Key::extended(keys::k_f12)) speech_.say(spoken_text(screen_));
    return;
  }
  const auto byte = static_cast<unsigned char>(key.byte);
  if (byte >= 0x20 && byte != 0x7F) speech_.say_character(utf8_from_cp437(std::string(1, static_cast<char>(byte))));
}

}  // namespace ky
