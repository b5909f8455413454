/*
 * Finds the XMP packet in a file's bytes, parses it into metadata, and lets the command line set
 * the library's packet size limit. ReadDocument maps a large file or loads a smaller one, then
 * hands the bytes to FindAndParse, which fills the DocumentInput in order: location, packet size,
 * metadata. Library errors leave as FileProblem under the display name, so that name is set before
 * the search begins. ParseByteCount serves the size option twice, as its check and as its
 * converter.
 */
#include "document_input.h"

#include "mapped_file.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/xmp_types.h>

#include <CLI/CLI.hpp>

#include <limits>
#include <utility>

namespace temporal_xmp {

namespace {

// Finds the packet of `data[0, size)` and parses it into `input`.
void FindAndParse(const unsigned char* data, std::size_t size, bool keepPacket,
                  DocumentInput* input) {
    std::string reason;
    bool found = false;
    try {
        found = orvtemporalxmp::FindXMPPacketInPlace(data, size, &input->location, &reason);
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw FileProblem(input->name, error.GetErrMsg());
    }
    if (!found) {
        throw FileProblem(input->name, reason.empty() ? "holds no XMP packet" : reason);
    }
    orvtemporalxmp::XMPPacketLocation& location = input->location;
    // An empty `location.packet` with a contiguous packet means the bytes were left in `data`.
    // This is settled before the copy below fills `location.packet`, which would turn the answer
    // round.
    const bool inPlace = location.packet.empty() && location.contiguous;
    if (inPlace && keepPacket) {
        location.packet.assign(reinterpret_cast<const char*>(data) + location.offset,
                               location.length);
    }
    const char* packet =
        inPlace ? reinterpret_cast<const char*>(data) + location.offset : location.packet.data();
    input->packetSize = inPlace ? location.length : location.packet.size();
    try {
        input->meta.ParseFromBuffer(packet, input->packetSize);
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw FileProblem(input->name,
                          std::string("its XMP packet does not parse: ") + error.GetErrMsg());
    }
    // Swapping with an empty temporary gives the memory back, where clear() may keep the capacity.
    // It has to follow the parse, because `packet` may point into this string.
    if (!keepPacket) {
        std::string().swap(location.packet);
    }
}

} // namespace

DocumentInput ReadDocument(const std::string& path, bool keepPacket) {
    DocumentInput input;
    input.name = DisplayName(path);
    // A file that MappedFile maps is parsed where its packet stands: a large sidecar is then
    // never copied, and its pages leave the process when it is unmapped, before the tree's
    // reader holds anything else.
    if (RegularFileSize(path) > kMapAboveBytes) {
        const MappedFile file(path);
        // The parse may read straight from the mapping, so `file` has to live until this call
        // returns.
        FindAndParse(file.data(), file.size(), keepPacket, &input);
        return input;
    }
    const std::string bytes = ReadInputFile(path);
    FindAndParse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), keepPacket,
                 &input);
    return input;
}

// `bytes` is written only on success; every false return leaves it as it was.
bool ParseByteCount(const std::string& text, std::size_t* bytes) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    // One character at most may follow the digits: "2G" goes on to the suffix test, "2GB" and "G"
    // fail here.
    if (digits == 0 || text.size() - digits > 1) {
        return false;
    }
    unsigned shift = 0;
    if (digits < text.size()) {
        switch (text[digits]) {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        default:
            return false;
        }
    }
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t count = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const auto digit = static_cast<std::size_t>(text[i] - '0');
        // Tests whether count * 10 + digit would exceed kMax without computing it, since unsigned
        // arithmetic wraps silently.
        if (count > (kMax - digit) / 10) {
            return false;
        }
        count = count * 10 + digit;
    }
    // The limit is shifted down instead of the count up, so the test itself cannot overflow. With
    // a 64-bit size_t, kMax >> 30 is 17179869183: "17179869183G" passes and "17179869184G" does
    // not.
    if (count == 0 || count > (kMax >> shift)) {
        return false;
    }
    *bytes = count << shift;
    return true;
}

void AddMaxPacketSizeOption(CLI::App* subcommand) {
    const CLI::Validator byteCount(
        [](std::string& text) {
            std::size_t bytes = 0;
            return ParseByteCount(text, &bytes)
                       ? std::string()
                       : "'" + text + "' is not a size in bytes (e.g. 512M or 2G)";
        },
        "");
    subcommand
        ->add_option_function<std::string>(
            "--max-packet-size",
            [](const std::string& text) {
                std::size_t bytes = 0;
                // CLI11 runs the check before this callback, so the text is known to parse and the
                // result is not tested again.
                ParseByteCount(text, &bytes);
                orvtemporalxmp::SXMPMeta::SetPacketSizeLimit(bytes);
            },
            "The largest XMP packet to read, in bytes or with a K, M or G suffix (default 256M)")
        ->type_name("BYTES")
        ->check(byteCount);
}

} // namespace temporal_xmp
