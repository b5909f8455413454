// Namespace URIs as nodes and path steps hold them: a handle to one shared, immutable copy of
// each distinct URI.
//
// A document names only a handful of namespaces, but every node of its tree carries one, and
// URIs are too long for the small-string buffer: a std::string per node would be a heap block
// per node. Interning makes the per-node cost one pointer, and equality of two handles a
// pointer comparison. The texts live as long as the process, like the namespace registry
// that already keeps every URI it has seen. Only the registry's URIs and prefixes and the
// layer's own constants are interned, so the registry's bound on what it keeps bounds this
// table too. Interning is safe on any thread; a text already held is found without a lock.
#ifndef ORVTEMPORALXMP_XMP_INTERNED_URI_H
#define ORVTEMPORALXMP_XMP_INTERNED_URI_H

#include <cstddef>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

class InternedURI {
public:
    InternedURI() noexcept : m_text(&EmptyText()) {}
    explicit InternedURI(std::string_view text) : m_text(Intern(text)) {}

    InternedURI& operator=(std::string_view text) {
        m_text = Intern(text);
        return *this;
    }
    InternedURI& assign(std::string_view text) { return *this = text; }
    void clear() noexcept { m_text = &EmptyText(); }

    const std::string& str() const noexcept { return *m_text; }
    std::string_view view() const noexcept { return *m_text; }
    operator const std::string&() const noexcept { return *m_text; }
    operator std::string_view() const noexcept { return *m_text; }
    const char* c_str() const noexcept { return m_text->c_str(); }
    std::size_t size() const noexcept { return m_text->size(); }
    bool empty() const noexcept { return m_text->empty(); }

    // Equal texts are one interned copy, so handles compare by address.
    friend bool operator==(const InternedURI& a, const InternedURI& b) noexcept {
        return a.m_text == b.m_text;
    }
    friend bool operator!=(const InternedURI& a, const InternedURI& b) noexcept {
        return a.m_text != b.m_text;
    }
    friend bool operator==(const InternedURI& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator!=(const InternedURI& a, std::string_view b) noexcept {
        return a.view() != b;
    }
    friend bool operator==(std::string_view a, const InternedURI& b) noexcept {
        return a == b.view();
    }
    friend bool operator!=(std::string_view a, const InternedURI& b) noexcept {
        return a != b.view();
    }
    friend bool operator<(const InternedURI& a, const InternedURI& b) noexcept {
        return a.view() < b.view();
    }

private:
    static const std::string& EmptyText() noexcept;
    static const std::string* Intern(std::string_view text);

    const std::string* m_text;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_INTERNED_URI_H
