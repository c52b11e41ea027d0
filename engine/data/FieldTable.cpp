/*
 * Applies a type's field table to an untyped object pointer, which must address the type the table
 * describes. Loading follows the keys of the JSON object. Saving and cloning instead run through
 * the entries in table order.
 */
#include "engine/data/FieldTable.h"

namespace sky {

const FieldInfo* FieldList::Find(std::string_view name) const {
  for (const FieldInfo& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

void FieldList::AddField(FieldInfo field) {
  assert(Find(field.name) == nullptr && "a field name is described twice");
  fields_.push_back(std::move(field));
}

bool FieldList::ReadField(std::string_view name, const Json& value, void* object,
                          ReadContext& context) const {
  const FieldInfo* field = Find(name);
  if (field == nullptr) return context.Fail("unknown field \"" + std::string(name) + "\"");
  // Opened after the lookup, so an unknown name is reported at the path of the enclosing object.
  ReadContext::FieldScope scope(context, name);
  return field->read(object, value, context);
}

bool FieldList::ReadObject(const Json& value, void* object, ReadContext& context) const {
  // Stops at the first failure; fields read before it keep their new values.
  for (auto it = value.begin(); it != value.end(); ++it)
    if (!ReadField(it.key(), it.value(), object, context)) return false;
  return true;
}

Json FieldList::WriteObject(const void* object, WriteContext& context) const {
  Json out = Json::object();
  for (const FieldInfo& field : fields_)
    out[field.name] = field.write(object, context);
  return out;
}

void FieldList::CopyObject(const void* from, void* to, CloneContext& context) const {
  for (const FieldInfo& field : fields_)
    field.copy(from, to, context);
}

}  // namespace sky
