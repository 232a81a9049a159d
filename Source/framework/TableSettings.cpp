/*
 * Converts the column records of a browser table between an id-keyed map and an array Variant of
 * objects, and stores or looks up single records. Reading builds a separate map before touching
 * the member, while writing walks the member into an array that the caller supplies. Both
 * directions share the same member names and report problems through Result.
 */
#include "framework/TableSettings.h"

#include "framework/BrowserSettingsFields.h"

using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;
using namespace BrowserSettingsFields;

Result TableSettings::readFromVariant(const Variant& value)
{
    if (!value.isArray())
        return Result::failure(String(notAnArrayMessage));

    // Elements collect in this local map, so an early return inside the loop cannot leave columns
    // half replaced.
    ColumnMap read { 16, 0.75f, false };
    for (const auto& element : value.getArrayReference())
    {
        ColumnSettings column;
        // isObject() comes first, so the field readers run only on objects.
        if (!element.isObject() || !readInt(element, "id", column.id) || !readInt(element, "index", column.index) ||
            !readString(element, "name", column.name) || !readInt(element, "width", column.width) ||
            !readBool(element, "visible", column.visible) || !readInt(element, "sorting", column.sorting))
            return Result::failure(String(invalidFormatMessage));
        // Elements with ids 3, 5, 3 give two records, 3 then 5, with 3 holding the fields of the
        // last element.
        read.put(column.id, column);
    }
    columns = read;
    return Result::success();
}

Result TableSettings::writeToVariant(Variant& value) const
{
    if (!value.isArray())
        return Result::failure(String(notAnArrayMessage));
    // Elements already present would be read back as columns, or make the next read fail.
    if (value.getArrayReference().size() != 0)
        return Result::failure(String(notEmptyMessage));

    columns.forEachEntry(
        [&value](const ColumnMap::Entry& entry)
        {
            const auto& column = entry.value;
            Variant object(Variant::Type::object);
            auto& members = object.getObjectReference();
            // These names and types must match what readFromVariant() asks for, or a saved layout
            // is refused.
            members.setValue(String("id"), Variant(column.id));
            members.setValue(String("index"), Variant(column.index));
            members.setValue(String("name"), Variant(column.name));
            members.setValue(String("width"), Variant(column.width));
            members.setValue(String("visible"), Variant(column.visible));
            members.setValue(String("sorting"), Variant(column.sorting));
            value.getArrayReference().add(object);
        });
    return Result::success();
}

Result TableSettings::setColumnSettings(const ColumnSettings& column, bool save)
{
    columns.put(column.id, column);
    // The parameter hides the inherited save(), hence this->.
    return save ? this->save() : Result::success();
}

const TableSettings::ColumnSettings* TableSettings::getColumnSettings(int id) const
{
    const auto* entry = columns.findEntry(id);
    return entry != nullptr ? &entry->value : nullptr;
}
