#include <cstdio>
#include <cstring>

#include "zelvan/media/log.hpp"
#include "zelvan/media/version.hpp"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zelvan-studio %s\n", zelvan::media::version);
    return 0;
  }
  zelvan::media::init_logging();
  zelvan::media::logger("zelvan_studio")->info("zelvan-studio {}", zelvan::media::version);
  return 0;
}
