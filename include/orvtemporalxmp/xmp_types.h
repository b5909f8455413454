// Basic types of the XMP layer: integer aliases, option bits, the error type and the
// date-time record.
#ifndef ORVTEMPORALXMP_XMP_TYPES_H
#define ORVTEMPORALXMP_XMP_TYPES_H

#include <orvtemporalxmp/export.h>

#include <cstdint>
#include <exception>
#include <string>

namespace orvtemporalxmp {

using XMP_Int8 = std::int8_t;
using XMP_Int32 = std::int32_t;
using XMP_Int64 = std::int64_t;
using XMP_Uns32 = std::uint32_t;
using XMP_Index = std::int32_t;
using XMP_OptionBits = std::uint32_t;

// Property option bits, as reported by the getters and accepted by the setters.
constexpr XMP_OptionBits kXMP_NoOptions = 0x00000000;
constexpr XMP_OptionBits kXMP_PropValueIsURI = 0x00000002; // value is a URI (rdf:resource)
constexpr XMP_OptionBits kXMP_PropHasQualifiers = 0x00000010;
constexpr XMP_OptionBits kXMP_PropIsQualifier = 0x00000020;
constexpr XMP_OptionBits kXMP_PropHasLang = 0x00000040; // has an xml:lang qualifier
constexpr XMP_OptionBits kXMP_PropHasType = 0x00000080; // has an rdf:type qualifier
constexpr XMP_OptionBits kXMP_PropValueIsStruct = 0x00000100;
constexpr XMP_OptionBits kXMP_PropValueIsArray = 0x00000200;     // unordered array (rdf:Bag)
constexpr XMP_OptionBits kXMP_PropArrayIsOrdered = 0x00000400;   // ordered array (rdf:Seq)
constexpr XMP_OptionBits kXMP_PropArrayIsAlternate = 0x00000800; // alternatives (rdf:Alt)
constexpr XMP_OptionBits kXMP_PropArrayIsAltText = 0x00001000;   // alternatives by xml:lang
constexpr XMP_OptionBits kXMP_PropIsSchemaNode = 0x80000000;

// Serialisation option bits (SXMPMeta::SerializeToString).
constexpr XMP_OptionBits kXMP_OmitPacketWrapper = 0x00000010;
constexpr XMP_OptionBits kXMP_ReadOnlyPacket = 0x00000020;
constexpr XMP_OptionBits kXMP_UseCompactFormat = 0x00000040;

// Iteration option bits (TXMPIterator).
constexpr XMP_OptionBits kXMP_IterJustChildren = 0x00000100;
constexpr XMP_OptionBits kXMP_IterJustLeafNodes = 0x00000200;
constexpr XMP_OptionBits kXMP_IterJustLeafName = 0x00000400;
constexpr XMP_OptionBits kXMP_IterOmitQualifiers = 0x00001000;

// Error numbers carried by XMP_Error.
enum : int {
    kXMPErr_Unknown = 0,
    kXMPErr_Unavailable = 2,
    kXMPErr_BadObject = 3,
    kXMPErr_BadParam = 4,
    kXMPErr_BadValue = 5,
    kXMPErr_AssertFailure = 6,
    kXMPErr_EnforceFailure = 7,
    kXMPErr_Unimplemented = 8,
    kXMPErr_InternalFailure = 9,
    kXMPErr_BadSchema = 101,
    kXMPErr_BadXPath = 102,
    kXMPErr_BadOptions = 103,
    kXMPErr_BadIndex = 104,
    kXMPErr_BadParse = 106,
    kXMPErr_BadSerialize = 107,
    kXMPErr_BadFileFormat = 108, // a media container malformed where its XMP should be
    kXMPErr_BadXML = 201,
    kXMPErr_BadRDF = 202,
    kXMPErr_BadXMP = 203,
    kXMPErr_BadUnicode = 205,
};

// The one exception type of the library: an error number and a message text.
class ORVTEMPORALXMP_API XMP_Error : public std::exception {
public:
    XMP_Error(int id, const char* message);
    XMP_Error(int id, std::string message);

    int GetID() const noexcept { return m_id; }
    const char* GetErrMsg() const noexcept { return m_message.c_str(); }
    const char* what() const noexcept override;

private:
    int m_id;
    std::string m_message;
};

// Time-zone signs of XMP_DateTime::tzSign.
constexpr XMP_Int8 kXMP_TimeWestOfUTC = -1;
constexpr XMP_Int8 kXMP_TimeIsUTC = 0;
constexpr XMP_Int8 kXMP_TimeEastOfUTC = +1;

// A calendar date and time as XMP writes it (ISO 8601). Fields that are not present are 0.
struct XMP_DateTime {
    XMP_Int32 year = 0;
    XMP_Int32 month = 0;  // 1 to 12
    XMP_Int32 day = 0;    // 1 to 31
    XMP_Int32 hour = 0;   // 0 to 23
    XMP_Int32 minute = 0; // 0 to 59
    XMP_Int32 second = 0; // 0 to 59
    XMP_Int8 tzSign = kXMP_TimeIsUTC;
    XMP_Int32 tzHour = 0;
    XMP_Int32 tzMinute = 0;
    XMP_Int32 nanoSecond = 0;
    bool hasDate = false;
    bool hasTime = false;
    bool hasTimeZone = false;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_XMP_TYPES_H
