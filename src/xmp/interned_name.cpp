#include "xmp/interned_name.h"

#include "xmp/read_mostly_index.h"

#include <deque>
#include <mutex>

namespace orvtemporalxmp::detail {
namespace {

using Text = NodeName::Text;

std::string_view TextOf(const Text& text) {
    return text.text;
}

// What an entry costs the table besides its text: the entry in the deque, the text's heap
// block, and the index slots (kept at most half full, with the grown-out tables).
constexpr std::size_t kBytesPerName = 112;

struct NameTable {
    std::mutex writers;
    std::deque<Text> texts;               // a deque never moves what it holds when it grows
    ReadMostlyIndex<Text, &TextOf> index; // the first entry of each text

    std::size_t bytes = 0;
    std::atomic<bool> full{false};
};

NameTable& TheTable() {
    // Never destroyed: nodes in static objects may still hold handles while the process ends.
    static NameTable* table = new NameTable;
    return *table;
}

} // namespace

NodeName::Text::Text(std::int32_t count, const InternedURI& uri, std::string_view name)
    : refs(count), text(name), uri(uri) {
    const std::size_t colon = name.find(':');
    localStart = colon == std::string_view::npos ? 0 : colon + 1;
}

const Text& NodeName::EmptyText() noexcept {
    static const Text* empty = new Text(kInterned, InternedURI(), {}); // outlives every node
    return *empty;
}

namespace {

// The entry of the chain that starts at `first` with this namespace, or null.
const Text* InChain(const Text* first, const InternedURI& uri) {
    for (const Text* at = first; at != nullptr; at = at->next.load(std::memory_order_acquire)) {
        if (at->uri == uri) {
            return at;
        }
    }
    return nullptr;
}

} // namespace

const Text* NodeName::Make(const InternedURI& uri, std::string_view text) {
    if (text.empty() && uri.empty()) {
        return &EmptyText();
    }
    // A parse meets the same few names over and over (a marker's fields, the items of its
    // arrays); the last answers of this thread spare them the hash.
    constexpr std::size_t kRecent = 8;
    thread_local const Text* recent[kRecent] = {};
    thread_local std::size_t nextRecent = 0;
    for (const Text* known : recent) {
        if (known != nullptr && known->uri == uri && std::string_view(known->text) == text) {
            return known;
        }
    }
    NameTable& table = TheTable();
    const Text* found = InChain(table.index.Find(text), uri);
    if (found == nullptr && !table.full.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(table.writers);
        // Another thread may have added it meanwhile.
        const Text* first = table.index.Find(text);
        found = InChain(first, uri);
        const std::size_t cost = text.size() + kBytesPerName;
        if (found == nullptr && table.bytes + cost <= kNameTableLimitBytes) {
            Text& added = table.texts.emplace_back(kInterned, uri, text);
            if (first == nullptr) {
                table.index.Insert(&added);
            } else {
                // Readers walk the chain without the lock: the entry is whole before the
                // release store links it.
                const Text* last = first;
                while (const Text* next = last->next.load(std::memory_order_relaxed)) {
                    last = next;
                }
                const_cast<Text*>(last)->next.store(&added, std::memory_order_release);
            }
            table.bytes += cost;
            found = &added;
        } else if (found == nullptr) {
            table.full.store(true, std::memory_order_release);
        }
    }
    if (found == nullptr) {
        // The table is full: a copy of this pair's own, counted by the handles that share it.
        return new Text(1, uri, text);
    }
    recent[nextRecent] = found;
    nextRecent = (nextRecent + 1) % kRecent;
    return found;
}

std::size_t NodeName::TableBytes() {
    NameTable& table = TheTable();
    const std::lock_guard<std::mutex> lock(table.writers);
    return table.bytes;
}

} // namespace orvtemporalxmp::detail
