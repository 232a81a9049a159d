#pragma once

namespace Ferrox
{

/**
    @anyThread True when the processor and the operating system support AVX2 and FMA.
    Safe during static initialisation (it needs nothing but the processor).
*/
[[nodiscard]] bool hasAvx2AndFma() noexcept;

} // namespace Ferrox
