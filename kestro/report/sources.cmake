# Printed reports: the layout model, the Brazilian formats and the paginator; drawn by kestro-qt.
kestro_add_library(kestro_report
  SOURCES
    report/FormatoRelatorio.cpp
    report/PaginadorRelatorio.cpp
    report/SaidaRelatorio.cpp
  DEPS kestro_dataset kestro_core)
