// Namespace URIs of the published XMP standard and the schemas this library writes.
//
// These are the only copies of the URIs in the library: the namespace registry registers each
// under its standard prefix when the XMP layer starts, and LookupNamespaceURI answers from it.
#ifndef ORVTEMPORALXMP_XMP_NAMESPACES_H
#define ORVTEMPORALXMP_XMP_NAMESPACES_H

namespace orvtemporalxmp {

constexpr const char* kXMP_NS_XMP = "http://ns.adobe.com/xap/1.0/";             // xmp
constexpr const char* kXMP_NS_XMP_MM = "http://ns.adobe.com/xap/1.0/mm/";       // xmpMM
constexpr const char* kXMP_NS_DM = "http://ns.adobe.com/xmp/1.0/DynamicMedia/"; // xmpDM
constexpr const char* kXMP_NS_XMP_ResourceRef =
    "http://ns.adobe.com/xap/1.0/sType/ResourceRef#"; // stRef
constexpr const char* kXMP_NS_XMP_ResourceEvent =
    "http://ns.adobe.com/xap/1.0/sType/ResourceEvent#";                            // stEvt
constexpr const char* kXMP_NS_DC = "http://purl.org/dc/elements/1.1/";             // dc
constexpr const char* kXMP_NS_RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"; // rdf
constexpr const char* kXMP_NS_XML = "http://www.w3.org/XML/1998/namespace";        // xml
constexpr const char* kXMP_NS_Meta = "adobe:ns:meta/";                             // x
constexpr const char* kXMP_NS_XMP_Rights = "http://ns.adobe.com/xap/1.0/rights/";  // xmpRights
constexpr const char* kXMP_NS_XMP_BJ = "http://ns.adobe.com/xap/1.0/bj/";          // xmpBJ
constexpr const char* kXMP_NS_XMP_T_PG = "http://ns.adobe.com/xap/1.0/t/pg/";      // xmpTPg
constexpr const char* kXMP_NS_XMP_Dimensions =
    "http://ns.adobe.com/xap/1.0/sType/Dimensions#";                                      // stDim
constexpr const char* kXMP_NS_XMP_Version = "http://ns.adobe.com/xap/1.0/sType/Version#"; // stVer
constexpr const char* kXMP_NS_XMP_Job = "http://ns.adobe.com/xap/1.0/sType/Job#";         // stJob
constexpr const char* kXMP_NS_XMP_Font = "http://ns.adobe.com/xap/1.0/sType/Font#";       // stFnt
constexpr const char* kXMP_NS_PDF = "http://ns.adobe.com/pdf/1.3/";                       // pdf
constexpr const char* kXMP_NS_Photoshop = "http://ns.adobe.com/photoshop/1.0/"; // photoshop
constexpr const char* kXMP_NS_TIFF = "http://ns.adobe.com/tiff/1.0/";           // tiff
constexpr const char* kXMP_NS_EXIF = "http://ns.adobe.com/exif/1.0/";           // exif
constexpr const char* kXMP_NS_EXIF_Aux = "http://ns.adobe.com/exif/1.0/aux/";   // aux
constexpr const char* kXMP_NS_IPTCCore =
    "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/"; // Iptc4xmpCore

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_XMP_NAMESPACES_H
