#include <cstdio>
#include <cstring>

#include "zelvan/base/log.hpp"
#include "zelvan/media/version.hpp"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zelvan-titles %s\n", zelvan::media::version);
    return 0;
  }
  zelvan::init_logging();
  zelvan::logger("zelvan_titles")->info("zelvan-titles {}", zelvan::media::version);
  return 0;
}
