// Text clean-up, the same for a pack of any format: the file's bytes judged as UTF-8 and
// brought to the form an editor types (NFC, no-break spaces as blanks), so that a pack pasted
// together from a PDF or a word processor reads as one typed; and each text of the pack in
// the game's character set, code page 437, with advice where a word processor's typographic
// quotes stand. See pack/written.hpp for where these stand among a format's steps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack.hpp"
#include "pack/written.hpp"

namespace ky {

// A pack's text as the format's parser reads it, and the way back from a place in it to the
// place in the file as the author's editor shows it.
class CleanText {
 public:
  std::string text;
  // The place in the file of a place in `text`: composing a decomposed letter makes the
  // columns after it on its line fewer than the editor shows.
  [[nodiscard]] SourcePlace in_input(SourcePlace at) const;

 private:
  friend std::optional<PackFault> clean_pack_text(std::string_view utf8, CleanText& out);
  // A piece of a line that composing made shorter or longer: where it stands in `text` and
  // how many characters it has there, and the same in the file. In the order of the text.
  struct Changed {
    int line;
    int column;
    int length;
    int input_column;
    int input_length;
  };
  std::vector<Changed> changed_;
};

// The most combining marks that may follow one another anywhere in a pack, comments too:
// Unicode's limit for text that streams safely.
inline constexpr std::size_t k_most_combining_marks = 30;

// A file saved in another encoding than UTF-8 is one fault, at its first byte that is no
// UTF-8, and so is a run of more than k_most_combining_marks, at its first; else `out` is the text to read: NFC, so
// that a decomposed "ä" pasted from a PDF is the "ä" of the game's character set, and a no-break space a blank, as a
// word processor's text has them between words.
std::optional<PackFault> clean_pack_text(std::string_view utf8, CleanText& out);

// A text of the pack (a WrittenValue of kind text) in code page 437, or nothing after the
// faults of its characters that the game's character set lacks, each added to `faults` at
// its own column where the text gives one. `what` names the text in the faults.
std::optional<std::string> in_code_page_437(const WrittenValue& text, std::string_view what,
                                            std::vector<PackFault>& faults);

// A text the author wrote as a message shows it: whole up to k_longest_shown characters, the
// longest line a question screen prints; a longer one, which may be a whole 1 MiB file, cut
// there, with its length said.
inline constexpr std::size_t k_longest_shown = 64;
std::string shown_cut(std::string_view utf8);
// The start of a text that another cut before it was whole, whose length is not known.
std::string shown_start(std::string_view utf8);
// The same in the straight double quotes the messages put around a text the author wrote.
std::string in_quotes(std::string_view utf8);

// The typographic quotes a word processor puts where a format wants straight ones.
inline constexpr std::string_view k_curly_quotes[] = {"\u201C", "\u201D", "\u201E", "\u2018",
                                                      "\u2019", "\u00AB", "\u00BB"};

}  // namespace ky
