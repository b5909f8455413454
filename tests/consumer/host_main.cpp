// A host program that knows the library only through its installed headers and binary.
#include <orvtemporalxmp/orvtemporalxmp.h>

#include <cstdio>
#include <string>

int main() {
    using namespace orvtemporalxmp;
    // The installed headers and the installed library come from the same build.
    if (std::string(GetVersionInfo().text) != ORVTEMPORALXMP_VERSION_STRING) {
        std::fprintf(stderr, "library %s, headers %s\n", GetVersionInfo().text,
                     ORVTEMPORALXMP_VERSION_STRING);
        return 1;
    }
    try {
        SXMPMeta::Initialize();
        SXMPMeta meta;
        meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
        std::string value;
        const bool found = meta.GetProperty(kXMP_NS_DC, "format", &value, nullptr);
        std::string ticks;
        XMPDocOpsTemporal::ConvertTicksToExternalTimeString(&ticks, kTicksPerSecond, 25, 1,
                                                            kTicksPerSecond, true);
        SXMPMeta::Terminate();
        if (!found || value != "video/mp4" || ticks != "25f25") {
            std::fprintf(stderr, "unexpected: '%s' '%s'\n", value.c_str(), ticks.c_str());
            return 1;
        }
        // Errors cross the library boundary as XMP_Error.
        try {
            SXMPUtils::CopySubtree(meta, nullptr, "*", "*", "*", "*");
            return 1;
        } catch (const XMP_Error& error) {
            if (error.GetID() != kXMPErr_BadParam) {
                return 1;
            }
        }
    } catch (const XMP_Error& error) {
        std::fprintf(stderr, "XMP_Error %d: %s\n", error.GetID(), error.GetErrMsg());
        return 1;
    }
    return 0;
}
