#include "reports/text_fit.h"

#include <array>
#include <cmath>

namespace qev::reports {

namespace {

// Advance widths in 1/1000 em of the standard Helvetica and Helvetica-Bold
// fonts under WinAnsiEncoding (CP1252), bytes 32-255; Arial and Liberation
// Sans share them. Control bytes have no width.
constexpr std::array<unsigned short, 224> kRegular = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 278,
    556, 278, 222, 556, 333, 1000, 556, 556, 333, 1000, 667, 333, 1000, 278, 611, 278,
    278, 222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500, 333, 944, 278, 500, 667,
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 278, 737, 333,
    400, 584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611,
    667, 667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,
    556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500};
constexpr std::array<unsigned short, 224> kBold = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584, 278,
    556, 278, 278, 556, 500, 1000, 556, 556, 333, 1000, 667, 333, 1000, 278, 611, 278,
    278, 278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333, 944, 278, 500, 667,
    278, 333, 556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584, 278, 737, 333,
    400, 584, 333, 333, 333, 611, 556, 278, 333, 333, 365, 556, 834, 834, 834, 611,
    722, 722, 722, 722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,
    556, 556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556, 278, 278, 278, 278,
    611, 611, 611, 611, 611, 611, 611, 584, 611, 611, 611, 611, 611, 556, 611, 556};

constexpr double kMmPerPoint = 25.4 / 72;

} // namespace

double arialWidthMm(std::string_view text, double points, bool bold)
{
    const auto& widths = bold ? kBold : kRegular;
    long units = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32)
            units += widths[b - 32];
    }
    return double(units) * points / 1000 * kMmPerPoint;
}

FittedText fitText(std::string_view text, double points, bool bold, double roomMm, const Measure& measure)
{
    const double width = measure(text, points, bold);
    if (width <= roomMm)
        return {std::string(text), points};
    // Widths grow with the size: start from the proportional guess, in half
    // points, and step down while the measure says it is still too wide.
    double size = std::min(points - 0.5, std::floor(2 * points * roomMm / width) / 2);
    for (; size >= kSmallestPoints; size -= 0.5)
        if (measure(text, size, bold) <= roomMm)
            return {std::string(text), size};
    size = std::min(points, kSmallestPoints);
    // The longest head that fits.
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (measure(text.substr(0, mid), size, bold) <= roomMm)
            lo = mid;
        else
            hi = mid - 1;
    }
    return {std::string(text.substr(0, lo)), size};
}

} // namespace qev::reports
