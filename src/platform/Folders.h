#pragma once
// The app's folders. By default they follow the XDG base directories:
//   Data       $XDG_DATA_HOME/kelang             (the handset contacts store)
//   Documents  $XDG_DATA_HOME/kelang/Documents   (per-account databases, recording entries, avatar)
//   Caches     $XDG_CACHE_HOME/kelang            (recorded audio)
//   Config     $XDG_CONFIG_HOME/kelang           (user defaults, settings file, device identifier)
// KELANG_HOME moves them all under one folder (Data, Documents, Caches, Config), which is what tests use.
// Each accessor creates its folder when it does not exist yet.

#include <filesystem>

namespace platform::folders {

std::filesystem::path data();
std::filesystem::path documents();
std::filesystem::path caches();
std::filesystem::path config();

}  // namespace platform::folders
