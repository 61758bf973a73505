kestro_add_library(kestro_dataset
  SOURCES
    data/ChangeLog.cpp
    data/ClientDataSet.cpp
    data/ClientDataSetStructure.cpp
    data/ClientDataSetView.cpp
    data/DataStore.cpp
    data/Field.cpp
    data/FieldMapper.cpp
    data/AgrupamentoGrade.cpp
    data/GerenteDBGrid.cpp
    data/Record.cpp
  DEPS kestro_core kestro_app)

# Registers over the data set: form definitions, data dictionary, field rules, provider, detail pages.
kestro_add_library(kestro_data
  SOURCES
    data/ArvoreClassificacao.cpp
    data/Classification.cpp
    data/ConGridInativo.cpp
    data/DataDictionary.cpp
    data/DataSetUtil.cpp
    data/DMClientDataSet.cpp
    data/DMClientDataSetFields.cpp
    data/DMClientDataSetSave.cpp
    data/FieldRules.cpp
    data/FormDefinition.cpp
    data/GravarCDS.cpp
    data/LayoutGrade.cpp
    data/LookupSelecao.cpp
    data/Provider.cpp
    data/RegisterForm.cpp
    data/SharedSelection.cpp
    data/SqlCommand.cpp
  DEPS kestro_dataset kestro_app kestro_db kestro_expr kestro_ui)
