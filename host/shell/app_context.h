// What the program builds once before the shell: the permission set and the page table
// (the configuration itself is compile-time constants, config.h).
#pragma once

#include <span>

#include "host/manifest/permissions.h"
#include "host/shell/page_table.h"

namespace tvk {

struct AppContext {
  std::span<const permissions::Entry> permissions;
  std::span<const PageEntry> pages;
};

}  // namespace tvk
