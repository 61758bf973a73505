#pragma once
// Registers are derived from in plug-ins, which are compiled with hidden visibility: the types
// below stay visible so a plug-in's register and the framework share one type identity.
#define KESTRO_DATA_API __attribute__((visibility("default")))
