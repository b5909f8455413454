/*
 * Keeps one key and value pair as strings of its own, a null argument becoming empty text; the
 * pointer getters answer into those strings, so their results last only while the object lives
 * unchanged.
 */
#include "model/text_argument.h"

#include <orvtemporalxmp/cue_point_param.h>

#include <string>

namespace orvtemporalxmp {

XMPCuePointParam::XMPCuePointParam(const char* key, const char* value)
    : m_key(detail::TextArgument(key)), m_value(detail::TextArgument(value)) {}

void XMPCuePointParam::GetKey(std::string* key) const {
    if (key != nullptr) {
        *key = m_key;
    }
}

const char* XMPCuePointParam::GetKeyPtr() const {
    return m_key.c_str();
}

void XMPCuePointParam::GetValue(std::string* value) const {
    if (value != nullptr) {
        *value = m_value;
    }
}

const char* XMPCuePointParam::GetValuePtr() const {
    return m_value.c_str();
}

} // namespace orvtemporalxmp
