#include "platform/db/ColumnArray.h"

#include <atomic>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace db::columnmemory {

namespace {

// From this size on an array has a mapping of its own.
constexpr size_t kMappedFrom = size_t(1) << 20;

std::atomic<size_t> g_mapped{0};

size_t PageSize() {
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

bool Mapped(size_t bytes) {
    return bytes >= kMappedFrom;
}

size_t MappedLength(size_t bytes) {
    const size_t page = PageSize();
    return (bytes + page - 1) / page * page;
}

// A column of many rows is written from end to end: in pages of 2 MB (where the system has them) it takes one
// fault where it would take 512.
void AskForLargePages(void* p, size_t length) {
    constexpr size_t kLargePage = size_t(2) << 20;
    if (length >= kLargePage) madvise(p, length, MADV_HUGEPAGE);
}

void* Map(size_t bytes) {
    void* p = mmap(nullptr, MappedLength(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    AskForLargePages(p, MappedLength(bytes));
    g_mapped += MappedLength(bytes);
    return p;
}

void Unmap(void* p, size_t bytes) {
    munmap(p, MappedLength(bytes));
    g_mapped -= MappedLength(bytes);
}

void* HeapAllocate(size_t bytes) {
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

void* Allocate(size_t bytes) {
    if (bytes == 0) return nullptr;
    return Mapped(bytes) ? Map(bytes) : HeapAllocate(bytes);
}

void* Resize(void* p, size_t oldBytes, size_t newBytes) {
    if (!p) return Allocate(newBytes);
    if (newBytes == 0) {
        Free(p, oldBytes);
        return nullptr;
    }
    if (Mapped(oldBytes) && Mapped(newBytes)) {
        void* q = mremap(p, MappedLength(oldBytes), MappedLength(newBytes), MREMAP_MAYMOVE);
        if (q == MAP_FAILED) throw std::bad_alloc();
        AskForLargePages(q, MappedLength(newBytes));
        g_mapped += MappedLength(newBytes);
        g_mapped -= MappedLength(oldBytes);
        return q;
    }
    if (!Mapped(oldBytes) && !Mapped(newBytes)) {
        void* q = std::realloc(p, newBytes);
        if (!q) throw std::bad_alloc();
        return q;
    }
    // from the heap to a mapping, or back
    void* q = Allocate(newBytes);
    std::memcpy(q, p, oldBytes < newBytes ? oldBytes : newBytes);
    Free(p, oldBytes);
    return q;
}

void Free(void* p, size_t bytes) {
    if (!p) return;
    if (Mapped(bytes))
        Unmap(p, bytes);
    else
        std::free(p);
}

size_t MappedBytes() {
    return g_mapped.load();
}

} // namespace db::columnmemory
