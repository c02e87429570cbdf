#include "output/print_fit.h"

namespace {

// Whole-number ratio, so screen pixels map onto whole printer pixels; a
// printer coarser than the screen would give 0, so it gets the true fraction.
float ResolutionRatio(int printerDpi, int screenDpi) {
    int whole = printerDpi / screenDpi;
    if (whole == 0) {
        return static_cast<float>(printerDpi) / static_cast<float>(screenDpi);
    }
    return static_cast<float>(whole);
}

// False when the product does not land in 1..INT_MAX.
bool Enlarge(float ratio, int size, int& enlarged) {
    double product = static_cast<double>(ratio) * size;
    if (!(product >= 1.0 && product < 2147483648.0)) {
        return false;
    }
    enlarged = static_cast<int>(product);
    return true;
}

} // namespace

PrintFit ComputePrintFit(int captureWidth, int captureHeight, int screenDpiX, int screenDpiY,
                         int printerDpiX, int printerDpiY, int printableWidth,
                         int printableHeight) {
    PrintFit fit;
    if (captureWidth <= 0 || captureHeight <= 0 || screenDpiX <= 0 || screenDpiY <= 0 ||
        printerDpiX <= 0 || printerDpiY <= 0 || printableWidth <= 0 || printableHeight <= 0) {
        return fit;
    }
    fit.ratioX = ResolutionRatio(printerDpiX, screenDpiX);
    fit.ratioY = ResolutionRatio(printerDpiY, screenDpiY);
    if (!Enlarge(fit.ratioX, captureWidth, fit.enlargedWidth) ||
        !Enlarge(fit.ratioY, captureHeight, fit.enlargedHeight)) {
        return PrintFit{};
    }
    double fx = static_cast<double>(printableWidth) / fit.enlargedWidth;
    double fy = static_cast<double>(printableHeight) / fit.enlargedHeight;
    fit.scale = static_cast<float>(fy < fx ? fy : fx);
    // Products in double, so the printed size follows the single-precision scale
    // exactly; in float, 600 * 1.65f would round back up to 990.
    fit.printedWidth = static_cast<int>(fit.enlargedWidth * static_cast<double>(fit.scale));
    fit.printedHeight = static_cast<int>(fit.enlargedHeight * static_cast<double>(fit.scale));
    fit.printable = true;
    return fit;
}
