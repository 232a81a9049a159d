#pragma once

#include "core/LinkedHashMap.h"
#include "framework/PluginGlobalSettings.h"

/** The stored default layout of a browser's filter lists ("Save as default settings" of the filter panel).
    In the file: an array of objects { "id", "index", "width", "visible" }, one per list in the order the ids
    were first stored. An empty entry means the panel uses its factory layout. Message thread only. */
class BrowserFilterComponentSettings : public PluginGlobalSettings::SubSettings
{
public:
    struct ListSettings
    {
        /** The column id the list filters; the key. */
        int id = -1;
        /** Position of the list in the panel over all lists, shown or hidden, from 0. */
        int index = -1;
        int width = 0;
        bool visible = false;

        [[nodiscard]] bool operator==(const ListSettings& other) const
        {
            return id == other.id && index == other.index && width == other.width && visible == other.visible;
        }
    };

    using ListMap = Ferrox::LinkedHashMap<int, ListSettings, Ferrox::DefaultHashGenerator>;

    BrowserFilterComponentSettings(PluginGlobalSettings& owner, const Ferrox::String& entryKey)
        : SubSettings(owner)
        , key(entryKey)
    {
    }

    [[nodiscard]] Ferrox::String getKey() const override { return key; }
    [[nodiscard]] Ferrox::Variant::Type getVariantType() const override { return Ferrox::Variant::Type::array; }

    /** Same rules and texts as TableSettings::readFromVariant; a list object needs no "name" nor "sorting". */
    [[nodiscard]] Ferrox::Result readFromVariant(const Ferrox::Variant& value) override;
    [[nodiscard]] Ferrox::Result writeToVariant(Ferrox::Variant& value) const override;

    /** Stores a record under its id (a known id keeps its position); with `save`, writes the entry to the settings
        file.
        Returns the save's outcome (success without `save`); the record stays stored either way. */
    Ferrox::Result setListSettings(const ListSettings& list, bool save);

    /** The record of a column id, or null. Valid until the records are replaced. */
    [[nodiscard]] const ListSettings* getListSettings(int id) const;

    [[nodiscard]] bool isEmpty() const noexcept { return lists.size() == 0; }
    [[nodiscard]] const ListMap& getLists() const noexcept { return lists; }

private:
    Ferrox::String key;
    ListMap lists { 16, 0.75f, false };
};
