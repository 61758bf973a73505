kestro_add_library(kestro_dataset
  SOURCES
    data/ChangeLog.cpp
    data/ClientDataSet.cpp
    data/ClientDataSetView.cpp
    data/DataStore.cpp
    data/Field.cpp
    data/Record.cpp
  DEPS kestro_core)
