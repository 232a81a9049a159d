#pragma once

#include "core/LinkedHashMap.h"
#include "framework/PluginGlobalSettings.h"

/** The stored default column layout of a browser table ("Save as default settings").
    In the file: an array of objects { "id", "index", "name", "width", "visible", "sorting" }, one per column in
    the order the ids were first stored. An empty entry means the browser uses its factory layout.
    Message thread only. */
class TableSettings : public PluginGlobalSettings::SubSettings
{
public:
    struct ColumnSettings
    {
        /** The table column id; the key. */
        int id = -1;
        /** Position among all the table's columns, visible or not, from 0. */
        int index = -1;
        /** The column's title when it was stored. */
        Ferrox::String name { "" };
        int width = 0;
        bool visible = false;
        /** 1 sorted forwards by this column, -1 backwards, 0 not the sort column. */
        int sorting = 0;

        [[nodiscard]] bool operator==(const ColumnSettings& other) const
        {
            return id == other.id && index == other.index && name == other.name && width == other.width &&
                   visible == other.visible && sorting == other.sorting;
        }
    };

    using ColumnMap = Ferrox::LinkedHashMap<int, ColumnSettings, Ferrox::DefaultHashGenerator>;

    TableSettings(PluginGlobalSettings& owner, const Ferrox::String& entryKey)
        : SubSettings(owner)
        , key(entryKey)
    {
    }

    [[nodiscard]] Ferrox::String getKey() const override { return key; }
    [[nodiscard]] Ferrox::Variant::Type getVariantType() const override { return Ferrox::Variant::Type::array; }

    /** All or nothing: "Supplied Variant object must be of type Array" for a non-array, "Supplied Variant format
        is not valid" at the first element that is not a complete column object; the records are unchanged then.
        A later element with an id already read replaces that record's fields in its position. */
    [[nodiscard]] Ferrox::Result readFromVariant(const Ferrox::Variant& value) override;

    /** Appends one object per record, in map order, to an empty array Variant ("Supplied Variant object must be
        of type Array", "Supplied Variant array must be empty"). */
    [[nodiscard]] Ferrox::Result writeToVariant(Ferrox::Variant& value) const override;

    /** Stores a record under its id (a known id keeps its position); with `save`, writes the entry to the settings
        file.
        Returns the save's outcome (success without `save`); the record stays stored either way. */
    Ferrox::Result setColumnSettings(const ColumnSettings& column, bool save);

    /** The record of a column id, or null. Valid until the records are replaced. */
    [[nodiscard]] const ColumnSettings* getColumnSettings(int id) const;

    [[nodiscard]] bool isEmpty() const noexcept { return columns.size() == 0; }
    [[nodiscard]] const ColumnMap& getColumns() const noexcept { return columns; }

private:
    Ferrox::String key;
    ColumnMap columns { 16, 0.75f, false };
};
