#pragma once
// Plug-ins are compiled with hidden visibility; the package's types stay visible so the code a
// plug-in instantiates from these headers binds to the package's one copy.
#define PACK_API __attribute__((visibility("default")))
