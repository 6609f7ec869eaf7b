#include "host/shell/bridge.h"

#include <optional>
#include <string>

#include "host/manifest/permissions.h"
#include "host/shell/facilities.h"
#include "host/shell/main_thread.h"
#include "host/shell/shell.h"
#include "host/shell/window.h"

namespace tvk {

namespace {

// Defined at document start in the top frame only. The per-run key stays in this closure, so a
// frame that cannot reach the top page's bridge cannot call either. The arguments travel as JSON
// text that this script makes itself: what JSON cannot carry is refused here, at once, and the
// shell can weigh a message by its length before reading it.
constexpr const char* kBridgeScript = R"JS((() => {
  const key = %KEY%;
  const handler = window.webkit.messageHandlers.tvk;
  const post = handler.postMessage.bind(handler);
  const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
  const wellFormed = (s) => (typeof s.isWellFormed === 'function' ? s.isWellFormed() : !LONE_SURROGATE.test(s));
  const textFault = (s) => (s.includes('\0') ? 'a NUL character' : wellFormed(s) ? '' : 'a lone surrogate');
  const check = (k, v) => {
    const fault = textFault(k) || (typeof v === 'string' ? textFault(v) : '');
    if (fault) throw new TypeError(`a text holds ${fault}`);
    if (typeof v === 'function' || typeof v === 'symbol') throw new TypeError(`a ${typeof v} is no JSON value`);
    if (typeof Node === 'function' && v instanceof Node) throw new TypeError('a document node is no JSON value');
    return v;
  };
  const toJson = (name, args) => {
    try {
      const text = JSON.stringify(args === undefined || args === null ? {} : args, check);
      if (typeof text !== 'string') throw new TypeError('the arguments are no JSON value');
      return text;
    } catch (e) {
      throw `invalid args for command \`${name}\`: ${e && e.message ? e.message : String(e)}`;
    }
  };
  // Large arguments are weighed first by their texts, a bound below their JSON's length, so
  // that the shell can refuse them before they are even made into JSON and carried over.
  const WEIGH_FROM = 1024 * 1024;
  const textsLength = (args) => {
    if (!args || typeof args !== 'object' || Object.getPrototypeOf(args) !== Object.prototype) return 0;
    if (typeof args.toJSON === 'function') return 0;
    let n = 0;
    for (const k of Object.keys(args)) if (typeof args[k] === 'string') n += args[k].length;
    return n;
  };
  // Every answer of the shell comes back as a refusal's text: the mark, then [true, value] or
  // [false, error text] as JSON. Any other refusal is the web engine's own, passed on as its text.
  const ANSWER = %ANSWER%;
  const send = (message) =>
    post(message).catch((e) => {
      const text = e && typeof e.message === 'string' ? e.message : String(e);
      if (!text.startsWith(ANSWER)) throw text;
      const [ok, value] = JSON.parse(text.slice(ANSWER.length));
      if (ok) return value;
      throw value;
    });
  const invoke = (name, args) => {
    try {
      const command = String(name);
      if (command.includes('\0')) throw 'a command name holds no NUL character';
      const weight = textsLength(args);
      const weighed = weight > WEIGH_FROM ? send({ key, name: command, size: weight, weigh: true }) : Promise.resolve();
      return weighed.then(() => {
        const text = toJson(command, args);
        return send({ key, name: command, args: text, size: text.length });
      });
    } catch (e) {
      return Promise.reject(typeof e === 'string' ? e : String(e && e.message ? e.message : e));
    }
  };
  Object.defineProperty(window, '__TVK__', {
    value: Object.freeze({ core: Object.freeze({ invoke }) }),
  });
  const DRAG = %DRAG%;
  window.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !(e.target instanceof Element) || !e.target.hasAttribute(DRAG)) return;
    invoke(e.detail === 2 ? 'window:internal_toggle_maximize' : 'window:start_dragging').catch(() => {});
  }, true);
})();)JS";

