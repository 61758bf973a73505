#pragma once
// The framework version a plug-in is built against. Raise it whenever a type that crosses the
// plug-in boundary (ClassInfo, PluginHost, TnDataModule, TnAction...) changes its layout.

namespace kestro::app {

inline constexpr int FrameworkVersion = 1;

} // namespace kestro::app
