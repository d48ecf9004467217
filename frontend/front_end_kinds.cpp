#include "frontend/front_end.hpp"

namespace ky {

namespace {
constexpr FrontEndKind k_front_ends[] = {
    {"window", open_window},
    {"terminal", open_terminal},
};
}  // namespace

std::span<const FrontEndKind> front_end_kinds() { return k_front_ends; }

const FrontEndKind* find_front_end(std::string_view name) {
  for (const FrontEndKind& kind : k_front_ends) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

}  // namespace ky
