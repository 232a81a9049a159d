#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace Ferrox
{

/**
    A dense array of up to three dimensions, column-major, that owns its elements or views
    a sub-range of another tensor's elements.

    Element (i, j, k) lives at data[i * stride0 + j * stride1 + k * stride2]. An owner has
    the strides (1, shape0, shape0 * shape1); a view keeps its source's strides. In the neural
    model dimension 0 is the channel, dimension 1 is time and dimension 2 the kernel tap.

    Operations check shapes and throw std::runtime_error on misuse, changing nothing. A view
    borrows: it must not outlive its source, and resizing the source invalidates it.

    @code
    Tensor<float> signal(16, 1024, 1);
    auto lastColumns = signal.view(0, Tensor<float>::end, -64, Tensor<float>::end);
    lastColumns.setZero();
    @endcode
*/
template <typename T>
class Tensor
{
public:
    /** Passed as an end index, stands for the dimension's size. */
    static constexpr std::int64_t end = std::numeric_limits<std::int64_t>::max();

    /** An owner of shape0 x shape1 x shape2 zeros. */
    explicit Tensor(std::uint64_t shape0 = 0, std::uint64_t shape1 = 1, std::uint64_t shape2 = 1);

    Tensor(Tensor&& other) noexcept;
    Tensor& operator=(Tensor&& other) noexcept;
    Tensor(const Tensor&) = delete;
    Tensor& operator=(const Tensor&) = delete;

    /**
        Gives an owner a new shape. Elements keep their values at their storage positions and
        new ones are zero; nothing is cleared. Does not allocate when the new element count fits
        the capacity already reserved. Throws "Cannot resize a view" on a view.
    */
    void resize(std::uint64_t shape0, std::uint64_t shape1 = 1, std::uint64_t shape2 = 1);

    /** Reserves storage for `numElements` so that later resizes up to it do not allocate (owners only). */
    void reserve(std::uint64_t numElements);

    /** Sets every element reachable through the shape and strides to zero. */
    void setZero() noexcept;

    /**
        A view of the half-open ranges [begin, end) of each dimension. An end of Tensor::end
        means the dimension's size; a negative index counts from the end. Throws
        "Invalid view range N" for the first dimension N whose range is empty or outside.
    */
    [[nodiscard]] Tensor view(std::int64_t begin0, std::int64_t end0, std::int64_t begin1 = 0, std::int64_t end1 = end,
                              std::int64_t begin2 = 0, std::int64_t end2 = end);

    /** Copies `other` element by element; throws "Cannot copy from tensor with different shape". */
    void copyFrom(const Tensor& other);

    /** this += other element by element; throws "Cannot add tensor with different shape". */
    void add(const Tensor& other);

    /** out = this - other element by element; throws "Cannot subtract tensors with different shapes". */
    void subtract(const Tensor& other, Tensor& out) const;

    /** Multiplies every element by `factor`. */
    void scale(T factor) noexcept;

    /** Copies from a double array indexed with this tensor's own offsets. */
    void copyFromDoubles(const double* source) noexcept;

    /** Copies to a double array indexed with this tensor's own offsets. */
    void copyToDoubles(double* destination) const noexcept;

    /** True when the strides are those of an owner of this shape. */
    [[nodiscard]] bool isContiguous() const noexcept;

    [[nodiscard]] bool isView() const noexcept { return viewFlag; }
    [[nodiscard]] std::uint64_t getShape(int dimension) const noexcept
    {
        return shape[static_cast<std::size_t>(dimension)];
    }
    [[nodiscard]] std::int64_t getStride(int dimension) const noexcept
    {
        return strides[static_cast<std::size_t>(dimension)];
    }
    [[nodiscard]] std::uint64_t getNumElements() const noexcept { return shape[0] * shape[1] * shape[2]; }
    [[nodiscard]] bool hasSameShape(const Tensor& other) const noexcept { return shape == other.shape; }

    [[nodiscard]] T* getData() noexcept { return data; }
    [[nodiscard]] const T* getData() const noexcept { return data; }

    [[nodiscard]] T& operator()(std::uint64_t i, std::uint64_t j = 0, std::uint64_t k = 0) noexcept
    {
        return data[offset(i, j, k)];
    }
    [[nodiscard]] const T& operator()(std::uint64_t i, std::uint64_t j = 0, std::uint64_t k = 0) const noexcept
    {
        return data[offset(i, j, k)];
    }

private:
    [[nodiscard]] std::int64_t offset(std::uint64_t i, std::uint64_t j, std::uint64_t k) const noexcept
    {
        return static_cast<std::int64_t>(i) * strides[0] + static_cast<std::int64_t>(j) * strides[1] +
               static_cast<std::int64_t>(k) * strides[2];
    }

    template <typename Function>
    void forEachOffset(Function&& function) const noexcept;

    std::vector<T> storage;
    std::array<std::uint64_t, 3> shape {};
    std::array<std::int64_t, 3> strides {};
    T* data = nullptr;
    bool viewFlag = false;
};

extern template class Tensor<float>;
extern template class Tensor<double>;

} // namespace Ferrox
