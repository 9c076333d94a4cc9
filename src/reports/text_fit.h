#pragma once
// Keeps a cell's text inside its cell: the fit that sets a text too wide
// for its cell in a smaller size, down to 6 pt, and beyond that wraps it
// onto as many lines as the cell holds, marking with an ellipsis what even
// those cannot hold; the vertical room lines of a size take; and Arial
// (Helvetica) widths for back-ends that cannot measure their texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qev::reports {

// Width in millimetres of a CP1252 text in Arial / Helvetica at `points`.
double arialWidthMm(std::string_view text, double points, bool bold);

// Width in millimetres of a text at a size, as it will be drawn.
using Measure = std::function<double(std::string_view text, double points, bool bold)>;

struct FittedText {
    std::vector<std::string> lines; // at least one
    double points = 0;
};

inline constexpr double kSmallestPoints = 6;
// CP1252's horizontal ellipsis: ends a text that was cut.
inline constexpr std::string_view kEllipsis = "\x85";

// The text as it goes into `roomMm` on at most `maxLines` lines: unchanged
// on one line when it fits at `points`; else on one line at the largest
// half-point size from `points` down to 6 that fits; else at 6 pt wrapped
// at blanks (a word wider than the room broken where it must), and when
// the lines run out the last one ends in an ellipsis after what still fits.
FittedText fitText(std::string_view text, double points, bool bold, double roomMm, int maxLines = 1,
                   const Measure& measure = arialWidthMm);

// Vertical room of Arial lines at `points`, in millimetres: the capitals
// above the baseline, the descent below it and the distance between the
// baselines of two lines.
double capHeightMm(double points);
double ascentMm(double points); // with the accents over the capitals
double descentMm(double points);
double linePitchMm(double points);

// Lines at `points` that a band `heightMm` high holds (at least 1): the
// first line's capitals, a pitch for each further line, the last descent.
int linesInHeight(double heightMm, double points);
// Height those lines take.
double linesHeightMm(int lines, double points);

} // namespace qev::reports
