// Text arguments of the value records.
#ifndef ORVTEMPORALXMP_MODEL_TEXT_ARGUMENT_H
#define ORVTEMPORALXMP_MODEL_TEXT_ARGUMENT_H

#include <string>

namespace orvtemporalxmp::detail {

// Texts must not be null, but a null one must not bring the host down either: it is taken as
// the empty text, which already means "absent" everywhere.
inline const char* TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

inline std::string TextArgument(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_MODEL_TEXT_ARGUMENT_H