// A text as a script literal; bytes that are no UTF-8 (a folder's name may hold them) become U+FFFD.
std::string js_string(std::string_view text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

// What the bridge script knows the shell's answers by; it tells them from the web engine's own refusals.
constexpr std::string_view kAnswerMark = "tvk-answer:";

std::string bridge_script(const std::string& key) {
  std::string s = kBridgeScript;
  s.replace(s.find("%KEY%"), 5, js_string(key));
  s.replace(s.find("%ANSWER%"), 8, js_string(kAnswerMark));
  s.replace(s.find("%DRAG%"), 6, js_string(kDragRegionAttribute));
  return s;
}

// An answer as the text it travels as, always UTF-8 as WebKit reads it: bytes that are no UTF-8
// become U+FFFD, where the strict JSON writer would throw.
std::string answer_text(Answer answer) {
  Json body = Json::array({answer.ok()});
  body.push_back(answer.ok() ? std::move(answer.value()) : Json(answer.error()));
  return std::string(kAnswerMark) + body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// WebKit reads a reply's value through a JS context of its own, which it drops once unused for some
// seconds and makes anew. A value made from the call's context may, by the time a dialog or a task
// answers, belong to a context already dropped, and WebKit would read it through the new one: one
// JS engine's memory under another's, which can crash the program. An error reply is a plain text
// that no JS context touches, so every answer travels as one, however late it comes.
Responder responder_for(WebKitScriptMessageReply* reply) {
  webkit_script_message_reply_ref(reply);
  return Responder([reply](Answer answer) {
    on_main_thread([reply, text = answer_text(std::move(answer))] {
      webkit_script_message_reply_return_error_message(reply, text.c_str());
      webkit_script_message_reply_unref(reply);
    });
  });
}

constexpr const char* kNotOurPage = "Calls are accepted only from the terminal's own page";

// A member of the message, when it is there and a string (NUL characters kept).
std::optional<std::string> string_member(JSCValue* message, const char* name) {
  GObj<JSCValue> v(jsc_value_object_get_property(message, name));
  if (!v || !jsc_value_is_string(v.get())) return std::nullopt;
  GBytes* bytes = jsc_value_to_string_as_bytes(v.get());
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

// The length the bridge script gave for the argument text, without reading the text.
std::optional<size_t> size_member(JSCValue* message) {
  GObj<JSCValue> v(jsc_value_object_get_property(message, "size"));
  if (!v || !jsc_value_is_number(v.get())) return std::nullopt;
  double size = jsc_value_to_double(v.get());
  if (!(size >= 0) || size > 1e15) return std::nullopt;
  return static_cast<size_t>(size);
}

// The bridge script asks whether arguments of a given size would be taken before it sends them.
bool weighing_only(JSCValue* message) {
  GObj<JSCValue> v(jsc_value_object_get_property(message, "weigh"));
  return v && jsc_value_is_boolean(v.get()) && jsc_value_to_boolean(v.get());
}

void run_facility_call(Shell& shell, Window& window, const std::string& name, const std::string& args_json,
                       Responder& responder) {
  size_t colon = name.find(':');
  std::string facility = name.substr(0, colon), command = name.substr(colon + 1);
  if (auto refused = permissions::refusal(facility, command, window.label(), window.origin())) {
    responder.reject(*refused);
    return;
  }
  auto args = shell.commands().read_arguments(name, args_json);
  if (!args.ok()) {
    responder.reject(args.error());
    return;
  }
  guarded([&](Answer a) { responder.answer(std::move(a)); },
          [&] { responder.answer(run_facility(shell, window, facility, command, args.value())); });
}

// Whether the message comes from the bridge script of our own page, shown in the window now.
bool from_our_page(Shell& shell, Window& window, JSCValue* message) {
  auto key = jsc_value_is_object(message) ? string_member(message, "key") : std::nullopt;
  return key && *key == shell.call_key() && shell_served(webkit_web_view_get_uri(window.view()) ?: "");
}

void route(Shell& shell, Window& window, JSCValue* message, Responder& responder) {
  std::string name = string_member(message, "name").value_or("");
  if (name.find('\0') != std::string::npos) {
    responder.reject("a command name holds no NUL character");
    return;
  }
  // Refused by its name or its length alone: an oversized text is never copied out of the page's
  // message. Without a length, only an unknown name is refused here.
  Commands& commands = shell.commands();
  auto size = size_member(message);
  if (auto refused = commands.refusal(name, size.value_or(0))) {
    responder.reject(*refused);
    return;
  }
  if (!size) {
    responder.reject(commands.read_arguments(name, "").error());
    return;
  }
  if (weighing_only(message)) {
    responder.resolve(nullptr);
    return;
  }
  std::string args_json = string_member(message, "args").value_or("");
  if (name.find(':') != std::string::npos) return run_facility_call(shell, window, name, args_json, responder);
  commands.run(Message{name, std::move(args_json), window.label()}, responder);
}

struct BridgeTarget {
  Shell* shell;
  Window* window;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* target = static_cast<BridgeTarget*>(data);
  // Any other caller is refused in plain text, and learns nothing of how answers travel.
  if (!from_our_page(*target->shell, *target->window, message)) {
    webkit_script_message_reply_return_error_message(reply, kNotOurPage);
    return TRUE;
  }
  Responder responder = responder_for(reply);
  route(*target->shell, *target->window, message, responder);
  return TRUE;  // answered, now or later: never left to resolve as undefined
}

void add_page_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void install_bridge(Shell& shell, Window& window, WebKitUserContentManager* content) {
  add_page_script(content, bridge_script(shell.call_key()));
  // The desktop layer tells the trader that this run stores nothing, naming the folder.
  if (const std::string& folder = shell.unsaved_data_folder(); !folder.empty()) {
    add_page_script(content, "Object.defineProperty(window, '__tvkUnsavedData', { value: " + js_string(folder) + " });");
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "tvk", nullptr);
  g_signal_connect_data(content, "script-message-with-reply-received::tvk", G_CALLBACK(on_message),
                        new BridgeTarget{&shell, &window},
                        [](gpointer data, GClosure*) { delete static_cast<BridgeTarget*>(data); },
                        GConnectFlags(0));
}

void remove_bridge(WebKitUserContentManager* content) {
  g_signal_handlers_disconnect_matched(content, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(on_message), nullptr);
  webkit_user_content_manager_unregister_script_message_handler(content, "tvk");
}

}  // namespace tvk
