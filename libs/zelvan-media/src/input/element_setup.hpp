#pragma once
// What every element that playbin makes for an input is given before it runs ("element-setup").
#include <gst/gst.h>

namespace zelvan::media {

// A video or picture decoder refuses pictures too large to play; an AAC parser hands on each
// frame as soon as it is whole. Other elements are left as they are.
void set_up_element(GstElement* element);

}  // namespace zelvan::media
