// Finding the XMP packet inside the bytes of a media file or a sidecar.
//
// The library reads no files: the host hands over the bytes and gets back the packet and
// where it stands. Containers the library knows (JPEG, PNG, ISO base media such as MP4 and
// MOV, WAV, PDF) are read by their structure; anything else is scanned for the packet wrapper
// ("<?xpacket begin=" ... "<?xpacket end=...?>"), falling back to a bare x:xmpmeta element.
#ifndef ORVTEMPORALXMP_MEDIA_XMP_H
#define ORVTEMPORALXMP_MEDIA_XMP_H

#include <orvtemporalxmp/export.h>

#include <cstddef>
#include <string>
#include <vector>

namespace orvtemporalxmp {

// What kind of bytes held the packet.
enum class XMPMediaKind {
    Unknown, // not a container the library knows: the packet was found by scanning
    Sidecar, // an .xmp sidecar or bare RDF/XML
    JPEG,
    PNG,
    ISOBaseMedia, // MP4, MOV and their kin
    WAV,
    PDF,
};

// Where the chosen packet stands, and what it holds.
struct XMPPacketLocation {
    XMPMediaKind kind = XMPMediaKind::Unknown;
    // The packet's bytes, ready for SXMPMeta::ParseFromBuffer; for JPEG extended XMP the main
    // and extended parts are reassembled here.
    std::string packet;
    // The byte range of the packet in the input, from the first byte of "<?xpacket begin=" (or
    // of the x:xmpmeta element when there is no wrapper) to the last byte of the trailer.
    // Meaningful when `contiguous` is true: then packet equals input[offset, offset + length).
    std::size_t offset = 0;
    std::size_t length = 0;
    bool contiguous = false;
    // The trailer says end="w": the packet may be rewritten where it stands.
    bool writable = false;
    // Whitespace before the trailer that a rewrite in place may use.
    std::size_t paddingBytes = 0;
    // How many packets or candidate packets the input held in all.
    std::size_t packetsFound = 0;
    // One line for a person: where the packet was found and why this one was chosen when
    // there were several (e.g. "JPEG APP1 segment at byte 20, with 2 extended parts"). An MP4
    // or MOV may hold both a top-level XMP uuid box and a moov/udta/XMP_ box: QuickTime files
    // (major brand 'qt  ') read moov/udta/XMP_ first, every other brand the uuid box; the
    // description names the one passed over.
    std::string description;
};

// Finds the main XMP packet of `data[0, size)`. Returns false when the input holds none, with
// the reason in `*reason` (e.g. a PDF whose metadata stream is compressed); `reason` may be
// null. Throws XMP_Error kXMPErr_BadFileFormat when the container is malformed where the XMP
// should be (JPEG extended parts that are missing, overlap or name another GUID, a chunk that
// runs past the end). Never reads outside the given bytes.
ORVTEMPORALXMP_API bool FindXMPPacket(const unsigned char* data, std::size_t size,
                                      XMPPacketLocation* location, std::string* reason);

// FindXMPPacket for a host that keeps `data` while it reads the packet, so that a large
// sidecar is not held twice. Where no container claims the input (a sidecar, bare RDF/XML, an
// unknown file) the packet always stands whole in it: `packet` is then left empty and the
// packet is data[offset, offset + length) (`contiguous` is true). Containers are read as
// FindXMPPacket reads them, `packet` filled. Answers and throws as FindXMPPacket does.
ORVTEMPORALXMP_API bool FindXMPPacketInPlace(const unsigned char* data, std::size_t size,
                                             XMPPacketLocation* location, std::string* reason);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_MEDIA_XMP_H
