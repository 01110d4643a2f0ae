/*
 * Owns a screen DC, a compatible memory DC and a 32-bit DIB section selected into it, and gives
 * them back in reverse order; picture converts the section's pixels to packed RGB.
 */
#include "testing/screen/memoryCanvas.h"

namespace vesk::testing {

memoryCanvas::memoryCanvas(int width, int height) : width_(width), height_(height) {
    // A width or height of zero or less leaves every handle null, so dc() is null and picture() is
    // empty.
    if (width <= 0 || height <= 0)
        return;
    screen_ = ::GetDC(nullptr);
    memory_ = screen_ ? ::CreateCompatibleDC(screen_) : nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (memory_)
        bitmap_ = ::CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // old_ is set only once the section is selected; dc() and picture() test it.
    if (bitmap_ && bits_)
        old_ = ::SelectObject(memory_, bitmap_);
}

memoryCanvas::~memoryCanvas() {
    if (old_)
        ::SelectObject(memory_, old_);
    if (bitmap_)
        ::DeleteObject(bitmap_);
    if (memory_)
        ::DeleteDC(memory_);
    if (screen_)
        ::ReleaseDC(nullptr, screen_);
}

rgbImage memoryCanvas::picture() {
    rgbImage image;
    if (!old_)
        return image;
    ::GdiFlush();
    // Blue, green, red, unused.
    const auto* bgrx = static_cast<const unsigned char*>(bits_);
    image.width = width_;
    image.height = height_;
    image.rgb.resize(image.pixelCount() * 3);
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        // Each 4-byte pixel becomes 3 bytes: pixel 1 reads bgrx[4..7] and writes rgb[3..5], with
        // rgb[3] = bgrx[6].
        image.rgb[3 * i] = bgrx[4 * i + 2];
        image.rgb[3 * i + 1] = bgrx[4 * i + 1];
        image.rgb[3 * i + 2] = bgrx[4 * i];
    }
    return image;
}

}  // namespace vesk::testing
