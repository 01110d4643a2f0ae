/*
 * Draws one image-list picture at the top left of a fresh memory canvas filled with white, and
 * returns its pixels, or an empty image when the list, canvas, fill or drawing fails.
 */
#include "testing/screen/listPicture.h"

#include "testing/screen/memoryCanvas.h"

namespace vesk::testing {

rgbImage DrawnPicture(HIMAGELIST list, int index, int width, int height) {
    memoryCanvas canvas(width, height);
    RECT whole = {0, 0, width, height};
    if (!list || !canvas.dc() ||
        !::FillRect(canvas.dc(), &whole, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))) ||
        !::ImageList_Draw(list, index, canvas.dc(), 0, 0, ILD_NORMAL))
        return rgbImage();
    return canvas.picture();
}

}  // namespace vesk::testing
