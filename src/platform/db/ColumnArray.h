#pragma once
// A growable array of plain values: the data set keeps each column of its rows in one. A large array lives in
// memory mapped for it alone: growing it moves the mapping (the kernel moves its pages, nothing is copied) and
// giving back the room kept for more unmaps the rest, so a column of a million rows is written once, not once
// for every doubling and once more when it is trimmed. A small array lives on the heap.

#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

namespace db {

namespace columnmemory {
// Room of `bytes` bytes (0: none); raises std::bad_alloc when there is none.
void* Allocate(size_t bytes);
// The room at `p` (of `oldBytes`; null: none) made `newBytes` long, its contents kept up to the shorter of the two; it
// may move. Raises std::bad_alloc, leaving `p` as it was, when there is no room.
void* Resize(void* p, size_t oldBytes, size_t newBytes);
void Free(void* p, size_t bytes);
// Bytes held in mappings of their own (the heap's share shows in mallinfo2).
size_t MappedBytes();
} // namespace columnmemory

template <class T> class TColumnArray {
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");

public:
    TColumnArray() = default;
    TColumnArray(const TColumnArray& other) { append(other.data(), other.size()); }
    TColumnArray(TColumnArray&& other) noexcept { swap(other); }
    TColumnArray& operator=(TColumnArray other) noexcept {
        swap(other);
        return *this;
    }
    ~TColumnArray() { columnmemory::Free(m_data, m_capacity * sizeof(T)); }

    void swap(TColumnArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }

    void reserve(size_t n) {
        if (n > m_capacity) SetCapacity(n);
    }
    void push_back(T value) {
        if (m_size == m_capacity) SetCapacity(Grown(m_size + 1));
        m_data[m_size++] = value;
    }
    void append(const T* values, size_t n) {
        if (n == 0) return;
        if (m_size + n > m_capacity) SetCapacity(Grown(m_size + n));
        std::memcpy(static_cast<void*>(m_data + m_size), values, n * sizeof(T));
        m_size += n;
    }
    void resize(size_t n, T value = T()) {
        if (n > m_capacity) SetCapacity(n);
        for (size_t i = m_size; i < n; ++i)
            m_data[i] = value;
        m_size = n;
    }
    // The values of another range, each converted to T.
    template <class It> void assign(It first, It last) {
        m_size = 0;
        reserve(size_t(std::distance(first, last)));
        for (; first != last; ++first)
            m_data[m_size++] = T(*first);
    }
    void shrink_to_fit() {
        if (m_capacity > m_size) SetCapacity(m_size);
    }
    // Empty, with no room kept.
    void release() { TColumnArray().swap(*this); }

private:
    size_t Grown(size_t needed) const {
        const size_t doubled = m_capacity < 8 ? 16 : m_capacity * 2;
        return needed > doubled ? needed : doubled;
    }
    void SetCapacity(size_t n) {
        m_data = static_cast<T*>(columnmemory::Resize(m_data, m_capacity * sizeof(T), n * sizeof(T)));
        m_capacity = n;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace db
