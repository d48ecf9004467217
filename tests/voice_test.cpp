// The voice: what is handed to the speech interface as the game's own routines draw their
// screens and read their keys, through a fake that records it; and speech-dispatcher itself
// where a speech server can be reached here.
#include "game/voice.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "console/cp437.hpp"
#include "frontend/speech_dispatcher.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

using Said = std::vector<std::string>;

class FakeSpeech final : public Speech {
 public:
  void say(std::string_view utf8) override { said.push_back("say " + std::string(utf8)); }
  void say_character(std::string_view utf8) override { said.push_back("char " + std::string(utf8)); }
  void stop() override { said.emplace_back("stop"); }
  Said said;
};

// The front end's part: every screen shown to the voice, each wait and each key the player
// types, the keys from a list.
class VoiceDevice final : public Device {
 public:
  VoiceDevice(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}
  void present(const VideoMemory& vm) override { voice.show(vm); }
  std::optional<Key> poll_key(const VideoMemory&) override { return std::nullopt; }
  Key wait_key(const VideoMemory& vm) override {
    present(vm);
    voice.waiting(vm);
    if (keys_.empty()) throw std::runtime_error("no key left");
    const Key key = keys_.front();
    keys_.pop_front();
    voice.key(key);
    return key;
  }
  void play(const Note&) override {}

  FakeSpeech speech;
  Voice voice{speech};

 private:
  std::deque<Key> keys_;
};

TEST(Voice, SpacedTitlesAreSaidAsWordsAndTheRestAsItStands) {
  const struct {
    const char* line;
    const char* said;
  } cases[] = {
      {"M A A N T I E T O", "Maantieto"},
      {"T I E T O T E K N I I K K A", "Tietotekniikka"},
      {"Y L E I S T I E T O", "Yleistieto"},
      {"V Ä Ä R I N", "Väärin"},
      {"KYSYMORA", "KYSYMORA"},
      {"1. Maantieto", "1. Maantieto"},
      {"a b", "a b"},
  };
  for (const auto& c : cases) EXPECT_EQ(spoken_text({*cp437_from_utf8(c.line)}), c.said) << c.line;
  EXPECT_EQ(spoken_text({*cp437_from_utf8("M A A N T I E T O"), "", *cp437_from_utf8("Mikä?")}), "Maantieto\nMikä?");
}

// A question read as the game reads it: the screen is said once, when the game first waits at
// it, the prompt last; each key first cuts short what is said; a letter is said; a key the game
// never uses (F1) says the screen again; Enter says nothing of its own, and the line read
// is said back with what the screen gains after it.
TEST(Voice, EachScreenIsSaidOnceAtItsWaitAndKeysCutItShort) {
  test::GameDir dir;
  test::ScopedCurrentDir cwd(dir.dir());
  dir.set_settings("PC", "OFF");
  VoiceDevice device({Key::of('a'), Key::extended(keys::k_f1), Key::of(keys::k_enter), Key::of('x')});
  Console con(device, "test");
  con.select_graphics();
  con.set_colour(15, 1);
  con.clear();
  con.locate(3, 32);
  con.print("M A A N T I E T O");
  con.locate(6, 14);
  con.print(*cp437_from_utf8("Mikä on Uruguayn pääkaupunki?"));
  const std::string answer = con.read_line("              Vastaus:");
  EXPECT_EQ(answer, "a");
  con.locate(10, 14);
  con.print("OIKEIN");
  con.locate(12, 14);
  con.print(*cp437_from_utf8("Näpäytä nappia.."));
  EXPECT_EQ(con.wait_key(), Key::of('x'));
  const std::string screen = "Maantieto\nMikä on Uruguayn pääkaupunki?\nVastaus:";
  EXPECT_EQ(device.speech.said, (Said{"say " + screen, "stop", "char a", "stop", "say " + screen, "stop",
                                      "say Vastaus:a\nOIKEIN\nNäpäytä nappia..", "stop", "char x"}));
}

// The speech server itself, where one runs or starts here: a connection, in Finnish, that takes
// a text, a character and their cutting short, and closes.
TEST(Voice, SpeechDispatcherTakesTheTextWhereItRuns) {
  auto speech = std::make_unique<SpeechDispatcher>();
  if (!speech->connected(std::chrono::seconds(10))) GTEST_SKIP() << "no speech server answers here";
  speech->say("Maantieto. Mikä on Uruguayn pääkaupunki?");
  speech->say_character("ä");
  speech->stop();
  speech.reset();
}

}  // namespace
}  // namespace ky
