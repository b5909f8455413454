// The two queues of an index run: the files the walk found, for the workers to read, and
// the rows the workers made, for the writer to store.
#ifndef TEMPORAL_XMP_INDEX_QUEUES_H
#define TEMPORAL_XMP_INDEX_QUEUES_H

#include "archive_walk.h"
#include "index_rows.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace temporal_xmp {

// The files the walk found that must be read, for the workers to take as they come: a worker
// starts on the first file while the walk goes on. Not bounded: it holds no more than the
// paths of the files still to read.
class WorkQueue {
public:
    struct Item {
        FoundFile file;
        bool mayBeKnown = false; // the index holds a row of this path
    };
    void Push(Item item) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_items.push_back(std::move(item));
        }
        m_ready.notify_one();
    }
    // Waits for a file; false once the walk is over and every file taken, or the run gives up.
    bool Pop(Item* item) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_items.empty() || m_finished; });
        if (m_items.empty()) {
            return false;
        }
        *item = std::move(m_items.front());
        m_items.pop_front();
        return true;
    }
    // No more files: the walk is over, or (`drop`) the run gives up on those still waiting.
    void Finish(bool drop) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
            if (drop) {
                m_items.clear();
            }
        }
        m_ready.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Item> m_items;
    bool m_finished = false;
};

struct ReadFile {
    IndexedFile file;
    bool mayBeKnown = false;
};

// The results of the workers, handed to the writer in the order they finish. Bounded, so that
// fast workers wait for the writer rather than fill the memory. Once full, the workers wait
// until the writer has taken half of it: woken for every file it took, they would take turns
// on the writer's core and cost it a wake-up each time, and the writer is what the run waits
// for. How many results there will be is known once the walk is over.
class ResultQueue {
public:
    explicit ResultQueue(std::size_t bound) : m_bound(bound) {}
    // Waits for room; once the queue is closed, drops the result instead.
    void Push(ReadFile file) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [&] { return !m_full || m_closed; });
        if (m_closed) {
            return;
        }
        m_items.push_back(std::move(file));
        m_full = m_items.size() >= m_bound;
        m_ready.notify_one();
    }
    // Waits for a result; false once all there will be are taken.
    bool Pop(ReadFile* file) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock,
                     [&] { return !m_items.empty() || (m_totalKnown && m_taken == m_total); });
        if (m_items.empty()) {
            return false;
        }
        *file = std::move(m_items.front());
        m_items.pop_front();
        ++m_taken;
        if (m_full && m_items.size() <= m_bound / 2) {
            m_full = false;
            m_room.notify_all();
        }
        return true;
    }
    // The walk is over and found `total` files to read.
    void SetTotal(std::size_t total) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_total = total;
            m_totalKnown = true;
        }
        m_ready.notify_all();
    }
    // Files the writer is done with, for the workers to free between the files they read.
    void Recycle(std::vector<IndexedFile> files) {
        if (files.empty()) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recycled.empty()) {
            m_recycled.swap(files);
        } else {
            std::move(files.begin(), files.end(), std::back_inserter(m_recycled));
        }
    }
    // Frees what the writer handed back, outside the lock.
    void FreeRecycled() {
        std::vector<IndexedFile> files;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            files.swap(m_recycled);
        }
    }
    // The writer gave up: no worker may wait for it any longer.
    void Close() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_room.notify_all();
    }

private:
    std::size_t m_bound;
    bool m_full = false;
    bool m_closed = false;
    bool m_totalKnown = false;
    std::size_t m_total = 0;
    std::size_t m_taken = 0;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<ReadFile> m_items;
    std::vector<IndexedFile> m_recycled;
};

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_INDEX_QUEUES_H
