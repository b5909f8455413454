// The floor the tool's speed is measured against: expat reading a file and reporting every
// element and character run to handlers that do nothing, as fast as a process can tokenise.
//
// Usage: expat_tokenise FILE. Exit 0 when the file is well-formed XML, 1 otherwise.
#include <expat.h>

#include <cstdio>
#include <vector>

namespace {
void XMLCALL OnStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void*, const XML_Char*, int) {}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: expat_tokenise FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    std::vector<char> buffer(1 << 16);
    bool good = true;
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        const bool last = got < buffer.size();
        if (XML_Parse(parser, buffer.data(), static_cast<int>(got), last) != XML_STATUS_OK) {
            std::fprintf(stderr, "%s: %s\n", argv[1], XML_ErrorString(XML_GetErrorCode(parser)));
            good = false;
            break;
        }
        if (last) {
            break;
        }
    }
    XML_ParserFree(parser);
    std::fclose(file);
    return good ? 0 : 1;
}
