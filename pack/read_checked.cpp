// The page's two-player programs carry no TOML reader: the packs the page gives them are in
// the checked form that the main program made of them (pack/checked_form.cpp), and this
// stands in for the TOML reader (pack/read_toml.cpp) there.
#include "i18n/messages.hpp"
#include "pack/pack.hpp"

namespace ky {

PackReading read_pack(std::string_view form) {
  PackReading r;
  r.pack = read_checked_form(form);
  if (!r.pack) r.faults.push_back({0, 0, tr("not a pack as the main program checked it"), PackFaultKind::text});
  return r;
}

}  // namespace ky
