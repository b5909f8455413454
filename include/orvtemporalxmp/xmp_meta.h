// The XMP data model: metadata objects, iteration and path utilities.
//
// A metadata object holds a tree of properties. Each top-level property lives in a namespace
// (passed as a URI) and is a simple value, a struct (named fields) or an array (unordered
// rdf:Bag, ordered rdf:Seq or alternative rdf:Alt) of items; every node may carry qualifiers
// such as xml:lang. Paths use XMP path syntax: the first step is a property name in the
// namespace given as `ns` (with or without its prefix); later steps carry a prefix, e.g.
// "Pantry[3]/xmpMM:Ingredients[1]/stRef:instanceID". "[N]" selects array item N counted from
// 1, "[last()]" the last item.
//
// Texts are UTF-8. Output strings passed by pointer are replaced by the call; every output
// pointer may be null when the caller does not want that value. Every failure throws XMP_Error.
//
// An object holds only what its packet can say as it is: the setters and RegisterNamespace
// refuse a value or URI that is not well-formed UTF-8 (kXMPErr_BadUnicode) or holds a code
// point XML cannot carry, i.e. a control character other than tab, line feed and carriage
// return, U+FFFE or U+FFFF (kXMPErr_BadValue), and then change nothing. Text is never altered
// on the way in or out, so an object and its serialised packet read back the same.
#ifndef ORVTEMPORALXMP_XMP_META_H
#define ORVTEMPORALXMP_XMP_META_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace orvtemporalxmp {

namespace detail {
struct MetaObject;
struct IteratorState;
struct MetaAccess;
} // namespace detail

// A handle on a reference-counted metadata object. Copying or assigning a handle shares the
// object; Clone makes an independent copy. Copies share unchanged subtrees and copy a node only
// when one side writes it, so cloning costs the same whatever the size of the tree.
//
// Threads: separate objects may be used on separate threads at once, clones of one object
// included, and the namespace functions below may be called from any thread at any time. One
// object (or handles that share it) used from several threads needs the caller's lock
// around every call, as for a standard container; so do the iterators over it.
class ORVTEMPORALXMP_API SXMPMeta {
public:
    // A new, empty metadata object.
    SXMPMeta();
    SXMPMeta(const SXMPMeta& other) = default;
    SXMPMeta& operator=(const SXMPMeta& other) = default;
    ~SXMPMeta();

    // Starts and stops the XMP layer. Calls may nest; the last Terminate ends it. Initialize
    // answers true when the layer is ready.
    static bool Initialize();
    static void Terminate();

    // Answers the URI registered for a prefix (given with or without its trailing ':');
    // false, with `uri` untouched, when the prefix is not registered.
    static bool LookupNamespaceURI(const char* prefix, std::string* uri);
    // Answers the prefix registered for a URI, without ':'; false when the URI is unknown.
    static bool GetNamespacePrefix(const char* uri, std::string* prefix);
    // Registers a namespace. A URI registered before keeps its prefix; a suggested prefix that
    // is taken by another URI is made unique by appending "_N_". `registeredPrefix` (may be
    // null) receives the prefix in use, with a trailing ':'.
    static void RegisterNamespace(const char* uri, const char* suggestedPrefix,
                                  std::string* registeredPrefix);
    // The namespace registry is shared by the whole process and never lets go of a namespace:
    // every URI registered or declared by a parsed packet keeps its prefix until the process
    // ends. What it keeps is bounded instead: the URIs and prefixes with a fixed cost per
    // namespace for its tables count against a limit of 64 MiB unless the host sets another,
    // and once it is reached, registering a further new URI, directly or by parsing a packet
    // that declares one, fails with kXMPErr_Unavailable (namespaces already registered go on
    // working). A limit below what is kept stops new registrations only.
    static void SetNamespaceMemoryLimit(std::size_t bytes);
    static std::size_t GetNamespaceMemoryUsed();
    // The largest packet ParseFromBuffer reads, in bytes (trailing NULs not counted): 256 MiB
    // unless the host sets another. A larger packet is refused with kXMPErr_BadXML (201) before
    // anything of it is read, so a hostile buffer cannot make the tree outgrow memory; the
    // parsed tree takes a few times the packet's size. FindXMPPacket holds a packet it has to
    // inflate to the same limit. The limit is shared by the whole process and read by each
    // parse as it starts; it may be set from any thread at any time.
    static void SetPacketSizeLimit(std::size_t bytes);
    static std::size_t GetPacketSizeLimit();

