#pragma once

namespace Ferrox
{

/** Empty base that forbids copy construction and copy assignment of the classes that derive from it. */
class Uncopyable
{
protected:
    constexpr Uncopyable() noexcept = default;
    ~Uncopyable() = default;

public:
    Uncopyable(const Uncopyable&) = delete;
    Uncopyable& operator=(const Uncopyable&) = delete;
};

} // namespace Ferrox
