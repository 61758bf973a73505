#pragma once
// Plug-ins are compiled with hidden visibility. Marking the framework's types visible keeps the
// code a plug-in instantiates from their headers (inline members, templates) bound to one copy
// with the framework's, instead of a private copy per plug-in.
#define KESTRO_APP_API __attribute__((visibility("default")))
