/*
 * Opens a document for a change, decides which file takes the result, and writes that file by way
 * of a temporary one. EditDocument runs the whole path: OpenEditTarget reads the target and
 * settles the output, the caller's change edits the metadata, PrepareForSave finishes it, and
 * SaveEditTarget writes it. SaveNewDocument skips the opening and writes metadata it is given.
 * Both end in WriteDurably, which compares the output with a FileStamp taken earlier and refuses
 * to write if the file has changed since. The stamp must therefore be taken before the work it
 * guards.
 */
#include "document_output.h"

#include "document_input.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/packet_rewrite.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace temporal_xmp {

namespace {

using orvtemporalxmp::XMP_Error;
using orvtemporalxmp::XMPMediaKind;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// The folder part of a path, for flushing: "clip.xmp" gives ".", "/clip.xmp" gives "/" and
// "/a/clip.xmp" gives "/a".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Loops because write() may take fewer bytes than it was offered; `done` marks where the next call
// goes on. `name` serves the error report alone.
void WriteAll(int fd, const std::string& bytes, const std::string& name) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            throw FileProblem(name, "cannot be written: " + ErrnoText(errno));
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// The folder's entry for a renamed file reaches the disk only when the folder is flushed too.
void SyncFolder(const std::string& path) {
    // A failure here is not reported: the file already has its name and its own bytes have been
    // flushed.
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `bytes` to `path` (through a symbolic link, to the file it names) through a temporary
// file beside it, flushed before it takes the name, so that a crash or a full disk leaves the old
// file whole. `expected` is the file as the command found it: when it did not exist, the name is
// taken only if it is still free; when it did, the file is replaced only if it is still that file,
// unchanged.
// A document is a regular file: a device or a pipe still found under the name is refused,
// never replaced by one.
void WriteDurably(const std::string& path, const std::string& bytes, const FileStamp& expected) {
    const std::string target = WriteTarget(path);
    // The temporary file stands in the target's own folder because neither link() nor rename()
    // works across file systems. mkstemp overwrites the X's in this string, which then holds the
    // real name.
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        throw FileProblem(path, "cannot be written: a temporary file beside it cannot be "
                                "created: " +
                                    ErrnoText(errno));
    }
    bool named = false;
    try {
        // mkstemp creates the file readable and writable by its owner alone, so the old file's
        // permission bits are carried over. The mask drops the file type bits that st_mode also
        // holds.
        mode_t mode = expected.mode & 07777;
        if (!expected.exists) {
            // The process mask can be read only by setting it, so it is put back at once. With a
            // mask of 022 a new file gets 0666 & ~022 = 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        WriteAll(fd, bytes, path);
        if (::fsync(fd) != 0) {
            throw FileProblem(path, "cannot be written: " + ErrnoText(errno));
        }
        // Some file systems report a failed write only at close, so this result counts as much as
        // the one from fsync.
        if (::close(fd) != 0) {
            throw FileProblem(path, "cannot be written: " + ErrnoText(errno));
        }
        // Compared after the slow writing and flushing, just before the name is taken, so that a
        // change made during that time is noticed too.
        if (!(StampOf(path) == expected)) {
            throw FileProblem(path, expected.exists
                                        ? "changed on disk while the command ran; it was not "
                                          "overwritten"
                                        : "appeared while the command ran; it was not overwritten");
        }
        if (expected.exists && !S_ISREG(expected.mode)) {
            throw FileProblem(path, "is not a regular file; it was not replaced");
        }
        if (!expected.exists) {
            // link() takes the name only while it is free, where rename() would replace.
            if (::link(temporary.c_str(), target.c_str()) != 0) {
                throw FileProblem(path, errno == EEXIST ? std::string("appeared while the command "
                                                                      "ran; it was not overwritten")
                                                        : "cannot be created: " + ErrnoText(errno));
            }
            // The file now has two names. `named` is set before the temporary one is removed, as
            // the document is in place from here on.
            named = true;
            ::unlink(temporary.c_str());
        } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
            throw FileProblem(path, "cannot be replaced: " + ErrnoText(errno));
        }
        named = true;
    } catch (...) {
        // Until the document has its final name, the temporary file is a leftover and is removed.
        // After a successful rename that name no longer exists.
        if (!named) {
            ::unlink(temporary.c_str());
        }
        throw;
    }
    // Takes `target`, not `path`: when `path` is a symbolic link, the entry that changed is in the
    // folder of the file it names.
    SyncFolder(target);
}

std::string SerializedSidecar(const orvtemporalxmp::SXMPMeta& meta) {
    std::string text;
    meta.SerializeToString(&text);
    return text;
}

// Reads the bytes from `location.packet`, so it needs a location that holds the packet itself and
// not just its offset.
void ParsePacket(orvtemporalxmp::SXMPMeta* meta, const orvtemporalxmp::XMPPacketLocation& location,
                 const std::string& name) {
    try {
        meta->ParseFromBuffer(location.packet.data(), location.packet.size());
    } catch (const XMP_Error& error) {
        throw FileProblem(name, std::string("its XMP packet does not parse: ") + error.GetErrMsg());
    }
}

} // namespace

