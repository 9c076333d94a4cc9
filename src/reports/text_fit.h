#pragma once
// Keeps a cell's text inside its cell: the fit that sets a text too wide
// for its cell in a smaller size, down to 6 pt, and beyond that cuts it at
// the cell's inner edge; and Arial (Helvetica) widths for back-ends that
// cannot measure their texts.
#include <functional>
#include <string>
#include <string_view>

namespace qev::reports {

// Width in millimetres of a CP1252 text in Arial / Helvetica at `points`.
double arialWidthMm(std::string_view text, double points, bool bold);

// Width in millimetres of a text at a size, as it will be drawn.
using Measure = std::function<double(std::string_view text, double points, bool bold)>;

struct FittedText {
    std::string text;
    double points = 0;
};

inline constexpr double kSmallestPoints = 6;

// The text as it goes into `roomMm`: unchanged when it fits at `points`;
// else at the largest half-point size from `points` down to 6 that fits;
// else at 6 pt with its tail cut so that what is left fits.
FittedText fitText(std::string_view text, double points, bool bold, double roomMm,
                   const Measure& measure = arialWidthMm);

} // namespace qev::reports
