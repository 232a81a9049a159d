#pragma once

#include "core/Set.h"
#include "framework/PluginGlobalSettings.h"

/** The "Favorite Packs" entry: the names of the user's favourite packs, in the order they were added, each once.
    In the file: an array of texts. */
class FavoritePackSettings : public PluginGlobalSettings::SubSettings
{
public:
    explicit FavoritePackSettings(PluginGlobalSettings& owner)
        : SubSettings(owner)
    {
    }

    [[nodiscard]] Ferrox::String getKey() const override { return Ferrox::String("Favorite Packs"); }
    [[nodiscard]] Ferrox::Variant::Type getVariantType() const override { return Ferrox::Variant::Type::array; }

    /** Takes the texts of an array ("Unexpected Variant type" otherwise); other elements are skipped and a
        repeated name is kept once. */
    [[nodiscard]] Ferrox::Result readFromVariant(const Ferrox::Variant& value) override;

    /** Appends each name to an array Variant ("Unexpected Variant type" for any other). */
    [[nodiscard]] Ferrox::Result writeToVariant(Ferrox::Variant& value) const override;

    [[nodiscard]] const Ferrox::Set<Ferrox::String>& getFavoritePacks() const noexcept { return packs; }
    [[nodiscard]] bool isFavoritePack(const Ferrox::String& name) const { return packs.indexOf(name) >= 0; }

    /** Adds a name and saves the entry; "OK" without writing when it is there already. */
    Ferrox::Result addFavoritePack(const Ferrox::String& name);

    /** Removes a name and saves the entry; "OK" without writing when it is not there. */
    Ferrox::Result removeFavoritePack(const Ferrox::String& name);

private:
    Ferrox::Set<Ferrox::String> packs;
};
