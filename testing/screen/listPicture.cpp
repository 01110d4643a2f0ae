#include "testing/screen/listPicture.h"

namespace vesk::testing {

rgbImage DrawnPicture(HIMAGELIST list, int index, int width, int height) {
    rgbImage picture;
    if (!list || width <= 0 || height <= 0)
        return picture;
    HDC screen = ::GetDC(nullptr);
    HDC memory = screen ? ::CreateCompatibleDC(screen) : nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP area = memory ? ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    HGDIOBJ old = area ? ::SelectObject(memory, area) : nullptr;
    RECT whole = {0, 0, width, height};
    if (old && ::FillRect(memory, &whole, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))) &&
        ::ImageList_Draw(list, index, memory, 0, 0, ILD_NORMAL)) {
        ::GdiFlush();
        auto* pixels = static_cast<const unsigned char*>(bits);
        picture.width = width;
        picture.height = height;
        picture.rgb.resize(picture.pixelCount() * 3);
        for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
            picture.rgb[i * 3] = pixels[i * 4 + 2];
            picture.rgb[i * 3 + 1] = pixels[i * 4 + 1];
            picture.rgb[i * 3 + 2] = pixels[i * 4];
        }
    }
    if (old)
        ::SelectObject(memory, old);
    if (area)
        ::DeleteObject(area);
    if (memory)
        ::DeleteDC(memory);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return picture;
}

}  // namespace vesk::testing
