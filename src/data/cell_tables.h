// The storage of the source tables: prefecture x district cells (candidate
// counts) and prefecture x district x candidate cells (votes and parties),
// sized when an election is chosen. Readers index them as the plain arrays
// they replace: table[k][d] and table[k][d][c]. A district's candidates are
// contiguous, so table[k][d] also converts to a pointer to its first cell and
// runs in a range-for over every slot of the district.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorix {

// The cells of one prefecture (districts) or of one district (candidates).
template <class T> class CellRow
{
public:
    CellRow(T* cells, int32_t size) : cells_(cells), size_(size) {}
    operator T*() const { return cells_; } // row[i] indexes like an array
    T* begin() const { return cells_; }
    T* end() const { return cells_ + size_; }
    int32_t size() const { return size_; }

private:
    T* cells_;
    int32_t size_;
};

// prefecture x district.
template <class T> class DistrictTable
{
public:
    static constexpr int32_t kPrefectures = 47;

    DistrictTable() = default;
    explicit DistrictTable(int32_t districts)
        : districts_(districts), cells_(static_cast<size_t>(kPrefectures * districts))
    {
    }

    CellRow<T> operator[](int k)
    {
        return {cells_.data() + static_cast<ptrdiff_t>(k) * districts_, districts_};
    }
    CellRow<const T> operator[](int k) const
    {
        return {cells_.data() + static_cast<ptrdiff_t>(k) * districts_, districts_};
    }

    // Districts a prefecture has room for.
    int32_t districts() const { return districts_; }
    // Every cell, prefecture by prefecture.
    const std::vector<T>& cells() const { return cells_; }
    bool operator==(const DistrictTable&) const = default;

private:
    int32_t districts_ = 0;
    std::vector<T> cells_;
};

// prefecture x district x candidate.
template <class T> class CandidateTable
{
public:
    static constexpr int32_t kPrefectures = 47;

    template <class Cell> class Prefecture
    {
    public:
        Prefecture(Cell* cells, int32_t candidates) : cells_(cells), candidates_(candidates) {}
        CellRow<Cell> operator[](int d) const
        {
            return {cells_ + static_cast<ptrdiff_t>(d) * candidates_, candidates_};
        }

    private:
        Cell* cells_;
        int32_t candidates_;
    };

    CandidateTable() = default;
    CandidateTable(int32_t districts, int32_t candidates)
        : districts_(districts), candidates_(candidates),
          cells_(static_cast<size_t>(kPrefectures * districts * candidates))
    {
    }

    Prefecture<T> operator[](int k) { return {cells_.data() + offset(k), candidates_}; }
    Prefecture<const T> operator[](int k) const { return {cells_.data() + offset(k), candidates_}; }

    // Districts a prefecture, and candidates a district, have room for.
    int32_t districts() const { return districts_; }
    int32_t candidates() const { return candidates_; }
    const std::vector<T>& cells() const { return cells_; }
    bool operator==(const CandidateTable&) const = default;

private:
    ptrdiff_t offset(int k) const { return static_cast<ptrdiff_t>(k) * districts_ * candidates_; }

    int32_t districts_ = 0;
    int32_t candidates_ = 0;
    std::vector<T> cells_;
};

} // namespace quorix
