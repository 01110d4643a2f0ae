// A top-down 32-bit section selected into a memory DC compatible with the
// screen: where the screen is copied to, or a picture drawn, before its
// pixels are read.
#pragma once

#include <windows.h>

#include "testing/screen/rgbImage.h"

namespace vesk::testing {

class memoryCanvas {
public:
    memoryCanvas(int width, int height);
    ~memoryCanvas();
    memoryCanvas(const memoryCanvas&) = delete;
    memoryCanvas& operator=(const memoryCanvas&) = delete;

    // Null when the section could not be made.
    HDC dc() const { return old_ ? memory_ : nullptr; }
    HDC screen() const { return screen_; }
    // What was drawn, once the drawing is flushed; empty when there is no
    // section.
    rgbImage picture();

private:
    int width_, height_;
    HDC screen_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace vesk::testing