    // Simple values, structs and arrays. A getter answers false, leaving its outputs
    // untouched, when the property does not exist.
    bool GetProperty(const char* ns, const char* name, std::string* value,
                     XMP_OptionBits* options) const;
    // Creates or replaces a property. A null value with struct or array options creates an
    // empty struct or array.
    void SetProperty(const char* ns, const char* name, const char* value,
                     XMP_OptionBits options = 0);
    bool GetStructField(const char* ns, const char* structPath, const char* fieldNS,
                        const char* fieldName, std::string* value, XMP_OptionBits* options) const;
    void SetStructField(const char* ns, const char* structPath, const char* fieldNS,
                        const char* fieldName, const char* value, XMP_OptionBits options = 0);
    // Array items are counted from 1; -1 names the last item.
    bool GetArrayItem(const char* ns, const char* arrayPath, int index, std::string* value,
                      XMP_OptionBits* options) const;
    // Replaces an existing item (1 to count) or appends one (count + 1).
    void SetArrayItem(const char* ns, const char* arrayPath, int index, const char* value,
                      XMP_OptionBits itemOptions = 0);
    // Appends an item, creating the array with `arrayOptions` when it does not exist. A null
    // value with struct or array item options appends an empty struct or array.
    void AppendArrayItem(const char* ns, const char* arrayPath, XMP_OptionBits arrayOptions,
                         const char* value, XMP_OptionBits itemOptions = 0);
    // Qualifiers of a property, struct field or array item.
    bool GetQualifier(const char* ns, const char* propPath, const char* qualNS,
                      const char* qualName, std::string* value, XMP_OptionBits* options) const;
    void SetQualifier(const char* ns, const char* propPath, const char* qualNS,
                      const char* qualName, const char* value, XMP_OptionBits options = 0);
    // No effect when the property does not exist.
    void DeleteProperty(const char* ns, const char* path);
    bool PropertyExists(const char* ns, const char* path) const;
    // 0 for a missing array.
    int CountArrayItems(const char* ns, const char* arrayPath) const;

    // An independent copy (options must be 0).
    SXMPMeta Clone(XMP_OptionBits options = 0) const;
    // Removes every property.
    void EraseAll();

    // RDF/XML of the whole tree. Options: kXMP_OmitPacketWrapper (0x10) leaves out the
    // xpacket processing instructions, kXMP_UseCompactFormat (0x40) writes simple
    // properties as attributes.
    void SerializeToString(std::string* rdf, XMP_OptionBits options = 0) const;
    // Reads a packet or bare RDF/XML, replacing the object's contents. On failure the object
    // is left as it was.
    void ParseFromBuffer(const char* buffer, std::size_t length, XMP_OptionBits options = 0);

    // Identity of the shared object: equal for handles that share one object.
    const void* GetInternalRef() const noexcept { return m_object.get(); }

private:
    friend struct detail::MetaAccess;
    std::shared_ptr<detail::MetaObject> m_object;
};

// Walks the nodes of a metadata object below a namespace or path. The walk is a snapshot taken
// when the iterator is made. Options: kXMP_IterJustChildren (0x100) reports only the immediate
// children of the starting node, kXMP_IterJustLeafName (0x400) reports each node by its
// qualified leaf name ("prefix:name") instead of its full path, kXMP_IterOmitQualifiers omits
// qualifiers. With an empty `ns` and `path` the whole tree is walked.
class ORVTEMPORALXMP_API TXMPIterator {
public:
    TXMPIterator(const SXMPMeta& meta, const char* ns, const char* path,
                 XMP_OptionBits options = 0);
    ~TXMPIterator();
    TXMPIterator(const TXMPIterator&) = delete;
    TXMPIterator& operator=(const TXMPIterator&) = delete;

    // The next node; false at the end. Every output may be null.
    bool Next(std::string* ns, std::string* path, std::string* value, XMP_OptionBits* options);

private:
    std::unique_ptr<detail::IteratorState> m_state;
};

// Path and tree utilities.
class ORVTEMPORALXMP_API SXMPUtils {
public:
    // "arrayPath[index]"; index from 1, -1 gives "arrayPath[last()]".
    static void MakeArrayItemPath(const char* ns, const char* arrayPath, int index,
                                  std::string* path);
    // "structPath/prefix:fieldName", with the prefix registered for fieldNS.
    static void MakeStructFieldPath(const char* ns, const char* structPath, const char* fieldNS,
                                    const char* fieldName, std::string* path);
    // "propPath/?prefix:qualName".
    static void MakeQualifierPath(const char* ns, const char* propPath, const char* qualNS,
                                  const char* qualName, std::string* path);
    // Copies the subtree at sourceNS/sourceRoot of `source` to destNS/destRoot of `dest`,
    // replacing what is there. "*" for sourceNS and sourceRoot copies every top-level property
    // of the source, each as a field of the struct at destRoot (or as top-level properties when
    // destRoot is "*" as well). The copy shares the source's nodes until either side writes.
    // Throws XMP_Error 4 "Null output SXMPMeta pointer" when dest is null.
    static void CopySubtree(const SXMPMeta& source, SXMPMeta* dest, const char* sourceNS,
                            const char* sourceRoot, const char* destNS, const char* destRoot,
                            XMP_OptionBits options = 0);
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_XMP_META_H
