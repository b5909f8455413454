// Large block letters for the section banners of the self-check report.
#ifndef ORVTEMPORALXMP_DIAGNOSTICS_BANNER_H
#define ORVTEMPORALXMP_DIAGNOSTICS_BANNER_H

#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

constexpr int kBannerHeight = 7;

// The seven lines of `text` in block letters, each letter drawn with itself (digits with the
// digit). Letters, digits, space, '-' and '.' have glyphs; lower case is drawn as upper case
// and any other character as '?'. Lines carry no trailing spaces.
std::vector<std::string> RenderBanner(const char* text);

// Prints the banner between two empty lines.
void PrintBanner(const char* text);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DIAGNOSTICS_BANNER_H
