#pragma once

namespace Ferrox
{
/** Packs that know whether they are amp expansions implement this beside ArtistPackInterface; a pack without it
    counts as an artist expansion. */
class ExpansionKindInterface
{
public:
    virtual ~ExpansionKindInterface() = default;
    [[nodiscard]] virtual bool isAmpExpansion() const = 0;
};
} // namespace Ferrox
