#include "host/commands/args.h"

namespace tvk {

namespace {

std::string_view json_kind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a string";
  }
}

Error invalid(const Call& call, std::string_view key, const std::string& reason) {
  return fail("invalid args `" + std::string(key) + "` for command `" + call.name + "`: " + reason);
}

const Json* member(const Call& call, std::string_view key) {
  if (!call.args.is_object()) return nullptr;
  auto it = call.args.find(key);
  return it == call.args.end() ? nullptr : &*it;
}

}  // namespace

Result<std::string> read_text(const Call& call, std::string_view key) {
  const Json* v = member(call, key);
  if (!v) return invalid(call, key, "command " + call.name + " missing required key " + std::string(key));
  if (!v->is_string()) return invalid(call, key, "expected a string, found " + std::string(json_kind(*v)));
  return v->get<std::string>();
}

Result<std::optional<std::string>> read_optional_text(const Call& call, std::string_view key) {
  const Json* v = member(call, key);
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string())
    return invalid(call, key, "expected a string or null, found " + std::string(json_kind(*v)));
  return std::optional<std::string>(v->get<std::string>());
}

}  // namespace tvk
