#include "xmp/interned_uri.h"

#include "xmp/read_mostly_index.h"

#include <deque>
#include <mutex>

namespace orvtemporalxmp::detail {
namespace {

std::string_view TextOf(const std::string& text) {
    return text;
}

// Every thread interns the URIs of the nodes it builds, so a text already held is found
// without a lock; only a new text takes the mutex.
struct InternTable {
    std::mutex writers;
    std::deque<std::string> texts; // a deque never moves what it holds when it grows
    ReadMostlyIndex<std::string, &TextOf> index;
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
    // thread spares most of them the hash.
    thread_local const std::string* last = nullptr;
    if (last != nullptr && std::string_view(*last) == text) {
        return last;
    }
    InternTable& table = TheTable();
    const std::string* found = table.index.Find(text);
    if (found == nullptr) {
        const std::lock_guard<std::mutex> lock(table.writers);
        found = table.index.Find(text); // another thread may have added it meanwhile
        if (found == nullptr) {
            found = &table.texts.emplace_back(text);
            table.index.Insert(found);
        }
    }
    last = found;
    return found;
}

} // namespace orvtemporalxmp::detail
