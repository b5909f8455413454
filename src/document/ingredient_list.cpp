// The ingredient list of XMPDocOpsTemporal.
#include <orvtemporalxmp/doc_ops_temporal.h>

namespace orvtemporalxmp {

namespace {

[[noreturn]] void NotYet(const char* what) {
    throw XMP_Error(kXMPErr_Unimplemented, what);
}

} // namespace

void XMPDocOpsTemporal::LoadIngredientList() {
    NotYet("LoadIngredientList");
}
void XMPDocOpsTemporal::WriteIngredientList() {
    NotYet("WriteIngredientList");
}

void XMPDocOpsTemporal::AddIngredientCore(const SXMPMeta&, const char*, const char*, const char*,
                                          const char*, const char*, const char*, const char*,
                                          const char*, const char*, const char*, const char*,
                                          const char*, const char*, const char*, const char*,
                                          const char*, const char*, const char*, const char*,
                                          const char*, bool, bool) {
    NotYet("AddIngredientCore");
}

void XMPDocOpsTemporal::AddIngredientXMP(const SXMPMeta&, const char*, const char*, const char*,
                                         const char*, const char*, const char*, const char*,
                                         const char*, const char*, const char*) {
    NotYet("AddIngredientXMP");
}

void XMPDocOpsTemporal::AddIngredientXMPTemporal(const SXMPMeta&, std::int64_t, std::int64_t,
                                                 std::int64_t, std::int64_t, std::int64_t,
                                                 std::int64_t, std::int64_t, std::int64_t,
                                                 std::int64_t, std::int64_t, std::int64_t,
                                                 std::int64_t, const char*, const char*,
                                                 const char*, bool, bool) {
    NotYet("AddIngredientXMPTemporal");
}

void XMPDocOpsTemporal::AddIngredientXMPTemporal(const SXMPMeta&, std::int64_t, std::int64_t,
                                                 std::int64_t, std::int64_t, std::int64_t,
                                                 std::int64_t, std::int64_t, std::int64_t,
                                                 std::int64_t, std::int64_t, std::int64_t,
                                                 std::int64_t, const char*, const char*,
                                                 const char*, bool) {
    NotYet("AddIngredientXMPTemporal");
}

void XMPDocOpsTemporal::AddIngredientXMPTemporal(const SXMPMeta&, std::int64_t, std::int64_t,
                                                 std::int64_t, std::int64_t, const char*,
                                                 const char*, const char*) {
    NotYet("AddIngredientXMPTemporal");
}

void XMPDocOpsTemporal::RemoveIngredient(XMPIngredientList::iterator) {
    NotYet("RemoveIngredient");
}
void XMPDocOpsTemporal::RemoveIngredient(int) {
    NotYet("RemoveIngredient");
}
void XMPDocOpsTemporal::ClearIngredients() {
    NotYet("ClearIngredients");
}

XMPIngredientList::iterator XMPDocOpsTemporal::IngredientListIteratorBegin() {
    NotYet("IngredientListIteratorBegin");
}
XMPIngredientList::iterator XMPDocOpsTemporal::IngredientListIteratorEnd() {
    NotYet("IngredientListIteratorEnd");
}

} // namespace orvtemporalxmp
