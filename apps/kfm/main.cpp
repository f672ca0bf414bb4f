// kfm: shows, renders, exports and converts form documents from the command line.
#include <iostream>

#include "apps/kfm/KfmTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kfmtool::Run(args, std::cout, std::cerr);
}
