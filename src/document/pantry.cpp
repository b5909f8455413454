// The pantry of XMPDocOpsTemporal.
#include <orvtemporalxmp/doc_ops_temporal.h>

namespace orvtemporalxmp {

namespace {

[[noreturn]] void NotYet(const char* what) {
    throw XMP_Error(kXMPErr_Unimplemented, what);
}

} // namespace

void XMPDocOpsTemporal::LoadPantryList() {
    NotYet("LoadPantryList");
}
void XMPDocOpsTemporal::WritePantryList() {
    NotYet("WritePantryList");
}
void XMPDocOpsTemporal::AddPantryEntriesFrom(const SXMPMeta&) {
    NotYet("AddPantryEntriesFrom");
}
void XMPDocOpsTemporal::AddIngredientPantryEntries(SXMPMeta&, std::int64_t, std::int64_t,
                                                   std::int64_t, std::int64_t, bool) {
    NotYet("AddIngredientPantryEntries");
}

bool XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(const SXMPMeta&, const char*,
                                                           std::string*) {
    NotYet("LookupXMPPantryPathGivenInstanceId");
}

void XMPDocOpsTemporal::ExtractXMPMetaFromPantry(SXMPMeta*, const SXMPMeta&, const char*) {
    NotYet("ExtractXMPMetaFromPantry");
}

} // namespace orvtemporalxmp
