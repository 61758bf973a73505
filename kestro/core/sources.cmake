kestro_add_library(kestro_core
  SOURCES
    core/Arquivo.cpp
    core/Classificacao.cpp
    core/Clock.cpp
    core/Date.cpp
    core/ErroSistema.cpp
    core/Fixo4.cpp
    core/GeneratorFile.cpp
    core/Interrupcao.cpp
    core/Nomes.cpp
    core/Numbers.cpp
    core/RegistroTecnico.cpp
    core/Text.cpp
    core/Value.cpp
  DEPS fmt::fmt)
