// Not built yet: the command line.
#include <cstdio>

int main() {
  std::fputs("woofingtale: no front end yet\n", stderr);
  return 2;
}
