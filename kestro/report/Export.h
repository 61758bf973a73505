#pragma once
// Visible from the plug-ins that build their layouts and from the front end that draws them.
#define KESTRO_REPORT_API __attribute__((visibility("default")))
