// Where a command that changes a document writes it, and how, so that no byte is lost:
// - a TARGET that is an .xmp sidecar is read and written whole;
// - a media file's result goes by default to the sidecar beside it (clip.mp4 gives clip.xmp),
//   started from the file's own packet when it has one;
// - with --in-place the media file's own packet is rewritten where it stands, refused when it
//   is read-only, absent or too small, and no other byte of the file changes;
// - an existing output other than the target is never replaced without --force;
// - every write goes into a temporary file in the same folder, is flushed to disk and renamed
//   into place, and a file that changed on disk while the command ran is not overwritten.
#ifndef TEMPORAL_XMP_DOCUMENT_OUTPUT_H
#define TEMPORAL_XMP_DOCUMENT_OUTPUT_H

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvtemporalxmp {
class XMPDocOpsTemporal;
} // namespace orvtemporalxmp

namespace temporal_xmp {

struct WriteOptions {
    bool inPlace = false;
    bool force = false;
};

// Declares --in-place and --force on `sub`.
void AddWriteOptions(CLI::App* sub, WriteOptions* options, bool inPlace);

// What a file was when the command looked at it, to see whether it changed meanwhile.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    unsigned mode = 0;
    bool operator==(const FileStamp& other) const;
};
FileStamp StampOf(const std::string& path);

// A document opened for a change: its metadata, and where and how it will be written.
struct EditTarget {
    std::string target; // as named on the command line
    std::string output; // the file that will be written
    std::string mimeType;
    bool inPlace = false;
    orvtemporalxmp::SXMPMeta meta;
    // The media bytes and where their packet stands, kept for a rewrite in place.
    std::string mediaBytes;
    orvtemporalxmp::XMPPacketLocation location;
    FileStamp outputStamp; // the output as found when the command started
};

// Reads `target` and decides where its result goes. Refuses (FileProblem) an existing sidecar
// beside a media file without --force, and --in-place on a packet that cannot be rewritten.
EditTarget OpenEditTarget(const std::string& target, const WriteOptions& options);

// Writes the edited metadata (PrepareForSave already done) where OpenEditTarget decided.
void SaveEditTarget(const EditTarget& edit);

// A new document written to `path` as a whole sidecar: an existing file is replaced only with
// `force`, and never when it is one of `inputs`.
void SaveNewDocument(const std::string& path, const orvtemporalxmp::SXMPMeta& meta, bool force,
                     const std::vector<std::string>& inputs);

// The one way a command changes a document: opens `target`, lets `change` edit it through the
// document operations, prepares it for saving and writes it where the rules above say.
// Returns the file written.
std::string EditDocument(const std::string& target, const WriteOptions& options,
                         const std::function<void(orvtemporalxmp::XMPDocOpsTemporal&)>& change);

// "clip.mp4" -> "clip.xmp"; a name without an extension gets ".xmp" appended.
std::string SidecarPathFor(const std::string& media);

// Whether `path` names an XMP sidecar (.xmp, in any case).
bool IsSidecarPath(const std::string& path);

// The MIME type PrepareForSave is given for a document found in `kind` of bytes.
const char* MimeTypeFor(orvtemporalxmp::XMPMediaKind kind);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_DOCUMENT_OUTPUT_H
