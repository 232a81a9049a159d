#pragma once

#include "framework/PluginGlobalSettings.h"

/** An entry holding one integer (alert bypass flags, the GUI theme number), 0 at start. */
class GlobalIntegerSettings : public PluginGlobalSettings::SubSettings
{
public:
    GlobalIntegerSettings(PluginGlobalSettings& owner, const Ferrox::String& entryKey)
        : SubSettings(owner)
        , key(entryKey)
    {
    }

    [[nodiscard]] Ferrox::String getKey() const override { return key; }
    [[nodiscard]] Ferrox::Variant::Type getVariantType() const override { return Ferrox::Variant::Type::integer; }

    /** "Unexpected Variant type" for anything but an integer. */
    [[nodiscard]] Ferrox::Result readFromVariant(const Ferrox::Variant& value) override;
    [[nodiscard]] Ferrox::Result writeToVariant(Ferrox::Variant& value) const override;

    [[nodiscard]] int getValue() const noexcept { return value; }
    void setValue(int newValue) noexcept { value = newValue; }

private:
    Ferrox::String key;
    int value = 0;
};
