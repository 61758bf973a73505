# The program's start: command line, users and passwords, and the modes of the program.
kestro_add_library(kestro_program
  SOURCES
    program/BancoPrograma.cpp
    program/ControleSenha.cpp
    program/ExecutarProjeto.cpp
    program/LinhaComando.cpp
    program/ModoConverter.cpp
    program/ModoCriarUsuario.cpp
    program/ModoJanela.cpp
    program/ModoJob.cpp
    program/ModoListar.cpp
    program/ProgramUnit.cpp
    program/SenhaPrograma.cpp
    program/Sessao.cpp
    program/Sinais.cpp
    program/Terminal.cpp
    program/TextoSecreto.cpp
  DEPS kestro_app kestro_db kestro_expr kestro_ui kestro_process
  PRIVATE_DEPS PkgConfig::SODIUM fmt::fmt)
