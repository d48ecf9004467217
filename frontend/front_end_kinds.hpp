// The front ends of this build, one row each from frontend/front_ends.def, as the launcher and
// the front-end process both see them. The launcher is linked statically and without SDL, so
// the table leaves out how a front end opens: the front-end process binds that column itself
// (frontend/main.cpp).
#pragma once

#include <cstddef>
#include <string_view>

#include "i18n/messages.hpp"

namespace ky {

// The front ends by their rows.
enum class FrontEndId {
#define KY_FRONT_END(name, open, usable, missing, refusal, help) name,
#include "frontend/front_ends.def"
#undef KY_FRONT_END
};

struct FrontEndKind {
  FrontEndId id;
  std::string_view name;     // its option --NAME and its name in the session
  bool (*usable)();          // whether it can run here
  std::string_view missing;  // what is lacking here when it cannot (English: tr() translates)
  std::string_view refusal;  // the launcher's refusal of the option where it cannot run, or empty
  std::string_view help;     // its line in --help
};

#define KY_FRONT_END(name, open, usable, missing, refusal, help) bool usable();
#include "frontend/front_ends.def"
#undef KY_FRONT_END

// In the order the launcher tries them.
inline constexpr FrontEndKind k_front_ends[] = {
#define KY_FRONT_END(name, open, usable, missing, refusal, help) \
  {FrontEndId::name, #name, usable, missing, refusal, help},
#include "frontend/front_ends.def"
#undef KY_FRONT_END
};

// The row of a front end.
constexpr const FrontEndKind& front_end_kind(FrontEndId id) { return k_front_ends[static_cast<std::size_t>(id)]; }

// The row of the front end of that name, or nullptr when none has it.
constexpr const FrontEndKind* front_end_named(std::string_view name) {
  for (const FrontEndKind& f : k_front_ends) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace ky
