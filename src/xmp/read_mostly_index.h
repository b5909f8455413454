// A hash index from text keys to entries that never change once added, for the tables that
// every thread of the process reads and that only grow: lookups take no lock, so threads that
// meet only known keys never wait for each other; inserts are serialised by the owner's mutex.
//
// A reader sees a slot either empty or holding a complete entry: the entry is built before a
// release store publishes it, and a grown table is filled before a release store publishes
// it. A table that has been grown out of is kept, not freed, because a reader may still be
// probing it; tables double, so the old ones together hold fewer slots than the current one.
#ifndef ORVTEMPORALXMP_XMP_READ_MOSTLY_INDEX_H
#define ORVTEMPORALXMP_XMP_READ_MOSTLY_INDEX_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

template <typename Entry, std::string_view (*KeyOf)(const Entry&)> class ReadMostlyIndex {
public:
    ReadMostlyIndex() { Publish(std::make_unique<Table>(kFirstSize)); }
    ReadMostlyIndex(const ReadMostlyIndex&) = delete;
    ReadMostlyIndex& operator=(const ReadMostlyIndex&) = delete;

    // Safe on any thread at any time; null when no entry has this key.
    const Entry* Find(std::string_view key) const {
        const Table* table = m_current.load(std::memory_order_acquire);
        for (std::size_t i = Hash(key) & table->mask;; i = (i + 1) & table->mask) {
            const Entry* entry = table->slots[i].load(std::memory_order_acquire);
            if (entry == nullptr || KeyOf(*entry) == key) {
                return entry;
            }
        }
    }

    // The caller holds the lock that serialises inserts and has found no entry with this
    // entry's key. `entry` must stay where it is for as long as the index lives.
    void Insert(const Entry* entry) {
        Table* table = m_tables.back().get();
        // At most half full, so probe runs stay short and a probe always meets an empty slot.
        if ((m_count + 1) * 2 > table->mask + 1) {
            auto grown = std::make_unique<Table>(2 * (table->mask + 1));
            for (std::size_t i = 0; i <= table->mask; ++i) {
                if (const Entry* old = table->slots[i].load(std::memory_order_relaxed)) {
                    Place(*grown, old);
                }
            }
            table = grown.get();
            Publish(std::move(grown));
        }
        Place(*table, entry);
        ++m_count;
    }

    std::size_t size() const { return m_count; }

private:
    static constexpr std::size_t kFirstSize = 64;

    struct Table {
        explicit Table(std::size_t size)
            : mask(size - 1), slots(std::make_unique<std::atomic<const Entry*>[]>(size)) {
            for (std::size_t i = 0; i < size; ++i) {
                slots[i].store(nullptr, std::memory_order_relaxed);
            }
        }
        std::size_t mask;
        std::unique_ptr<std::atomic<const Entry*>[]> slots;
    };

    static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

    static void Place(Table& table, const Entry* entry) {
        std::size_t i = Hash(KeyOf(*entry)) & table.mask;
        while (table.slots[i].load(std::memory_order_relaxed) != nullptr) {
            i = (i + 1) & table.mask;
        }
        table.slots[i].store(entry, std::memory_order_release);
    }

    void Publish(std::unique_ptr<Table> table) {
        m_current.store(table.get(), std::memory_order_release);
        m_tables.push_back(std::move(table));
    }

    std::atomic<const Table*> m_current{nullptr};
    std::vector<std::unique_ptr<Table>> m_tables; // every table published, the current last
    std::size_t m_count = 0;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_READ_MOSTLY_INDEX_H
