#include <orvtemporalxmp/version.h>

namespace orvtemporalxmp {

// The numbers are compiled into the library, so a host that was built against other headers
// still learns which library it runs with.
XMPVersionInfo GetVersionInfo() noexcept {
    return XMPVersionInfo{ORVTEMPORALXMP_VERSION_MAJOR, ORVTEMPORALXMP_VERSION_MINOR,
                          ORVTEMPORALXMP_VERSION_PATCH, ORVTEMPORALXMP_VERSION_STRING};
}

} // namespace orvtemporalxmp
