// Not built yet: the command line.
#include <cstdio>
#include <cstring>

#include "platform/run_frontend.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return woof::runInWindow();
  if (argc > 1 && std::strcmp(argv[1], "--terminal") == 0) return woof::runInTerminal();
  const int status = woof::runOnBestFrontend();
  if (status >= 0) return status;
  std::fputs("woofingtale: no front end yet\n", stderr);
  return 2;
}
