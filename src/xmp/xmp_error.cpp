#include <orvtemporalxmp/xmp_types.h>

#include <utility>

namespace orvtemporalxmp {

// A null message would make what() undefined; it becomes an empty text instead.
XMP_Error::XMP_Error(int id, const char* message)
    : m_id(id), m_message(message != nullptr ? message : "") {}

XMP_Error::XMP_Error(int id, std::string message) : m_id(id), m_message(std::move(message)) {}

const char* XMP_Error::what() const noexcept {
    return m_message.c_str();
}

} // namespace orvtemporalxmp
