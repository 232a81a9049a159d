#pragma once

#include "core/Array.h"
#include "framework/PluginGlobalSettings.h"

/** The column layout of a browser table: which columns show, in which order, how wide and how sorted.
    In the file: an array of objects { "id", "index", "name", "width", "visible", "sorting" }. The table views
    fill the columns; the default is no stored layout (the view's own). */
class TableSettings : public PluginGlobalSettings::SubSettings
{
public:
    struct Column
    {
        int id = 0;
        int index = 0;
        Ferrox::String name { "" };
        int width = 0;
        bool visible = true;
        /** 0 unsorted, 1 ascending, 2 descending. */
        int sorting = 0;

        [[nodiscard]] bool operator==(const Column& other) const
        {
            return id == other.id && index == other.index && name == other.name && width == other.width &&
                   visible == other.visible && sorting == other.sorting;
        }
    };

    TableSettings(PluginGlobalSettings& owner, const Ferrox::String& entryKey)
        : SubSettings(owner)
        , key(entryKey)
    {
    }

    [[nodiscard]] Ferrox::String getKey() const override { return key; }
    [[nodiscard]] Ferrox::Variant::Type getVariantType() const override { return Ferrox::Variant::Type::array; }

    /** "Supplied Variant object must be of type Array" for a non-array, "Supplied Variant format is not valid"
        for an element that is not a column object; the columns are unchanged then. */
    [[nodiscard]] Ferrox::Result readFromVariant(const Ferrox::Variant& value) override;

    /** Appends one object per column to an array Variant. */
    [[nodiscard]] Ferrox::Result writeToVariant(Ferrox::Variant& value) const override;

    [[nodiscard]] const Ferrox::Array<Column>& getColumns() const noexcept { return columns; }
    void setColumns(const Ferrox::Array<Column>& newColumns) { columns = newColumns; }

private:
    Ferrox::String key;
    Ferrox::Array<Column> columns;
};