// Two missing files are equal whatever the other fields hold. A file swapped for another of the
// same size and time still differs by inode. The mode is left out, so a change of permissions
// alone does not count as a change.
bool FileStamp::operator==(const FileStamp& other) const {
    if (exists != other.exists) {
        return false;
    }
    return !exists || (device == other.device && inode == other.inode && size == other.size &&
                       modifiedSeconds == other.modifiedSeconds &&
                       modifiedNanoseconds == other.modifiedNanoseconds);
}

// stat() follows symbolic links, so the stamp describes the file a link names. When stat() fails,
// the default stamp with `exists` false is returned.
FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    stamp.mode = static_cast<unsigned>(info.st_mode);
    return stamp;
}

// CLI11 writes the flags into `options` during parsing, so that object must outlive the parse.
void AddWriteOptions(CLI::App* sub, WriteOptions* options, bool inPlace) {
    if (inPlace) {
        sub->add_flag("--in-place", options->inPlace,
                      "Rewrite a media file's own XMP packet where it stands (it must be "
                      "writable and have room) instead of writing the sidecar beside it");
    }
    sub->add_flag("--force", options->force,
                  "Replace an existing output file other than the target");
    // Every command that writes a document reads its target first.
    AddMaxPacketSizeOption(sub);
}

std::string SidecarPathFor(const std::string& media) {
    const std::size_t slash = media.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = media.rfind('.');
    // A dot counts as the start of an extension only after the first character of the file name.
    // In "a.b/clip" the dot is in the folder, giving "a.b/clip.xmp"; ".hidden" becomes
    // ".hidden.xmp".
    if (dot == std::string::npos || dot <= nameStart) {
        return media + ".xmp";
    }
    return media.substr(0, dot) + ".xmp";
}

bool IsSidecarPath(const std::string& path) {
    // A shorter path would make size() - 4 wrap to a huge position, and substr would throw.
    if (path.size() < 4) {
        return false;
    }
    std::string extension = path.substr(path.size() - 4);
    // std::tolower is undefined for negative values, so the bytes of a non-ASCII name go in as
    // unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xmp";
}

const char* MimeTypeFor(XMPMediaKind kind) {
    switch (kind) {
    case XMPMediaKind::JPEG:
        return "image/jpeg";
    case XMPMediaKind::PNG:
        return "image/png";
    case XMPMediaKind::ISOBaseMedia:
        return "video/mp4";
    case XMPMediaKind::WAV:
        return "audio/wav";
    case XMPMediaKind::PDF:
        return "application/pdf";
    case XMPMediaKind::Sidecar:
    case XMPMediaKind::Unknown:
        break;
    }
    return "application/rdf+xml";
}

