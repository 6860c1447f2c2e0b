// A stand-in studio for the presentation tests: converts the presentation named by its one
// argument at 160 × 90, as a presentation input does, so a test can kill it mid-conversion.
#include <iostream>

#include "zelvan/media/slides.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: convert-slides <presentation>\n";
    return 2;
  }
  const auto slides = zelvan::media::slides::render_slides(argv[1], 160, 90);
  if (!slides) {
    std::cerr << slides.error().to_string() << "\n";
    return 1;
  }
  return 0;
}
