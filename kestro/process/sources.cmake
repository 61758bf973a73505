kestro_add_library(kestro_process
  SOURCES
    process/DMPowerParam.cpp
    process/DMPowerParamConsulta.cpp
    process/DMPowerParamGrid.cpp
    process/DMPowerParamInterno.cpp
    process/DMPowerParamTab.cpp
    process/ExportacaoGrade.cpp
    process/GerenteArvore.cpp
    process/FrmDlgScrollBox.cpp
    process/FrmPowerParamCxGrid.cpp
    process/DMPowerParamcxGrid.cpp
    process/ConsultaPersonalizada.cpp
    process/DPConfiguradorConsultaPersonalizada.cpp
    process/DPConsultaPersonalizada.cpp
    process/Existencia.cpp
    process/JobRunner.cpp
    process/ListaEmpresaEstab.cpp
    process/RelatorioJob.cpp
    process/ListaEstabAtiva.cpp
    process/MsgTree.cpp
    process/ParamItem.cpp
    process/ParamPanel.cpp
    process/Periodos.cpp
    process/Progresso.cpp
  DEPS kestro_data kestro_dataset kestro_report kestro_app kestro_db kestro_expr kestro_ui)
# What a grid shows is written to XLSX through Debian's libxlsxwriter; only the framework links it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(kestro_process PRIVATE PkgConfig::XLSXWRITER)
