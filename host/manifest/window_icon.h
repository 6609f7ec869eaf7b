// The program's mark (the same as the page's favicon), drawn at whatever size the desktop asks.
#pragma once

#include <string_view>

namespace tvk::config {

inline constexpr std::string_view kWindowIconSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 120'><defs><clipPath id='k'>"
    "<rect x='16' y='16' width='88' height='88'/></clipPath></defs>"
    "<rect width='120' height='120' rx='24' fill='#09152D'/>"
    "<path d='M10 10L110 110' stroke='#F7F4EC' stroke-width='16' clip-path='url(#k)'/>"
    "<rect x='44' y='38' width='32' height='44' fill='#09152D'/><g fill='#D1B062'>"
    "<rect x='19' y='76' width='18' height='31'/><rect x='51' y='44.5' width='18' height='31'/>"
    "<rect x='83' y='13' width='18' height='31'/></g></svg>";

// Sizes handed to the desktop; it picks the one that suits its taskbar and switcher.
inline constexpr int kWindowIconSizes[] = {32, 48, 64, 128};

}  // namespace tvk::config