EditTarget OpenEditTarget(const std::string& target, const WriteOptions& options) {
    if (target == kStandardStream) {
        throw UsageProblem("a command that writes needs a file as its TARGET, not standard input");
    }
    EditTarget edit;
    edit.target = target;
    const bool sidecar = IsSidecarPath(target);
    // A sidecar is written whole in any case, so --in-place has no effect on one.
    edit.inPlace = options.inPlace && !sidecar;
    edit.output = sidecar || edit.inPlace ? target : SidecarPathFor(target);
    // Stamped before the read: a change that lands while the bytes are being read then shows up as
    // a difference when the file is written.
    const FileStamp targetStamp = StampOf(target);
    std::string bytes = ReadInputFile(target);
    std::string reason;
    bool found = false;
    try {
        found = orvtemporalxmp::FindXMPPacket(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size(), &edit.location, &reason);
    } catch (const XMP_Error& error) {
        throw FileProblem(target, error.GetErrMsg());
    }
    // A media file without a packet is refused only with --in-place, where there is nothing to
    // rewrite. Otherwise the edit goes on with empty metadata, and the new sidecar starts from
    // that.
    if (!found && (sidecar || edit.inPlace)) {
        throw FileProblem(target, (reason.empty() ? std::string("holds no XMP packet") : reason) +
                                      (edit.inPlace ? "; leave out --in-place to write " +
                                                          SidecarPathFor(target) + " instead"
                                                    : ""));
    }
    if (found) {
        ParsePacket(&edit.meta, edit.location, target);
    }
    edit.mimeType = MimeTypeFor(sidecar ? XMPMediaKind::Sidecar : edit.location.kind);
    if (edit.inPlace) {
        // Refused before anything is changed, with the room the packet offers.
        if (!edit.location.writable || !edit.location.contiguous) {
            try {
                // The rewrite is tried for the error it throws, which becomes the report; its
                // result is dropped. If it does not throw, the edit goes on and SaveEditTarget
                // does the real rewrite.
                orvtemporalxmp::RewriteXMPPacketInPlace(
                    reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    edit.location, edit.meta);
            } catch (const XMP_Error& error) {
                throw FileProblem(target, std::string(error.GetErrMsg()) + " (" +
                                              SidecarPathFor(target) + ", without --in-place)");
            }
        }
        // The move empties `bytes`, so it comes after the trial rewrite above, which still reads
        // them.
        edit.mediaBytes = std::move(bytes);
        edit.outputStamp = targetStamp;
        return edit;
    }
    // For a sidecar the output is the target itself, so the stamp from before the read is used. A
    // fresh one would miss a change made since then.
    edit.outputStamp = sidecar ? targetStamp : StampOf(edit.output);
    if (!sidecar && edit.outputStamp.exists && !options.force) {
        throw FileProblem(edit.output, "exists already; name it as the TARGET to change it, or "
                                       "give --force to replace it with one made from " +
                                           target + (found ? "'s own packet" : ""));
    }
    return edit;
}

void SaveEditTarget(const EditTarget& edit) {
    if (!edit.inPlace) {
        WriteDurably(edit.output, SerializedSidecar(edit.meta), edit.outputStamp);
        return;
    }
    std::string bytes;
    try {
        // The library gives back the bytes of the whole media file with the new packet in them, so
        // a rewrite in place also goes through the temporary file. `location` has to describe
        // these same `mediaBytes`.
        bytes = orvtemporalxmp::RewriteXMPPacketInPlace(
            reinterpret_cast<const unsigned char*>(edit.mediaBytes.data()), edit.mediaBytes.size(),
            edit.location, edit.meta);
    } catch (const XMP_Error& error) {
        throw FileProblem(edit.target, std::string(error.GetErrMsg()) + " (" +
                                           SidecarPathFor(edit.target) + ", without --in-place)");
    }
    WriteDurably(edit.output, bytes, edit.outputStamp);
}

void SaveNewDocument(const std::string& path, const orvtemporalxmp::SXMPMeta& meta, bool force,
                     const std::vector<std::string>& inputs) {
    const FileStamp stamp = StampOf(path);
    for (const std::string& input : inputs) {
        const FileStamp read = StampOf(input);
        // Equal names are refused even when no such file exists. Device and inode catch one file
        // under two names, such as "a.xmp" and "./a.xmp" or a hard link. This stands before the
        // test of `force`, which therefore cannot override it.
        if (input == path || (stamp.exists && read.exists && read.device == stamp.device &&
                              read.inode == stamp.inode)) {
            throw FileProblem(path, "is an input of this command; it is never overwritten");
        }
    }
    if (stamp.exists && !force) {
        throw FileProblem(path, "exists already; give --force to replace it");
    }
    WriteDurably(path, SerializedSidecar(meta), stamp);
}

std::string EditDocument(const std::string& target, const WriteOptions& options,
                         const std::function<void(orvtemporalxmp::XMPDocOpsTemporal&)>& change) {
    EditTarget edit = OpenEditTarget(target, options);
    try {
        orvtemporalxmp::XMPDocOpsTemporal document;
        // `document` works on `edit.meta` through a pointer, so `edit` is declared outside the try
        // block and outlives it. The changes are then in place when SaveEditTarget serializes it.
        document.OpenXMP(&edit.meta, edit.mimeType.c_str(), edit.output.c_str());
        change(document);
        document.PrepareForSave(edit.mimeType.c_str(), edit.output.c_str());
    } catch (const XMP_Error& error) {
        // An error from the change or from PrepareForSave leaves before SaveEditTarget is reached,
        // so the output file stays untouched. Exceptions other than XMP_Error pass through
        // unchanged, with the same effect.
        throw FileProblem(target, error.GetErrMsg());
    }
    SaveEditTarget(edit);
    return edit.output;
}

} // namespace temporal_xmp
