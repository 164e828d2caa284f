/*
 * Elements live in the inline array until a reserve asks for more than the capacity, and from then
 * on in a heap block. Access goes through data(), which picks the storage by whether the block is
 * set. The resizing, assigning and appending calls let reserve make room before they write.
 * Clearing keeps the block, and only a move brings a vector back to its inline array.
 */
#pragma once
// A vector of trivially copyable values that keeps up to N of them inside itself and moves to
// the heap only beyond that: a level's colours fit without an allocation per record.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>

template <typename T, std::size_t N> class InlineVector {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(size_type n, const T& value) { assign(n, value); }
    InlineVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    InlineVector(const InlineVector& other) { assign(other.begin(), other.end()); }
    InlineVector(InlineVector&& other) noexcept { *this = std::move(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    // A heap block changes hands by pointer, while inline elements have to be copied because they
    // live inside the object. In the inline case this vector's own block must go first, or data()
    // would keep pointing at it.
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this == &other) return *this;
        if (other._heap) {
            _heap = std::move(other._heap);
            _capacity = other._capacity;
            _size = other._size;
        } else {
            _heap.reset();
            _capacity = N;
            _size = other._size;
            std::memcpy(_inline, other._inline, _size * sizeof(T));
        }
        other._heap.reset();
        // The source's block is gone, so its capacity must fall back to N. Had it stayed at 14
        // with N = 7, later appends would run past the inline array.
        other._capacity = N;
        other._size = 0;
        return *this;
    }

    size_type size() const { return _size; }
    bool empty() const { return _size == 0; }
    size_type capacity() const { return _capacity; }
    T* data() { return _heap ? _heap.get() : _inline; }
    const T* data() const { return _heap ? _heap.get() : _inline; }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + _size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + _size; }

    void clear() { _size = 0; }
    void reserve(size_type n) {
        if (n <= _capacity) return;
        auto bigger = std::make_unique_for_overwrite<T[]>(n);
        // Only the _size live elements are copied, so the assign calls clear first and carry
        // nothing over. The copy must come before the next line, which frees the old block.
        std::memcpy(bigger.get(), data(), _size * sizeof(T));
        _heap = std::move(bigger);
        _capacity = n;
    }
    /// New elements are left as they are, for a caller that writes them all next.
    void resize_for_overwrite(size_type n) {
        reserve(n);
        _size = n;
    }
    /// New elements are value-initialised (0 for numbers).
    void resize(size_type n) { resize(n, T{}); }
    void resize(size_type n, const T& value) {
        reserve(n);
        // When shrinking, both ends of the range are n and nothing is written. Growing from 5 to 7
        // fills entries 5 and 6.
        std::fill(data() + std::min(n, _size), data() + n, value);
        _size = n;
    }
    void assign(size_type n, const T& value) {
        clear();
        resize(n, value);
    }
    void assign(const T* first, const T* last) {
        const auto n = static_cast<size_type>(last - first);
        clear();
        reserve(n);
        if (n) std::memcpy(data(), first, n * sizeof(T));
        _size = n;
    }
    void push_back(const T& value) {
        if (_size == _capacity) reserve(_capacity * 2);
        data()[_size++] = value;
    }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return a._size == b._size && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::unique_ptr<T[]> _heap; // null while the elements fit inline
    // Equals N exactly while _heap is null; a heap block is larger than N.
    size_type _capacity = N;
    size_type _size = 0;
    T _inline [N] {};
};
