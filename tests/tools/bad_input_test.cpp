// What the command says about input it cannot use: one line on standard error naming the file
// or the option and the reason, status 1 for a file, 2 for the command line, and never a crash
// (the sanitizer build runs these too).
#include "support/external_tool.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// High byte first: 0x1234 gives 0x12, 0x34. The braces build a string of exactly two characters,
// so zero bytes are kept. Bits above the low 16 are dropped.
std::string U16BE(std::size_t value) {
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}
std::string U32BE(std::size_t value) {
    return U16BE(value >> 16) + U16BE(value & 0xFFFF);
}

// The length field of a JPEG segment counts its own two bytes but not the marker, hence the + 2.
// It has 16 bits, so a payload can be at most 65533 bytes.
std::string App1(const std::string& payload) {
    return "\xFF\xE1" + U16BE(payload.size() + 2) + payload;
}

// The main packet and each part carry this same 32-character name; it is what ties them together.
const std::string kGuid = "0123456789ABCDEF0123456789ABCDEF";

// A JPEG whose main XMP names extended XMP `kGuid`, followed by the given parts of it, each
// {offset, length} of kNestedSidecar.
std::string JpegWithExtendedParts(const std::vector<std::pair<std::size_t, std::size_t>>& parts) {
    const std::string extension = kNestedSidecar;
    const std::string main =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" +
        kGuid + "'/></rdf:RDF></x:xmpmeta>";
    // The length 29 takes in the zero byte that ends the namespace signature; without it the
    // string would stop before that byte. The 35 below does the same for the extension signature.
    std::string bytes = "\xFF\xD8" + App1(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + main);
    for (const auto& [offset, length] : parts) {
        // Each part states the size of the whole extension and its own offset, not its own length,
        // so a gap or an overlap between parts can be worked out from the headers.
        bytes += App1(std::string("http://ns.adobe.com/xmp/extension/\0", 35) + kGuid +
                      U32BE(extension.size()) + U32BE(offset) + extension.substr(offset, length));
    }
    return bytes + "\xFF\xD9";
}

// `contents` is a borrowed pointer, so the bytes must outlive the case. Null means that no file is
// written, which differs from "" with size 0, an empty file.
struct FileCase {
    const char* note;
    std::string name;     // written into the test's directory unless `contents` is null
    const char* contents; // with `size` bytes
    std::size_t size;
    std::string reason; // a piece of the one line
};

std::vector<FileCase> FileCases() {
    // These strings are static because the returned cases point into their bytes after the
    // function has ended.
    static const std::string packet =
        std::string("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>") + kNestedSidecar +
        "<?xpacket end='w'?>";
    static const std::string truncated = packet.substr(0, packet.size() / 2);
    static const std::string doctype =
        "<?xml version='1.0'?><!DOCTYPE x:xmpmeta [<!ENTITY boom 'boom'>]>" +
        std::string(kNestedSidecar);
    static const std::string broken = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF></x:xmpmeta>";
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // at the first byte and be empty.
    static const std::string binary = std::string("\x00\x01\x02\x03\xFF\xFE garbage\x00", 16);
    const std::size_t half = std::string(kNestedSidecar).size() / 2;
    const std::size_t full = std::string(kNestedSidecar).size();
    // Only the first half is present, while its header announces the full size.
    static const std::string missingPart = JpegWithExtendedParts({{0, half}});
    // The first part runs 10 bytes past the start of the second. Together they reach the end of
    // the extension, so nothing is missing and the overlap alone is to blame.
    static const std::string overlapping =
        JpegWithExtendedParts({{0, half + 10}, {half, full - half}});
    return {
        {"missing file", "absent.xmp", nullptr, 0, "absent.xmp: no such file"},
        {"directory", "folder", nullptr, 0, "folder: is a directory, not a file"},
        {"empty file", "empty.xmp", "", 0, "empty.xmp: is empty"},
        {"binary without a packet", "noise.bin", binary.data(), binary.size(),
         "noise.bin: no XMP packet"},
        {"truncated packet", "cut.xmp", truncated.data(), truncated.size(),
         "cut.xmp: its XMP packet does not parse: "},
        {"packet with a DOCTYPE", "doctype.xmp", doctype.data(), doctype.size(),
         "doctype.xmp: its XMP packet does not parse: "},
        {"packet that is not RDF", "broken.xmp", broken.data(), broken.size(),
         "broken.xmp: its XMP packet does not parse: "},
        {"JPEG with an extended part missing", "missing.jpg", missingPart.data(),
         missingPart.size(), "missing.jpg: JPEG extended XMP " + kGuid},
        {"JPEG with overlapping extended parts", "overlap.jpg", overlapping.data(),
         overlapping.size(), "overlaps the part before it"},
    };
}

// Searching backwards from position 0 can match only at the start, so this checks the prefix. An
// empty `piece` is found in any text and leaves just the status and the shape of the output to be
// checked.
void ExpectOneLine(const ToolRun& run, int status, const std::string& piece) {
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("temporal-xmp: ", 0), 0u) << run.err;
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(piece), std::string::npos) << run.err;
}

