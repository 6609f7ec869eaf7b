#include "host/shell/bridge.h"

#include <string>

#include "host/manifest/permissions.h"
#include "host/shell/facilities.h"
#include "host/shell/shell.h"
#include "host/shell/window.h"

namespace tvk {

namespace {

// Defined at document start in the top frame only. The per-run key stays in this closure, so a
// frame that cannot reach the top page's bridge cannot call either.
constexpr const char* kBridgeScript = R"JS((() => {
  const key = %KEY%;
  const handler = window.webkit.messageHandlers.tvk;
  const post = handler.postMessage.bind(handler);
  const invoke = (name, args) =>
    post({ key, name: String(name), args: args === undefined || args === null ? {} : args })
      .catch((e) => { throw e && typeof e.message === 'string' ? e.message : String(e); });
  Object.defineProperty(window, '__TVK__', {
    value: Object.freeze({ core: Object.freeze({ invoke }) }),
  });
  const DRAG = %DRAG%;
  window.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !(e.target instanceof Element) || !e.target.hasAttribute(DRAG)) return;
    invoke(e.detail === 2 ? 'window:internal_toggle_maximize' : 'window:start_dragging').catch(() => {});
  }, true);
})();)JS";

std::string js_string(std::string_view text) { return Json(text).dump(); }

std::string bridge_script(const std::string& key) {
  std::string s = kBridgeScript;
  s.replace(s.find("%KEY%"), 5, js_string(key));
  s.replace(s.find("%DRAG%"), 6, js_string(kDragRegionAttribute));
  return s;
}

// The reply object and its JS context, kept until the answer, which may come from a worker.
Responder responder_for(WebKitScriptMessageReply* reply, JSCContext* js) {
  webkit_script_message_reply_ref(reply);
  g_object_ref(js);
  struct Pending {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
    Answer answer;
  };
  return Responder([reply, js](Answer answer) {
    auto* p = new Pending{reply, js, std::move(answer)};
    g_main_context_invoke(nullptr, [](gpointer data) -> gboolean {
      std::unique_ptr<Pending> p(static_cast<Pending*>(data));
      if (p->answer.ok()) {
        GObj<JSCValue> value(jsc_value_new_from_json(p->js, p->answer.value().dump().c_str()));
        webkit_script_message_reply_return_value(p->reply, value.get());
      } else {
        webkit_script_message_reply_return_error_message(p->reply, p->answer.error().c_str());
      }
      webkit_script_message_reply_unref(p->reply);
      g_object_unref(p->js);
      return G_SOURCE_REMOVE;
    }, p);
  });
}

Json read_message(JSCValue* message) {
  GStr text(jsc_value_to_json(message, 0));
  if (!text) return Json();
  return Json::parse(text.get(), nullptr, false);
}

void route(Shell& shell, Window& window, const Json& message, Responder& responder) {
  if (!message.is_object() || !message.contains("key") || message["key"] != shell.call_key() ||
      !shell_served(webkit_web_view_get_uri(window.view()) ?: "")) {
    responder.reject("Calls are accepted only from the terminal's own page");
    return;
  }
  auto name_it = message.find("name");
  std::string name = name_it != message.end() && name_it->is_string() ? name_it->get<std::string>() : "";
  Json args = message.contains("args") ? message["args"] : Json::object();
  size_t colon = name.find(':');
  if (colon != std::string::npos) {
    std::string facility = name.substr(0, colon), command = name.substr(colon + 1);
    if (auto refused = permissions::refusal(facility, command, window.label(), window.origin())) {
      responder.reject(*refused);
      return;
    }
    responder.answer(run_facility(shell, window, facility, command, args));
    return;
  }
  if (!shell.dispatcher().dispatch(Call{name, std::move(args), window.label()}, responder))
    responder.reject(command_not_found(name));
}

struct BridgeTarget {
  Shell* shell;
  Window* window;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* target = static_cast<BridgeTarget*>(data);
  Responder responder = responder_for(reply, jsc_value_get_context(message));
  route(*target->shell, *target->window, read_message(message), responder);
  return TRUE;  // answered, now or later: never left to resolve as undefined
}

}  // namespace

void install_bridge(Shell& shell, Window& window, WebKitUserContentManager* content) {
  std::string source = bridge_script(shell.call_key());
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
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
