ovex_add_test(kestro_ui_tests
  SOURCES
    ui/FormModelTests.cpp
    ui/JobUserInterfaceTests.cpp
    ui/ScriptedUserInterfaceTests.cpp
  LIBS kestro_ui)
