#pragma once

#include "core/Array.h"
#include "framework/PluginGlobalSettings.h"

/** The layout of a browser's filter lists: which filters show, in which order and how wide.
    In the file: an array of objects { "id", "index", "width", "visible" }. The browsers fill the filters; the
    default is no stored layout. */
class BrowserFilterComponentSettings : public PluginGlobalSettings::SubSettings
{
public:
    struct Filter
    {
        int id = 0;
        int index = 0;
        int width = 0;
        bool visible = true;

        [[nodiscard]] bool operator==(const Filter& other) const
        {
            return id == other.id && index == other.index && width == other.width && visible == other.visible;
        }
    };

    BrowserFilterComponentSettings(PluginGlobalSettings& owner, const Ferrox::String& entryKey)
        : SubSettings(owner)
        , key(entryKey)
    {
    }

    [[nodiscard]] Ferrox::String getKey() const override { return key; }
    [[nodiscard]] Ferrox::Variant::Type getVariantType() const override { return Ferrox::Variant::Type::array; }

    /** Same rules and texts as TableSettings::readFromVariant. */
    [[nodiscard]] Ferrox::Result readFromVariant(const Ferrox::Variant& value) override;
    [[nodiscard]] Ferrox::Result writeToVariant(Ferrox::Variant& value) const override;

    [[nodiscard]] const Ferrox::Array<Filter>& getFilters() const noexcept { return filters; }
    void setFilters(const Ferrox::Array<Filter>& newFilters) { filters = newFilters; }

private:
    Ferrox::String key;
    Ferrox::Array<Filter> filters;
};
