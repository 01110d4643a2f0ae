// A picture of an image list as the system draws it, for tests that tell
// whether a list holds the pictures it should.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "testing/screen/rgbImage.h"

namespace vesk::testing {

// The list's picture at index drawn (with its mask) over white at the top
// left corner of an area of that size; empty when it cannot be drawn.
rgbImage DrawnPicture(HIMAGELIST list, int index, int width, int height);

}  // namespace vesk::testing
