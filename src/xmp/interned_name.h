// Qualified names ("prefix:local") with their namespace URI, as property nodes hold them: a
// handle to one shared, immutable copy of each distinct (namespace, name) pair.
//
// A tree of markers repeats the same dozen names over hundreds of thousands of nodes, so a
// std::string in every node (32 bytes, and a heap block for a name longer than 15 bytes) was
// most of what a tree costs beyond its values. A handle is one pointer, and it carries the
// namespace too, so a node needs no handle of its own for that; handles to one pair compare by
// address, and the local part is found without a search.
//
// The table of texts lives as long as the process and takes at most kNameTableLimitBytes.
// Unlike namespaces, names come straight from the packets a host reads, so a name met once
// the table is full is not refused: it gets a counted copy of its own, shared by the copies of
// its node and freed with the last of them. Once full, the table takes no further names, so
// that two handles to one pair are either the same table entry or both counted copies.
// Lookups of a name already held take no lock.
#ifndef ORVTEMPORALXMP_XMP_INTERNED_NAME_H
#define ORVTEMPORALXMP_XMP_INTERNED_NAME_H

#include "xmp/interned_uri.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// The most the process-wide name table takes, its index and entries counted.
constexpr std::size_t kNameTableLimitBytes = std::size_t{8} << 20;

class NodeName {
public:
    struct Text {
        Text(std::int32_t count, const InternedURI& uri, std::string_view name);

        // kInterned for the entries of the table, which are never freed; otherwise the number
        // of handles holding this copy.
        std::atomic<std::int32_t> refs;
        std::size_t localStart; // where the local part begins: after the first ':', or 0
        std::string text;
        InternedURI uri; // empty for array items and for names in no namespace
        // The table's next entry with the same text in another namespace; the table's index
        // finds the first by text alone.
        std::atomic<const Text*> next{nullptr};
    };
    static constexpr std::int32_t kInterned = -1;

    NodeName() noexcept : m_text(&EmptyText()) {}
    // A name in no namespace, such as an array item's.
    explicit NodeName(std::string_view text) : m_text(Make(InternedURI(), text)) {}
    NodeName(const InternedURI& uri, std::string_view text) : m_text(Make(uri, text)) {}
    NodeName(const NodeName& other) noexcept : m_text(other.m_text) { Ref(m_text); }
    NodeName(NodeName&& other) noexcept : m_text(other.m_text) { other.m_text = &EmptyText(); }
    NodeName& operator=(const NodeName& other) noexcept {
        Ref(other.m_text);
        Unref(m_text);
        m_text = other.m_text;
        return *this;
    }
    NodeName& operator=(NodeName&& other) noexcept {
        if (this != &other) {
            Unref(m_text);
            m_text = other.m_text;
            other.m_text = &EmptyText();
        }
        return *this;
    }
    ~NodeName() { Unref(m_text); }

    // The namespace of the name; empty for array items.
    const InternedURI& uri() const noexcept { return m_text->uri; }
    const std::string& str() const noexcept { return m_text->text; }
    std::string_view view() const noexcept { return m_text->text; }
    operator const std::string&() const noexcept { return m_text->text; }
    operator std::string_view() const noexcept { return m_text->text; }
    const char* c_str() const noexcept { return m_text->text.c_str(); }
    std::size_t size() const noexcept { return m_text->text.size(); }
    bool empty() const noexcept { return m_text->text.empty(); }
    // The part after the first ':', or the whole name when it has none.
    std::string_view local() const noexcept { return view().substr(m_text->localStart); }

    // Equal when text and namespace are; a string compares with the text alone.
    friend bool operator==(const NodeName& a, const NodeName& b) noexcept {
        return a.m_text == b.m_text ||
               ((a.m_text->refs.load(std::memory_order_relaxed) != kInterned ||
                 b.m_text->refs.load(std::memory_order_relaxed) != kInterned) &&
                a.m_text->uri == b.m_text->uri && a.view() == b.view());
    }
    friend bool operator!=(const NodeName& a, const NodeName& b) noexcept { return !(a == b); }
    friend bool operator==(const NodeName& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator!=(const NodeName& a, std::string_view b) noexcept { return a.view() != b; }
    friend bool operator==(std::string_view a, const NodeName& b) noexcept { return a == b.view(); }
    friend bool operator!=(std::string_view a, const NodeName& b) noexcept { return a != b.view(); }
    friend bool operator<(const NodeName& a, const NodeName& b) noexcept {
        return a.view() < b.view();
    }
    friend std::string operator+(const std::string& a, const NodeName& b) { return a + b.str(); }
    friend std::string operator+(const NodeName& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const char* a, const NodeName& b) { return a + b.str(); }
    friend std::string operator+(const NodeName& a, const char* b) { return a.str() + b; }

    // Names the table holds now, for tests of its bound.
    static std::size_t TableBytes();

private:
    static const Text& EmptyText() noexcept;
    static const Text* Make(const InternedURI& uri, std::string_view text);
    static void Ref(const Text* text) noexcept {
        if (text->refs.load(std::memory_order_relaxed) != kInterned) {
            const_cast<Text*>(text)->refs.fetch_add(1, std::memory_order_relaxed);
        }
    }
    static void Unref(const Text* text) noexcept {
        if (text->refs.load(std::memory_order_relaxed) != kInterned &&
            const_cast<Text*>(text)->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete text;
        }
    }

    const Text* m_text;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_INTERNED_NAME_H
