// Format names as a person types them on a command line, read into a format's enum, with one
// refusal that lists every name so that a typo is mended from the message alone.
#ifndef ORVTEMPORALXMP_EXCHANGE_FORMAT_NAMES_H
#define ORVTEMPORALXMP_EXCHANGE_FORMAT_NAMES_H

#include <orvtemporalxmp/xmp_types.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace orvtemporalxmp::detail {

template <typename Format> struct FormatName {
    const char* name;
    Format format;
};

// The format that `name` (null reads as "") names in `names`; otherwise XMP_Error
// kXMPErr_BadParam: `unknown <what> "<name>" (known: a, b, ...)`.
template <typename Format, std::size_t Count>
Format FormatNamed(const FormatName<Format> (&names)[Count], const char* name, const char* what) {
    const char* text = name != nullptr ? name : "";
    for (const FormatName<Format>& entry : names) {
        if (std::strcmp(entry.name, text) == 0) {
            return entry.format;
        }
    }
    std::string known;
    for (const FormatName<Format>& entry : names) {
        known += known.empty() ? "" : ", ";
        known += entry.name;
    }
    throw XMP_Error(kXMPErr_BadParam, "unknown " + std::string(what) + " \"" + std::string(text) +
                                          "\" (known: " + known + ")");
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_FORMAT_NAMES_H
