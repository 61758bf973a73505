kestro_add_library(kestro_core
  SOURCES
    core/Clock.cpp
    core/Date.cpp
    core/Numbers.cpp
    core/Text.cpp
    core/Value.cpp
  DEPS fmt::fmt)
