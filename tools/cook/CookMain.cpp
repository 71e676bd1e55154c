// tavrin-cook: the content tool (its commands are in cook/CookCommandLine.h).
#include <cstdio>
#include <string>
#include <vector>

#include "cook/CookCommandLine.h"

int main(int argc, char** argv) {
  std::string out;
  std::string err;
  const int status =
      TavrinCook::CookCommandLine().run(std::vector<std::string>(argv + 1, argv + argc), out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
