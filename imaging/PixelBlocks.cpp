// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PixelBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <vector>

namespace lmk::pixelblocks {

namespace {

using Clock = std::chrono::steady_clock;

// Enough for an edit's two big buffers (its working copy and the undo step it replaces) and the
// reduced copies the views make of a photo, which come back and are taken again in one burst.
constexpr std::size_t kKeptByDefault = 8;

struct TKept {
    std::uint8_t *Block = nullptr;
    std::size_t Capacity = 0;
    Clock::time_point Since;
};

// The kept buffers and the counts of live ones. Buffers given back are freed under the lock:
// giving back memory takes a few milliseconds, and no list has to grow (and fail) on the way.
struct TStore {
    std::mutex Lock;
    std::vector<TKept> Kept;  // the oldest first
    std::size_t KeptBytes = 0;
    std::size_t LiveBytes = 0;
    std::size_t MostLiveBytes = 0;
    std::size_t MostKept = kKeptByDefault;

    TStore() { Kept.reserve(MostKept); }

    // Takes the kept buffer that fits `bytes` most closely, or none. A buffer serves a picture
    // up to a third smaller than itself (a 32-bit picture's buffer the same picture in 24 bits),
    // not one so much smaller that a small picture would hold a big buffer.
    std::uint8_t *TakeKept(std::size_t bytes, std::size_t &capacity)
    {
        auto best = Kept.end();
        for (auto it = Kept.begin(); it != Kept.end(); ++it)
            if (it->Capacity >= bytes && it->Capacity - bytes <= it->Capacity / 3
                && (best == Kept.end() || it->Capacity < best->Capacity))
                best = it;
        if (best == Kept.end())
            return nullptr;
        std::uint8_t *block = best->Block;
        capacity = best->Capacity;
        KeptBytes -= capacity;
        Kept.erase(best);
        ASAN_UNPOISON_MEMORY_REGION(block, capacity);
        return block;
    }

    // A kept buffer is marked unusable for AddressSanitizer, which then still finds a use of a
    // freed picture's pixels.
    void Keep(std::uint8_t *block, std::size_t capacity)
    {
        ASAN_POISON_MEMORY_REGION(block, capacity);
        Kept.push_back({block, capacity, Clock::now()});
        KeptBytes += capacity;
    }

    void ReleaseOldest()
    {
        ASAN_UNPOISON_MEMORY_REGION(Kept.front().Block, Kept.front().Capacity);
        std::free(Kept.front().Block);
        KeptBytes -= Kept.front().Capacity;
        Kept.erase(Kept.begin());
    }

    // Gives back the oldest kept buffers until `more` fresh bytes fit beside the live and the
    // kept ones within the most that was ever live (or the live bytes and `more`, if larger).
    void MakeRoom(std::size_t more)
    {
        const std::size_t bound = std::max(MostLiveBytes, LiveBytes + more);
        while (!Kept.empty() && LiveBytes + more + KeptBytes > bound)
            ReleaseOldest();
    }

    void CountLive(std::size_t capacity)
    {
        LiveBytes += capacity;
        MostLiveBytes = std::max(MostLiveBytes, LiveBytes);
    }
};

// Never destroyed: pictures held by static objects are freed after every other static.
TStore &Store()
{
    static TStore *const store = new TStore;
    return *store;
}

// A fresh buffer in 2 MiB pages: with 4 KiB pages the kernel hands out and clears 24 000 pages
// for a 96 MB picture on its first touch; large pages cut that to a few dozen faults.
std::uint8_t *Fresh(std::size_t capacity)
{
    void *block = std::aligned_alloc(kLargeBlock, capacity);
    if (block)
        ::madvise(block, capacity, MADV_HUGEPAGE);
    return static_cast<std::uint8_t *>(block);
}

}  // namespace

std::uint8_t *Take(std::size_t bytes, std::size_t &capacity)
{
    if (bytes < kLargeBlock) {
        void *block = std::malloc(bytes == 0 ? 1 : bytes);
        if (!block)
            throw std::bad_alloc();
        capacity = bytes;
        return static_cast<std::uint8_t *>(block);
    }
    const std::size_t rounded = (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1);
    TStore &store = Store();
    const std::lock_guard lock(store.Lock);
    if (std::uint8_t *kept = store.TakeKept(rounded, capacity)) {
        store.CountLive(capacity);
        return kept;
    }
    store.MakeRoom(rounded);
    std::uint8_t *block = Fresh(rounded);
    if (!block) {
        // Short of memory: every kept buffer goes back before the last try.
        while (!store.Kept.empty())
            store.ReleaseOldest();
        block = Fresh(rounded);
    }
    if (!block)
        throw std::bad_alloc();
    store.CountLive(rounded);
    capacity = rounded;
    return block;
}

void Give(std::uint8_t *block, std::size_t capacity) noexcept
{
    if (!block)
        return;
    if (capacity < kLargeBlock) {
        std::free(block);
        return;
    }
    TStore &store = Store();
    const std::lock_guard lock(store.Lock);
    store.LiveBytes -= capacity;
    if (store.MostKept == 0) {
        std::free(block);
        return;
    }
    if (store.Kept.size() == store.MostKept)
        store.ReleaseOldest();
    store.Keep(block, capacity);
}

void KeepAtMost(std::size_t buffers)
{
    TStore &store = Store();
    const std::lock_guard lock(store.Lock);
    store.MostKept = buffers;
    store.Kept.reserve(buffers);
    while (store.Kept.size() > buffers)
        store.ReleaseOldest();
}

void ReleaseUnused(Clock::duration idle) noexcept
{
    TStore &store = Store();
    const std::lock_guard lock(store.Lock);
    const Clock::time_point before = Clock::now() - idle;
    // Buffers are kept in the order they came back, so the unused ones lead the list.
    while (!store.Kept.empty() && store.Kept.front().Since <= before)
        store.ReleaseOldest();
}

std::size_t KeptBytes() noexcept
{
    const std::lock_guard lock(Store().Lock);
    return Store().KeptBytes;
}

std::size_t LiveBytes() noexcept
{
    const std::lock_guard lock(Store().Lock);
    return Store().LiveBytes;
}

}  // namespace lmk::pixelblocks
