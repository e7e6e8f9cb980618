// Per-district work arrays: room for N values on the stack, which every
// district of the shipped elections fits, and on the heap beyond that, so a
// district of any size is worked on whole.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace quorix::tally {

template <class T, size_t N = 32> class Scratch
{
public:
    // n values, all T{}.
    explicit Scratch(int n)
    {
        const size_t size = n > 0 ? static_cast<size_t>(n) : 0;
        if (size > N) {
            heap_.assign(size, T{});
            data_ = heap_.data();
        } else {
            // Only the n values in use: the rest of the room is never read.
            std::fill_n(local_.data(), size, T{});
            data_ = local_.data();
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* data() { return data_; }
    const T* data() const { return data_; }
    operator T*() { return data_; }

private:
    std::array<T, N> local_;
    std::vector<T> heap_;
    T* data_ = nullptr;
};

} // namespace quorix::tally
