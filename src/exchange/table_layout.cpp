/*
 * Counts, cuts and shares out table cells by code point instead of byte, so that a cut does not
 * land inside a well-formed UTF-8 sequence. ShareWidths settles how wide each column may be, and
 * CellText and Elide shape a cell to go in it; measuring and cutting rest on one test for
 * continuation bytes, so their counts agree.
 */
#include "exchange/table_layout.h"

#include <algorithm>
#include <numeric>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kEllipsis = "\u2026";

bool ContinuesSequence(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte offset at which code point `count` of `text` starts (its size past the last).
std::size_t OffsetOfCodePoint(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!ContinuesSequence(text[i])) {
            if (seen == count) {
                return i;
            }
            ++seen;
        }
    }
    return text.size();
}

} // namespace

std::size_t TextWidth(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !ContinuesSequence(c); }));
}

std::string CellText(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        }
    }
    return line;
}

std::string Elide(const std::string& text, std::size_t width, bool keepEnd) {
    const std::size_t length = TextWidth(text);
    if (length <= width) {
        return text;
    }
    if (width == 0) {
        return "";
    }
    if (keepEnd) {
        // Ten characters cut to 4 skip the first 7 and keep the last 3 after the ellipsis; a width
        // of 1 leaves the ellipsis alone.
        return kEllipsis + text.substr(OffsetOfCodePoint(text, length - (width - 1)));
    }
    return text.substr(0, OffsetOfCodePoint(text, width - 1)) + kEllipsis;
}

std::vector<std::size_t> ShareWidths(const std::vector<std::size_t>& natural, std::size_t room,
                                     std::size_t floor) {
    std::vector<std::size_t> widths = natural;
    if (std::accumulate(natural.begin(), natural.end(), std::size_t{0}) <= room) {
        return widths;
    }
    // Settle the narrowest columns first: each one that fits its share of what is left keeps
    // its width and leaves the rest to the wider ones.
    std::vector<std::size_t> order(natural.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return natural[a] < natural[b]; });
    std::size_t left = room;
    std::size_t next = 0;
    for (; next < order.size(); ++next) {
        const std::size_t unsettled = order.size() - next;
        // Naturals 5, 30 and 40 in a room of 50: 5 * 3 fits, leaving 45; 30 * 2 does not, so the
        // last two share 45 as 23 and 22.
        if (natural[order[next]] * unsettled > left) {
            break;
        }
        left -= natural[order[next]];
    }
    const std::size_t unsettled = order.size() - next;
    if (unsettled != 0) {
        std::vector<std::size_t> cut(order.begin() + static_cast<std::ptrdiff_t>(next),
                                     order.end());
        // Back in column order, so that the spare units go to the leftmost cut columns, not the
        // narrowest.
        std::sort(cut.begin(), cut.end());
        for (std::size_t i = 0; i < cut.size(); ++i) {
            widths[cut[i]] = left / unsettled + (i < left % unsettled ? 1 : 0);
        }
    }
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = std::max(widths[i], std::min(natural[i], floor));
    }
    return widths;
}

} // namespace orvtemporalxmp::detail
