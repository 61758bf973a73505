ovex_add_test(kestro_report_tests
  SOURCES
    report/RelatorioTests.cpp
  LIBS kestro_report)
