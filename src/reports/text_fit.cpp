#include "reports/text_fit.h"

#include "register/text.h"

#include <array>
#include <algorithm>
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

namespace {

// The longest head of `text` whose width fits `room`.
std::size_t headThatFits(std::string_view text, double room, const std::function<double(std::string_view)>& width)
{
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (width(text.substr(0, mid)) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// The text's words joined by single blanks, with where each line begins and
// ends in it: greedy, breaking at blanks, a word wider than the room broken
// at the last character that fits; no lines past a letter wider than the room.
struct Wrapped {
    std::string joined;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
};

Wrapped wrapAtBlanks(std::string_view text, double room, const std::function<double(std::string_view)>& width)
{
    Wrapped w;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t begin = text.find_first_not_of(' ', at);
        if (begin == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find(' ', begin), text.size());
        if (!w.joined.empty())
            w.joined += ' ';
        w.joined.append(text.substr(begin, end - begin));
        at = end;
    }
    const std::string_view all = w.joined;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::string_view rest = all.substr(start);
        std::size_t len = headThatFits(rest, room, width);
        if (len < rest.size()) {
            // Back to the last blank inside the head, when there is one.
            const std::size_t blank = rest.substr(0, len + 1).rfind(' ');
            if (blank != std::string_view::npos && blank > 0)
                len = blank;
        }
        if (len == 0)
            break; // not even a letter fits: nothing more can be drawn
        w.lines.emplace_back(start, start + len);
        start += len;
        if (start < all.size() && all[start] == ' ')
            ++start;
    }
    return w;
}

} // namespace

FittedText fitText(std::string_view text, double points, bool bold, double roomMm, int maxLines,
                   const Measure& measure)
{
    double width = measure(text, points, bold);
    if (width <= roomMm)
        return {{std::string(text)}, points};
    // Trailing blanks (list items keep their table's) take room and show nothing.
    if (const std::string_view trimmed = trimRight(text); trimmed.size() < text.size()) {
        text = trimmed;
        width = measure(text, points, bold);
        if (width <= roomMm)
            return {{std::string(text)}, points};
    }
    // Widths grow with the size: start from the proportional guess, in half
    // points, and step down while the measure says it is still too wide.
    double size = std::min(points - 0.5, std::floor(2 * points * roomMm / width) / 2);
    for (; size >= kSmallestPoints; size -= 0.5)
        if (measure(text, size, bold) <= roomMm)
            return {{std::string(text)}, size};
    size = std::min(points, kSmallestPoints);
    const auto widthAt = [&](std::string_view t) { return measure(t, size, bold); };

    const Wrapped wrapped = wrapAtBlanks(text, roomMm, widthAt);
    const std::string_view all = wrapped.joined;
    FittedText fit{{}, size};
    const std::size_t keep = std::size_t(std::max(maxLines, 1));
    for (std::size_t i = 0; i < wrapped.lines.size() && i < keep; ++i) {
        const auto [begin, end] = wrapped.lines[i];
        if (i + 1 < keep || i + 1 == wrapped.lines.size()) {
            fit.lines.emplace_back(all.substr(begin, end - begin));
            continue;
        }
        // The last line that fits holds what still fits of the rest, and the mark.
        const std::string_view rest = all.substr(begin);
        const double markRoom = roomMm - widthAt(kEllipsis);
        if (markRoom < 0) {
            fit.lines.emplace_back(rest.substr(0, headThatFits(rest, roomMm, widthAt)));
            continue;
        }
        const std::size_t len = headThatFits(rest, markRoom, widthAt);
        fit.lines.push_back(std::string(trimRight(rest.substr(0, len))) + std::string(kEllipsis));
    }
    if (fit.lines.empty())
        fit.lines.emplace_back();
    return fit;
}

namespace {
constexpr double kCapHeight = 0.72; // of the em, Arial's capitals and ascenders
constexpr double kAscent = 0.905;
constexpr double kDescent = 0.21;
constexpr double kPitch = 1.05;
double emMm(double points) { return points * kMmPerPoint; }
} // namespace

double capHeightMm(double points) { return kCapHeight * emMm(points); }
double ascentMm(double points) { return kAscent * emMm(points); }
double descentMm(double points) { return kDescent * emMm(points); }
double linePitchMm(double points) { return kPitch * emMm(points); }

double linesHeightMm(int lines, double points)
{
    return capHeightMm(points) + (std::max(lines, 1) - 1) * linePitchMm(points) + descentMm(points);
}

int linesInHeight(double heightMm, double points)
{
    const double spare = heightMm - capHeightMm(points) - descentMm(points);
    return spare <= 0 ? 1 : 1 + int(std::floor(spare / linePitchMm(points) + 1e-9));
}

} // namespace qev::reports
