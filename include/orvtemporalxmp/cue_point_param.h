// One key/value parameter of a cue point.
#ifndef ORVTEMPORALXMP_CUE_POINT_PARAM_H
#define ORVTEMPORALXMP_CUE_POINT_PARAM_H

#include <orvtemporalxmp/export.h>

#include <string>

namespace orvtemporalxmp {

class ORVTEMPORALXMP_API XMPCuePointParam {
public:
    // Copies both texts; neither should be null (pass "" for an empty text), and a null one is
    // taken as "".
    XMPCuePointParam(const char* key, const char* value);
    XMPCuePointParam(const XMPCuePointParam& other) = default;
    XMPCuePointParam& operator=(const XMPCuePointParam& other) = default;
    ~XMPCuePointParam() = default;

    void GetKey(std::string* key) const;
    // Valid while the parameter lives and is not assigned to.
    const char* GetKeyPtr() const;
    void GetValue(std::string* value) const;
    const char* GetValuePtr() const;

    // Prints the parameter to standard output.
    void debug_Dump() const;

private:
    std::string m_key;
    std::string m_value;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_CUE_POINT_PARAM_H
