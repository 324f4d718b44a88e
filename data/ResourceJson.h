// The JSON form of a resource amount ({"Type": 1, "Count": 300}). ResourceAmount is shared with
// the event payloads and declares no JSON fields of its own, so the data layer supplies its
// reader and writer here. Include this header (not platform/Json.h alone) wherever a record
// that holds a ResourceAmount is read or written.
#pragma once

#include <string>

#include "core/events/SharedTypes.h"
#include "platform/Json.h"

namespace JsonDetail {

// The record the JSON utility sees in place of a ResourceAmount.
struct ResourceAmountFields {
    ResourceType Type = ResourceType::MONEY;
    int Count = 0;
    GW_JSON_FIELDS(ResourceAmountFields, Type, Count)
};

template <>
inline void Write<ResourceAmount>(Writer& writer, const ResourceAmount& value) {
    Write(writer, ResourceAmountFields{value.Type, value.Count});
}

template <>
inline bool Read<ResourceAmount>(const Node& node, const Path& path, ResourceAmount& out,
                                 std::string* error) {
    ResourceAmountFields fields{out.Type, out.Count};
    if (!Read(node, path, fields, error)) return false;
    out.Type = fields.Type;
    out.Count = fields.Count;
    return true;
}

}  // namespace JsonDetail
