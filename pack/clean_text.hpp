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
  // The place in the file of a place in `text`.
  [[nodiscard]] SourcePlace in_input(SourcePlace at) const { return at; }
};

// A file saved in another encoding than UTF-8 is one fault, at its first byte that is no
// UTF-8; else `out` is the text to read: NFC, so that a decomposed "ä" pasted from a PDF is
// the "ä" of the game's character set, and a no-break space a blank, as a word processor's
// text has them between words.
std::optional<PackFault> clean_pack_text(std::string_view utf8, CleanText& out);

// A text of the pack (a WrittenValue of kind text) in code page 437, or nothing after the
// faults of its characters that the game's character set lacks, each added to `faults` at
// its own column where the text gives one. `what` names the text in the faults.
std::optional<std::string> in_code_page_437(const WrittenValue& text, std::string_view what,
                                            std::vector<PackFault>& faults);

// A text the author wrote, in the straight double quotes the messages put around it.
std::string in_quotes(std::string_view utf8);

// The typographic quotes a word processor puts where a format wants straight ones.
inline constexpr std::string_view k_curly_quotes[] = {"\u201C", "\u201D", "\u201E", "\u2018",
                                                      "\u2019", "\u00AB", "\u00BB"};

}  // namespace ky
