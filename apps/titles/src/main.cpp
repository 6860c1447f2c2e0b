#include <cstdio>
#include <cstring>

#include "app/startup.hpp"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", zelvan::titles::name_and_version().c_str());
    return 0;
  }
  zelvan::titles::start_logging();
  return 0;
}
