#pragma once
// A growable array of trivially copyable values that hands out uninitialised room: the reader
// appends thousands of small records and must not pay for zero-filling or a call per element.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace platform::nrbf {

template <typename T> class PodVector {
    // Elements live in raw storage: T must be an implicit-lifetime type.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    std::size_t size() const { return _size; }
    std::size_t capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }
    T* data() { return _data.get(); }
    const T* data() const { return _data.get(); }
    T& operator[](std::size_t i) { return _data[i]; }
    const T& operator[](std::size_t i) const { return _data[i]; }
    T& back() { return _data[_size - 1]; }
    T* begin() { return _data.get(); }
    T* end() { return _data.get() + _size; }
    const T* begin() const { return _data.get(); }
    const T* end() const { return _data.get() + _size; }

    void clear() { _size = 0; }
    void reserve(std::size_t n) {
        if (n <= _capacity) return;
        Storage bigger(static_cast<T*>(::operator new(n * sizeof(T))));
        if (_size) std::memcpy(bigger.get(), _data.get(), _size * sizeof(T));
        _data = std::move(bigger);
        _capacity = n;
    }
    /// Room for n more elements without moving, grown geometrically: asking for a little more
    /// each time stays linear.
    void ReserveMore(std::size_t n) {
        if (_size + n > _capacity) reserve(std::max(_capacity * 2, _size + n));
    }
    /// Room for n more elements, not initialised; returns the first.
    T* Extend(std::size_t n) {
        ReserveMore(n);
        T* p = _data.get() + _size;
        _size += n;
        return p;
    }
    void push_back(const T& v) { *Extend(1) = v; }
    void pop_back() { --_size; }
    void append(const T* p, std::size_t n) {
        if (n) std::memcpy(Extend(n), p, n * sizeof(T));
    }
    void resize(std::size_t n) {
        if (n > _size) Extend(n - _size);
        _size = n;
    }

private:
    struct Free {
        void operator()(T* p) const { ::operator delete(p); }
    };
    using Storage = std::unique_ptr<T[], Free>;
    Storage _data;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

} // namespace platform::nrbf