TEST(BadInput, FilesThatCannotBeReadAreOneLineAndStatusOne) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() + "/folder");
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.note);
        // With null contents the path stays as it is: absent.xmp does not exist, and folder is the
        // directory created above.
        if (c.contents != nullptr) {
            dir.Write(c.name, std::string(c.contents, c.size));
        }
        const std::string path = dir.Path() + "/" + c.name;
        for (const char* subcommand : {"collect", "info", "tracks"}) {
            SCOPED_TRACE(subcommand);
            // The first run checks that the line names the file by its full path as given, the
            // second that it states the reason.
            ExpectOneLine(RunTool({subcommand, path}, dir.Path()), 1, path + ": ");
            ExpectOneLine(RunTool({subcommand, path}, dir.Path()), 1, c.reason);
        }
    }
}

TEST(BadInput, OneBadFileAmongSeveralWritesNothing) {
    TempDir dir;
    const std::string good = dir.Write("good.xmp", kNestedSidecar);
    const std::string out = dir.Path() + "/out.json";
    const ToolRun run = RunTool(
        {"collect", good, dir.Path() + "/absent.xmp", "--format", "json", "-o", out}, dir.Path());
    ExpectOneLine(run, 1, "absent.xmp: no such file");
    // The good file comes first on the command line, yet none of its result may reach out.json
    // once a later file fails.
    EXPECT_EQ(dir.Read("out.json"), "");
}

TEST(BadInput, BadArgumentsAreOneLineAndStatusTwo) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    struct Case {
        std::vector<std::string> arguments;
        std::string piece;
    };
    // Each row is added to a valid "collect FILE", so the row alone causes the error. In the row
    // that starts with `file`, the same path is thereby given twice and counts as more than one
    // file. Rows whose piece is just the option name leave the wording of the reason open.
    const Case cases[] = {
        {{"--start", "abc"}, "--start: not a time: \"abc\""},
        {{"--start", "1e3"}, "\"1e3\""},
        {{"--start", " 5"}, "\" 5\""},
        {{"--duration", "fxyz"}, "--duration: "},
        {{"--duration", "-5"}, "--duration: '-5' is negative"},
        {{"--start", "00:00:05:00"}, "--start: "},
        {{"--start", "99999999999999999999"}, "--start: "},
        {{"--rate", "29.97"}, "--rate: "},
        {{"--rate", "0"}, "--rate: "},
        {{"--flags", "bogus"}, "--flags: 'bogus' is not a collector flag"},
        {{"--flags", "base-markers,"}, "--flags: an empty name"},
        {{"--format", "mp3"}, "--format: unknown format \"mp3\""},
        {{"--kind", "captions"}, "--kind: 'captions' is not a kind"},
        {{"--kind", "chapters", "--format", "srt"}, "--kind chapters goes with --format webvtt"},
        {{file, "--format", "srt"}, "--format srt holds the markers of one file"},
        {{"-", "-"}, "standard input (-) can be read only once"},
    };
    for (const Case& c : cases) {
        // The trace reads two elements, so a row needs at least two arguments.
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        std::vector<std::string> arguments{"collect", file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ExpectOneLine(RunTool(arguments, dir.Path()), 2, c.piece);
    }
    ExpectOneLine(RunTool({"collect"}, dir.Path()), 2, "FILE");
    // info takes a single file; the empty piece leaves the wording open.
    ExpectOneLine(RunTool({"info", file, file}, dir.Path()), 2, "");
}

TEST(BadInput, MaxPacketSizeBoundsWhatEveryReadingCommandReads) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    const std::string size = std::to_string(std::string(kNestedSidecar).size());
    // One byte under the packet's size is the largest limit that must still refuse it; the exact
    // size is accepted further down, so the limit is inclusive.
    const std::string below = std::to_string(std::string(kNestedSidecar).size() - 1);
    // compose reads its source through --add, so the error has to name nested.xmp and not the
    // output file out.xmp.
    const std::vector<std::vector<std::string>> commands = {
        {"collect", file},
        {"info", file},
        {"timeline", file},
        {"strip", file},
        {"compose", dir.Path() + "/out.xmp", "--add", file, "--to", "0+1", "--from", "0"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {"--max-packet-size", below});
        ExpectOneLine(RunTool(arguments, dir.Path()), 1,
                      "nested.xmp: its XMP packet does not parse: The XMP input is larger than "
                      "the limit of " +
                          below + " bytes");
    }
    EXPECT_EQ(0, RunTool({"collect", file, "--max-packet-size", size}, dir.Path()).status);
    // Status 1, not 2: the lower-case suffix is understood, and it is the file that exceeds the
    // limit. This and the next line need kNestedSidecar to be larger than 1k and no larger than
    // 3K.
    EXPECT_EQ(1, RunTool({"info", file, "--max-packet-size", "1k"}, dir.Path()).status);
    EXPECT_EQ(0, RunTool({"info", file, "--max-packet-size", "3K"}, dir.Path()).status);
    EXPECT_EQ(0, RunTool({"info", file, "--max-packet-size", "1G"}, dir.Path()).status);

    // The last two values test overflow at different steps. 99999999999999999999 is already beyond
    // 64 bits as digits, while 18014398509481984 is 2^54 and fits until the suffix multiplies it:
    // with G as 2^30 the product is 2^84, whose low 64 bits are all zero.
    for (const char* value :
         {"0", "", "12X", "1.5M", "-5", "1KB", "99999999999999999999", "18014398509481984G"}) {
        SCOPED_TRACE(value);
        ExpectOneLine(RunTool({"info", file, "--max-packet-size", value}, dir.Path()), 2,
                      "--max-packet-size");
    }
}

} // namespace
} // namespace orvtemporalxmp::test
