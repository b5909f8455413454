// The floor the tool's speed is measured against: expat reading a file and reporting every
// element and character run to handlers that do nothing, as fast as a process can tokenise.
//
// Usage: expat_tokenise [--whole] FILE. Exit 0 when the file is well-formed XML, 1 otherwise.
//
// By default the file streams through a 64 KiB buffer, which touches almost no memory. With
// --whole it is read into memory first and handed to expat in one call, as a reader that holds
// its input does (expat then copies it into its own buffer): the floor for the memory, and the
// page faults, of a reader of a whole packet.
#include <expat.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
void XMLCALL OnStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void*, const XML_Char*, int) {}

// Sized once from the file's length, as a reader of a whole file does: no block grown and
// copied on the way.
bool ReadWhole(std::FILE* file, std::vector<char>& bytes) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool Parse(XML_Parser parser, const char* path, const char* bytes, std::size_t size, bool last) {
    if (XML_Parse(parser, bytes, static_cast<int>(size), last) != XML_STATUS_OK) {
        std::fprintf(stderr, "%s: %s\n", path, XML_ErrorString(XML_GetErrorCode(parser)));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    const bool whole = argc == 3 && std::strcmp(argv[1], "--whole") == 0;
    if (argc != 2 && !whole) {
        std::fprintf(stderr, "usage: expat_tokenise [--whole] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::perror(path);
        return 1;
    }
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    bool good = true;
    if (whole) {
        std::vector<char> bytes;
        // One call takes an int's worth of bytes; a benchmark's file is far smaller.
        good = ReadWhole(file, bytes) && bytes.size() <= 0x7fffffff &&
               Parse(parser, path, bytes.data(), bytes.size(), true);
    } else {
        std::vector<char> buffer(1 << 16);
        for (bool last = false; good && !last;) {
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
            last = got < buffer.size();
            good = Parse(parser, path, buffer.data(), got, last);
        }
    }
    XML_ParserFree(parser);
    std::fclose(file);
    return good ? 0 : 1;
}
