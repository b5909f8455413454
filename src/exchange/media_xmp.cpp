// Choosing the reader for the bytes by their magic numbers.
#include "exchange/media_finders.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_types.h>

#include <string>
#include <utility>

namespace orvtemporalxmp {

namespace {

using detail::ByteView;

using Finder = bool (*)(ByteView, XMPPacketLocation*, std::string*);

bool IsJpeg(ByteView bytes) {
    return bytes.HasAt(0, "\xFF\xD8\xFF");
}

bool IsPng(ByteView bytes) {
    return bytes.HasAt(0, "\x89PNG\r\n\x1A\n");
}

bool IsWav(ByteView bytes) {
    return (bytes.HasAt(0, "RIFF") || bytes.HasAt(0, "RF64") || bytes.HasAt(0, "BW64")) &&
           bytes.HasAt(8, "WAVE");
}

// PDF readers accept the header anywhere in the first 1024 bytes.
bool IsPdf(ByteView bytes) {
    constexpr std::size_t kHeaderWindow = 1024;
    const std::size_t window = bytes.size < kHeaderWindow ? bytes.size : kHeaderWindow;
    return detail::FindText(bytes, "%PDF-", 0, window) < window;
}

// ISO base media files open with an ftyp box; QuickTime files from before it may open with
// any of the top-level boxes old writers put first.
bool IsIsoBaseMedia(ByteView bytes) {
    for (const char* type : {"ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (bytes.HasAt(4, type)) {
            return true;
        }
    }
    return false;
}

struct Container {
    bool (*matches)(ByteView);
    XMPMediaKind kind;
    Finder find;
};

// PDF before the others: its header may stand after other bytes.
constexpr Container kContainers[] = {
    {IsJpeg, XMPMediaKind::JPEG, detail::FindJpegPacket},
    {IsPng, XMPMediaKind::PNG, detail::FindPngPacket},
    {IsWav, XMPMediaKind::WAV, detail::FindWavPacket},
    {IsIsoBaseMedia, XMPMediaKind::ISOBaseMedia, detail::FindIsoBaseMediaPacket},
    {IsPdf, XMPMediaKind::PDF, detail::FindPdfPacket},
};

bool FindPacket(const unsigned char* data, std::size_t size, XMPPacketLocation* location,
                std::string* reason, bool copyScanned) {
    if (location == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null output packet location");
    }
    if (data == nullptr && size != 0) {
        throw XMP_Error(kXMPErr_BadParam, "Null input bytes");
    }
    std::string ignoredReason;
    std::string& why = reason != nullptr ? *reason : ignoredReason;
    why.clear();
    if (size == 0) {
        why = "the input is empty";
        return false;
    }

    const ByteView bytes{data, size};
    XMPPacketLocation found;
    bool ok = false;
    bool known = false;
    for (const Container& container : kContainers) {
        if (container.matches(bytes)) {
            found.kind = container.kind;
            ok = container.find(bytes, &found, &why);
            known = true;
            break;
        }
    }
    if (!known) {
        ok = detail::ScanForPacket(bytes, &found, &why, copyScanned);
    }
    // The caller's location changes only when a packet was found.
    if (ok) {
        *location = std::move(found);
    }
    return ok;
}

} // namespace

bool FindXMPPacket(const unsigned char* data, std::size_t size, XMPPacketLocation* location,
                   std::string* reason) {
    return FindPacket(data, size, location, reason, true);
}

bool FindXMPPacketInPlace(const unsigned char* data, std::size_t size, XMPPacketLocation* location,
                          std::string* reason) {
    return FindPacket(data, size, location, reason, false);
}

} // namespace orvtemporalxmp
