// kysf30: the main program.
#include "main/program.hpp"

int main() { ky::run_kysf30(); }
