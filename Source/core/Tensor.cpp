/*
 * Implements a three-dimensional array whose elements sit either in its own vector or in another
 * tensor's. Access goes through the data pointer and the strides, so owners and views share the
 * same code. The element-wise operations check shapes first where another tensor is involved, then
 * run one flat loop if each tensor is contiguous, or walk the indices otherwise. Whatever may
 * reallocate the vector must refresh data afterwards, and leaves earlier views pointing at
 * released memory.
 */
#include "core/Tensor.h"

#include <algorithm>
#include <stdexcept>

namespace Ferrox
{

template <typename T>
Tensor<T>::Tensor(std::uint64_t shape0, std::uint64_t shape1, std::uint64_t shape2)
{
    resize(shape0, shape1, shape2);
}

// Moving a vector hands over its buffer, so the copied data pointer stays valid for owners and
// views alike. The source is left with no elements and a null pointer, but keeps its view flag.
template <typename T>
Tensor<T>::Tensor(Tensor&& other) noexcept
    : storage(std::move(other.storage))
    , shape(other.shape)
    , strides(other.strides)
    , data(other.data)
    , viewFlag(other.viewFlag)
{
    other.shape = {};
    other.data = nullptr;
}

template <typename T>
Tensor<T>& Tensor<T>::operator=(Tensor&& other) noexcept
{
    storage = std::move(other.storage);
    shape = other.shape;
    strides = other.strides;
    data = other.data;
    viewFlag = other.viewFlag;
    other.shape = {};
    other.data = nullptr;
    return *this;
}

template <typename T>
void Tensor<T>::resize(std::uint64_t shape0, std::uint64_t shape1, std::uint64_t shape2)
{
    if (viewFlag)
        throw std::runtime_error("Cannot resize a view");

    // The vector grows before the shape changes, so a failed allocation leaves the tensor as it
    // was. Values stay at their flat positions: going from 2 x 3 to 3 x 2, the element at position
    // 2 moves from (0, 1) to (2, 0).
    storage.resize(shape0 * shape1 * shape2);
    shape = { shape0, shape1, shape2 };
    strides = { 1, static_cast<std::int64_t>(shape0), static_cast<std::int64_t>(shape0 * shape1) };
    data = storage.data();
}

template <typename T>
void Tensor<T>::reserve(std::uint64_t numElements)
{
    if (viewFlag)
        throw std::runtime_error("Cannot resize a view");

    storage.reserve(numElements);
    data = storage.data();
}

// Compares all three strides, even for a dimension of size 1. Columns 5 to 8 of a 16 x 1024 owner
// have shape (16, 4, 1) and strides (1, 16, 16384); as 16384 is not 16 * 4, such a view counts as
// strided and takes the index loops.
template <typename T>
bool Tensor<T>::isContiguous() const noexcept
{
    return strides[0] == 1 && strides[1] == static_cast<std::int64_t>(shape[0]) &&
           strides[2] == static_cast<std::int64_t>(shape[0] * shape[1]);
}

// Visits the elements with the first index running fastest and passes offsets relative to data,
// valid only for arrays laid out with this tensor's strides.
template <typename T>
template <typename Function>
void Tensor<T>::forEachOffset(Function&& function) const noexcept
{
    for (std::uint64_t k = 0; k < shape[2]; ++k)
        for (std::uint64_t j = 0; j < shape[1]; ++j)
            for (std::uint64_t i = 0; i < shape[0]; ++i)
                function(offset(i, j, k));
}

template <typename T>
void Tensor<T>::setZero() noexcept
{
    if (isContiguous())
        std::fill(data, data + getNumElements(), T {});
    else
        forEachOffset([this](std::int64_t at) { data[at] = T {}; });
}

template <typename T>
Tensor<T> Tensor<T>::view(std::int64_t begin0, std::int64_t end0, std::int64_t begin1, std::int64_t end1,
                          std::int64_t begin2, std::int64_t end2)
{
    std::array<std::int64_t, 3> begins { begin0, begin1, begin2 };
    std::array<std::int64_t, 3> ends { end0, end1, end2 };
    static const char* const messages[] = { "Invalid view range 0", "Invalid view range 1", "Invalid view range 2" };

    for (std::size_t d = 0; d < 3; ++d)
    {
        const auto size = static_cast<std::int64_t>(shape[d]);
        // The end marker is replaced first, so the steps below see only real indices. With size
        // 1024, index -64 becomes 1023 - 63 = 960, and -1025 wraps round to 1023. An end of -1
        // becomes 1023 and, being exclusive, leaves out the last element.
        if (ends[d] == end)
            ends[d] = size;
        // A negative index counts from the end; an empty dimension cannot make it valid.
        for (auto* index : { &begins[d], &ends[d] })
            if (*index < 0)
                *index = size > 0 ? size - 1 - ((-*index - 1) % size) : *index;
        // Requires begin < end, so a view has at least one element in each dimension.
        if (!(0 <= begins[d] && begins[d] < ends[d] && ends[d] <= size))
            throw std::runtime_error(messages[d]);
    }

    Tensor result;
    result.shape = { static_cast<std::uint64_t>(ends[0] - begins[0]), static_cast<std::uint64_t>(ends[1] - begins[1]),
                     static_cast<std::uint64_t>(ends[2] - begins[2]) };
    result.strides = strides;
    // Offsets are taken from this tensor's own data and strides, so a view of a view works too.
    // Starting at column 960 of a 16 x 1024 owner moves the pointer by 960 * 16 = 15360 elements.
    result.data = data + begins[0] * strides[0] + begins[1] * strides[1] + begins[2] * strides[2];
    result.viewFlag = true;
    return result;
}

template <typename T>
void Tensor<T>::copyFrom(const Tensor& other)
{
    if (!hasSameShape(other))
        throw std::runtime_error("Cannot copy from tensor with different shape");

    if (isContiguous() && other.isContiguous())
    {
        std::copy(other.data, other.data + getNumElements(), data);
        return;
    }
    // The two tensors may have different strides, so each computes its own offset from the shared
    // indices; forEachOffset would fit only one of them.
    for (std::uint64_t k = 0; k < shape[2]; ++k)
        for (std::uint64_t j = 0; j < shape[1]; ++j)
            for (std::uint64_t i = 0; i < shape[0]; ++i)
                (*this)(i, j, k) = other(i, j, k);
}

template <typename T>
void Tensor<T>::add(const Tensor& other)
{
    if (!hasSameShape(other))
        throw std::runtime_error("Cannot add tensor with different shape");

    if (isContiguous() && other.isContiguous())
    {
        const auto count = getNumElements();
        for (std::uint64_t i = 0; i < count; ++i)
            data[i] += other.data[i];
        return;
    }
    for (std::uint64_t k = 0; k < shape[2]; ++k)
        for (std::uint64_t j = 0; j < shape[1]; ++j)
            for (std::uint64_t i = 0; i < shape[0]; ++i)
                (*this)(i, j, k) += other(i, j, k);
}

// Since each element is read before the same position is written, out may be this tensor or other
// itself.
template <typename T>
void Tensor<T>::subtract(const Tensor& other, Tensor& out) const
{
    if (!hasSameShape(other) || !hasSameShape(out))
        throw std::runtime_error("Cannot subtract tensors with different shapes");

    if (isContiguous() && other.isContiguous() && out.isContiguous())
    {
        const auto count = getNumElements();
        for (std::uint64_t i = 0; i < count; ++i)
            out.data[i] = data[i] - other.data[i];
        return;
    }
    for (std::uint64_t k = 0; k < shape[2]; ++k)
        for (std::uint64_t j = 0; j < shape[1]; ++j)
            for (std::uint64_t i = 0; i < shape[0]; ++i)
                out(i, j, k) = (*this)(i, j, k) - other(i, j, k);
}

template <typename T>
void Tensor<T>::scale(T factor) noexcept
{
    if (isContiguous())
    {
        const auto count = getNumElements();
        for (std::uint64_t i = 0; i < count; ++i)
            data[i] *= factor;
        return;
    }
    forEachOffset([this, factor](std::int64_t at) { data[at] *= factor; });
}

// For a strided view the source has the same gaps as the view. Shape (2, 3, 1) with a column
// stride of 16 reads offsets 0, 1, 16, 17, 32 and 33, so source needs at least 34 doubles.
template <typename T>
void Tensor<T>::copyFromDoubles(const double* source) noexcept
{
    if (isContiguous())
    {
        const auto count = getNumElements();
        for (std::uint64_t i = 0; i < count; ++i)
            data[i] = static_cast<T>(source[i]);
        return;
    }
    forEachOffset([this, source](std::int64_t at) { data[at] = static_cast<T>(source[at]); });
}

// On a strided view, positions of destination that fall between the view's columns are left
// untouched.
template <typename T>
void Tensor<T>::copyToDoubles(double* destination) const noexcept
{
    if (isContiguous())
    {
        const auto count = getNumElements();
        for (std::uint64_t i = 0; i < count; ++i)
            destination[i] = static_cast<double>(data[i]);
        return;
    }
    forEachOffset([this, destination](std::int64_t at) { destination[at] = static_cast<double>(data[at]); });
}

// The member templates are defined in this source, so other sources can link only against the
// element types instantiated here; they match the extern declarations in the header.
template class Tensor<float>;
template class Tensor<double>;

} // namespace Ferrox
