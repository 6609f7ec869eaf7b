/*
 * Turns a command's JSON argument text into an object and reads string members from it. Each
 * refusal text takes one of two shapes: whole_invalid for the argument text as a whole, or invalid
 * for a single key. read_arguments runs first. read_text and read_optional_text then look keys up
 * through member and pass each string through the NUL check in text_of.
 */
#include "host/commands/args.h"

namespace tvk {

namespace {

// Names the JSON type for refusal texts; the default arm answers for strings and for every type
// not listed above.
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

std::string whole_invalid(std::string_view command, std::string_view reason) {
  return "invalid args for command `" + std::string(command) + "`: " + std::string(reason);
}

Error invalid(const Call& call, std::string_view key, const std::string& reason) {
  return fail("invalid args `" + std::string(key) + "` for command `" + call.name + "`: " + reason);
}

const Json* member(const Call& call, std::string_view key) {
  if (!call.args.is_object()) return nullptr;
  auto it = call.args.find(key);
  return it == call.args.end() ? nullptr : &*it;
}

Result<std::string> text_of(const Call& call, std::string_view key, const Json& v) {
  std::string text = v.get<std::string>();
  if (text.find('\0') != std::string::npos) return invalid(call, key, "the text holds a NUL character");
  return text;
}

}  // namespace

Result<Json> read_arguments(std::string_view command, std::string_view json_text) {
  // Parsing without exceptions yields a discarded value on malformed text, so bad JSON becomes an
  // error answer instead of a throw. A well-formed array such as "[1]" passes here and is refused
  // below as "an array".
  Json args = Json::parse(json_text, nullptr, false);
  if (args.is_discarded()) return fail(whole_invalid(command, "the arguments are not JSON"));
  if (!args.is_object())
    return fail(whole_invalid(command, "expected an object of arguments, found " + std::string(json_kind(args))));
  return args;
}

std::string arguments_too_large(std::string_view command, size_t bound) {
  return whole_invalid(command, "the arguments are larger than " + std::to_string(bound) + " bytes");
}

Result<std::string> read_text(const Call& call, std::string_view key) {
  const Json* v = member(call, key);
  if (!v) return invalid(call, key, "command " + call.name + " missing required key " + std::string(key));
  if (!v->is_string()) return invalid(call, key, "expected a string, found " + std::string(json_kind(*v)));
  return text_of(call, key, *v);
}

Result<std::optional<std::string>> read_optional_text(const Call& call, std::string_view key) {
  const Json* v = member(call, key);
  // An absent key and an explicit null both read as no value, so a caller cannot tell them apart.
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string())
    return invalid(call, key, "expected a string or null, found " + std::string(json_kind(*v)));
  auto text = text_of(call, key, *v);
  if (!text.ok()) return fail(text.error());
  return std::optional<std::string>(std::move(text.value()));
}

}  // namespace tvk
