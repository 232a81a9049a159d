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

    Ferrox::Array<Column> read;
    for (const auto& element : value.getArrayReference())
    {
        Column column;
        if (!element.isObject() || !readInt(element, "id", column.id) || !readInt(element, "index", column.index) ||
            !readString(element, "name", column.name) || !readInt(element, "width", column.width) ||
            !readBool(element, "visible", column.visible) || !readInt(element, "sorting", column.sorting))
            return Result::failure(String(invalidFormatMessage));
        read.add(column);
    }
    columns = read;
    return Result::success();
}

Result TableSettings::writeToVariant(Variant& value) const
{
    if (!value.isArray())
        return Result::failure(String(notAnArrayMessage));

    for (const auto& column : columns)
    {
        Variant object(Variant::Type::object);
        auto& members = object.getObjectReference();
        members.setValue(String("id"), Variant(column.id));
        members.setValue(String("index"), Variant(column.index));
        members.setValue(String("name"), Variant(column.name));
        members.setValue(String("width"), Variant(column.width));
        members.setValue(String("visible"), Variant(column.visible));
        members.setValue(String("sorting"), Variant(column.sorting));
        value.getArrayReference().add(object);
    }
    return Result::success();
}
