// Screens hand control to each other without growing a call chain: each screen function
// returns the next screen to run, and one small loop runs them.
#pragma once

namespace ky {

template <class Program>
struct Screen {
  using Run = Screen (*)(Program&);
  Run run = nullptr;
};

template <class Program>
void run_screens(Program& program, Screen<Program> first) {
  for (Screen<Program> s = first; s.run != nullptr;) s = s.run(program);
}

}  // namespace ky
