kestro_add_library(kestro_app
  SOURCES
    app/Action.cpp
    app/ActAbrirCadastro.cpp
    app/ActionPowerInfo.cpp
    app/ClassRegistry.cpp
    app/Context.cpp
    app/DataModule.cpp
    app/DireitosUsuario.cpp
    app/Globals.cpp
    app/InstanceTracker.cpp
    app/MenuModel.cpp
    app/MenuTree.cpp
    app/ModuleSet.cpp
    app/PluginLoader.cpp
    app/SingletonStore.cpp
  DEPS kestro_core kestro_db ${CMAKE_DL_LIBS})
