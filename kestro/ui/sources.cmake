kestro_add_library(kestro_ui
  SOURCES
    ui/Dialogs.cpp
    ui/FormModel.cpp
    ui/JobUserInterface.cpp
    ui/ScriptedUserInterface.cpp
    ui/UserInterface.cpp
  DEPS kestro_core)
