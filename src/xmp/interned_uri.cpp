#include "xmp/interned_uri.h"

#include <mutex>
#include <unordered_set>

namespace orvtemporalxmp::detail {
namespace {

struct InternTable {
    std::mutex mutex;
    // Node-based, so the strings never move once inserted.
    std::unordered_set<std::string> texts;
};

InternTable& TheTable() {
    // Never destroyed: nodes in static objects may still hold handles while the process ends.
    static InternTable* table = new InternTable;
    return *table;
}

} // namespace

const std::string& InternedURI::EmptyText() noexcept {
    static const std::string* empty = new std::string; // outlives every static node
    return *empty;
}

const std::string* InternedURI::Intern(std::string_view text) {
    if (text.empty()) {
        return &EmptyText();
    }
    // Readers and writers assign the same URI to long runs of nodes; the last answer of this
    // thread spares most of them the lock and the hash.
    thread_local const std::string* last = nullptr;
    if (last != nullptr && std::string_view(*last) == text) {
        return last;
    }
    InternTable& table = TheTable();
    const std::lock_guard<std::mutex> lock(table.mutex);
    last = &*table.texts.emplace(text).first;
    return last;
}

} // namespace orvtemporalxmp::detail
