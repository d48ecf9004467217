// kysf30: the main program.
#include "main/program.hpp"

int main() {
  auto device = ky::open_device("kysf30");
  ky::Console con(*device, "kysf30");
  ky::MainProgram program(con);
  ky::run_main_program(program);
  con.end_program(0);
}
