// The faults of the TOML syntax in the pack's author's words: toml++ stops at the first one
// and says it in English, in its parser's terms; this turns it into advice the author can act
// on, in their language, at the place where the slip most likely is.
#pragma once

#include <string_view>

#include "pack/pack.hpp"
#include "pack/written.hpp"

namespace ky {

// The fault toml++ described as `description` (its words, "Error while parsing SCOPE:
// REASON") at `at` in `text`, the cleaned text it parsed.
PackFault toml_syntax_fault(std::string_view text, std::string_view description, SourcePlace at);

}  // namespace ky
