kestro_add_library(kestro_process
  SOURCES
    process/DMPowerParam.cpp
    process/DMPowerParamConsulta.cpp
    process/DMPowerParamGrid.cpp
    process/DMPowerParamInterno.cpp
    process/DMPowerParamTab.cpp
    process/FrmDlgScrollBox.cpp
    process/Existencia.cpp
    process/JobRunner.cpp
    process/ListaEmpresaEstab.cpp
    process/ListaEstabAtiva.cpp
    process/MsgTree.cpp
    process/ParamItem.cpp
    process/ParamPanel.cpp
    process/Periodos.cpp
    process/Progresso.cpp
  DEPS kestro_data kestro_dataset kestro_app kestro_db kestro_expr kestro_ui)
