// kysf30_toml: the page's twin of the main program that carries the TOML reader. The page starts
// it in the main program's place while there are packs it has not read: it reads, checks and
// places them, and hands them on to the main program and the two-player programs after it,
// which carry no reader.
#include "i18n/messages.hpp"
#include "main/program.hpp"

int main() {
  ky::set_up_messages(KY_LOCALE_DIRS);
  ky::run_kysf30(ky::check_session_packs);
}
