// The page's way in: window.__TVK__.core.invoke(name, args), answered once for every call.
#pragma once

#include <webkit2/webkit2.h>

namespace tvk {

class Shell;
class Window;

// The element attribute that makes a region drag its window (press) and maximise it (double press).
inline constexpr const char* kDragRegionAttribute = "data-tvk-drag-region";

void install_bridge(Shell& shell, Window& window, WebKitUserContentManager* content);
// Stops the bridge of a window that is going; calls still pending answer all the same.
void remove_bridge(WebKitUserContentManager* content);

}  // namespace tvk
